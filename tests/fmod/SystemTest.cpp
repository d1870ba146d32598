// Initialisation, drivers, master volume, errors, and the state before FSOUND_Init and after
// FSOUND_Close.
#include "tests/fmod/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace OrvaneTest {
namespace {

// Every test leaves the library closed and set to the silent output (no device needed).
class SoundSystemTest : public ::testing::Test {
protected:
    // The output can be chosen only while the library is closed, so it is set here, before a test
    // calls FSOUND_Init. If it is refused, the assertion keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND)); }
    void TearDown() override
    {
        // Closing comes first because the calls after it, which set the output and the driver, are
        // refused with FMOD_ERR_BUSY while the library is initialised.
        FSOUND_Close();
        OrvFmod_SetOfflineOutput(0);
        FSOUND_SetOutput(-1);
        FSOUND_SetDriver(0);
        FSOUND_SetSFXMasterVolume(255);
    }
};

TEST_F(SoundSystemTest, InitChecksRateAndChannelCount)
{
    // The rows sit on both sides of each limit: rates from 4000 to 65535 and channel counts from 0
    // to 1024 are accepted, and the nearest values outside them are refused. Zero channels is
    // valid.
    const struct { int rate; int channels; bool ok; } cases[] = {
        {3999, 32, false}, {65536, 32, false}, {44000, -1, false}, {44000, 1025, false},
        {4000, 32, true},  {65535, 1024, true}, {44000, 0, true},   {44000, 64, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FSOUND_Init(c.rate, c.channels, 0), c.ok ? 1 : 0) << c.rate << " Hz, " << c.channels;
        if (c.ok) {
            EXPECT_EQ(FSOUND_GetOutputRate(), c.rate);
            EXPECT_EQ(FSOUND_GetMaxChannels(), c.channels);
        } else {
            EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
            EXPECT_EQ(FSOUND_GetMaxChannels(), 0);
        }
        // FSOUND_Init also succeeds on a library that is already open, so each row needs a closed
        // one to test its own values.
        FSOUND_Close();
    }
}

TEST_F(SoundSystemTest, SetUpCallsAreRefusedOnceInitialised)
{
    EXPECT_TRUE(FSOUND_SetDriver(0));
    EXPECT_TRUE(FSOUND_SetBufferSize(100));
    ASSERT_TRUE(FSOUND_Init(44000, 64, 0));
    EXPECT_TRUE(FSOUND_Init(44000, 64, 0)) << "a second Init succeeds";
    using SetUpCall = signed char (*)();
    // Lambdas without captures convert to plain function pointers, so calls with different
    // parameters can share one table and one pair of checks.
    const SetUpCall calls[] = {
        [] { return FSOUND_SetDriver(1); },
        [] { return FSOUND_SetOutput(FSOUND_OUTPUT_ALSA); },
        [] { return FSOUND_SetMixer(0); },
        [] { return FSOUND_SetBufferSize(100); },
        [] { return OrvFmod_SetOfflineOutput(1); },
    };
    for (SetUpCall call : calls) {
        EXPECT_FALSE(call());
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_BUSY);
    }
    // The refused FSOUND_SetDriver(1) must not have changed the driver chosen before.
    EXPECT_EQ(FSOUND_GetDriver(), 0);
    // Offline output was refused as well, so there is nothing to render and the call reports zero
    // frames.
    EXPECT_EQ(OrvFmod_Render(nullptr, 0), 0);
}

TEST_F(SoundSystemTest, LoadsBeforeInitFail)
{
    std::string wav = MakeWav(MakePattern(100, 2), 2, 44100);
    EXPECT_EQ(OpenFromMemory(wav, FSOUND_LOOP_OFF), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    FSOUND_Stream_SetTime(nullptr, 0); // another error in between
    // The error checked next must have been set by this load itself, as the one from the stream
    // load has been replaced in between.
    EXPECT_EQ(LoadFromMemory(wav), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    // The last error is not cleared by a call that succeeds; it stays until another failure
    // replaces it.
    EXPECT_EQ(FSOUND_GetVersion(), 3.61f) << "a success keeps the error";
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, nullptr), -1);
    EXPECT_FALSE(FSOUND_SetVolume(0, 10));
    EXPECT_EQ(FSOUND_GetMaxChannels(), 0);
    EXPECT_EQ(FSOUND_GetOutputRate(), 0);
}

TEST_F(SoundSystemTest, SfxMasterVolumeDefaultsToFullAndIsClamped)
{
    EXPECT_EQ(FSOUND_GetSFXMasterVolume(), 255) << "before Init";
    // The clamping works without FSOUND_Init, so the master volume can be set before the library
    // is opened.
    const struct { int set; int expect; } cases[] = {{127, 127}, {300, 255}, {-1, 0}, {255, 255}, {0, 0}};
    for (const auto& c : cases) {
        FSOUND_SetSFXMasterVolume(c.set);
        EXPECT_EQ(FSOUND_GetSFXMasterVolume(), c.expect) << c.set;
    }
}

