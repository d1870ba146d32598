// WAV streams in offline output: exact samples, time, looping, end, pause, seek, volumes, channels.
#include "tests/fmod/OfflineSoundTest.h"
#include "tests/fmod/RiffBuilder.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace OrvaneTest {
namespace {

// The expected numbers in the tests follow from this length: 500 ms, 44100 interleaved stereo
// samples and 88200 bytes of sound data. Changing it means recomputing those and the frame offsets
// used for seeking and looping.
constexpr int kFrames = 22050; // half a second at 44.1 kHz

// Gives each test a stereo pattern in two forms: the raw samples, which are the expected output,
// and the same samples wrapped as a WAV file, which is the input. Offsets into the pattern are
// counted in samples, so frame n starts at index 2 * n.
class WavStreamTest : public OfflineSoundTest {
protected:
    // The base fixture is prepared first; only then are the samples and the file made from them.
    // The file has to be built from the finished pattern, as the tests compare what is rendered
    // with that same vector.
    void SetUp() override
    {
        OfflineSoundTest::SetUp();
        m_Pcm = MakePattern(kFrames, 2);
        m_Wav = MakeWav(m_Pcm, 2, kRate);
    }
    FSOUND_STREAM* Open(unsigned int mode) { return OpenFromMemory(m_Wav, mode); }

    Samples m_Pcm;
    std::string m_Wav;
};

TEST_F(WavStreamTest, PlaysTheFileSamplesExactlyAtFullVolume)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(stream), 500);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    // Whole vectors are compared, so a single sample that is off by one, shifted or rounded fails
    // the test. At full volume the mixer has to hand 16-bit samples through unchanged.
    Samples out = Render(kFrames);
    ASSERT_EQ(out.size(), m_Pcm.size());
    EXPECT_EQ(out, m_Pcm);
}

TEST_F(WavStreamTest, TimeAdvancesExactlyWithTheRenderedFrames)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0);
    Render(4410); // not playing yet: nothing moves
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    // The expected time comes from the total of frames played, not from adding up rounded steps.
    // The totals are 441, 4851, 4852, 4896 and 13716 frames, and 13716 * 1000 / 44100 gives 311.
    // Cutting each step to whole milliseconds would lose the 44-frame step (0.998 ms) and end at
    // 310.
    const struct { int frames; int expectMs; } steps[] = {{441, 10}, {4410, 110}, {1, 110}, {44, 111}, {8820, 311}};
    for (const auto& step : steps) {
        Render(step.frames);
        EXPECT_EQ(FSOUND_Stream_GetTime(stream), step.expectMs) << "after " << step.frames << " more frames";
    }
}

TEST_F(WavStreamTest, LoopingStreamWrapsItsTimeAndStartsOverWithTheFirstSample)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);
    // Stops 1000 frames short of the end, so that the next block has to cross the loop point in
    // the middle of one render call.
    Render(kFrames - 1000);
    Samples across = Render(3000); // the last 1000 frames, then the first 2000 again
    // Time counts from the start of the current pass: 2000 frames after the wrap are 45 ms in
    // whole milliseconds, not 545.
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 2000 * 1000 / kRate);
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    ASSERT_EQ(across.size(), 6000u);
    // Lengths here are in samples: 2000 samples are the last 1000 frames of the file, and the 4000
    // from index 2000 onwards are the first 2000 frames of the next pass. Any gap or repeated
    // frame at the seam shifts the second part and shows up as a difference.
    EXPECT_EQ(0, MaxDifference(across.data(), &m_Pcm[2 * (kFrames - 1000)], 2000));
    EXPECT_EQ(0, MaxDifference(&across[2000], m_Pcm.data(), 4000));
}

// Stream callback that counts ends. The end of a stream is told by a null buffer together with a
// zero length, and calls with other arguments leave the count alone. The user data must point to
// an int that is still alive whenever the callback can run.
signed char CountEnd(FSOUND_STREAM*, void* buff, int len, void* userdata)
{
    if (buff == nullptr && len == 0)
        ++*static_cast<int*>(userdata);
    return 1;
}

