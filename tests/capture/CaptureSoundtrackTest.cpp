// The soundtrack of a capture: the music mixed offline by the sound library, frame by frame in
// step with the picture, written as a WAV file and muxed into the video by ffmpeg; no sound when
// the demo has no music or no usable sound library, or when asked for none.
#include "tests/capture/CaptureRun.h"
#include "tests/support/WavFile.h"

#include "engine/orvcore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace OrvaneTest {
namespace {

using namespace OrvaneEngine;

// Sample frames per second of the mix. At 10 pictures per second one picture spans 4400 of them.
// The -ar value in DecodeAudio and the sizes expected in the tests have to agree with it.
constexpr int kMixRate = 44000;

// The shell finds both programs on the PATH or returns a non-zero status; nothing is run and
// nothing printed. Tests that need real encoding skip themselves when this is false.
bool HaveFfmpeg()
{
    return std::system("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") == 0;
}

// A 64 x 48 demo of one second with the sine as music (a WAV stream), silent until 0.45 s and
// at half volume from then on.
const char* const kMusicScript = R"(<OrvaneScript>
  <setupdesc>
    <property width="64"/><property height="48"/><property maxtime="1"/>
    <property audiofile="music.wav"/><property audioadapter="0"/>
  </setupdesc>
  <demo>
    <layer start="0" end="1">
      <effect name="std.fx.clearscreen" start="0" end="1">
        <property clearop="1"/><property color="0,0,1,1"/>
      </effect>
      <effect name="std.fx.volume" start="0" end="1">
        <property volume="0">
          <keyframe channel="0" pre="1" post="1">
            <key time="0" method="4" value="0"/>
            <key time="0.45" method="4" value="0.5"/>
          </keyframe>
        </property>
      </effect>
    </layer>
  </demo>
</OrvaneScript>)";

// The base constructor has already made the folder when the music is added. The temporary stream
// is destroyed at the end of its statement, so the file is closed and complete before a capture
// reads it.
class CMusicDemo : public CTinyDemo {
public:
    explicit CMusicDemo(const std::string& script = kMusicScript) : CTinyDemo(script)
    {
        std::ofstream(*this / "music.wav", std::ios::binary) << SineWav(2.0);
    }
};

// The samples of a 16-bit stereo WAV file as the capture writes it (a 44-byte header), and its
// rate; empty when the file is not such a WAV.
struct SWav {
    // Stays 0 when ReadWav rejects the file, so checking the rate also catches an unreadable WAV.
    int rate = 0;
    std::vector<std::int16_t> samples;  // left, right interleaved

