// The scene reader on fixtures written by code: lines and tokens, the item blocks, envelopes,
// motions, morphs, the naming pass and item ids.
#include "tests/support/LwsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace KestoSceneTest;

namespace {

// Null and empty text stay distinct: null becomes "<null>", so a name that was never set fails a
// comparison with readable text. Building a std::string straight from a null pointer would be
// undefined behaviour. The morph mixer test relies on the difference when it expects "".
std::string Str(const char* text)
{
    return text ? std::string(text) : std::string("<null>");
}

// ---------------------------------------------------------------------------------------------
// Load contract

TEST(SceneLoad, NoCallbackLoadsNothing)
{
    KESTO_SetLoadSceneCallback(nullptr);
    // A non-null marker that is only compared, never dereferenced. Had the pointer started as
    // null, the last check could not tell an out parameter left alone from one that was set to
    // null.
    KESTO_LWS* scene = reinterpret_cast<KESTO_LWS*>(0x1);
    EXPECT_EQ(KESTO_LoadScene("scene.lws", &scene), 0);
    EXPECT_EQ(scene, reinterpret_cast<KESTO_LWS*>(0x1));
}

TEST(SceneLoad, FailedOpenLeavesOutUntouchedAndDoesNotClose)
{
    SceneFiles files;
    // Nothing was added to the fixture under this name, so the open callback has no data to hand
    // over. With no successful open there is no buffer to give back, hence the expected count of
    // zero closes.
    EXPECT_FALSE(files.Load("missing.lws"));
    EXPECT_EQ(files.Scene(), nullptr);
    EXPECT_EQ(files.CloseCalls(), 0);
}

TEST(SceneLoad, SuccessClosesOnceWithTheOpenBufferAndCopiesTheName)
{
    SceneFiles files;
    // The name carries a directory, so the later comparison shows that the full string passed to
    // the loader is stored, not just its last part.
    files.Add("dir/scene.lws", LwsWriter().Header().Line("FirstFrame 4").Text());
    ASSERT_TRUE(files.Load("dir/scene.lws"));
    ASSERT_NE(files.Scene(), nullptr);
    EXPECT_EQ(files.CloseCalls(), 1);
    // The close callback has to receive what the open callback returned, because whoever supplied
    // the buffer needs the same one back to release it.
    EXPECT_TRUE(files.CloseMatchedOpen());
    EXPECT_EQ(Str(files.Scene()->fileName), "dir/scene.lws");
    EXPECT_FLOAT_EQ(files.Scene()->firstFrame, 4.0f);
}

TEST(SceneLoad, ReleasingNullIsHarmless)
{
    // There is nothing to assert; the test passes when the call returns without crashing.
    KESTO_LwsRelease(nullptr);
}

TEST(SceneLoad, EachLoadStartsWithoutCurrentItems)
{
    // This scene ends its load with light A as the current item. It is held in a ScenePtr until
    // the end of the test, so its light can still be examined after two more loads.
    ScenePtr first = LoadScene(LwsWriter().Line("AddLight").Line("LightName A").Text());
    ScenePtr second = LoadScene(LwsWriter().Line("AddCamera").Text());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->lightCount, 1);
    EXPECT_EQ(second->lightCount, 0);
    // The camera goes into the second scene alone, and the light count of zero beside it shows
    // that lists and counters also start afresh.
    EXPECT_EQ(second->cameraCount, 1);
    // No current item survives into the next load: LightColor has no light to go to.
    ScenePtr third = LoadScene(LwsWriter().Line("LightColor 0.5 0.5 0.5").Text());
    // The check is on the first scene on purpose. If the current light were still remembered from
    // that load, the third scene's LightColor would write 0.5 into this light; zero shows that it
    // did not.
    EXPECT_FLOAT_EQ(first->lights->color[0].value, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Lines and tokens

class SceneLineEnds : public ::testing::TestWithParam<const char*> {};

// The same scene written with each line end reads the same.
TEST_P(SceneLineEnds, ReadTheSameScene)
{
    // The test parameter is the line terminator, so the scene text differs between runs only in
    // its line ends while all expectations below stay the same.
    LwsWriter writer(GetParam());
    // The empty lines matter: an item's block runs until one, so without the first of them
    // AddLight would be read as part of the object's block instead of as a new item.
    writer.Header()
        .Line("FramesPerSecond 25")
        .Line("LoadObjectLayer 1 ship.lwo")
        .Line("ShowObject 6 2")
        .Motion("ObjectMotion", 9, 1.0f)
        .Line("")
        .Line("AddLight")
        .Line("LightName Sun")
        .Line("")
        .Line("ParentItem 10000000");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    EXPECT_FLOAT_EQ(scene->framesPerSecond, 25.0f);
    ASSERT_EQ(scene->objectCount, 1);
    EXPECT_EQ(Str(scene->objects->path), "ship.lwo");
    EXPECT_EQ(scene->objects->showVisibility, 6);
    ASSERT_EQ(scene->objects->motion.channelCount, 9);
    // The motion starts at 1 and each further channel is one higher, so the ninth, at index 8,
    // holds 9. A channel lost or read twice because of a line end would shift this value.
    EXPECT_FLOAT_EQ(ListOf(scene->objects->motion.channels)[8]->keys->value, 9.0f);
    ASSERT_EQ(scene->lightCount, 1);
    EXPECT_EQ(Str(scene->lights->name), "Sun");
    // The id is hexadecimal: 10000000 has type digit 1 for objects and index 0, so it names the
    // first object, which as the first mesh is called mesh(0).
    EXPECT_EQ(Str(KESTO_ResolveParentUniqueName(scene.get(), scene->lights->parent)), "mesh(0)");
}

// Each terminator gives a separate run of the test, so a failure shows which line end broke the
// reader.
INSTANTIATE_TEST_SUITE_P(CrLfLfCr, SceneLineEnds, ::testing::Values("\r\n", "\n", "\r"));

TEST(SceneLines, MixedLineEndsAndAnUnterminatedLastLine)
{
    // CR LF is one line end, not a line end and an empty line: the light block goes on.
    // A lone CR ends a line too: CR CR is a line and an empty one, which ends the light block.
    ScenePtr scene = LoadScene("AddLight\r\nLightName A\nShowLight 1 5\r\rLightType 2\r\n\n"
                               "CurrentCamera 3");
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->lightCount, 1);
    // If CR LF counted as two line ends, an empty line would follow AddLight, the block would
    // close at once and LightName would find no block to set the name in.
    EXPECT_EQ(Str(scene->lights->name), "A");
    EXPECT_EQ(scene->lights->showColor, 5);
    EXPECT_EQ(scene->lights->lightType, 2);
    // The last line has no terminator at all. It must be handled when the data runs out, or the
    // final setting of a file would be lost.
    EXPECT_EQ(scene->currentCamera, 3);
}

TEST(SceneLines, KeywordsIgnoreCaseAndRunsOfSpaces)
{
    ScenePtr scene = LoadScene(LwsWriter()
                                   .Line("   firstframe    12")
                                   .Line("LASTFRAME 90")
                                   .Line("FrameStep\t2")  // a tab is no separator
                                   .Text());
    ASSERT_TRUE(scene);
    EXPECT_FLOAT_EQ(scene->firstFrame, 12.0f);
    EXPECT_FLOAT_EQ(scene->lastFrame, 90.0f);
    // With only spaces separating tokens, "FrameStep<tab>2" is a single token that matches no
    // keyword. The line is skipped and the field keeps its initial zero.
    EXPECT_FLOAT_EQ(scene->frameStep, 0.0f);
}

TEST(SceneLines, ALineWithMoreThanTenTokensKeepsTheFirstTen)
{
    LwsWriter writer;
    writer.Line("AmbientIntensity (envelope)")
        .Line("{ Envelope")
        .Line("  1")
        .Line("  Key 1 2 0 3 4 5 6 7 8 99")
        .Line("}");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    const KESTO_ENVELOPE* envelope = scene->ambientIntensity.envelope;
    ASSERT_NE(envelope, nullptr);
    ASSERT_EQ(envelope->keyCount, 1);
    // The keyword counts as a token, so the ten kept are Key and the numbers 1 2 0 3 4 5 6 7 8; 99
    // is the eleventh. Shape 0 takes 3, 4 and 5 as tension, continuity and bias, leaving 6, 7 and
    // 8 for param, so index 2 holds 8.
    EXPECT_FLOAT_EQ(envelope->keys->param[2], 8.0f);
}

TEST(SceneLines, OverLongLinesAreDroppedInPieces)
{
    // "FirstFrame 7" has 12 characters, so the padding brings the line to exactly 509, a length
    // that must still be read whole.
    const std::string fits = "FirstFrame 7" + std::string(509 - 12, ' ');
    // 611 characters in all. The keyword and its number sit in the first piece, which is dropped,
    // and what is left over is only spaces, so no setting comes out of this line.
    const std::string tooLong = "LastFrame 8" + std::string(600, ' ');
    // The piece after the dropped one is read as a line of its own.
    const std::string spill = std::string(510, 'x') + "FrameStep 3";
    ScenePtr scene = LoadScene(LwsWriter().Line(fits).Line(tooLong).Line(spill).Text());
    ASSERT_TRUE(scene);
    EXPECT_FLOAT_EQ(scene->firstFrame, 7.0f);
    EXPECT_FLOAT_EQ(scene->lastFrame, 0.0f);
    // The 510 x characters fill exactly one dropped piece, so the next piece begins at the F of
    // FrameStep. A different piece length would leave some x in front of the keyword or cut into
    // it, and the value would stay zero.
    EXPECT_FLOAT_EQ(scene->frameStep, 3.0f);
}

TEST(SceneLines, NumbersAreReadLikeAtofAndAtoi)
{
    // Each line puts a different number form into a field of its own: exponent, missing leading
    // digit with trailing letters, no number at all, float overflow and underflow, a fraction for
    // an integer, a negative and an integer that is too large.
    ScenePtr scene = LoadScene(LwsWriter()
                                   .Line("FirstFrame 1.5e1")
                                   .Line("LastFrame -.25xyz")
                                   .Line("FrameStep junk")
                                   .Line("PreviewFirstFrame 1e60")
                                   .Line("PreviewLastFrame 1e-60")
                                   .Line("CurrentObject 7.9")
                                   .Line("CurrentLight -3")
                                   .Line("CurrentCamera 99999999999")
                                   .Text());
    ASSERT_TRUE(scene);
    EXPECT_FLOAT_EQ(scene->firstFrame, 15.0f);
    // Reading stops at the first character that cannot continue the number, so "-.25xyz" gives
    // -0.25. By the same rule "junk" has no digits to start with and gives zero.
    EXPECT_FLOAT_EQ(scene->lastFrame, -0.25f);
    EXPECT_FLOAT_EQ(scene->frameStep, 0.0f);
    // 1e60 fits a double but lies far beyond the float range of about 3.4e38, so the stored value
    // is infinity. 1e-60 is too small for a float and becomes zero.
    EXPECT_TRUE(std::isinf(scene->previewFirstFrame));
    EXPECT_FLOAT_EQ(scene->previewLastFrame, 0.0f);
    EXPECT_EQ(scene->currentObject, 7);
    EXPECT_EQ(scene->currentLight, -3);
    // The C standard leaves atoi undefined for a number that does not fit. The reader has a fixed
    // answer: it stops at the largest 32-bit integer.
    EXPECT_EQ(scene->currentCamera, 2147483647);
}

// ---------------------------------------------------------------------------------------------
// Scene fields

TEST(SceneFields, TimingFogAndAmbient)
{
    LwsWriter writer;
    writer.Header()
        .Line("FirstFrame 1")
        .Line("LastFrame 60")
        .Line("FrameStep 2")
        .Line("PreviewFirstFrame 3")
        .Line("PreviewLastFrame 50")
        .Line("PreviewFrameStep 4")
        .Line("CurrentFrame 40")
        .Line("FramesPerSecond 30")
        .Line("AmbientColor 0.25 0.5 0.75")
        .Line("AmbientIntensity 0.05")
        .Line("FogType 2")
        .Line("FogMinDistance 1.5")
        .Enveloped("FogMaxDistance", {20.0f})
        .Line("FogMinAmount 0.1")
        .Line("FogMaxAmount 0.9")
        .Line("FogColor 0.5 0.6 0.7")
        .Line("BackdropFog 1");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    // The fields are listed in the order of the lines written above, and every value differs from
    // the others, so two swapped fields would show up as two failed comparisons.
    const float frames[] = {scene->firstFrame, scene->lastFrame, scene->frameStep,
                            scene->previewFirstFrame, scene->previewLastFrame,
                            scene->previewFrameStep, scene->currentFrame, scene->framesPerSecond};
    const float expected[] = {1, 60, 2, 3, 50, 4, 40, 30};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(frames[i], expected[i]) << "frame field " << i;
    EXPECT_FLOAT_EQ(scene->ambientColor[0].value, 0.25f);
    EXPECT_FLOAT_EQ(scene->ambientColor[1].value, 0.5f);
    EXPECT_FLOAT_EQ(scene->ambientColor[2].value, 0.75f);
    // A plain number leaves the envelope pointer null. That pointer is how a caller tells a
    // constant, held in value, from an animated setting, held in the envelope's keys.
    EXPECT_EQ(scene->ambientColor[0].envelope, nullptr);
    EXPECT_FLOAT_EQ(scene->ambientIntensity.value, 0.05f);
    EXPECT_EQ(scene->fogType, 2);
    EXPECT_FLOAT_EQ(scene->fogMinDistance.value, 1.5f);
    ASSERT_NE(scene->fogMaxDistance.envelope, nullptr);
    EXPECT_FLOAT_EQ(scene->fogMaxDistance.envelope->keys->value, 20.0f);
    EXPECT_FLOAT_EQ(scene->fogMinAmount.value, 0.1f);
    EXPECT_FLOAT_EQ(scene->fogMaxAmount.value, 0.9f);
    // Unlike the ambient colour, the fog colour is stored as bare floats with no room for an
    // envelope.
    EXPECT_FLOAT_EQ(scene->fogColor[0], 0.5f);
    EXPECT_FLOAT_EQ(scene->fogColor[2], 0.7f);
    EXPECT_EQ(scene->backdropFog, 1);
}

TEST(SceneFields, AnimatedAmbientColourHasThreeEnvelopes)
{
    // One keyword is followed by three envelope blocks here, one per colour component. FirstFrame
    // comes right after them to show that the reader consumed exactly three: one too many would
    // swallow it, one too few would leave a block behind.
    ScenePtr scene = LoadScene(
        LwsWriter().Enveloped("AmbientColor", {0.1f, 0.2f, 0.3f}).Line("FirstFrame 5").Text());
    ASSERT_TRUE(scene);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(scene->ambientColor[i].envelope, nullptr) << i;
        EXPECT_FLOAT_EQ(scene->ambientColor[i].envelope->keys->value, 0.1f * float(i + 1));
    }
    EXPECT_FLOAT_EQ(scene->firstFrame, 5.0f);
}