TEST_F(WavStreamTest, StreamThatDoesNotLoopEndsOnceAndKeepsItsLength)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    int ends = 0;
    ASSERT_TRUE(FSOUND_Stream_SetEndCallback(stream, CountEnd, &ends));
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);
    // Renders 5000 frames beyond the end in the same call, so the change from sound to silence
    // happens inside a block. The output has 54100 samples, of which the last 10000 must be zero.
    Samples out = Render(kFrames + 5000);
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 500);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Samples(out.begin() + 2 * kFrames, out.end()), Samples(10000, 0)) << "silence after the end";
    // A further render shows that the end is reported once and not again for each silent block.
    Render(kFrames);
    EXPECT_EQ(ends, 1);

    // Played again it starts from the beginning on a new handle.
    int again = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(again, 0);
    EXPECT_NE(again, channel);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0);
    // 100 frames are 200 samples. They have to match the start of the pattern, which proves that
    // the replay rewinds the data as well as the reported time.
    EXPECT_EQ(Render(100), Samples(m_Pcm.begin(), m_Pcm.begin() + 200));
}

TEST_F(WavStreamTest, PauseHoldsTimeAndSilencesUntilResumed)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);
    Render(4410);

    // Pausing works through the channel handle or through the stream pointer, with different
    // signatures. These function pointers bring both to one shape, each lambda ignoring the
    // argument it has no use for, so the same checks run for both ways.
    struct Pauser {
        const char* name;
        signed char (*pause)(FSOUND_STREAM*, int, signed char);
        signed char (*paused)(FSOUND_STREAM*, int);
    };
    const Pauser pausers[] = {
        {"channel", [](FSOUND_STREAM*, int c, signed char p) { return FSOUND_SetPaused(c, p); },
         [](FSOUND_STREAM*, int c) { return FSOUND_GetPaused(c); }},
        {"stream", [](FSOUND_STREAM* s, int, signed char p) { return FSOUND_Stream_SetPaused(s, p); },
         [](FSOUND_STREAM* s, int) { return FSOUND_Stream_GetPaused(s); }},
    };
    // Frame at which sound must continue. It starts after the 4410 frames already played and moves
    // on by the 441 frames rendered in each pass, so the second way of pausing resumes at frame
    // 4851. The 8820 paused frames are not counted, as they must not consume any data.
    int resumedAt = 4410;
    for (const Pauser& pauser : pausers) {
        SCOPED_TRACE(pauser.name);
        ASSERT_TRUE(pauser.pause(stream, channel, 1));
        EXPECT_TRUE(pauser.paused(stream, channel));
        EXPECT_TRUE(FSOUND_IsPlaying(channel)) << "a paused stream still plays";
        int before = FSOUND_Stream_GetTime(stream);
        EXPECT_EQ(Render(8820), Samples(2 * 8820, 0));
        EXPECT_EQ(FSOUND_Stream_GetTime(stream), before);
        ASSERT_TRUE(pauser.pause(stream, channel, 0));
        EXPECT_FALSE(pauser.paused(stream, channel));
        Samples resumed = Render(441);
        EXPECT_EQ(0, MaxDifference(resumed.data(), &m_Pcm[2 * resumedAt], 882)) << "continues where it was";
        resumedAt += 441;
    }
}

TEST_F(WavStreamTest, SeekingLandsOnTheExactFrame)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    // 100 ms is frame 4410 at 44100 Hz. The position set on a stream that has not started must
    // survive the call to play, which otherwise begins at zero.
    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 100)); // before playing: playback starts there
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 100);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_EQ(Render(10), Samples(&m_Pcm[2 * 4410], &m_Pcm[2 * 4420]));

    // 250 ms is frame 11025. The very next rendered frame must come from there, so nothing mixed
    // ahead from the old position may still be heard.
    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 250)); // while playing
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 250);
    EXPECT_EQ(Render(10), Samples(&m_Pcm[2 * 11025], &m_Pcm[2 * 11035]));

    // Valid positions run from 0 up to and including the length of 500 ms. One millisecond more,
    // or a negative time, is refused with an error rather than clamped.
    EXPECT_TRUE(FSOUND_Stream_SetTime(stream, 500)) << "the very end is a position";
    EXPECT_FALSE(FSOUND_Stream_SetTime(stream, 501));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    EXPECT_FALSE(FSOUND_Stream_SetTime(stream, -1));
}