    std::size_t Frames() const { return samples.size() / 2; }
    // Largest absolute sample of both channels from the first time up to, but not including, the
    // second. Doubling after the cut to a whole frame keeps the start on a left sample: 0.5 to 1.0
    // s at 44000 Hz covers indices 44000 to 87999. The range is cut at the end of the data, and an
    // empty range gives 0.
    int Peak(double from, double to) const
    {
        int peak = 0;
        const std::size_t first = std::size_t(from * rate) * 2;
        const std::size_t last = std::min(samples.size(), std::size_t(to * rate) * 2);
        // Widening to int before abs matters for -32768, whose absolute value does not fit 16
        // bits.
        for (std::size_t i = first; i < last; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    }
};

// A wrong layout returns an empty SWav without failing the test, while wrong sizes, channels or
// bits are recorded as failures and reading goes on. Callers therefore check the rate or the frame
// count themselves.
SWav ReadWav(const std::filesystem::path& file)
{
    SWav wav;
    const std::string bytes = ReadBytes(file);
    // The size test comes first because the later reads reach up to byte 43. Requiring "data" at
    // 36 rules out files with further chunks between the format and the samples.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
        return wav;
    // Joins four bytes, lowest first: E0 AB 00 00 gives 0xABE0, which is 44000. The cast to an
    // unsigned byte keeps values from 0x80 up from being sign-extended over the higher bytes.
    auto little = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    const std::uint32_t dataSize = little(40);
    // The RIFF size leaves out its own first 8 bytes, so it counts 36 header bytes plus the data.
    // One second of stereo is 176000 data bytes and a RIFF size of 176036.
    EXPECT_EQ(little(4), dataSize + 36) << "RIFF size";
    EXPECT_EQ(dataSize, bytes.size() - 44) << "data size";
    // The channel count and the bit depth are 16-bit fields; the mask drops the two bytes that
    // follow them, which here belong to the rate and to the "data" tag.
    EXPECT_EQ(little(22) & 0xFFFF, 2u) << "channels";
    EXPECT_EQ(little(34) & 0xFFFF, 16u) << "bits";
    wav.rate = int(little(24));
    wav.samples.resize((bytes.size() - 44) / 2);
    // The bytes are copied as they are, which relies on a little-endian host.
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

// Runs a shell command and returns what it wrote on standard output.
std::string Output(const std::string& command, const TempDir& scratch)
{
    // Successive calls with the same scratch folder reuse this name. The shell empties the file on
    // each redirect, and the text is read back before returning, so results do not mix.
    const std::filesystem::path out = scratch / "command_output";
    const int code = std::system((command + " > '" + out.string() + "'").c_str());
    EXPECT_EQ(code, 0) << command;
    return ReadBytes(out);
}

// "codec_type,codec_name,duration" per stream of a media file.
std::string Streams(const std::filesystem::path& media, const TempDir& scratch)
{
    // ffprobe prints the fields in its own order, not in the order requested, so a line reads
    // "h264,video,2.000000" with the codec name first.
    return Output("ffprobe -v error -show_entries stream=codec_type,codec_name,duration -of csv=p=0 '" +
                      media.string() + "'",
                  scratch);
}

// The stream is an ffmpeg specifier such as "a:0" for the first audio stream. Output that is not a
// number, such as N/A, becomes 0.
double StreamDuration(const std::filesystem::path& media, const char* stream, const TempDir& scratch)
{
    return std::atof(Output(std::string("ffprobe -v error -select_streams ") + stream +
                                " -show_entries stream=duration -of csv=p=0 '" + media.string() + "'",
                            scratch)
                         .c_str());
}

// The audio of a media file decoded to 16-bit stereo PCM at the mixing rate.
SWav DecodeAudio(const std::filesystem::path& media, const TempDir& scratch)
{
    const std::filesystem::path wav = scratch / "decoded.wav";
    // The bitexact flag and the dropped metadata keep ffmpeg from adding an information chunk
    // before the samples; with one, the header would not be 44 bytes and ReadWav would reject the
    // file.
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -i '" + media.string() +
                                "' -vn -c:a pcm_s16le -ar 44000 -ac 2 -fflags +bitexact -map_metadata -1 '" +
                                wav.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadWav(wav);
}

// Looks at the direct children of the folder, which is where the tool puts its work folder: beside
// the video.
bool WorkFoldersLeft(const std::filesystem::path& dir)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(".orvcapture-"))
            return true;
    return false;
}

// The mix the capture should have made: the same library in the test process, offline, the
// music started as the player starts it, the master volume set frame by frame as the volume
// effect sets it, and every frame's samples mixed right after it.
std::vector<std::int16_t> ReferenceMix(const std::filesystem::path& music, int fps, int frames,
                                       float (*volumeAt)(double))
{
    std::vector<std::int16_t> mix;
    HMODULE library = LoadLibraryA((std::string(ORV_BIN_DIR) + "/libfmod.so").c_str());
    if (!library) {
        ADD_FAILURE() << OrvGetModuleError();
        return mix;
    }
    auto setOffline = OrvProcCast<signed char (*)(signed char)>(GetProcAddress(library, "OrvFmod_SetOfflineOutput"));
    auto render = OrvProcCast<int (*)(short*, int)>(GetProcAddress(library, "OrvFmod_Render"));
    setOffline(1);
    CSoundDevice* device = new CSoundDevice();
    EXPECT_EQ(device->Create(0, 0), 1);
    CSound* sound = device->Load(music.string().c_str());
    sound->Play();
    sound->SetVolume(1.0f);
    std::int64_t done = 0;
    for (int k = 0; k < frames; ++k) {
        // The volume is taken at the start of the picture and holds for all of its samples. At 10
        // pictures per second, picture 4 uses the volume at 0.4 s and picture 5 that at 0.5 s.
        device->SetVolume(volumeAt(double(k) / fps));
        // The end is computed from the start of the mix, not by adding rounded lengths, so
        // rounding errors do not pile up. At 30 pictures per second the targets are 1467, 2933 and
        // 4400, giving chunks of 1467, 1466 and 1467.
        const std::int64_t target = std::llround(double(k + 1) / fps * kMixRate);
        // The buffer holds two values per sample frame, whereas render is given the number of
        // sample frames.
        std::vector<std::int16_t> chunk(std::size_t(target - done) * 2);
        render(chunk.data(), int(target - done));
        mix.insert(mix.end(), chunk.begin(), chunk.end());
        done = target;
    }
    // Released in reverse order of creation, with the library unloaded last, after the sound and
    // the device are done with.
    sound->Release();
    device->Release();
    FreeLibrary(library);
    return mix;
}

