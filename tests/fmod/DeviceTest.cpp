// Real-time outputs: SDL's dummy and disk audio drivers, and the silent output without a device.
// Waits poll with a generous deadline and the checks are tolerant; exact checks live in the
// offline tests.
#include "tests/fmod/SoundFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace OrvaneTest {
namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class RealTimeOutputTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FSOUND_Close();
        FSOUND_SetOutput(-1);
        FSOUND_SetDriver(0);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

// A looping WAV stream of a few seconds on the real-time output.
FSOUND_STREAM* OpenLoopingStream(std::string& keep)
{
    keep = MakeWav(MakePattern(44100 * 2, 2), 2, 44100);
    return OpenFromMemory(keep, FSOUND_LOOP_NORMAL);
}

struct OutputCase {
    const char* name;
    const char* sdlDriver; // null: leave SDL alone
    int output;            // FSOUND_SetOutput before Init
    int driver;            // FSOUND_SetDriver before Init
    int expectOutput;      // FSOUND_GetOutput after Init: a device (ALSA) or the silent output
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class OutputKindTest : public RealTimeOutputTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputKindTest, TimeRunsInRealTimeAndStopsWhilePaused)
{
    const OutputCase& c = GetParam();
    if (c.sdlDriver)
        setenv("SDL_AUDIODRIVER", c.sdlDriver, 1);
    FSOUND_SetOutput(c.output);
    FSOUND_SetDriver(c.driver);
    ASSERT_TRUE(FSOUND_Init(44000, 64, 0));
    EXPECT_EQ(FSOUND_GetOutput(), c.expectOutput);
    std::string wav;
    FSOUND_STREAM* stream = OpenLoopingStream(wav);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);

    auto start = std::chrono::steady_clock::now();
    Sleep(300);
    EXPECT_TRUE(WaitUntil([stream] { return FSOUND_Stream_GetTime(stream) > 100; }));
    int played = FSOUND_Stream_GetTime(stream);
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(played, elapsed + 200) << "no faster than real time";

    ASSERT_TRUE(FSOUND_SetPaused(channel, 1));
    // A block being mixed may still finish: the time stands still once it did.
    EXPECT_TRUE(WaitUntil([stream] {
        int before = FSOUND_Stream_GetTime(stream);
        Sleep(60);
        return FSOUND_Stream_GetTime(stream) == before;
    }));
    int paused = FSOUND_Stream_GetTime(stream);
    Sleep(200);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), paused);
    EXPECT_TRUE(FSOUND_IsPlaying(channel));

    ASSERT_TRUE(FSOUND_SetPaused(channel, 0));
    EXPECT_TRUE(WaitUntil([stream, paused] { return FSOUND_Stream_GetTime(stream) > paused + 50; }));

    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 1500));
    int seeked = FSOUND_Stream_GetTime(stream);
    EXPECT_GE(seeked, 1500);
    EXPECT_LT(seeked, 1600);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputKindTest,
                         ::testing::Values(OutputCase{"sdl_dummy", "dummy", -1, 0, FSOUND_OUTPUT_ALSA},
                                           OutputCase{"nosound", nullptr, FSOUND_OUTPUT_NOSOUND, 0, FSOUND_OUTPUT_NOSOUND},
                                           OutputCase{"null_driver", "dummy", -1, -1, FSOUND_OUTPUT_NOSOUND},
                                           OutputCase{"no_device", "no-such-driver", -1, 0, FSOUND_OUTPUT_NOSOUND}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealTimeOutputTest, ModuleTimeRunsOnTheDeviceAndCloseStopsIt)
{
    std::string mod = CorpusModule("test.mod");
    if (mod.empty())
        GTEST_SKIP() << "corpus module test.mod is absent";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(44000, 64, 0));
    FMUSIC_MODULE* module = LoadFromMemory(mod);
    ASSERT_NE(module, nullptr);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Sleep(250);
    EXPECT_TRUE(WaitUntil([module] { return FMUSIC_GetTime(module) > 80; }));
    int time = FMUSIC_GetTime(module);
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(time, elapsed + 350) << "no faster than real time";
    FSOUND_Close();
    EXPECT_EQ(FMUSIC_GetTime(module), -1);
}

// What SDL's disk driver writes is what the mixer made: the module's own samples.
TEST_F(RealTimeOutputTest, DiskDriverReceivesTheDecodedMusic)
{
    std::string mod = CorpusModule("test.mod");
    if (mod.empty())
        GTEST_SKIP() << "corpus module test.mod is absent";
    // The reference: the same module rendered offline.
    ASSERT_TRUE(OrvFmod_SetOfflineOutput(1));
    ASSERT_TRUE(FSOUND_Init(44100, 64, 0));
    FMUSIC_MODULE* offline = LoadFromMemory(mod);
    ASSERT_NE(offline, nullptr);
    FMUSIC_PlaySong(offline);
    Samples reference = Render(44100);
    FSOUND_Close();
    OrvFmod_SetOfflineOutput(0);

    TempDir dir;
    std::string file = (dir / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_TRUE(FSOUND_Init(44100, 64, 0));
    FMUSIC_MODULE* module = LoadFromMemory(mod);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    // The device has been handed at least 400 ms of the song.
    ASSERT_TRUE(WaitUntil([module] { return FMUSIC_GetTime(module) >= 400; }))
        << "the song stood at " << FMUSIC_GetTime(module) << " ms";
    FSOUND_Close();

    std::string bytes = ReadBytes(file);
    Samples written(bytes.size() / 2);
    std::memcpy(written.data(), bytes.data(), written.size() * 2);
    // The device ran before the song started: skip its silence, then compare.
    auto first = [](const Samples& s) {
        auto sound = std::find_if(s.begin(), s.end(), [](short v) { return v != 0; });
        return size_t(sound - s.begin()) & ~size_t(1); // a whole frame
    };
    size_t writtenStart = first(written);
    size_t referenceStart = first(reference);
    ASSERT_LT(writtenStart, written.size()) << "the device received only silence";
    size_t count = std::min(written.size() - writtenStart, reference.size() - referenceStart);
    ASSERT_GT(count, size_t(2 * 4410)) << "at least 100 ms of music reached the device";
    // The last block may have been cut by Close.
    count -= std::min(count, size_t(2 * 2048));
    EXPECT_EQ(Samples(written.begin() + long(writtenStart), written.begin() + long(writtenStart + count)),
              Samples(reference.begin() + long(referenceStart), reference.begin() + long(referenceStart + count)));
}

} // namespace
} // namespace OrvaneTest