// ---------------------------------------------------------------------------------------------
// Envelopes

struct KeyCase {
    // Only used in the failure trace, so that a failed comparison names the shape.
    const char* name;
    // Written into the Key line as its third number and expected back unchanged in the key.
    int shape;
    // Zero for every shape but TCB, since for the others these fields must not receive any number
    // from the line.
    float tension, continuity, bias;
    // TCB has only three numbers left after tension, continuity and bias, so its fourth entry
    // stays zero.
    float param[4];
};

// Key 1.5 0.25 <shape> 0.2 0.1 0.3 0.4 0.5 0.6: TCB keeps tension, continuity, bias and three
// params; every other shape keeps the first four numbers in param.
const KeyCase KeyCases[] = {
    {"tcb", 0, 0.2f, 0.1f, 0.3f, {0.4f, 0.5f, 0.6f, 0.0f}},
    {"hermite", 1, 0, 0, 0, {0.2f, 0.1f, 0.3f, 0.4f}},
    {"bezier", 2, 0, 0, 0, {0.2f, 0.1f, 0.3f, 0.4f}},
    {"linear", 3, 0, 0, 0, {0.2f, 0.1f, 0.3f, 0.4f}},
    {"stepped", 4, 0, 0, 0, {0.2f, 0.1f, 0.3f, 0.4f}},
    {"bezier2d", 5, 0, 0, 0, {0.2f, 0.1f, 0.3f, 0.4f}},
};

