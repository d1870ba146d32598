/*
 * Builds LightWave object and scene files in memory, so that tests know their geometry and motion
 * exactly. The object builders nest byte blocks from the inside out: sub-chunks go into a surface,
 * the surface into the chunk list, and the list into the finished LWO2 file. The scene builder
 * writes straight to its text writer, so items stand in the file in the order of the calls.
 * Motions are lists of keys by channel number, which the scene builder writes out as numbered
 * envelopes.
 */
#include "tests/stdfx/SceneFiles.h"

#include "tests/support/LwoWriter.h"

namespace StdFxTest {

using KestoSceneTest::Key;
using KestoTest::LwoBytes;

namespace {

constexpr int kLinearShape = 3;
constexpr int kSteppedShape = 4;
constexpr int kConstantBehavior = 1;

} // namespace

std::string SquareObject(float half, std::uint32_t rgb, float diffuse, float luminosity)
{
    // The shift binds tighter than the mask, so each byte is moved down first and then cut out:
    // 0xFF8000 gives r = 1, g = 128/255 or about 0.502, and b = 0.
    const float r = float(rgb >> 16 & 0xFF) / 255.0f;
    const float g = float(rgb >> 8 & 0xFF) / 255.0f;
    const float b = float(rgb & 0xFF) / 255.0f;
    LwoBytes surface;
    surface.Sub("COLR", LwoBytes().Vec(r, g, b).VX(0))
        .Sub("DIFF", LwoBytes().F4(diffuse).VX(0))
        .Sub("LUMI", LwoBytes().F4(luminosity).VX(0))
        .Sub("SIDE", LwoBytes().U2(3));
    // The polygon-tag entry ties polygon 0 to tag 0, "face", and the surface chunk bears the same
    // name. The three have to agree for the polygon to find its surface.
    LwoBytes chunks;
    // Clockwise as the camera at -z sees it: top left, top right, bottom right, bottom left.
    chunks.Chunk("TAGS", KestoTest::Tags({"face"}))
        .Chunk("LAYR", KestoTest::Layer(0, "square"))
        .Chunk("PNTS",
               KestoTest::Points(
                   {{-half, half, 0}, {half, half, 0}, {half, -half, 0}, {-half, -half, 0}}))
        .Chunk("POLS", KestoTest::Polygons("FACE", {{0, 1, 2, 3}}))
        .Chunk("PTAG", KestoTest::PolygonTags("SURF", {{0, 0}}))
        .Chunk("SURF", KestoTest::Surface("face", surface));
    return KestoTest::Lwo2File(chunks);
}

std::string TexturedSquareObject(float half, const std::string& imageFile)
{
    LwoBytes header;
    header.S0("\x80").Sub("CHAN", LwoBytes().ID("COLR"));
    LwoBytes tmap;
    // The size is the full side because the points run from -half to half about the centre: with
    // half = 2 the image covers x from -2 to 2, 4 units, exactly once.
    tmap.Sub("CNTR", LwoBytes().Vec(0, 0, 0).VX(0))
        .Sub("SIZE", LwoBytes().Vec(2 * half, 2 * half, 1).VX(0));
    // IMAG refers to clip 1, the index that the CLIP chunk below starts with, so the two numbers
    // must change together.
    LwoBytes block;
    block.Sub("IMAP", header)
        .Sub("TMAP", tmap)
        .Sub("PROJ", LwoBytes().U2(0))
        .Sub("AXIS", LwoBytes().U2(2))
        .Sub("IMAG", LwoBytes().VX(1));
    LwoBytes surface;
    surface.Sub("COLR", LwoBytes().Vec(1, 1, 1).VX(0))
        .Sub("SIDE", LwoBytes().U2(3))
        .Sub("BLOK", block);
    LwoBytes chunks;
    chunks.Chunk("TAGS", KestoTest::Tags({"face"}))
        .Chunk("LAYR", KestoTest::Layer(0, "square"))
        .Chunk("PNTS",
               KestoTest::Points(
                   {{-half, half, 0}, {half, half, 0}, {half, -half, 0}, {-half, -half, 0}}))
        .Chunk("POLS", KestoTest::Polygons("FACE", {{0, 1, 2, 3}}))
        .Chunk("PTAG", KestoTest::PolygonTags("SURF", {{0, 0}}))
        .Chunk("CLIP", LwoBytes().U4(1).Sub("STIL", LwoBytes().S0(imageFile)))
        .Chunk("SURF", KestoTest::Surface("face", surface));
    return KestoTest::Lwo2File(chunks);
}

Channel Constant(float value)
{
    // One key at time 0 is enough, since WriteMotion gives each envelope constant behaviour at
    // both ends.
    return {Key{value, 0.0f, kLinearShape, {}}};
}

Channel Linear(float time0, float value0, float time1, float value1)
{
    return {Key{value0, time0, kLinearShape, {}}, Key{value1, time1, kLinearShape, {}}};
}

Channel Stepped(const std::vector<std::pair<float, float>>& keys)
{
    // Callers give (time, value) but a key takes the value first, so the pair (2, 5) becomes
    // Key{5, 2, ...}. The keys keep the order given; nothing sorts them.
    Channel channel;
    for (const auto& [time, value] : keys)
        channel.push_back(Key{value, time, kSteppedShape, {}});
    return channel;
}

SMotion::SMotion()
{
    // Channels 6 to 8 are the scale and start at 1; a zero there would collapse the item to a
    // point.
    for (int i = 0; i < 9; ++i)
        channels[i] = Constant(i >= 6 ? 1.0f : 0.0f);
}

SMotion& SMotion::Position(float x, float y, float z)
{
    channels[0] = Constant(x);
    channels[1] = Constant(y);
    channels[2] = Constant(z);
    return *this;
}

SMotion& SMotion::Set(int channel, Channel keys)
{
    // The channel must be 0 to 8. The new keys replace the old ones entirely.
    channels[channel] = std::move(keys);
    return *this;
}

CSceneText::CSceneText(float ambientIntensity)
{
    m_Writer.Header()
        .Line("FirstFrame 1")
        .Line("LastFrame 60")
        .Line("FramesPerSecond 30")
        .Line("")
        .Line("AmbientColor 1 1 1")
        .Line("AmbientIntensity " + std::to_string(ambientIntensity))
        .Line("");
}

void CSceneText::WriteMotion(const char* keyword, const SMotion& motion, int channelCount)
{
    m_Writer.Line(keyword).Line("NumChannels " + std::to_string(channelCount));
    // The count may not exceed the nine channels of a motion. Objects pass 9; cameras pass 6,
    // which leaves the scale out.
    for (int i = 0; i < channelCount; ++i) {
        m_Writer.Line("Channel " + std::to_string(i));
        m_Writer.Envelope(motion.channels[i], kConstantBehavior, kConstantBehavior);
    }
}

CSceneText& CSceneText::Object(const std::string& file, const SMotion& motion)
{
    m_Writer.Line("LoadObjectLayer 1 " + file).Line("ShowObject 6 2");
    WriteMotion("ObjectMotion", motion, 9);
    m_Writer.Line("");
    return *this;
}

CSceneText& CSceneText::Camera(const SMotion& motion, float zoom)
{
    // The number in the name is raised only after the block is written, so the first camera is
    // Camera0 and the second Camera1.
    m_Writer.Line("AddCamera")
        .Line("CameraName Camera" + std::to_string(m_Cameras))
        .Line("ShowCamera 1 2");
    WriteMotion("CameraMotion", motion, 6);
    m_Writer.Line("").Line("ZoomFactor " + std::to_string(zoom)).Line("FrameSize 640 480").Line("");
    ++m_Cameras;
    return *this;
}

} // namespace StdFxTest