TEST_F(WavStreamTest, StopKeepsTheTimeAndTheNextPlayStartsOverUnlessSeeked)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);
    // If this second call restarted the stream or moved it to another channel, the handle would
    // differ and later calls with the first one would fail.
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), channel) << "playing: same handle, no restart";
    Render(4410);
    ASSERT_TRUE(FSOUND_Stream_Stop(stream));
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 100);
    EXPECT_EQ(Render(100), Samples(200, 0));

    // Stopping left the time at 100 ms, yet a play without a seek in between goes back to the
    // first frame.
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0);
    EXPECT_EQ(Render(10), Samples(m_Pcm.begin(), m_Pcm.begin() + 20));

    ASSERT_TRUE(FSOUND_Stream_Stop(stream));
    // The seek has to come after the stop and before the play to count as the new starting point.
    // 300 ms is frame 13230.
    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 300));
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 300);
    EXPECT_EQ(Render(10), Samples(&m_Pcm[2 * 13230], &m_Pcm[2 * 13240]));
}

TEST_F(WavStreamTest, ChannelHandlesAddressTheChannelTheStreamWasGiven)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(FSOUND_IsPlaying(5));
    int handle = FSOUND_Stream_Play(5, stream);
    ASSERT_GE(handle, 0);
    // The low 12 bits of a handle hold the channel index. The bits above them tell one play from
    // the next on the same channel, which is why the replay further down gets a different handle
    // for channel 5.
    EXPECT_EQ(handle & 0xFFF, 5);
    EXPECT_TRUE(FSOUND_IsPlaying(5)) << "a plain index addresses the channel";
    EXPECT_TRUE(FSOUND_IsPlaying(handle));
    EXPECT_EQ(FSOUND_GetChannelsPlaying(), 1);

    FSOUND_Stream_Stop(stream);
    int replay = FSOUND_Stream_Play(5, stream);
    ASSERT_GE(replay, 0);
    EXPECT_NE(replay, handle);
    EXPECT_FALSE(FSOUND_IsPlaying(handle)) << "the old handle is stale";
    // A call with a stale handle must fail without reaching the stream that now has the channel;
    // the volume of the replay staying at 255 shows that it was not touched.
    EXPECT_FALSE(FSOUND_SetVolume(handle, 10));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_GetVolume(replay), 255);

    FSOUND_STREAM* other = Open(FSOUND_LOOP_NORMAL);
    ASSERT_NE(other, nullptr);
    // Channel indices run from 0 to 63 here, so 64 is the first one refused.
    EXPECT_EQ(FSOUND_Stream_Play(64, other), -1) << "beyond the channels";
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_PLAY);
    // Only channel 5 is taken at this point, so the search for a free channel ends at index 0.
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, other) & 0xFFF, 0) << "the lowest free channel";
    EXPECT_FALSE(FSOUND_IsPlaying(-1));
    EXPECT_FALSE(FSOUND_IsPlaying(63));
}