TEST(SceneEnvelopes, KeyNumbersGoWhereTheShapeSays)
{
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.name);
        LwsWriter writer;
        // Every case writes the same six distinct numbers, so the shape alone decides where they
        // land. With shape 1 the 0.2 ends in param[0]; with shape 0 it ends in tension and
        // param[0] gets 0.4. For the non-TCB shapes 0.5 and 0.6 are not kept.
        writer.Line("AmbientIntensity (envelope)")
            .Envelope({{1.5f, 0.25f, c.shape, {0.2f, 0.1f, 0.3f, 0.4f, 0.5f, 0.6f}}});
        ScenePtr scene = LoadScene(writer.Text());
        ASSERT_TRUE(scene);
        const KESTO_ENVELOPE* envelope = scene->ambientIntensity.envelope;
        ASSERT_NE(envelope, nullptr);
        ASSERT_EQ(envelope->keyCount, 1);
        const KESTO_KEY* key = envelope->keys;
        EXPECT_FLOAT_EQ(key->value, 1.5f);
        EXPECT_FLOAT_EQ(key->time, 0.25f);
        EXPECT_EQ(key->shape, c.shape);
        EXPECT_FLOAT_EQ(key->tension, c.tension);
        EXPECT_FLOAT_EQ(key->continuity, c.continuity);
        EXPECT_FLOAT_EQ(key->bias, c.bias);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(key->param[i], c.param[i]) << "param " << i;
    }
}

TEST(SceneEnvelopes, KeysKeepFileOrderAndBehavioursAreRead)
{
    LwsWriter writer;
    // The key times are 2, 0, 1, deliberately out of order. The reader does not sort, so code that
    // evaluates an envelope cannot take ascending times for granted.
    writer.Line("AmbientIntensity (envelope)")
        .Envelope({{3, 2.0f, 3, {}}, {1, 0.0f, 4, {}}, {2, 1.0f, 0, {}}}, 0, 5);
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    const KESTO_ENVELOPE* envelope = scene->ambientIntensity.envelope;
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->preBehavior, 0);
    EXPECT_EQ(envelope->postBehavior, 5);
    // The list is walked as well as the counter read, because keyCount and the chain of keys are
    // separate records that have to agree.
    const auto keys = ListOf(envelope->keys);
    ASSERT_EQ(keys.size(), 3u);
    ASSERT_EQ(envelope->keyCount, 3);
    EXPECT_FLOAT_EQ(keys[0]->time, 2.0f);
    EXPECT_FLOAT_EQ(keys[1]->time, 0.0f);
    EXPECT_FLOAT_EQ(keys[2]->time, 1.0f);
    // The keys are linked in both directions; the first one has no predecessor.
    EXPECT_EQ(keys[2]->prev, keys[1]);
    EXPECT_EQ(keys[0]->prev, nullptr);
}

TEST(SceneEnvelopes, BlockEndsAtItsOwnClosingBrace)
{
    // Nested blocks inside the envelope do not end it; its "}" does, and the next line is a
    // keyword of the main table again.
    ScenePtr scene = LoadScene(LwsWriter()
                                   .Line("AmbientIntensity (envelope)")
                                   .Line("{ Envelope")
                                   .Line("  2")
                                   .Line("  Key 1 0 0 0 0 0 0 0 0")
                                   .Line("  { Extra")
                                   .Line("    Key 5 5 0 0 0 0 0 0 0")
                                   .Line("  }")
                                   .Line("  Key 2 1 0 0 0 0 0 0 0")
                                   .Line("}")
                                   .Line("FirstFrame 9")
                                   .Text());
    ASSERT_TRUE(scene);
    ASSERT_NE(scene->ambientIntensity.envelope, nullptr);
    // The block announces 2 keys but 3 are counted: the Key line in the nested block is added to
    // the same envelope, and the announced number does not limit what is read.
    EXPECT_EQ(scene->ambientIntensity.envelope->keyCount, 3);
    EXPECT_FLOAT_EQ(scene->firstFrame, 9.0f);
}

