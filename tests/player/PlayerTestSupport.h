// Helpers of the player's tests: a fixture that works in a fresh current directory with test
// plug-ins copied into it as "*.fx" files and reads back what they logged, a counter the test
// moves, scripts, and what the device shows.
#pragma once

#include "player/DebugFont.h"
#include "player/Player.h"
#include "tests/support/StoredRar.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PlayerTest {

using namespace OrvaneEngine;

struct ReleasePlayer {
    void operator()(CPlayer* player) const { player->Release(); }
};
using PlayerPtr = std::unique_ptr<CPlayer, ReleasePlayer>;

// Makes a directory current for the life of the object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& directory);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path m_Previous;
};

// The performance counter replaced for the life of the object: 1000 ticks a second, moved by
// Advance, and by step ticks at every read when a step is given (so that Run sees a fixed
// frame time: the timer reads the counter once per frame).
class FakeClock {
public:
    explicit FakeClock(long long step = 0);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(long long milliseconds) { m_Ticks += milliseconds; }

private:
    static LONGLONG Read(void* context);

    long long m_Ticks = 1000000;
    long long m_Step;
};

using Settings = std::vector<std::pair<std::string, std::string>>;

// A script: an "OrvaneScript" root with one "setupdesc" of the settings (one property element
// each) and one "demo" section holding the given elements.
std::string Script(const Settings& settings, const std::string& demo = "");

// The lines of a log, and those that contain a piece of text.
using Lines = std::vector<std::string>;
Lines Containing(const Lines& lines, const std::string& text);
Lines Without(const Lines& lines, const std::string& text);

using OrvaneTest::StoredRar;

// The window the active device renders to.
HWND DeviceWindow();

// The front buffer of the active device (what the last Present showed), row 0 on top, as
// D3DCOLOR values.
std::vector<D3DCOLOR> ReadFrontBuffer(int* width, int* height);

// A JPEG file read back: size, the first luminance quantisation value and the colour at a
// pixel (0xRRGGBB).
struct JpegInfo {
    bool valid = false;
    int width = 0;
    int height = 0;
    int firstQuantValue = 0;
    unsigned centreRgb = 0;
};
JpegInfo ReadJpeg(const std::filesystem::path& path);

// Works in a fresh directory, made current for the test. Plug-ins are test modules copied into
// it; their log is "player_log.txt" there.
class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture();
    void TearDown() override;

    // Copies tests/modules/<module>.so into the directory as fileName.
    void Install(const std::string& module, const std::string& fileName) const;
    Lines Log() const;
    void ClearLog() const;

    // A new player, Init from the script, with the expected result.
    PlayerPtr Start(const std::string& script, bool expected = true);

    OrvaneTest::TempDir m_Dir;
    CurrentDirectory m_Current;
};

} // namespace PlayerTest
