// LightWave files for the scene effect tests, made with the LightWave test writers: flat
// squares facing the camera, and scenes of animated objects and cameras.
#pragma once

#include "tests/support/LwsFixture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace StdFxTest {

// An LWO2 object of one layer (number 0): a square of side 2 x half in the plane z = 0
// centred at the origin, its front towards -z, in one double-sided surface "face" of the
// colour (0xRRGGBB) with the diffuse and luminosity levels given.
std::string SquareObject(float half, std::uint32_t rgb, float diffuse = 1.0f,
                         float luminosity = 0.0f);
// The same square, white, showing the image file (named as the object file writes it) in a
// planar projection along Z that spans the square once.
std::string TexturedSquareObject(float half, const std::string& imageFile);

// The keys of one motion channel.
using Channel = std::vector<KestoSceneTest::Key>;
Channel Constant(float value);
// Linear from (time0, value0) to (time1, value1), constant outside.
Channel Linear(float time0, float value0, float time1, float value1);
// Stepped keys (time, value): each value holds from its time to the next key.
Channel Stepped(const std::vector<std::pair<float, float>>& keys);

// The nine channels of an item: position x, y, z, heading, pitch, bank (radians), scale x, y,
// z. At first at the origin, unturned, unscaled.
struct SMotion {
    std::array<Channel, 9> channels;
    SMotion();
    SMotion& Position(float x, float y, float z);
    SMotion& Set(int channel, Channel keys);
};

// A scene file, item by item, with CR LF line ends.
class CSceneText {
public:
    // The header, an ambient light of that intensity (white), no fog.
    explicit CSceneText(float ambientIntensity = 0.0f);

    // A layer-1 object of the file (named as the scene file writes it).
    CSceneText& Object(const std::string& file, const SMotion& motion);
    // A camera with that zoom factor (1: a vertical field of view of 90 degrees).
    CSceneText& Camera(const SMotion& motion, float zoom = 1.0f);

    const std::string& Text() const { return m_Writer.Text(); }

private:
    void WriteMotion(const char* keyword, const SMotion& motion, int channelCount);

    KestoSceneTest::LwsWriter m_Writer;
    int m_Cameras = 0;
};

} // namespace StdFxTest