TEST(SceneEnvelopes, CutOffEnvelopeKeepsItsKeys)
{
    // The data stops after two of the three announced keys, with no closing brace. Running out of
    // input ends the block like a brace would, and the load still succeeds.
    ScenePtr scene = LoadScene(LwsWriter()
                                   .Line("AmbientIntensity (envelope)")
                                   .Line("{ Envelope")
                                   .Line("  3")
                                   .Line("  Key 1 0 0 0 0 0 0 0 0")
                                   .Line("  Key 2 1 0 0 0 0 0 0 0")
                                   .Text());
    ASSERT_TRUE(scene);
    ASSERT_NE(scene->ambientIntensity.envelope, nullptr);
    // The counter holds the keys that were read, so code may walk keyCount entries without meeting
    // a missing one.
    EXPECT_EQ(scene->ambientIntensity.envelope->keyCount, 2);
}

TEST(SceneEnvelopes, RepeatedEnvelopeReplacesTheFirst)
{
    ScenePtr scene = LoadScene(LwsWriter()
                                   .Enveloped("AmbientIntensity", {1.0f})
                                   .Enveloped("AmbientIntensity", {2.0f})
                                   .Text());
    ASSERT_TRUE(scene);
    ASSERT_NE(scene->ambientIntensity.envelope, nullptr);
    // A setting holds a single envelope. Had the second block been appended to the first, the
    // first key would still be 1.
    EXPECT_FLOAT_EQ(scene->ambientIntensity.envelope->keys->value, 2.0f);
}

// ---------------------------------------------------------------------------------------------
// Motions

TEST(SceneMotions, ChannelsInFileOrderAndPivotsOfTheCurrentMotion)
{
    // The motions start at 10, 20 and 30, so a channel that reached the wrong item would be
    // recognised by its value. Pivot lines name no item; they belong to the motion read last,
    // which makes their position in the file significant.
    LwsWriter writer;
    writer.Line("AddNullObject Pivot")
        .Motion("ObjectMotion", 9, 10.0f)
        .Line("")
        .Line("PivotPosition 1 2 3")
        .Line("PivotRotation 30 40 50")
        .Line("AddLight")
        .Motion("LightMotion", 9, 20.0f)
        .Line("")
        .Line("AddCamera")
        .Motion("CameraMotion", 6, 30.0f)
        .Line("")
        .Line("PivotPosition 4 5 6");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objectCount, 1);
    const KESTO_MOTION& motion = scene->objects->motion;
    ASSERT_EQ(motion.channelCount, 9);
    const auto channels = ListOf(motion.channels);
    ASSERT_EQ(channels.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(channels[i]->keys->value, 10.0f + float(i));
    EXPECT_FLOAT_EQ(motion.pivotPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(motion.pivotPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(motion.pivotRotation[0], 30.0f);
    EXPECT_FLOAT_EQ(motion.pivotRotation[2], 50.0f);
    EXPECT_EQ(scene->lights->motion.channelCount, 9);
    // No pivot line stands between the light's motion and the camera's. Zero shows that the
    // object's pivot was not carried over and that the later pivot line did not reach back to the
    // light.
    EXPECT_FLOAT_EQ(scene->lights->motion.pivotPosition.x, 0.0f);
    ASSERT_EQ(scene->cameras->motion.channelCount, 6);
    // The camera's motion was the last one read before PivotPosition 4 5 6, so y is 5 here.
    EXPECT_FLOAT_EQ(scene->cameras->motion.pivotPosition.y, 5.0f);
}

TEST(SceneMotions, ASecondMotionBlockAddsItsChannels)
{
    LwsWriter writer;
    // Both motion blocks stand inside one object block, with no empty line between them, so they
    // belong to the same object.
    writer.Line("AddNullObject N").Motion("ObjectMotion", 2).Motion("ObjectMotion", 1, 5.0f);
    writer.Line("").Line("AddNullObject M").Motion("ObjectMotion", 1, 9.0f);
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objectCount, 2);
    const auto channels = ListOf(scene->objects->motion.channels);
    // Two channels from the first block plus one from the second. The new channel goes to the
    // tail, so the first block's channels keep their positions and the value 5 is at index 2.
    ASSERT_EQ(scene->objects->motion.channelCount, 3);
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_FLOAT_EQ(channels[1]->keys->value, 1.0f);
    EXPECT_FLOAT_EQ(channels[2]->keys->value, 5.0f);
    EXPECT_EQ(channels[2]->prev, channels[1]);
    // The second object starts its own list with one channel; appending applies within an item,
    // not across items.
    ASSERT_EQ(scene->objects->next->motion.channelCount, 1);
    EXPECT_FLOAT_EQ(scene->objects->next->motion.channels->keys->value, 9.0f);
}

TEST(SceneMotions, ChannelCountBeyondTheDataStopsAtTheEnd)
{
    LwsWriter writer;
    // The announced count is far more than the two channels that follow. It can only serve as an
    // upper limit for the loop, so a wrong number in a file must not decide how many channels are
    // created.
    writer.Line("AddNullObject N").Line("ObjectMotion").Line("NumChannels 2000000000");
    writer.Line("Channel 0").Envelope({{1, 0, 0, {}}});
    writer.Line("Channel 1").Envelope({{2, 0, 0, {}}});
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objectCount, 1);
    EXPECT_EQ(scene->objects->motion.channelCount, 2);
}

TEST(SceneMotions, FewerChannelsThanAnnouncedConsumeTheFollowingLines)
{
    LwsWriter writer;
    writer.Line("AddNullObject N").Line("ObjectMotion").Line("NumChannels 2");
    writer.Line("Channel 0").Envelope({{1, 0, 0, {}}});
    // The empty line is the second channel's line, the next three its envelope block (which
    // never opens a level, so it ends there); the object block then runs to the next empty line.
    writer.Line("").Line("FirstFrame 5").Line("LastFrame 6").Line("FrameStep 7");
    writer.Line("PreviewFirstFrame 8").Line("").Line("PreviewLastFrame 9");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->objects->motion.channelCount, 2);
    // These three settings were taken as the missing channel's envelope lines, and
    // PreviewFirstFrame then fell into the object block, where it means nothing. All four stay
    // zero although the file contains them.
    EXPECT_FLOAT_EQ(scene->firstFrame, 0.0f);
    EXPECT_FLOAT_EQ(scene->lastFrame, 0.0f);
    EXPECT_FLOAT_EQ(scene->frameStep, 0.0f);
    EXPECT_FLOAT_EQ(scene->previewFirstFrame, 0.0f);
    // The empty line before this setting ended the object block, so the reader is back at the main
    // keywords and the damage from the wrong count does not spread further.
    EXPECT_FLOAT_EQ(scene->previewLastFrame, 9.0f);
}