TEST_F(WavStreamTest, VolumesScaleTheSamplesAndAreClamped)
{
    FSOUND_STREAM* stream = Open(FSOUND_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);

    // Values outside 0 to 255 are accepted and clamped, for the channel and the master alike: the
    // setter still returns true for 300 and -20. Nothing is rendered in this loop, so the stream
    // is still at its first frame when the gains are measured.
    const struct { int set; int expect; } clamps[] = {{300, 255}, {-20, 0}, {128, 128}, {255, 255}, {0, 0}};
    for (const auto& clamp : clamps) {
        EXPECT_TRUE(FSOUND_SetVolume(channel, clamp.set));
        EXPECT_EQ(FSOUND_GetVolume(channel), clamp.expect) << "set " << clamp.set;
        FSOUND_SetSFXMasterVolume(clamp.set);
        EXPECT_EQ(FSOUND_GetSFXMasterVolume(), clamp.expect) << "master " << clamp.set;
    }

    // Both volumes multiply as fractions of 255. For 100 and 200 the scale is 20000 / 65025, about
    // 0.308, and either one being zero gives silence.
    const struct { int volume; int master; } gains[] = {{255, 255}, {128, 255}, {255, 51}, {100, 200}, {0, 255}, {255, 0}};
    // Frame of the pattern at which the current block starts. Six blocks of 1000 frames stay below
    // the 22050 in the file, so the loop point is never reached and no wrapping of the index is
    // needed.
    int frame = 0;
    for (const auto& gain : gains) {
        FSOUND_SetVolume(channel, gain.volume);
        FSOUND_SetSFXMasterVolume(gain.master);
        EXPECT_EQ(FSOUND_GetVolume(channel), gain.volume) << "not scaled by the master";
        Samples out = Render(1000);
        double scale = gain.volume * gain.master / (255.0 * 255.0);
        int worst = 0;
        for (int i = 0; i < 2000; ++i)
            worst = std::max(worst, int(std::abs(out[size_t(i)] - m_Pcm[size_t(2 * frame + i)] * scale) + 0.5));
        // The difference is rounded to the nearest whole number before this check, so an error
        // below 1.5 passes. That leaves the mixer free to round or truncate, but not to use a
        // visibly different scale.
        EXPECT_LE(worst, 1) << "volume " << gain.volume << " master " << gain.master;
        frame += 1000;
    }
    // The last row left the master at zero. It belongs to the library and not to the stream, so it
    // is put back to full.
    FSOUND_SetSFXMasterVolume(255);
}

TEST_F(WavStreamTest, AllChannelsTakeVolumeAndPause)
{
    FSOUND_STREAM* first = Open(FSOUND_LOOP_NORMAL);
    FSOUND_STREAM* second = Open(FSOUND_LOOP_NORMAL);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    int a = FSOUND_Stream_Play(FSOUND_FREE, first);
    int b = FSOUND_Stream_Play(FSOUND_FREE, second);
    ASSERT_TRUE(FSOUND_SetVolume(FSOUND_ALL, 77));
    EXPECT_EQ(FSOUND_GetVolume(a), 77);
    EXPECT_EQ(FSOUND_GetVolume(b), 77);
    // Pausing goes through the channels and is read back through the streams, which shows that
    // both look at the same state.
    ASSERT_TRUE(FSOUND_SetPaused(FSOUND_ALL, 1));
    EXPECT_TRUE(FSOUND_Stream_GetPaused(first));
    EXPECT_TRUE(FSOUND_Stream_GetPaused(second));
    EXPECT_EQ(Render(100), Samples(200, 0));
}

TEST_F(WavStreamTest, TwoStreamsMixAndClip)
{
    Samples loud(2000, 30000);
    std::string wav = MakeWav(loud, 2, kRate);
    FSOUND_STREAM* a = OpenFromMemory(wav, FSOUND_LOOP_OFF);
    FSOUND_STREAM* b = OpenFromMemory(wav, FSOUND_LOOP_OFF);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, a), 0);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, b), 0);
    // Each sum is 60000, which does not fit in 16 bits and must stop at 32767. Plain truncation to
    // a short would wrap it to -5536 instead.
    EXPECT_EQ(Render(1000), Samples(2000, 32767));
}

TEST_F(WavStreamTest, ClosingAStreamStopsItsChannelAndForgetsTheHandle)
{
    FSOUND_STREAM* first = Open(FSOUND_LOOP_NORMAL);
    ASSERT_NE(first, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, first);
    Render(100);
    ASSERT_TRUE(FSOUND_Stream_Close(first));
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    // The pointer no longer names a stream, so the library must recognise that from its value.
    // Closing again reports an error, and the time query falls back to 0.
    EXPECT_FALSE(FSOUND_Stream_Close(first));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_Stream_GetTime(first), 0);
    EXPECT_EQ(Render(100), Samples(200, 0));

    // A second file plays alone, from its own start.
    Samples otherPcm = MakePattern(1000, 2, 7);
    FSOUND_STREAM* second = OpenFromMemory(MakeWav(otherPcm, 2, kRate), FSOUND_LOOP_OFF);
    ASSERT_NE(second, nullptr);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, second), 0);
    // An exact match is possible only if the closed stream adds nothing to the mix and the new one
    // starts at its own first frame.
    EXPECT_EQ(Render(1000), otherPcm);
}

