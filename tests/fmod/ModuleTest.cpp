// Tracker modules from the corpus in offline output: time, restart, pause, stop, volumes, end.
#include "tests/fmod/OfflineSoundTest.h"

namespace OrvaneTest {
namespace {

class ModuleTest : public OfflineSoundTest {
protected:
    // Returns null both when the corpus file is absent and when the library refuses it;
    // LOAD_OR_SKIP tells the two apart.
    FMUSIC_MODULE* LoadCorpus(const std::string& name)
    {
        std::string bytes = CorpusModule(name);
        if (bytes.empty())
            return nullptr;
        // `bytes` ends with this call, so the module has to play on without it.
        return LoadFromMemory(bytes);
    }
};

// A macro because GTEST_SKIP and ASSERT_NE return from the function they stand in; inside a helper
// they would leave just the helper and the test would run on. The skip must come before the
// assertion: an absent file skips, while a present one that does not load fails. It expands to
// several statements and declares `var` in the caller's scope.
#define LOAD_OR_SKIP(var, name)                                                       \
    FMUSIC_MODULE* var = LoadCorpus(name);                                           \
    if (CorpusModule(name).empty())                                                  \
        GTEST_SKIP() << "corpus module " << name << " is absent";                    \
    ASSERT_NE(var, nullptr) << name

TEST_F(ModuleTest, LoadsTheCorpusFormatsFromMemory)
{
    const struct { const char* name; int type; } cases[] = {{"test.mod", FMUSIC_TYPE_MOD}, {"test.s3m", FMUSIC_TYPE_S3M}};
    for (const auto& c : cases) {
        // An absent file ends the whole test here, later cases included.
        LOAD_OR_SKIP(module, c.name);
        EXPECT_EQ(FMUSIC_GetType(module), c.type) << c.name;
        EXPECT_GT(FMUSIC_GetNumOrders(module), 0) << c.name;
        EXPECT_GT(FMUSIC_GetNumChannels(module), 0) << c.name;
        EXPECT_NE(FMUSIC_GetName(module), nullptr) << c.name;
        // 0 is the answer for a loaded song that was never started; an invalid handle answers -1.
        EXPECT_EQ(FMUSIC_GetTime(module), 0) << c.name;
        EXPECT_FALSE(FMUSIC_IsPlaying(module)) << c.name;
        EXPECT_EQ(FMUSIC_GetMasterVolume(module), 256) << c.name;
        EXPECT_TRUE(FMUSIC_FreeSong(module)) << c.name;
    }
}

// The expected times are rendered frames at 44100 a second: 44100 frames are 1000 ms, 22050 more
// make 1500.
TEST_F(ModuleTest, TimeCountsTheRenderedFramesAndPlaySongRestarts)
{
    LOAD_OR_SKIP(module, "test.mod");
    // Output that runs before PlaySong must not count towards the song's time.
    Render(4410);
    EXPECT_EQ(FMUSIC_GetTime(module), 0) << "not started";
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    EXPECT_TRUE(FMUSIC_IsPlaying(module));
    Samples first = Render(44100);
    EXPECT_EQ(FMUSIC_GetTime(module), 1000);
    Render(22050);
    EXPECT_EQ(FMUSIC_GetTime(module), 1500);
    EXPECT_NE(first, Samples(first.size(), 0)) << "the module is heard";

    // No StopSong comes first: PlaySong alone must rewind both the time and the decoder, or the
    // next render would differ from `first`.
    ASSERT_TRUE(FMUSIC_PlaySong(module)); // while playing: from the start again
    EXPECT_EQ(FMUSIC_GetTime(module), 0);
    EXPECT_EQ(Render(44100), first) << "the same render each time (no dither)";
}

TEST_F(ModuleTest, PauseFreezesTimeAndSilences)
{
    LOAD_OR_SKIP(module, "test.mod");
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Render(4410);
    ASSERT_TRUE(FMUSIC_SetPaused(module, 1));
    EXPECT_TRUE(FMUSIC_GetPaused(module));
    EXPECT_TRUE(FMUSIC_IsPlaying(module)) << "a paused song still plays";
    // Render counts stereo frames, so 8820 frames return 2 * 8820 samples. These 200 ms pass
    // without moving the song from 100 ms, and the next 4410 frames bring it to 200, not 400.
    EXPECT_EQ(Render(8820), Samples(2 * 8820, 0));
    EXPECT_EQ(FMUSIC_GetTime(module), 100);
    ASSERT_TRUE(FMUSIC_SetPaused(module, 0));
    EXPECT_FALSE(FMUSIC_GetPaused(module));
    Render(4410);
    EXPECT_EQ(FMUSIC_GetTime(module), 200);
}

// 7000 frames before the pause and 13000 after it must join into the same 20000 as the straight
// run. Music lost or repeated at the pause would shift the second part.
TEST_F(ModuleTest, PausedAndResumedRenderEqualsAnUninterruptedOne)
{
    LOAD_OR_SKIP(module, "test.mod");
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Samples straight = Render(20000);
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Samples resumed = Render(7000);
    FMUSIC_SetPaused(module, 1);
    // The result is dropped, as these frames belong to the pause and not to the song.
    Render(5000);
    FMUSIC_SetPaused(module, 0);
    Samples rest = Render(13000);
    resumed.insert(resumed.end(), rest.begin(), rest.end());
    EXPECT_EQ(resumed, straight);
}

// Unlike a paused song, a stopped one no longer counts as playing. Its time stays readable at 200
// ms until PlaySong sets it back to 0.
TEST_F(ModuleTest, StopSongFinishesAndFreezesTime)
{
    LOAD_OR_SKIP(module, "test.mod");
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Render(8820);
    ASSERT_TRUE(FMUSIC_StopSong(module));
    EXPECT_FALSE(FMUSIC_IsPlaying(module));
    EXPECT_TRUE(FMUSIC_IsFinished(module));
    EXPECT_EQ(FMUSIC_GetTime(module), 200);
    EXPECT_EQ(Render(4410), Samples(2 * 4410, 0));
    EXPECT_EQ(FMUSIC_GetTime(module), 200);
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    EXPECT_FALSE(FMUSIC_IsFinished(module));
    EXPECT_EQ(FMUSIC_GetTime(module), 0);
}

TEST_F(ModuleTest, MasterVolumeIsClampedAndScalesOnlyTheMusic)
{
    LOAD_OR_SKIP(module, "test.mod");
    // The range is 0 to 256. The last entry is 256 so that `full` below is rendered at full
    // volume.
    const struct { int set; int expect; } clamps[] = {{300, 256}, {257, 256}, {-50, 0}, {128, 128}, {256, 256}};
    for (const auto& clamp : clamps) {
        EXPECT_TRUE(FMUSIC_SetMasterVolume(module, clamp.set));
        EXPECT_EQ(FMUSIC_GetMasterVolume(module), clamp.expect) << "set " << clamp.set;
    }

    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Samples full = Render(20000);
    FMUSIC_SetMasterVolume(module, 128);
    // Restarts the song so that `half` covers the same frames as `full`.
    FMUSIC_PlaySong(module);
    Samples half = Render(20000);
    int worst = 0;
    // Rounding may go either way: a full sample of 101 halves to 50.5, and 50 or 51 both give a
    // difference of 0.5, which counts as 1. A difference of 1.5 would count as 2 and fail.
    for (size_t i = 0; i < full.size(); ++i)
        worst = std::max(worst, int(std::abs(half[i] - full[i] / 2.0) + 0.5));
    EXPECT_LE(worst, 1);

    // Must be back at 256 before the last render, which is compared with `full`.
    FMUSIC_SetMasterVolume(module, 256);
    FSOUND_SetSFXMasterVolume(0); // sound effects and streams only
    FMUSIC_PlaySong(module);
    EXPECT_EQ(Render(20000), full);
    FSOUND_SetSFXMasterVolume(255);
}

TEST_F(ModuleTest, SongStopsAtItsEnd)
{
    LOAD_OR_SKIP(module, "test.mod"); // its first song lasts 2.04 s
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    // Two seconds end about 40 ms before the song does; the next second runs past its end.
    Render(kRate * 2);
    EXPECT_TRUE(FMUSIC_IsPlaying(module));
    EXPECT_FALSE(FMUSIC_IsFinished(module));
    Render(kRate);
    EXPECT_FALSE(FMUSIC_IsPlaying(module));
    EXPECT_TRUE(FMUSIC_IsFinished(module));
    // 3000 ms have been rendered by now, yet the time must stand near 2040 and stay there through
    // another second of silence.
    int endTime = FMUSIC_GetTime(module);
    EXPECT_NEAR(endTime, 2040, 1) << "time stops with the song, no fade-out past it";
    EXPECT_EQ(Render(kRate), Samples(2 * kRate, 0));
    EXPECT_EQ(FMUSIC_GetTime(module), endTime);

    // A finished song needs no reload, just PlaySong.
    ASSERT_TRUE(FMUSIC_PlaySong(module)); // and plays again from the start
    Render(kRate);
    EXPECT_TRUE(FMUSIC_IsPlaying(module));
    EXPECT_EQ(FMUSIC_GetTime(module), 1000);
}

TEST_F(ModuleTest, AStreamAndAModulePlayTogether)
{
    LOAD_OR_SKIP(module, "test.mod");
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    // The module alone, as the reference for its share of the mix.
    Samples music = Render(5000);
    Samples pcm = MakePattern(5000, 2, 9);
    FSOUND_STREAM* stream = OpenFromMemory(MakeWav(pcm, 2, kRate), FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    // Rewinds the module, and the stream starts before anything more is rendered, so frame 0 of
    // both falls on frame 0 of `both`.
    FMUSIC_PlaySong(module);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    Samples both = Render(5000);
    for (size_t i = 0; i < both.size(); ++i) {
        // The mix is a plain sum held to 16 bits, with no scaling: 30000 + 10000 gives 32767.
        int sum = std::clamp(music[i] + pcm[i], -32768, 32767);
        // ASSERT stops at the first wrong sample instead of reporting up to 10000 of them.
        ASSERT_EQ(both[i], sum) << i;
    }
}

TEST_F(ModuleTest, RefusesDataItCannotRead)
{
    std::string text = "not a module, just words and more words and more words";
    EXPECT_EQ(LoadFromMemory(text), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
    // A null pointer with a size and a valid pointer with size 0 are both refused.
    EXPECT_EQ(FMUSIC_LoadSongMemory(nullptr, 10), nullptr);
    EXPECT_EQ(FMUSIC_LoadSongMemory(text.data(), 0), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong("/nonexistent/song.xm"), nullptr);
    // A path that does not exist has its own error, distinct from the format error for unreadable
    // data above.
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_NOTFOUND);
}

TEST_F(ModuleTest, FreedAndUnknownModulesAnswerWithFailures)
{
    LOAD_OR_SKIP(module, "test.mod");
    ASSERT_TRUE(FMUSIC_FreeSong(module));
    // `module` still holds the freed address, so the library has to recognize a stale handle
    // without reading through it.
    FMUSIC_MODULE* handles[] = {module, nullptr};
    for (FMUSIC_MODULE* handle : handles) {
        EXPECT_FALSE(FMUSIC_FreeSong(handle));
        EXPECT_FALSE(FMUSIC_PlaySong(handle));
        EXPECT_FALSE(FMUSIC_IsPlaying(handle));
        EXPECT_FALSE(FMUSIC_GetPaused(handle));
        // Calls that return a number fail with -1, since 0 is a valid time and a valid volume.
        EXPECT_EQ(FMUSIC_GetTime(handle), -1);
        EXPECT_EQ(FMUSIC_GetMasterVolume(handle), -1);
        EXPECT_EQ(FMUSIC_GetOrder(handle), -1);
        // Checked once per handle, after the last of the failing calls.
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    }
}

} // namespace
} // namespace OrvaneTest