// ---------------------------------------------------------------------------------------------
// Objects, bones, lights, cameras

TEST(SceneObjects, LayerPathAndTheBlockEndingAtAnEmptyLine)
{
    LwsWriter writer;
    // The first path has a drive letter with no slash after the colon and the last one has the
    // slash already; the expectations below show the first completed and the other left as it is.
    writer.Line("LoadObjectLayer 2 C:Objects/ship.lwo")
        .Line("ShowObject 6 3")
        .Line("ShowObject 7 4")
        .Line("")
        .Line("ShowObject 1 1")  // past the block: not a main keyword, ignored
        .Line("UnaffectedByFog 1")
        .Line("UnseenByCamera 1")
        .Line("AffectedByFog 0.5")
        .Line("BoneFalloffType 3")
        .Line("UseBonesFrom 1")
        .Line("LoadObjectLayer 1 Objects/rock.lwo")
        .Line("")
        .Line("LoadObjectLayer 1 10000002 rock.lwo")
        .Line("")
        .Line("LoadObjectLayer 3 C:/already/slashed.lwo");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objectCount, 4);
    const auto objects = ListOf(scene->objects);
    ASSERT_EQ(objects.size(), 4u);
    const KESTO_OBJECT* ship = objects[0];
    EXPECT_EQ(ship->isNull, 0);
    EXPECT_EQ(ship->layer, 2);
    EXPECT_EQ(Str(ship->path), "C:/Objects/ship.lwo");
    // Inside the block the later ShowObject wins, so 6 3 is replaced by 7 4. The third one, with 1
    // 1, comes after the empty line and has no effect.
    EXPECT_EQ(ship->showVisibility, 7);
    EXPECT_EQ(ship->showColor, 4);
    EXPECT_EQ(ship->unaffectedByFog, 1);
    EXPECT_EQ(ship->unseenByCamera, 1);
    EXPECT_FLOAT_EQ(ship->affectedByFog, 0.5f);
    EXPECT_EQ(ship->boneFalloffType, 3);
    EXPECT_EQ(ship->useBonesFrom, 1);
    EXPECT_EQ(Str(objects[1]->path), "Objects/rock.lwo");
    // The fog settings were written after the first object's block but before the second object
    // was added, so they went to the object that was current then. The new object starts from
    // zero.
    EXPECT_EQ(objects[1]->unaffectedByFog, 0);
    // Newer scene files write the item id before the path.
    EXPECT_EQ(Str(objects[2]->path), "rock.lwo");
    EXPECT_EQ(Str(objects[3]->path), "C:/already/slashed.lwo");
    EXPECT_EQ(objects[3]->layer, 3);
    EXPECT_EQ(objects[3]->prev, objects[2]);
}

TEST(SceneObjects, NullsAndMeshesAreNamedApart)
{
    ScenePtr scene = LoadScene(LwsWriter()
                                   .Line("AddNullObject First")
                                   .Line("")
                                   .Line("LoadObjectLayer 1 a.lwo")
                                   .Line("")
                                   .Line("LoadObjectLayer 1 b.lwo")
                                   .Line("")
                                   .Line("AddNullObject 10000003 Second")
                                   .Text());
    ASSERT_TRUE(scene);
    const auto objects = ListOf(scene->objects);
    ASSERT_EQ(objects.size(), 4u);
    // Nulls and meshes are numbered by separate counters, each in file order, so the fourth object
    // is helper(1) and not helper(3). Item ids work differently: their index counts all objects
    // together.
    const char* names[] = {"helper(0)", "mesh(0)", "mesh(1)", "helper(1)"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Str(objects[i]->uniqueName), names[i]);
    EXPECT_EQ(objects[0]->isNull, 1);
    EXPECT_EQ(Str(objects[0]->path), "First");
    EXPECT_EQ(Str(objects[3]->path), "Second");
}

TEST(SceneObjects, NamesAreSingleTokens)
{
    ScenePtr scene = LoadScene(LwsWriter()
                                   .Line("AddNullObject Big Null")
                                   .Line("")
                                   .Line("AddLight")
                                   .Line("LightName Key Light")
                                   .Text());
    ASSERT_TRUE(scene);
    // A space ends the token, so only the first word is kept. Text inside the quotes of a morph
    // mixer channel is the exception, as its own test shows.
    EXPECT_EQ(Str(scene->objects->path), "Big");
    EXPECT_EQ(Str(scene->lights->name), "Key");
}