TEST_F(SoundSystemTest, DriversAreNamedAndCounted)
{
    int count = FSOUND_GetNumDrivers();
    ASSERT_GE(count, 1) << "at least the default driver";
    for (int i = 0; i < count; ++i) {
        const char* name = FSOUND_GetDriverName(i);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_GT(std::strlen(name), 0u) << i;
        // This compares addresses, not text: a caller may keep the pointer, and asking for the
        // same driver again must return it unchanged. Valid indices run from 0 to count - 1.
        EXPECT_EQ(FSOUND_GetDriverName(i), name) << "names stay where they are";
    }
    EXPECT_EQ(FSOUND_GetNumDrivers(), count);
    EXPECT_EQ(FSOUND_GetDriverName(count), nullptr);
    EXPECT_EQ(FSOUND_GetDriverName(-1), nullptr);
}

TEST_F(SoundSystemTest, AfterCloseEverythingFailsCleanlyAndInitWorksAgain)
{
    // Has to precede FSOUND_Init, which fixes the kind of output.
    ASSERT_TRUE(OrvFmod_SetOfflineOutput(1));
    ASSERT_TRUE(FSOUND_Init(44100, 64, 0));
    std::string wav = MakeWav(MakePattern(4410, 2), 2, 44100);
    FSOUND_STREAM* stream = OpenFromMemory(wav, FSOUND_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);
    std::string mod = CorpusModule("test.mod");
    // The module may be missing, and then the pointer stays null. The checks after closing hold in
    // either case, as neither a null module nor one from before the close may be accepted.
    FMUSIC_MODULE* module = mod.empty() ? nullptr : LoadFromMemory(mod);
    if (module)
        FMUSIC_PlaySong(module);
    // 100 stereo frames of two shorts each.
    short buffer[200];
    EXPECT_EQ(OrvFmod_Render(buffer, 100), 100);

    FSOUND_Close();
    FSOUND_Close(); // twice is harmless
    EXPECT_EQ(OrvFmod_Render(buffer, 100), 0);
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    EXPECT_EQ(FSOUND_GetMaxChannels(), 0);
    // The stream and module pointers come from before the close and are now stale. Each call has
    // to answer with its failure value instead of using them: 0 for a stream's time, -1 for a
    // module's.
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0);
    EXPECT_FALSE(FSOUND_Stream_Stop(stream));
    EXPECT_FALSE(FSOUND_Stream_Close(stream));
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), -1);
    EXPECT_FALSE(FMUSIC_PlaySong(module));
    EXPECT_EQ(FMUSIC_GetTime(module), -1);
    EXPECT_FALSE(FMUSIC_FreeSong(module));
    EXPECT_EQ(OpenFromMemory(wav, FSOUND_LOOP_OFF), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);

    // Opened again without repeating the offline setting. The render below succeeds, so that
    // setting outlives FSOUND_Close, which is why TearDown has to switch it off.
    ASSERT_TRUE(FSOUND_Init(44100, 64, 0));
    stream = OpenFromMemory(wav, FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    EXPECT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_EQ(OrvFmod_Render(buffer, 100), 100);
}

TEST_F(SoundSystemTest, UnsupportedEntryPointsGiveFailureResults)
{
    ASSERT_TRUE(FSOUND_Init(44000, 64, 0));
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "x.wav", FSOUND_NORMAL, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Alloc(FSOUND_FREE, 100, FSOUND_NORMAL, 44100, 255, 128, 255), nullptr);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    EXPECT_EQ(FSOUND_Stream_Create(nullptr, 1024, FSOUND_NORMAL, 44100, nullptr), nullptr);
    // Both outputs start with values that are not zero, so the checks prove that the failing lock
    // clears them. The null pointers for the second part must be tolerated.
    void* p1 = &p1;
    unsigned int len1 = 7;
    EXPECT_FALSE(FSOUND_Sample_Lock(nullptr, 0, 10, &p1, nullptr, &len1, nullptr));
    EXPECT_EQ(p1, nullptr);
    EXPECT_EQ(len1, 0u);
    EXPECT_EQ(FSOUND_GetCurrentVU(0), 0.0f);
    EXPECT_EQ(FSOUND_GetNumHardwareChannels(), 0);
    EXPECT_FALSE(FMUSIC_SetRowCallback(nullptr, nullptr, 1));
}

} // namespace
} // namespace OrvaneTest