TEST_F(WavStreamTest, MonoFilesPlayOnBothSides)
{
    Samples mono = MakePattern(500, 1, 3);
    FSOUND_STREAM* stream = OpenFromMemory(MakeWav(mono, 1, kRate), FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    Samples out = Render(500);
    // Mono sample i must appear unscaled at output positions 2 * i and 2 * i + 1. The loop stops
    // at the first mismatch, so a failure does not print 500 lines.
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(out[size_t(2 * i)], mono[size_t(i)]) << i;
        ASSERT_EQ(out[size_t(2 * i + 1)], mono[size_t(i)]) << i;
    }
}

TEST_F(WavStreamTest, OtherRatesAreConvertedAndTimedInTheirOwnRate)
{
    const int rate = 22050;
    Samples pcm(2 * rate);
    // A 441 Hz tone on both sides, lasting one second. One period takes 50 frames in the file and
    // 100 at the output rate, so the converted sound can be checked against the same formula.
    for (int i = 0; i < rate; ++i)
        pcm[size_t(2 * i)] = pcm[size_t(2 * i + 1)] = short(10000 * std::sin(2 * std::numbers::pi * 441 * i / rate));
    FSOUND_STREAM* stream = OpenFromMemory(MakeWav(pcm, 2, rate), FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(stream), 1000);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    // 22050 output frames are half a second, although the file holds 22050 frames for a whole one.
    // Time must follow the seconds played and not the raw frame count.
    Samples out = Render(kRate / 2);
    EXPECT_NEAR(FSOUND_Stream_GetTime(stream), 500, 1);
    int worst = 0;
    for (int i = 0; i < kRate / 2; ++i) {
        double expected = 10000 * std::sin(2 * std::numbers::pi * 441 * i / kRate);
        worst = std::max(worst, int(std::abs(out[size_t(2 * i)] - expected)));
    }
    // Allows for interpolation error, 1.5 percent of the amplitude, while still catching a shift:
    // near a zero crossing the tone changes by about 628 per output frame, so being one frame off
    // would fail.
    EXPECT_LE(worst, 150) << "the tone at the output rate";
    // Renders a full second when only half is left, so the stream ends on the way and its time
    // must rest exactly at the length.
    Render(kRate);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 1000);
}

TEST_F(WavStreamTest, FromAFileOnDisk)
{
    TempDir dir;
    dir.WriteFile("music.wav", m_Wav);
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile((dir / "music.wav").c_str(), FSOUND_LOOP_OFF, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(stream), 500);
    // The length in bytes counts only the samples, two bytes each: 44100 * 2 = 88200. The headers
    // of the file are not part of it.
    EXPECT_EQ(FSOUND_Stream_GetLength(stream), int(m_Pcm.size() * 2)) << "bytes of sound data";
}

TEST_F(WavStreamTest, UnreadableDataIsRefused)
{
    // A PCM WAV needs 12 bytes of RIFF header and 24 of format chunk before its samples can be
    // understood, so 30 bytes cannot describe a sound.
    const std::string truncated = m_Wav.substr(0, 30);
    const struct {
        const char* name;
        const char* data;
        int length;
        int error;
    } cases[] = {
        {"no bytes", m_Wav.data(), 0, FMOD_ERR_FILE_NOTFOUND},
        {"negative length", m_Wav.data(), -5, FMOD_ERR_FILE_NOTFOUND},
        {"text", "this is not a sound file at all, only some words", 48, FMOD_ERR_FILE_FORMAT},
        {"cut header", truncated.data(), int(truncated.size()), FMOD_ERR_FILE_FORMAT},
        {"null", nullptr, 100, FMOD_ERR_INVALID_PARAM},
    };
    for (const auto& c : cases) {
        // With FSOUND_LOADMEMORY the name argument is the data itself and the last argument its
        // size in bytes. A size of zero or less counts as a file not found even though the pointer
        // is good, while a null pointer with a positive size is an invalid parameter.
        EXPECT_EQ(FSOUND_Stream_OpenFile(c.data, FSOUND_LOADMEMORY, c.length), nullptr) << c.name;
        EXPECT_EQ(FSOUND_GetError(), c.error) << c.name;
    }
    EXPECT_EQ(FSOUND_Stream_OpenFile("/nonexistent/music.wav", 0, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_NOTFOUND);
}

TEST_F(WavStreamTest, BadHandlesFailCleanly)
{
    // Points at real memory that is not a stream. The library has to notice that the address is
    // none of its own and must not read it as a stream.
    FSOUND_STREAM* bogus = reinterpret_cast<FSOUND_STREAM*>(&m_Pcm);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, bogus), -1);
    EXPECT_FALSE(FSOUND_Stream_Stop(nullptr));
    EXPECT_EQ(FSOUND_Stream_GetTime(bogus), 0);
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(nullptr), 0);
    EXPECT_FALSE(FSOUND_Stream_SetTime(bogus, 0));
    EXPECT_FALSE(FSOUND_Stream_GetPaused(bogus));
    // The last error belongs to the latest failing call, here the query for the paused state.
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    EXPECT_FALSE(FSOUND_SetVolume(-1, 100)) << "the engine's channel before the first play";
    EXPECT_EQ(FSOUND_GetVolume(-1), 0);
}