TEST(SceneBones, FieldsNamesAndOwningObject)
{
    LwsWriter writer;
    writer.Line("AddBone")  // no object yet: no bone
        .Line("BoneName Lost")
        .Line("")
        .Line("LoadObjectLayer 1 body.lwo")
        .Line("");
    // The bones differ in name and colour number, so the checks on the last one can tell it from
    // the others. For i = 2 the name is Bone2 and the colour is 2 + 2 = 4.
    for (int i = 0; i < 3; ++i) {
        writer.Line("AddBone")
            .Line("BoneName Bone" + std::to_string(i))
            .Line("ShowBone 1 " + std::to_string(i + 2))
            .Line("BoneActive 1")
            .Line("BoneRestPosition 1 2 3")
            .Line("BoneRestDirection 90 10 5")
            .Line("BoneRestLength 0.5")
            .Line("BoneStrength 2")
            .Line("ScaleBoneStrength 1")
            .Line("BoneWeightMapName arm_weight")
            .Line("BoneWeightMapOnly 1")
            .Line("BoneNormalization 1")
            .Line("BoneLimitedRange 1")
            .Line("BoneMinRange 0.25")
            .Line("BoneMaxRange 4")
            .Line("BoneJointComp 0.1")
            .Line("BoneJointCompParent 0.2")
            .Line("BoneMuscleFlex 0.3")
            .Line("BoneMuscleFlexParent 0.4")
            .Motion("BoneMotion", 9)
            .Line("");
    }
    // ParentItem applies to the item added last, here the third bone. The final AddBone follows
    // the null object's block, so that bone must go to the null and not to the mesh.
    writer.Line("ParentItem 40010000").Line("AddNullObject Other").Line("").Line("AddBone");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objectCount, 2);
    const KESTO_OBJECT* body = scene->objects;
    // Three and not four: the bone written before any object had no owner. It is dropped rather
    // than kept for the first object that comes along.
    ASSERT_EQ(body->boneCount, 3);
    const auto bones = ListOf(body->bones);
    ASSERT_EQ(bones.size(), 3u);
    const KESTO_BONE* bone = bones[2];
    EXPECT_EQ(Str(bone->name), "Bone2");
    // A bone's unique name is its index within the owner, followed by the owner's unique name. The
    // index alone would not be unique across objects.
    EXPECT_EQ(Str(bone->uniqueName), "bone(2).mesh(0)");
    EXPECT_EQ(bone->showVisibility, 1);
    EXPECT_EQ(bone->showColor, 4);
    EXPECT_EQ(bone->active, 1);
    EXPECT_FLOAT_EQ(bone->restPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(bone->restDirection[0], 90.0f);
    EXPECT_FLOAT_EQ(bone->restDirection[2], 5.0f);
    EXPECT_FLOAT_EQ(bone->restLength, 0.5f);
    EXPECT_FLOAT_EQ(bone->strength, 2.0f);
    EXPECT_EQ(bone->scaleStrength, 1);
    EXPECT_EQ(Str(bone->weightMapName), "arm_weight");
    EXPECT_EQ(bone->weightMapOnly, 1);
    EXPECT_EQ(bone->normalization, 1);
    EXPECT_EQ(bone->limitedRange, 1);
    EXPECT_FLOAT_EQ(bone->minRange, 0.25f);
    EXPECT_FLOAT_EQ(bone->maxRange, 4.0f);
    EXPECT_FLOAT_EQ(bone->jointComp, 0.1f);
    EXPECT_FLOAT_EQ(bone->jointCompParent, 0.2f);
    EXPECT_FLOAT_EQ(bone->muscleFlex, 0.3f);
    EXPECT_FLOAT_EQ(bone->muscleFlexParent, 0.4f);
    EXPECT_EQ(bone->motion.channelCount, 9);
    // ParentItem after the third bone goes to that bone: bone 1 of object 0.
    EXPECT_EQ(Str(KESTO_ResolveParentUniqueName(scene.get(), bone->parent)), "bone(1).mesh(0)");
    // Numbering starts again at zero for each object, and a null object can own bones just as a
    // mesh can.
    ASSERT_EQ(scene->objects->next->boneCount, 1);
    EXPECT_EQ(Str(scene->objects->next->bones->uniqueName), "bone(0).helper(0)");
}

TEST(SceneLights, BlockAndProperties)
{
    LwsWriter writer;
    writer.Line("LightColor 1 1 1")  // no light yet: ignored
        .Line("TargetItem 10000000")
        .Line("AddLight 20000000")
        .Line("LightName Spot")
        .Line("ShowLight 1 4")
        .Motion("LightMotion", 9)
        .Line("")
        .Line("LightColor 0.5 0.25 1")
        .Line("LightIntensity 0.75")
        .Line("LightType 2")
        .Line("ShadowType 1")
        .Line("LightFalloffType 1")
        .Line("LightRange 12")
        .Line("LightConeAngle 30")
        .Line("LightEdgeAngle 5")
        .Line("AddLight")
        .Line("")
        .Enveloped("LightColor", {0.1f, 0.2f, 0.3f})
        .Enveloped("LightIntensity", {2.0f})
        .Enveloped("LightConeAngle", {45.0f});
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->lightCount, 2);
    const KESTO_LIGHT* spot = scene->lights;
    EXPECT_EQ(Str(spot->name), "Spot");
    EXPECT_EQ(Str(spot->uniqueName), "light(0)");
    EXPECT_EQ(spot->showVisibility, 1);
    EXPECT_EQ(spot->showColor, 4);
    EXPECT_EQ(spot->motion.channelCount, 9);
    EXPECT_FLOAT_EQ(spot->color[0].value, 0.5f);
    EXPECT_FLOAT_EQ(spot->color[1].value, 0.25f);
    EXPECT_FLOAT_EQ(spot->color[2].value, 1.0f);
    EXPECT_EQ(spot->color[0].envelope, nullptr);
    EXPECT_FLOAT_EQ(spot->intensity.value, 0.75f);
    EXPECT_EQ(spot->lightType, 2);
    EXPECT_EQ(spot->shadowType, 1);
    EXPECT_EQ(spot->falloffType, 1);
    EXPECT_FLOAT_EQ(spot->range.value, 12.0f);
    EXPECT_FLOAT_EQ(spot->coneAngle.value, 30.0f);
    EXPECT_FLOAT_EQ(spot->edgeAngle.value, 5.0f);
    // The TargetItem line came before any light existed. Zero shows that it was ignored and not
    // saved up for the next item.
    EXPECT_EQ(spot->target, 0);

    const KESTO_LIGHT* second = spot->next;
    EXPECT_EQ(Str(second->uniqueName), "light(1)");
    // This light has no LightName line, so its name stays null while the unique name is assigned
    // all the same. Code that needs a name for every light has to use the unique one or check for
    // null.
    EXPECT_EQ(second->name, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(second->color[i].envelope, nullptr) << i;
        EXPECT_FLOAT_EQ(second->color[i].envelope->keys->value, 0.1f * float(i + 1));
    }
    ASSERT_NE(second->intensity.envelope, nullptr);
    EXPECT_FLOAT_EQ(second->intensity.envelope->keys->value, 2.0f);
    ASSERT_NE(second->coneAngle.envelope, nullptr);
    // Neither light property setting nor the preceding light leaks into a field without a line of
    // its own: the second light never got LightEdgeAngle.
    EXPECT_EQ(second->edgeAngle.envelope, nullptr);
}