// Has to match the volume keys of kMusicScript, which step rather than ramp. The step at 0.45 s
// falls between the picture times 0.4 and 0.5, so no comparison sits exactly on the edge.
float MusicScriptVolume(double t)
{
    return t < 0.45 ? 0.0f : 0.5f;
}

// Checks the file in two ways: coarsely by length and loudness, then sample by sample against
// ReferenceMix, which repeats the capture's steps in the test process.
TEST(CaptureSoundtrack, TheWavIsTheOfflineMixFrameByFrame)
{
    CMusicDemo demo;
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "--frames", (out / "frames").string(),
                                              "--soundtrack", (out / "music.wav").string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The summary is expected on standard output even with -q.
    EXPECT_NE(result.out.find("soundtrack:    1.000 s at 44000 Hz"), std::string::npos) << result.out;

    const SWav wav = ReadWav(out / "music.wav");
    ASSERT_EQ(wav.rate, kMixRate);
    ASSERT_EQ(wav.Frames(), 44000u) << "one second of frames at 10 frames/s";
    // Frames 0 to 4 (up to 0.4 s) set volume 0: their half second is silent.
    EXPECT_EQ(wav.Peak(0.0, 0.5), 0);
    // The integer expression gives 8159, just under half of 16384, so the peak may lie between
    // 7859 and 8459.
    EXPECT_NEAR(wav.Peak(0.5, 1.0), 16384 * 127 / 255, 300);

    const std::vector<std::int16_t> reference = ReferenceMix(demo / "music.wav", 10, 10, MusicScriptVolume);
    ASSERT_EQ(reference.size(), wav.samples.size());
    // Comparing inside EXPECT_TRUE keeps the sample values out of the failure message.
    EXPECT_TRUE(reference == wav.samples) << "the capture's mix differs from the offline mix";
}

struct SLengthCase {
    const char* name;
    std::vector<std::string> options;
    std::size_t frames;  // round(video frames / fps x 44000)
};

