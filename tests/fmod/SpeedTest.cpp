// Playing faster and slower in offline output: a stream channel's frequency, a module's master
// speed, and a module moved to an order.
#include "tests/fmod/OfflineSoundTest.h"
#include "tests/support/TrackerModule.h"

#include <cmath>

namespace OrvaneTest {
namespace {

// Plays a two-second pattern whose frames show which source frame each rendered one came from. The
// file's rate equals the output's, so at normal speed frames come out one for one.
class StreamFrequencyTest : public OfflineSoundTest {
protected:
    void SetUp() override
    {
        OfflineSoundTest::SetUp();
        m_Pcm = MakePattern(2 * kRate, 2);
        m_Stream = OpenFromMemory(MakeWav(m_Pcm, 2, kRate), FSOUND_LOOP_OFF);
        ASSERT_NE(m_Stream, nullptr);
    }

    Samples m_Pcm; // two seconds
    FSOUND_STREAM* m_Stream = nullptr;
};

TEST_F(StreamFrequencyTest, TwiceTheRatePlaysEverySecondFrameAndTimeRunsTwiceAsFast)
{
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, m_Stream);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(FSOUND_GetFrequency(channel), kRate) << "the file's own rate";
    // Moves the stream to frame 4410, 100 ms in, so the change of rate happens in mid-play.
    Render(4410);
    ASSERT_TRUE(FSOUND_SetFrequency(channel, 2 * kRate));
    EXPECT_EQ(FSOUND_GetFrequency(channel), 2 * kRate);
    Samples out = Render(kRate / 4);
    for (int i = 0; i < kRate / 4; ++i) {
        // Output frame i comes from source frame 4410 + 2i: 4410, 4412, 4414 and so on. Equality
        // is exact because no position falls between two frames.
        ASSERT_EQ(out[size_t(2 * i)], m_Pcm[size_t(2 * (4410 + 2 * i))]) << i;
        ASSERT_EQ(out[size_t(2 * i + 1)], m_Pcm[size_t(2 * (4410 + 2 * i) + 1)]) << i;
    }
    // 11025 output frames use up 22050 source frames, which is 500 ms of the stream.
    EXPECT_NEAR(FSOUND_Stream_GetTime(m_Stream), 100 + 500, 1);

    ASSERT_TRUE(FSOUND_SetFrequency(channel, kRate / 2));
    // 22050 output frames at half the rate use 11025 source frames, or 250 ms.
    Render(kRate / 2);
    EXPECT_NEAR(FSOUND_Stream_GetTime(m_Stream), 600 + 250, 1) << "half the rate, half the time";
    ASSERT_TRUE(FSOUND_SetFrequency(channel, kRate));
    Render(kRate / 10);
    EXPECT_NEAR(FSOUND_Stream_GetTime(m_Stream), 850 + 100, 1);

    // A new play starts at the file's rate again.
    FSOUND_SetFrequency(channel, 3 * kRate);
    FSOUND_Stream_Stop(m_Stream);
    const int again = FSOUND_Stream_Play(FSOUND_FREE, m_Stream);
    ASSERT_GE(again, 0);
    EXPECT_EQ(FSOUND_GetFrequency(again), kRate);
    EXPECT_EQ(Render(100), Samples(m_Pcm.begin(), m_Pcm.begin() + 200));
}

TEST_F(StreamFrequencyTest, OtherRatesAreClampedAndPlayingBackwardsIsRefused)
{
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, m_Stream);
    ASSERT_GE(channel, 0);
    // The rows depend on their order: a refused rate leaves the last accepted one in place, so the
    // final two still read the 705600, 16 times 44100, set by the third.
    const struct { int asked; bool accepted; int kept; } cases[] = {
        {22050, true, 22050}, {50, true, 100}, {1000000, true, 705600},
        {0, false, 705600}, {-44100, false, 705600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FSOUND_SetFrequency(channel, c.asked) != 0, c.accepted) << c.asked;
        if (!c.accepted) {
            EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM) << c.asked;
        }
        EXPECT_EQ(FSOUND_GetFrequency(channel), c.kept) << c.asked;
    }
    ASSERT_TRUE(FSOUND_SetFrequency(FSOUND_ALL, 48000));
    EXPECT_EQ(FSOUND_GetFrequency(channel), 48000);
    EXPECT_EQ(FSOUND_GetFrequency(7), 0) << "nothing plays there";
    // Adding 5 << 12 leaves the low 12 bits of the handle alone and changes only the bits above
    // them, and the handle must still be refused.
    EXPECT_FALSE(FSOUND_SetFrequency(channel + (5 << 12), 44100)) << "a stale handle";
}