TEST(SceneCameras, BlockPropertiesAndFieldOfView)
{
    LwsWriter writer;
    writer.Line("ZoomFactor 9")  // no camera yet: ignored
        .Line("AddCamera 30000000")
        .Line("CameraName Main")
        .Line("ShowCamera 1 2")
        .Motion("CameraMotion", 6)
        .Line("")
        .Line("ZoomFactor 3.2")
        .Line("ResolutionMultiplier 0.5")
        .Line("FrameSize 640.9 480.2")
        .Line("PixelAspect 1.1")
        .Line("AddCamera")
        .Line("")
        .Enveloped("ZoomFactor", {1.0f})
        .Line("FrameSize -3.9 1e20");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->cameraCount, 2);
    const KESTO_CAMERA* main = scene->cameras;
    EXPECT_EQ(Str(main->name), "Main");
    EXPECT_EQ(Str(main->uniqueName), "camera(0)");
    EXPECT_EQ(main->showVisibility, 1);
    EXPECT_EQ(main->showColor, 2);
    EXPECT_EQ(main->motion.channelCount, 6);
    EXPECT_FLOAT_EQ(main->zoomFactor.value, 3.2f);
    EXPECT_FLOAT_EQ(main->resolutionMultiplier, 0.5f);
    // Frame sizes are written as decimals but stored as integers, with the fraction cut off: 640.9
    // becomes 640, where rounding would give 641.
    EXPECT_EQ(main->frameWidth, 640);
    EXPECT_EQ(main->frameHeight, 480);
    EXPECT_FLOAT_EQ(main->pixelAspect, 1.1f);
    float horizontal = 0, vertical = 0;
    KESTO_CameraZoomToFov(main, main->zoomFactor.value, &horizontal, &vertical);
    // The numbers follow from zoom 3.2 and a frame of 640 by 480. Vertically 2 * atan(1 / 3.2) is
    // about 34.7 degrees; horizontally 2 * atan((640 / 480) / 3.2) is about 45.2. Including the
    // pixel aspect of 1.1 would give about 49.2, outside the tolerance, so it plays no part here.
    EXPECT_NEAR(horizontal, 45.2, 0.05);
    EXPECT_NEAR(vertical, 34.7, 0.05);

    const KESTO_CAMERA* second = main->next;
    EXPECT_EQ(Str(second->uniqueName), "camera(1)");
    ASSERT_NE(second->zoomFactor.envelope, nullptr);
    EXPECT_FLOAT_EQ(second->zoomFactor.envelope->keys->value, 1.0f);
    // The fraction is cut towards zero, so -3.9 gives -3; rounding down would give -4.
    EXPECT_EQ(second->frameWidth, -3);
    // 1e20 does not fit an int, and converting such a float directly is undefined in C++. The
    // reader limits it to the largest int instead.
    EXPECT_EQ(second->frameHeight, 2147483647);
}

// ---------------------------------------------------------------------------------------------
// Morphs

TEST(SceneMorphs, AmountTargetSurfaceAndTheCurrentMorph)
{
    LwsWriter writer;
    writer.Line("MorphAmount 0.5")  // no object yet: ignored
        .Line("MorphTarget 3")
        .Line("LoadObjectLayer 1 a.lwo")
        .Line("")
        .Line("MorphAmount 0.25")
        .Line("MorphTarget 2")
        .Line("MorphSurface 1")
        .Line("MTSEMorphing 1")
        .Line("LoadObjectLayer 1 b.lwo")
        .Line("")
        .Enveloped("MorphAmount", {0.75f})
        .Line("AddLight")
        .Line("")
        // The current morph is the most recent one, whichever object is current.
        .Line("MorphTarget 1");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    const auto objects = ListOf(scene->objects);
    ASSERT_EQ(objects.size(), 2u);
    const KESTO_MORPH* first = objects[0]->morph;
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->amount.value, 0.25f);
    // The first object's amount is a plain number and the second one's is animated, so each morph
    // shows the other form.
    EXPECT_EQ(first->amount.envelope, nullptr);
    EXPECT_EQ(first->target, 2);
    EXPECT_EQ(first->surface, 1);
    EXPECT_EQ(first->multiTarget, 1);
    const KESTO_MORPH* second = objects[1]->morph;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->amount.envelope, nullptr);
    EXPECT_FLOAT_EQ(second->amount.envelope->keys->value, 0.75f);
    EXPECT_EQ(second->target, 1);
    // Single morphs and the morph mixer are independent parts of an object; morph keywords do not
    // create a mixer.
    EXPECT_EQ(objects[0]->morphMixer, nullptr);
}

TEST(SceneMorphs, MorphMixerChannels)
{
    LwsWriter writer;
    writer.MorphMixer({{"\"x\"", 1}}, 1);  // no object yet: no mixer
    writer.Line("LoadObjectLayer 1 face.lwo").Line("");
    // The name is the text between the two quotes. The first entry has a number after the closing
    // quote that must not become part of the name, the second has no quotes and the third lacks
    // the closing one.
    writer.MorphMixer({{"\"Morph.Smile wide\" 3", 0.5f}, {"no quotes", 0.25f}, {"\"one", 1.0f}},
                      3);
    // Another plugin of the same handler class must not add to the mixer or take the lines after
    // it, which is why a scene setting follows directly.
    writer.Line("Plugin DisplacementHandler 1 OtherPlugin").Line("FirstFrame 4");
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objectCount, 1);
    const KESTO_MORPHMIXER* mixer = scene->objects->morphMixer;
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->channelCount, 3);
    const auto channels = ListOf(mixer->channels);
    ASSERT_EQ(channels.size(), 3u);
    // Spaces are kept inside the quotes, although splitting into tokens would have ended the name
    // after "Morph.Smile".
    EXPECT_EQ(Str(channels[0]->name), "Morph.Smile wide");
    EXPECT_FLOAT_EQ(channels[0]->value, 0.5f);
    // A mixer channel keeps both parts: its own value of 0.5 and an envelope whose first key is 1.
    // Neither replaces the other.
    ASSERT_NE(channels[0]->envelope, nullptr);
    EXPECT_FLOAT_EQ(channels[0]->envelope->keys->value, 1.0f);
    // A missing or unfinished pair of quotes gives an empty name, not a null one, and the channel
    // is still kept with its value, so later channels do not change position.
    EXPECT_EQ(Str(channels[1]->name), "");
    EXPECT_FLOAT_EQ(channels[1]->value, 0.25f);
    EXPECT_EQ(Str(channels[2]->name), "");
    EXPECT_EQ(scene->objects->morph, nullptr);
    EXPECT_FLOAT_EQ(scene->firstFrame, 4.0f);
}

TEST(SceneMorphs, MixerCountBeyondTheDataStopsAtTheEnd)
{
    LwsWriter writer;
    writer.Line("LoadObjectLayer 1 face.lwo").Line("");
    // One channel is written but a billion are announced. As with motions, the number only limits
    // the loop and the end of the data stops it.
    writer.MorphMixer({{"\"a\"", 1.0f}}, 1000000000);
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    ASSERT_NE(scene->objects->morphMixer, nullptr);
    // The EndPlugin line starts a second channel, cut off by the end of the data.
    EXPECT_EQ(scene->objects->morphMixer->channelCount, 2);
}

// ---------------------------------------------------------------------------------------------
// Item ids and links

