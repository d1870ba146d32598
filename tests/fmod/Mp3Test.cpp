// MP3 streams made by ffmpeg, in offline output: exact length, gapless samples, exact seeking.
#include "tests/fmod/OfflineSoundTest.h"

namespace OrvaneTest {
namespace {

class Mp3StreamTest : public OfflineSoundTest {
protected:
    // ffmpeg encodes the two-second tone once for the whole suite, and the tests share the image
    // read-only. It stays empty when ffmpeg is absent or its command fails.
    static void SetUpTestSuite() { s_Mp3 = new std::string(MakeMp3(2.0)); }
    static void TearDownTestSuite()
    {
        delete s_Mp3;
        s_Mp3 = nullptr;
    }
    void SetUp() override
    {
        // Skipping before the base SetUp leaves the library uninitialised. GoogleTest still runs
        // TearDown after a skip, so the FSOUND_Close there must cope with that.
        if (s_Mp3->empty())
            GTEST_SKIP() << "ffmpeg is not installed";
        OfflineSoundTest::SetUp();
    }
    static std::string* s_Mp3;
};

std::string* Mp3StreamTest::s_Mp3 = nullptr;

constexpr int kMp3Frames = 88200; // two seconds

TEST_F(Mp3StreamTest, LengthIsExact)
{
    FSOUND_STREAM* stream = OpenFromMemory(*s_Mp3, FSOUND_MPEGACCURATE);
    ASSERT_NE(stream, nullptr);
    // Length in milliseconds comes from the decoded frames, 88200 / 44100 = 2 s, while
    // FSOUND_Stream_GetLength counts bytes of the MP3 file.
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(stream), 2000);
    EXPECT_EQ(FSOUND_Stream_GetLength(stream), int(s_Mp3->size()));
}

TEST_F(Mp3StreamTest, RenderedSamplesMatchAnIndependentDecode)
{
    Samples reference = DecodeWithFfmpeg(*s_Mp3);
    ASSERT_EQ(reference.size(), size_t(2 * kMp3Frames)) << "ffmpeg trims the encoder delay too";
    FSOUND_STREAM* stream = OpenFromMemory(*s_Mp3, FSOUND_MPEGACCURATE);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);
    // The extra 4410 frames, 100 ms, reach past the end to show that silence follows the last
    // sample.
    Samples out = Render(kMp3Frames + 4410);
    EXPECT_LE(MaxDifference(out.data(), reference.data(), reference.size()), 2) << "gapless: no delay, no shift";
    EXPECT_EQ(Samples(out.begin() + 2 * kMp3Frames, out.end()), Samples(2 * 4410, 0)) << "plays once";
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 2000);
}

TEST_F(Mp3StreamTest, SeeksLandOnTheSamplesOfAContinuousDecode)
{
    FSOUND_STREAM* stream = OpenFromMemory(*s_Mp3, FSOUND_MPEGACCURATE);
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    Samples whole = Render(kMp3Frames);

    // The seeks jump forwards and backwards, so a result can't depend on the decoder simply
    // running on.
    const int seeksMs[] = {1000, 37, 1999, 0, 1500, 250};
    for (int ms : seeksMs) {
        ASSERT_TRUE(FSOUND_Stream_SetTime(stream, ms)) << ms;
        ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
        EXPECT_EQ(FSOUND_Stream_GetTime(stream), ms);
        // Rounds up: 37 ms is frame 1631.7, and (1631700 + 999) / 1000 gives 1632.
        size_t frame = (size_t(ms) * 44100 + 999) / 1000; // the first frame at or after ms
        // Near the end fewer than 2000 frames are left: 1999 ms starts at frame 88156, which
        // leaves 44.
        size_t count = std::min<size_t>(2000, kMp3Frames - frame);
        Samples out = Render(int(count));
        EXPECT_EQ(out, Samples(&whole[2 * frame], &whole[2 * (frame + count)])) << "seek to " << ms;
    }
    EXPECT_FALSE(FSOUND_Stream_SetTime(stream, 2001));
}

TEST_F(Mp3StreamTest, OpenedToLoopItWrapsAround)
{
    FSOUND_STREAM* stream = OpenFromMemory(*s_Mp3, FSOUND_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    Samples first = Render(kMp3Frames);
    Samples again = Render(4410);
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    // 92610 frames are 2100 ms, and the position wraps at 2000.
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 100);
    EXPECT_EQ(again, Samples(first.begin(), first.begin() + 2 * 4410));
}

} // namespace
} // namespace OrvaneTest
