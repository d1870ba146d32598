// Every LWS scene of the corpus, checked against the figures measured on it with other tools
// (facts/lightwave.json): items, parents, envelopes with their key counts, shapes and behaviours.
#include "tests/support/LwsFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace KestoSceneTest;

namespace {

// Behaviour numbers of a "Behaviors" line.
enum { Reset = 0, Constant = 1, Repeat = 2, Linear = 5 };

// One row drives one run of MatchesTheMeasuredFigures. The totals are tied together because the
// test tallies them in a single walk over the envelopes: the six shape counts add up to keys, and
// the behaviour counts add up to envelopes. For move_x_post_linear.lws that is 26 keys, all of the
// first shape, and 1 + 23 = 24 envelopes. A new row has to keep both sums.
struct CorpusScene {
    const char* file;
    int objects;            // LoadObjectLayer items
    int lights, cameras, parents;
    int envelopes, keys;
    int shapes[6];          // keys per shape: TCB, Hermite, 1-D Bezier, linear, stepped, 2-D Bezier
    std::map<std::pair<int, int>, int> behaviours; // (pre, post) -> envelopes
};

// Transcribed from facts/lightwave.json. move_x_oldformat_56 is a LightWave 5 scene (version 2):
// its LoadObject line and its old motion syntax are not part of the format this reader reads, so
// it has its light and camera but no object and no envelope.
const CorpusScene Scenes[] = {
    {"move_x.lws", 1, 1, 1, 0, 24, 26, {26, 0, 0, 0, 0, 0}, {{{Constant, Constant}, 24}}},
    {"move_x_oldformat_56.lws", 0, 1, 1, 0, 0, 0, {0, 0, 0, 0, 0, 0}, {}},
    {"move_x_oldformat_6.lws", 1, 1, 1, 0, 24, 26, {26, 0, 0, 0, 0, 0}, {{{Constant, Constant}, 24}}},
    {"move_x_post_constant.lws", 1, 1, 1, 0, 24, 26, {26, 0, 0, 0, 0, 0},
     {{{Constant, Constant}, 24}}},
    {"move_x_post_linear.lws", 1, 1, 1, 0, 24, 26, {26, 0, 0, 0, 0, 0},
     {{{Constant, Linear}, 1}, {{Constant, Constant}, 23}}},
    {"move_x_post_repeat.lws", 1, 1, 1, 0, 24, 26, {26, 0, 0, 0, 0, 0},
     {{{Constant, Repeat}, 1}, {{Constant, Constant}, 23}}},
    {"move_x_post_reset.lws", 1, 1, 1, 0, 24, 26, {26, 0, 0, 0, 0, 0},
     {{{Constant, Reset}, 1}, {{Constant, Constant}, 23}}},
    {"move_xz_hermite.lws", 1, 1, 1, 0, 24, 28, {22, 6, 0, 0, 0, 0}, {{{Constant, Constant}, 24}}},
    {"move_xz_linear.lws", 1, 1, 1, 0, 24, 28, {24, 0, 0, 4, 0, 0}, {{{Constant, Constant}, 24}}},
    {"move_xz_spline.lws", 1, 1, 1, 0, 24, 28, {28, 0, 0, 0, 0, 0}, {{{Constant, Constant}, 24}}},
    {"move_xz_stepped.lws", 1, 1, 1, 0, 24, 28, {24, 0, 0, 0, 4, 0}, {{{Constant, Constant}, 24}}},
};

// Binary mode keeps line endings as they are on disk, so the loader sees the same bytes on each
// platform. A file that cannot be opened gives an empty string and no error, which is why the
// corpus test asserts that the path exists before reading it.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Works on any node type with next and parent members, so objects, lights, cameras and bones share
// it. A parent of 0 counts as none, and a null head gives 0.
template <class T>
int CountParents(const T* head)
{
    int count = 0;
    for (; head; head = head->next)
        count += head->parent != 0;
    return count;
}

// GoogleTest finds this overload through the argument's namespace and shows the file name for a
// failing parameter instead of a dump of the struct's bytes.
void PrintTo(const CorpusScene& scene, std::ostream* out)
{
    *out << scene.file;
}

class SceneCorpus : public ::testing::TestWithParam<CorpusScene> {};

TEST_P(SceneCorpus, MatchesTheMeasuredFigures)
{
    const std::filesystem::path corpus = OrvaneTest::CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus beside the checkout";
    const CorpusScene& expected = GetParam();
    const std::filesystem::path path = corpus / "lightwave/assimp/models/LWS" / expected.file;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;

    // The scene is loaded from memory: Load is given the same name under which Add stored the
    // bytes.
    SceneFiles files;
    files.Add(expected.file, ReadFile(path));
    ASSERT_TRUE(files.Load(expected.file));
    const KESTO_LWS* scene = files.Scene();
    ASSERT_NE(scene, nullptr);

    EXPECT_EQ(scene->objectCount, expected.objects);
    EXPECT_EQ(scene->lightCount, expected.lights);
    EXPECT_EQ(scene->cameraCount, expected.cameras);
    for (const KESTO_OBJECT* object : ListOf(scene->objects)) {
        EXPECT_EQ(std::string(object->path), "simple_cube.lwo");
        EXPECT_EQ(object->layer, 1);
        EXPECT_EQ(object->motion.channelCount, 9);
    }
    // Bones hang from their object rather than from the scene, so they need a pass of their own
    // after the three top-level lists.
    int parents = CountParents(scene->objects) + CountParents(scene->lights) +
                  CountParents(scene->cameras);
    for (const KESTO_OBJECT* object : ListOf(scene->objects))
        parents += CountParents(object->bones);
    EXPECT_EQ(parents, expected.parents);

    const auto envelopes = AllEnvelopes(scene);
    EXPECT_EQ(int(envelopes.size()), expected.envelopes);
    int keys = 0;
    int shapes[6] = {};
    std::map<std::pair<int, int>, int> behaviours;
    for (const KESTO_ENVELOPE* envelope : envelopes) {
        keys += envelope->keyCount;
        // The key total above trusts the stored keyCount, so the count is compared here with the
        // real length of the list.
        EXPECT_EQ(int(ListOf(envelope->keys).size()), envelope->keyCount);
        for (const KESTO_KEY* key : ListOf(envelope->keys)) {
            // The shape indexes a six-element array just below, so these have to be ASSERTs: an
            // EXPECT would carry on and write outside the array.
            ASSERT_GE(key->shape, 0);
            ASSERT_LT(key->shape, 6);
            ++shapes[key->shape];
        }
        // Indexing creates a pair at zero when it is first met, so the map holds only pairs that
        // occur in the scene. The comparison below then fails on an unexpected pair as well as on
        // a wrong count.
        ++behaviours[{envelope->preBehavior, envelope->postBehavior}];
    }
    EXPECT_EQ(keys, expected.keys);
    for (int shape = 0; shape < 6; ++shape)
        EXPECT_EQ(shapes[shape], expected.shapes[shape]) << "shape " << shape;
    EXPECT_EQ(behaviours, expected.behaviours);

    // The count check above is an EXPECT and does not stop the test, so this condition keeps an
    // empty list from being dereferenced.
    if (scene->lightCount == 1) {
        EXPECT_STREQ(scene->lights->name, "Light");
        EXPECT_STREQ(scene->lights->uniqueName, "light(0)");
    }
    if (scene->cameraCount == 1) {
        EXPECT_STREQ(scene->cameras->name, "Camera");
        EXPECT_STREQ(scene->cameras->uniqueName, "camera(0)");
    }
    EXPECT_FLOAT_EQ(scene->framesPerSecond, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(Lws, SceneCorpus, ::testing::ValuesIn(Scenes),
                         [](const ::testing::TestParamInfo<CorpusScene>& info) {
                             // Test names may not hold a dot and should avoid underscores, so the
                             // name is cut at the first dot and each underscore becomes X:
                             // move_x_post_linear.lws gives moveXxXpostXlinear. The results must
                             // stay unique within the suite, so two files may not differ only in
                             // their extension.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 if (c == '_')
                                     c = 'X';
                             }
                             return name;
                         });

// Object files are not scenes: read as one they give no item, whatever their bytes.
TEST(SceneCorpusObjects, ObjectFilesGiveNoItems)
{
    const std::filesystem::path corpus = OrvaneTest::CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus beside the checkout";
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(corpus / "lightwave")) {
        // Scenes are left out because they do hold items; directories turn up in the recursive
        // walk too.
        if (!entry.is_regular_file() || entry.path().extension() == ".lws")
            continue;
        SCOPED_TRACE(entry.path().string());
        SceneFiles scenes;
        scenes.Add("object", ReadFile(entry.path()));
        // Loading is expected to succeed even for bytes that are no scene; the result is a scene
        // with no items, not a failure.
        ASSERT_TRUE(scenes.Load("object"));
        const KESTO_LWS* scene = scenes.Scene();
        EXPECT_EQ(scene->objectCount + scene->lightCount + scene->cameraCount, 0);
        ++files;
    }
    // Without a minimum, a folder with no object files would pass with the loop body never run.
    EXPECT_GT(files, 10);
}

// The first object channel of move_x.lws, key by key as the file writes it.
TEST(SceneCorpusMoveX, FirstChannelKeys)
{
    const std::filesystem::path corpus = OrvaneTest::CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus beside the checkout";
    SceneFiles files;
    files.Add("move_x.lws", ReadFile(corpus / "lightwave/assimp/models/LWS/move_x.lws"));
    ASSERT_TRUE(files.Load("move_x.lws"));
    const KESTO_LWS* scene = files.Scene();
    ASSERT_EQ(scene->objectCount, 1);
    const KESTO_ENVELOPE* x = scene->objects->motion.channels;
    ASSERT_NE(x, nullptr);
    const auto keys = ListOf(x->keys);
    // The size must hold before keys[0] to keys[2] are read. Three keys here also fit the table
    // row for this file: 26 keys in 24 envelopes leave 23 for the other 23.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0]->value, 0.0f);
    EXPECT_FLOAT_EQ(keys[0]->param[1], 2.0682507681379909f);
    EXPECT_FLOAT_EQ(keys[1]->value, 2.0691125392913818f);
    // At the 30 frames per second expected of each corpus scene, this is frame 20, and the last
    // key at 1.3333 is frame 40.
    EXPECT_FLOAT_EQ(keys[1]->time, 0.66666666666666663f);
    EXPECT_FLOAT_EQ(keys[1]->param[0], -1.1874328851699829f);
    EXPECT_FLOAT_EQ(keys[2]->time, 1.3333333333333333f);
    EXPECT_FLOAT_EQ(scene->ambientColor[0].value, 1.0f);
    EXPECT_FLOAT_EQ(scene->ambientIntensity.value, 0.05f);
    EXPECT_EQ(scene->lights->lightType, 0);
    EXPECT_EQ(scene->lights->shadowType, 1);
    EXPECT_EQ(scene->fogType, 0);
    EXPECT_FLOAT_EQ(scene->fogMaxDistance.value, 1.0f);
    EXPECT_FLOAT_EQ(scene->fogColor[2], 0.549f);
    EXPECT_EQ(scene->currentCamera, 0);
    EXPECT_FLOAT_EQ(scene->firstFrame, 1.0f);
    EXPECT_FLOAT_EQ(scene->lastFrame, 60.0f);
    EXPECT_FLOAT_EQ(scene->currentFrame, 40.0f);
    // Stops the test before the camera pointer is followed if the list does not hold exactly one.
    ASSERT_EQ(scene->cameraCount, 1);
    EXPECT_EQ(scene->cameras->frameWidth, 640);
    EXPECT_EQ(scene->cameras->frameHeight, 480);
    EXPECT_FLOAT_EQ(scene->cameras->zoomFactor.value, 3.2f);
    EXPECT_FLOAT_EQ(scene->cameras->resolutionMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(scene->cameras->pixelAspect, 1.0f);
}

} // namespace