// Mono files of other sample formats play as 16 bits: integers keep their top bits, floats are
// scaled by the file's peak (libsndfile's integer reads of float data).
std::string FloatSamples(const std::vector<float>& values)
{
    // Four bytes for each float, copied without conversion: 0.25f is stored as 00 00 80 3E.
    std::string bytes(values.size() * 4, '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size()); // little-endian, as WAV stores them
    return bytes;
}

TEST_F(WavStreamTest, EightAndTwentyFourBitSamplesKeepTheirTopBits)
{
    const CRiffBuilder riff;
    // WAV stores 8-bit samples unsigned with silence at 0x80. The first byte, 0xC0, becomes (192 -
    // 128) * 256 = 16384, and 0xFF becomes 127 * 256 = 32512.
    const std::string eight = riff.File(riff.Chunk("fmt ", riff.Format(1, kRate, 8)) +
                                        riff.Chunk("data", std::string("\xC0\x40\x80\xFF", 4)));
    // Each sample is three bytes, lowest first, so the first one reads 0x123456 and keeps 0x1234.
    // The explicit length is needed because the data contains zero bytes, at which a plain C
    // string would end.
    const std::string twentyFour =
        riff.File(riff.Chunk("fmt ", riff.Format(1, kRate, 24)) +
                  riff.Chunk("data", std::string("\x56\x34\x12\x00\x00\x80", 6)));
    const struct { const char* name; const std::string& file; Samples expected; } cases[] = {
        {"8 bits", eight, {16384, 16384, -16384, -16384, 0, 0, 32512, 32512}},
        {"24 bits", twentyFour, {0x1234, 0x1234, -32768, -32768}},
    };
    for (const auto& c : cases) {
        FSOUND_STREAM* stream = OpenFromMemory(c.file, FSOUND_LOOP_OFF);
        ASSERT_NE(stream, nullptr) << c.name;
        ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
        // The files are mono, so each expected value is listed twice, once per side, and the frame
        // count is half the size of the list.
        EXPECT_EQ(Render(int(c.expected.size() / 2)), c.expected) << c.name;
        // Closed before the next case, so that its samples are rendered alone.
        FSOUND_Stream_Close(stream);
    }
}

TEST_F(WavStreamTest, FloatSamplesAreScaledByTheFilesPeak)
{
    const CRiffBuilder riff;
    const std::string file = riff.File(riff.Chunk("fmt ", riff.Format(1, kRate, 32, 3)) +
                                       riff.Chunk("data", FloatSamples({0.25f, -0.5f, 0.125f})));
    FSOUND_STREAM* stream = OpenFromMemory(file, FSOUND_LOOP_OFF);
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    // Indices 0, 2 and 4 are the left side of the three frames. The peak is 0.5, so -0.5 lands at
    // negative full scale, 0.25 at about 16383 and 0.125 at about 8191. Without the scaling they
    // would be only half as loud.
    const Samples out = Render(3);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_LE(out[2], -32766); // the peak, at full scale
    EXPECT_NEAR(out[0], -out[2] / 2, 1);
    EXPECT_NEAR(out[4], -out[2] / 4, 1);
    FSOUND_Stream_Close(stream);
}

} // namespace
} // namespace OrvaneTest