TEST(SceneItemIds, ResolveFieldsOfAnId)
{
    struct Case {
        // Unsigned because 0xF1234567 has the top bit set and does not fit a positive int. The
        // cast in the calls turns it negative, so the type has to come out as 15 and not as a
        // sign-extended negative number.
        unsigned id;
        // Bone is -1 for every id whose type is not 4, which keeps "not a bone" apart from bone 0.
        int type, index, bone;
    };
    // The top four bits are the type, the low sixteen the index and the twelve between them the
    // bone. For 0x40020003 that gives type 4, bone 2, index 3. In 0xF1234567 the middle bits are
    // 0x123, but the type is not 4, so the bone is still -1.
    const Case cases[] = {
        {0x40020003u, 4, 3, 2},
        {0x10000001u, 1, 1, -1},
        {0x2000FFFFu, 2, 0xFFFF, -1},
        {0x30000000u, 3, 0, -1},
        {0x4FFF0000u, 4, 0, 0xFFF},
        {0xF1234567u, 15, 0x4567, -1},
        {0u, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(KESTO_ResolveType(int(c.id)), c.type);
        EXPECT_EQ(KESTO_ResolveIndex(int(c.id)), c.index);
        EXPECT_EQ(KESTO_ResolveBoneIndex(int(c.id)), c.bone);
    }
}

TEST(SceneItemIds, LinksResolveToUniqueNames)
{
    LwsWriter writer;
    // Objects are numbered in file order with nulls included: Root is 0, a.lwo is 1 and b.lwo is
    // 2. The ids in the lines below are built on these positions.
    writer.Line("AddNullObject Root")
        .Line("")
        .Line("LoadObjectLayer 1 a.lwo")
        .Line("")
        .Line("AddBone")
        .Line("")
        .Line("AddBone")
        .Line("")
        .Line("ParentItem 10000000")  // the second bone's parent: the null
        .Line("LoadObjectLayer 1 b.lwo")
        .Line("")
        .Line("ParentItem 40010001")  // bone 1 of object 1
        .Line("TargetItem 2000000a")
        .Line("AddLight")
        .Line("")
        .Line("ParentItem 10000002")
        .Line("TargetItem 30000000")
        .Line("AddCamera")
        .Line("")
        .Line("TargetItem 1000000A")
        .Line("ParentItem 123456789");  // nine digits: the first eight count
    ScenePtr scene = LoadScene(writer.Text());
    ASSERT_TRUE(scene);
    const KESTO_LWS* lws = scene.get();
    const auto objects = ListOf(scene->objects);
    ASSERT_EQ(objects.size(), 3u);
    const KESTO_BONE* bone = objects[1]->bones->next;
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(Str(KESTO_ResolveParentUniqueName(lws, bone->parent)), "helper(0)");
    // The id 40010001 means bone 1 of object 1. Object 1 is the first mesh because the null took
    // position 0, so the same object appears as mesh(0) in the name.
    EXPECT_EQ(Str(KESTO_ResolveParentUniqueName(lws, objects[2]->parent)), "bone(1).mesh(0)");
    // Light 10 does not exist.
    EXPECT_EQ(objects[2]->target, 0x2000000A);
    // The id is stored as written even though nothing answers to it. A dangling link shows only
    // when it is resolved, as a null result that callers have to handle.
    EXPECT_EQ(KESTO_ResolveTargetUniqueName(lws, objects[2]->target), nullptr);
    const KESTO_LIGHT* light = scene->lights;
    EXPECT_EQ(Str(KESTO_ResolveParentUniqueName(lws, light->parent)), "mesh(1)");
    // This target was written before the camera was added. It still resolves, because the reader
    // stores only the id and the lookup happens once the whole scene is loaded.
    EXPECT_EQ(Str(KESTO_ResolveTargetUniqueName(lws, light->target)), "camera(0)");
    const KESTO_CAMERA* camera = scene->cameras;
    // The same hexadecimal digit was written in lower case for the object and in upper case here;
    // both are accepted.
    EXPECT_EQ(camera->target, 0x1000000A);
    EXPECT_EQ(camera->parent, 0x12345678);
    EXPECT_EQ(KESTO_ResolveParentUniqueName(lws, camera->target), nullptr);
    EXPECT_EQ(Str(KESTO_ResolveParentUniqueName(lws, 0x20000000)), "light(0)");
    EXPECT_EQ(KESTO_ResolveParentUniqueName(lws, 0x20000001), nullptr);
    EXPECT_EQ(KESTO_ResolveParentUniqueName(lws, 0x40020001), nullptr);  // only two bones
    EXPECT_EQ(KESTO_ResolveParentUniqueName(lws, 0x40000003), nullptr);  // no object 3
    // Type 5 belongs to no kind of item, so there is no list to search and the result is null.
    EXPECT_EQ(KESTO_ResolveParentUniqueName(lws, 0x50000000), nullptr);
    EXPECT_EQ(KESTO_ResolveParentUniqueName(nullptr, 0x10000000), nullptr);
}

TEST(SceneItemIds, LinkBeforeAnyItemIsIgnored)
{
    ScenePtr scene = LoadScene(LwsWriter().Line("ParentItem 10000000").Line("AddLight").Text());
    ASSERT_TRUE(scene);
    // The link is dropped and not handed to the light that follows, so the light keeps parent 0.
    EXPECT_EQ(scene->lights->parent, 0);
}

// ---------------------------------------------------------------------------------------------
// Input that is not a scene

TEST(SceneInput, EmptyAndBinaryInputGiveAnEmptyScene)
{
    std::string binary;
    // A fixed formula instead of random data, so a failure can be repeated. Because 7919 is odd,
    // every run of 256 bytes contains each byte value once, including zeros, line ends and braces.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) & 0xFF);
    // The second input is given its length of 20 explicitly, since its embedded zero bytes would
    // otherwise end the string after "FORM". The last one has brace runs longer than a line may
    // be, with no keyword among them.
    const std::string inputs[] = {
        std::string(),
        std::string("FORM\0\0\0\x10LWO2TAGS\0\0\0\0", 20),
        binary,
        std::string(3000, '{') + "\n" + std::string(3000, '}'),
    };
    for (const std::string& input : inputs) {
        ScenePtr scene = LoadScene(input);
        // Loading is not refused for lack of a scene header: unknown lines are skipped, so a
        // caller cannot use a successful load as proof that the data was a scene.
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->objectCount, 0);
        EXPECT_EQ(scene->lightCount, 0);
        EXPECT_EQ(scene->cameraCount, 0);
        EXPECT_TRUE(AllEnvelopes(scene.get()).empty());
    }
}

TEST(SceneInput, LfOnlyFilesOfTheOldReaderAreNowFullScenes)
{
    // LightWave writes LF line ends on some platforms; such a scene keeps its items.
    ScenePtr scene = LoadScene("LWSC\n3\n\nAddLight\nLightName L\n\nAddCamera\n");
    ASSERT_TRUE(scene);
    // If a lone LF did not end a line, the whole text would be one line beginning with LWSC and no
    // item would be found. The empty line after the light's name is also needed, as it closes the
    // block before AddCamera.
    EXPECT_EQ(scene->lightCount, 1);
    EXPECT_EQ(scene->cameraCount, 1);
}

} // namespace