// Plays a module of four orders and measures it in two ways: by order and row for the place in the
// song, and by counting sign changes to tell which note sounds.
class ModuleSpeedTest : public OfflineSoundTest {
protected:
    void SetUp() override
    {
        OfflineSoundTest::SetUp();
        m_Module = LoadFromMemory(MakeTrackerModule(4));
        ASSERT_NE(m_Module, nullptr);
        ASSERT_EQ(FMUSIC_GetNumOrders(m_Module), 4);
    }
    // Where the song is, in its own seconds (order and row, each row 10 ms).
    double SongSeconds() const
    {
        return FMUSIC_GetOrder(m_Module) * ORDER_SECONDS + FMUSIC_GetRow(m_Module) * 0.01;
    }
    // How often the left channel changes sign: twice the tone's frequency over the run.
    static int SignChanges(const Samples& samples)
    {
        int changes = 0;
        // Starts at the second frame and steps by two to stay on the left channel. Zero counts as
        // positive, so silence gives no changes.
        for (size_t i = 2; i < samples.size(); i += 2)
            changes += (samples[i] < 0) != (samples[i - 2] < 0);
        return changes;
    }
    // Rounds because a product such as 0.3 * 44100 may land just below the whole number, where
    // plain truncation would lose a frame.
    static int Frames(double seconds) { return int(std::lround(seconds * kRate)); }

    FMUSIC_MODULE* m_Module = nullptr;
};

TEST_F(ModuleSpeedTest, MasterSpeedScalesTheTempo)
{
    const struct { float speed; double seconds; double songSeconds; } cases[] = {
        {1.0f, 0.5, 0.5}, {2.0f, 0.5, 1.0}, {0.5f, 1.0, 0.5}, {4.0f, 0.5, 2.0},
        {10.0f, 0.25, 1.0},  // above 4 the song plays at 4
    };
    // Each round plays the song again before setting its speed. At 10, limited to 4, a quarter of
    // a second of output covers 1.0 s of song. The tolerance of 0.025 s allows for a position
    // known only in whole 10 ms rows.
    for (const auto& c : cases) {
        ASSERT_TRUE(FMUSIC_PlaySong(m_Module));
        ASSERT_TRUE(FMUSIC_SetMasterSpeed(m_Module, c.speed));
        Render(Frames(c.seconds));
        EXPECT_NEAR(SongSeconds(), c.songSeconds, 0.025) << c.speed;
        // At speed 2, half a second of output reads 500 ms although the song has moved on by a
        // full second.
        EXPECT_NEAR(FMUSIC_GetTime(m_Module), c.seconds * 1000, 1) << "the time is the output's";
    }

    ASSERT_TRUE(FMUSIC_PlaySong(m_Module));
    ASSERT_TRUE(FMUSIC_SetMasterSpeed(m_Module, 1.0f));
    Render(Frames(0.3));
    const double held = SongSeconds();
    ASSERT_TRUE(FMUSIC_SetMasterSpeed(m_Module, 0.0f));
    // Half a second is 22050 stereo frames, so kRate samples of zero.
    EXPECT_EQ(Render(kRate / 2), Samples(kRate, 0)) << "speed 0 holds the song, silent";
    EXPECT_DOUBLE_EQ(SongSeconds(), held);
    ASSERT_TRUE(FMUSIC_SetMasterSpeed(m_Module, -3.0f)) << "clamped to 0";
    EXPECT_EQ(Render(100), Samples(200, 0));
    FMUSIC_SetMasterSpeed(m_Module, 1.0f);
    // Back at speed 1 the song sounds again without another PlaySong, so speed 0 holds it and
    // doesn't stop it.
    EXPECT_NE(Render(kRate / 10), Samples(kRate / 5, 0));

    FMUSIC_FreeSong(m_Module);
    EXPECT_FALSE(FMUSIC_SetMasterSpeed(m_Module, 1.0f));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
}

TEST_F(ModuleSpeedTest, SetOrderPlaysThatOrderAsTheSongReachesItAndKeepsTheTime)
{
    ASSERT_TRUE(FMUSIC_PlaySong(m_Module));
    Render(Frames(2 * ORDER_SECONDS));
    // The reference is the first 100 ms of order 2, reached by playing through the two orders
    // before it.
    const Samples reached = Render(kRate / 10);
    EXPECT_EQ(FMUSIC_GetOrder(m_Module), 2);

    ASSERT_TRUE(FMUSIC_PlaySong(m_Module));
    const Samples first = Render(kRate / 10);
    ASSERT_TRUE(FMUSIC_SetOrder(m_Module, 2));
    const Samples moved = Render(kRate / 10);
    EXPECT_EQ(FMUSIC_GetOrder(m_Module), 2);
    // 4410 frames before the move and 4410 after it make 200 ms; the jump itself adds nothing.
    EXPECT_EQ(FMUSIC_GetTime(m_Module), 200) << "the time goes on";
    // Not sample for sample (the notes cut off and ramp in differently), but the same note.
    EXPECT_NEAR(SignChanges(moved), SignChanges(reached), 1) << "the order reached";
    // Without this, the check above would also pass if both orders sounded the same note.
    EXPECT_GT(std::abs(SignChanges(moved) - SignChanges(first)), 4) << "not the first order";

    EXPECT_FALSE(FMUSIC_SetOrder(m_Module, 4)) << "past the last order";
    EXPECT_FALSE(FMUSIC_SetOrder(m_Module, -1));
    // The refused orders must leave the song where it was; with four orders, 0 to 3 are valid.
    EXPECT_EQ(FMUSIC_GetOrder(m_Module), 2);
}

} // namespace
} // namespace OrvaneTest
