// Helpers of the live player's tests: small demos written by code into a fresh directory, a
// session on them with the stdfx plug-in of bin/ on the fixed-step clock, and what it shows.
#pragma once

#include "tools/orvplay/LiveSession.h"

#include "tests/support/PngImage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace OrvplayTest {

using OrvanePlay::CLiveSession;

// A script of 64 x 48 pixels with the given demo section (and extra setup properties).
std::string Script(const std::string& demo, const std::string& setup = "");
// A layer from start to end holding one std.fx.clearscreen of that colour ("r,g,b,a").
std::string ClearLayer(float start, float end, const std::string& colour);
// A 24-bit run-length TGA of one colour.
std::string RleTga(int width, int height, unsigned char red, unsigned char green,
                   unsigned char blue);

// The front buffer (what the last frame presented) as an image, rows top first.
OrvaneTest::RgbaImage FrontBuffer();
// The colour at the centre of the front buffer, 0xRRGGBB.
unsigned CentreColour();
// Whether two 0xRRGGBB colours differ by at most tolerance in every channel.
bool Near(unsigned a, unsigned b, int tolerance = 2);

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture();
    ~SessionFixture() override;

    // Writes a file of the demo and gives it a modification time later than any before, so
    // that the watcher sees every save however fast the test makes them.
    void Save(const std::string& name, const std::string& bytes);
    // A session on the demo directory: headless, fixed step, overlay hidden; started.
    void StartSession(OrvanePlay::SSessionOptions options = {});
    void Frames(int count);
    // Writes the front buffer to $ORV_TEST_IMAGES/orvplay_<name>.png for a person to look at.
    void SaveImage(const std::string& name) const;

    OrvaneTest::TempDir m_Dir;
    std::filesystem::path m_PreviousDirectory;
    std::unique_ptr<CLiveSession> m_Session;
    int m_Saves = 0;
};

} // namespace OrvplayTest