// gtest finds this by argument-dependent lookup and shows the case name instead of the raw bytes
// of the struct.
void PrintTo(const SLengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundtrackLength : public ::testing::TestWithParam<SLengthCase> {};

// The soundtrack has to last as long as the pictures, not as long as the music or the requested
// range. The case's options are added after the common arguments.
TEST_P(SoundtrackLength, EndsWithTheLastFrame)
{
    const SLengthCase& c = GetParam();
    CMusicDemo demo;
    TempDir out;
    std::vector<std::string> arguments = {demo.Dir().string(), "--frames", (out / "frames").string(),
                                          "--soundtrack", (out / "music.wav").string(), "-q"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const SCaptureResult result = RunCapture(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadWav(out / "music.wav").Frames(), c.frames);
}

// TwentyFive runs the whole demo: 25 pictures of 1760 sample frames make 44000. The last argument
// turns each case name into a test name, so names have to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rates, SoundtrackLength,
    ::testing::Values(
        SLengthCase{"TwentyFive", {"--fps", "25"}, 44000},
        // 0.5 s at 30000/1001: 15 frames, 0.5005 s, 22022 sample frames.
        SLengthCase{"Ntsc", {"--fps", "30000/1001", "--end", "0.5"}, 22022},
        // 12.5 frames: the thirteenth ends at 0.52 s after the start.
        SLengthCase{"FromAStart", {"--fps", "25", "--start", "0.5", "--end", "1"}, 22880}),
    [](const auto& info) { return std::string(info.param.name); });

// Five pictures remain between 0.5 s and the end at 1 s, and 5 x 4400 gives the 22000 sample
// frames expected.
TEST(CaptureSoundtrack, AStartTimeSeeksTheMusic)
{
    CMusicDemo demo;
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "--start", "0.5", "--frames",
                                              (out / "frames").string(), "--soundtrack",
                                              (out / "music.wav").string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const SWav wav = ReadWav(out / "music.wav");
    // A fatal check, because the single samples read below need the data to be there.
    ASSERT_EQ(wav.Frames(), 22000u);
    // Audible from the first frame (the volume is 0.5 from 0.45 s on), and the sine goes on
    // where the music was sought to: 0.5 s is 220.5 of its periods, so it starts at a zero
    // crossing that falls.
    EXPECT_GT(wav.Peak(0.0, 0.1), 7000);
    EXPECT_LT(std::abs(wav.samples[0]), 400);
    // Index 20 is the left channel of sample frame 10. At 441 periods per second that is a tenth
    // of a period after the crossing, about -4800 at a peak near 8160. Music started from its
    // beginning would be rising here.
    EXPECT_LT(wav.samples[2 * 10], -4000);
}

TEST(CaptureSoundtrack, VideoOfTheSampleDemoCarriesTheMusic)
{
    if (!HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    // A missing sample demo fails the test, unlike a missing ffmpeg, which skips it.
    ASSERT_TRUE(std::filesystem::exists(SampleDemoDir() / "data/soundtrack.wav")) << "the sample demo is not assembled in bin/";
    TempDir out;
    const std::filesystem::path video = out / "sample.mp4";
    const SCaptureResult result = RunCapture({SampleDemoDir().string(), "--size", "96x72", "--fps", "25", "--end", "2",
                                              "-o", video.string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("(with the music)"), std::string::npos) << result.out;
    EXPECT_FALSE(WorkFoldersLeft(out.Path()));

    EXPECT_EQ(Streams(video, out), "h264,video,2.000000\naac,audio,2.000000\n");
    // AAC codes sound in blocks of 1024 samples, about 0.023 s at this rate, so the two lengths
    // may differ by that much.
    EXPECT_NEAR(StreamDuration(video, "a:0", out), StreamDuration(video, "v:0", out), 0.025);

    // The script fades the music in from silence at 0.3 s.
    const SWav audio = DecodeAudio(video, out);
    ASSERT_NEAR(double(audio.Frames()), 2.0 * kMixRate, 1024.0);
    // The range ends before the fade begins at 0.3 s. A few units are allowed because lossy coding
    // need not bring back exact zeros.
    EXPECT_LE(audio.Peak(0.0, 0.25), 4) << "silence while the fade is at 0";
    EXPECT_GT(audio.Peak(1.5, 2.0), 3000);
}

// Asks one run for both a video and a WAV, then decodes the video's sound and compares the two.
// Equality can be demanded because PCM is stored without loss and DecodeAudio asks for the rate of
// the mix, so nothing is resampled.
TEST(CaptureSoundtrack, LosslessContainerHoldsTheMixUnchanged)
{
    if (!HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    CMusicDemo demo;
    TempDir out;
    const std::filesystem::path video = out / "clip.mkv";
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "20", "-o", video.string(), "--soundtrack",
                                              (out / "music.wav").string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string streams = Streams(video, out);
    EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
    EXPECT_NE(streams.find("pcm_s16le"), std::string::npos) << streams;
    const SWav decoded = DecodeAudio(video, out);
    const SWav written = ReadWav(out / "music.wav");
    // Without this, two files that ReadWav rejected would compare as equal, both being empty.
    ASSERT_EQ(written.Frames(), 44000u);
    EXPECT_TRUE(decoded.samples == written.samples) << "the video's sound is not the mix";
}

struct SSilentCase {
    const char* name;
    bool music;
    bool brokenLibrary;  // a file fmod.dll in the demo directory that is no library
    bool noSound;        // --no-sound
    // Null means that standard error has to stay empty.
    const char* message; // on standard error
};

void PrintTo(const SSilentCase& c, std::ostream* os)
{
    *os << c.name;
}

class SilentVideo : public ::testing::TestWithParam<SSilentCase> {};

// A missing soundtrack does not fail the capture: the exit code stays 0 and the summary says the
// video has no sound.
TEST_P(SilentVideo, HasOnlyAPictureAndSaysWhy)
{
    if (!HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    const SSilentCase& c = GetParam();
    std::unique_ptr<CTinyDemo> demo = c.music ? std::make_unique<CMusicDemo>() : std::make_unique<CTinyDemo>();
    if (c.brokenLibrary)
        std::ofstream(*demo / "fmod.dll") << "no library";
    TempDir out;
    const std::filesystem::path video = out / "clip.mp4";
    std::vector<std::string> arguments = {demo->Dir().string(), "--fps", "10", "--end", "0.5", "-o", video.string(), "-q"};
    if (c.noSound)
        arguments.push_back("--no-sound");
    const SCaptureResult result = RunCapture(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Comparing the whole listing proves there is no audio stream. The duration is 5 pictures at
    // 10 per second.
    EXPECT_EQ(Streams(video, out), "h264,video,0.500000\n");
    EXPECT_NE(result.out.find("(without sound)"), std::string::npos) << result.out;
    if (c.message)
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    else
        EXPECT_EQ(result.err, "");
    EXPECT_FALSE(WorkFoldersLeft(out.Path()));
}

// The first two cases lose the sound through the demo or its library and have to be explained on
// standard error. In the last one the user asked for silence, so no message is expected although
// the demo has music.
INSTANTIATE_TEST_SUITE_P(
    Cases, SilentVideo,
    ::testing::Values(SSilentCase{"DemoWithoutMusic", false, false, false, "the demo plays no music"},
                      SSilentCase{"NoUsableSoundLibrary", true, true, false, "fmod.dll"},
                      SSilentCase{"NoSoundOption", true, false, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A stand-in ffmpeg that keeps the arguments of every call, one a line, a blank line after
// each call, and exits with the given code on the call of that number (0: never).
class CRecordingFfmpeg {
public:
    explicit CRecordingFfmpeg(int failingCall = 0)
    {
        // The counter file does not exist on the first call, so cat fails, echo supplies 0 and n
        // becomes 1; a failingCall of 0 thus never matches. Arguments are recorded before the exit
        // code is chosen, so a failing call is logged too. Reading standard input to its end keeps
        // a program that pipes data in from meeting a closed pipe.
        m_Dir.WriteFile("bin/ffmpeg", "#!/bin/sh\n"
                                      "n=$(cat '" + (m_Dir / "calls").string() + "' 2>/dev/null || echo 0)\n"
                                      "n=$((n + 1)); echo $n > '" + (m_Dir / "calls").string() + "'\n"
                                      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + (m_Dir / "args").string() + "'\n"
                                      "echo >> '" + (m_Dir / "args").string() + "'\n"
                                      "cat > /dev/null\n"
                                      "[ $n -eq " + std::to_string(failingCall) + " ] && exit 4\n"
                                      "exit 0\n");
        // The script has to be executable to be started by name through the PATH.
        std::filesystem::permissions(m_Dir / "bin/ffmpeg", std::filesystem::perms::owner_all);
    }
    // The script's folder comes first so that it is found before an installed ffmpeg. The system
    // folders stay for the cat that the script itself calls.
    std::map<std::string, std::string> Environment() const { return {{"PATH", (m_Dir / "bin").string() + ":/usr/bin:/bin"}}; }
    std::string Arguments() const { return ReadBytes(m_Dir / "args"); }

private:
    TempDir m_Dir;
};

struct SMuxCase {
    const char* extension;
    // One argument a line, each with its line break, since the text is placed directly between
    // "-c:a" and "-movflags" in the expected log.
    const char* codecArguments;
};

void PrintTo(const SMuxCase& c, std::ostream* os)
{
    *os << c.extension;
}

class SoundtrackMux : public ::testing::TestWithParam<SMuxCase> {};

TEST_P(SoundtrackMux, PictureAndWavGoIntoTheVideoThroughAnArgumentVector)
{
    const SMuxCase& c = GetParam();
    CRecordingFfmpeg ffmpeg;
    CMusicDemo demo;
    TempDir out;
    // Spaces, quotes and $HOME would be split or expanded by a shell. Finding the name unchanged
    // in the log shows that it was passed as a single argument.
    const std::string video = (out / (std::string("the \"demo\" $HOME") + c.extension)).string();
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "-o", video, "-q"}, ffmpeg.Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const std::string arguments = ffmpeg.Arguments();
    // A blank line ends a call, so the first double line break separates the two. The encode part
    // keeps its last line break, which lets a search for a whole line match its final argument as
    // well.
    const std::size_t split = arguments.find("\n\n");
    ASSERT_NE(split, std::string::npos) << arguments;
    const std::string encode = arguments.substr(0, split + 1);
    const std::string mux = arguments.substr(split + 2);
    // The picture goes into the tool's work folder beside the video, under the video's extension.
    const std::string work = out.Path().string() + "/.orvcapture-";
    const std::size_t picture = encode.find(work);
    ASSERT_NE(picture, std::string::npos) << encode;
    // The folder name is the prefix plus six characters. A suffix of another length would make the
    // search for the picture path below fail.
    const std::string workDir = encode.substr(picture, work.size() + 6);
    EXPECT_NE(encode.find(workDir + "/picture" + c.extension + "\n"), std::string::npos) << encode;
    // The input order matters: the picture is input 0 and the WAV input 1, as the two -map values
    // say. The picture is copied without encoding it again. Because the text ends with the blank
    // line of this call, a third call would also break the comparison.
    const std::string expected = "-hide_banner\n-loglevel\nerror\n-y\n-i\n" + workDir + "/picture" + c.extension +
                                 "\n-i\n" + workDir + "/soundtrack.wav\n-map\n0:v:0\n-map\n1:a:0\n-c:v\ncopy\n-c:a\n" +
                                 c.codecArguments + "-movflags\n+faststart\n" + video + "\n\n";
    EXPECT_EQ(mux, expected);
    EXPECT_FALSE(WorkFoldersLeft(out.Path()));
}

// The upper-case .MKV case requires the codec choice to ignore case while the file names keep it.
// The name function skips the leading dot, which gtest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(Containers, SoundtrackMux,
                         ::testing::Values(SMuxCase{".mp4", "aac\n-b:a\n192k\n"}, SMuxCase{".MKV", "pcm_s16le\n"},
                                           SMuxCase{".mov", "pcm_s16le\n"}, SMuxCase{".webm", "libopus\n-ar\n48000\n"}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

// Call 1, the encoding, succeeds and call 2, the muxing, exits with 4. The tool has to report that
// code in its message, return 1 itself and still remove its work folder.
TEST(CaptureSoundtrack, FailingMuxFailsTheCaptureAndLeavesNoWorkFolder)
{
    CRecordingFfmpeg ffmpeg(2);
    CMusicDemo demo;
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "-o", (out / "clip.mp4").string(), "-q"},
                                             ffmpeg.Environment());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("was not made: ffmpeg failed with exit code 4"), std::string::npos) << result.err;
    EXPECT_FALSE(WorkFoldersLeft(out.Path()));
}

// Contradictory options give exit code 2, as opposed to the 1 of a failed mux, and no soundtrack
// file may be left behind.
TEST(CaptureSoundtrack, NoSoundAndSoundtrackExcludeEachOther)
{
    CMusicDemo demo;
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--no-sound", "--soundtrack",
                                              (out / "music.wav").string(), "--frames", out.Path().string()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--no-sound and --soundtrack exclude each other"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out / "music.wav"));
}

} // namespace
} // namespace OrvaneTest
