// What orvcapture writes: how many frames for a start, end and rate, which demo time each frame
// shows, the size, the contact sheet, the video, and the same frames on every run.
#include "tests/capture/CaptureRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace OrvaneTest {
namespace {

// Red of the colour-ramp demo at demo time t, as the clear writes it.
int RampRed(double t)
{
    const double value = std::min(1.0, t / 2.0);
    return int(value * 255.0 + 0.5);
}

const std::uint8_t* Centre(const RgbaImage& image)
{
    return image.At(image.width / 2, image.height / 2);
}

struct SFrameCountCase {
    const char* name;
    std::vector<std::string> options;
    std::size_t frames;
    double firstTime;
    double step;
};

void PrintTo(const SFrameCountCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameCount : public ::testing::TestWithParam<SFrameCountCase> {};

TEST_P(FrameCount, OneFrameForEveryStepBeforeTheEndShowingItsTime)
{
    const SFrameCountCase& c = GetParam();
    CTinyDemo demo;
    TempDir out;
    std::vector<std::string> arguments = {demo.Dir().string(), "--frames", (out / "frames").string(), "-q"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const SCaptureResult result = RunCapture(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto files = FrameFiles(out / "frames");
    ASSERT_EQ(files.size(), c.frames);
    EXPECT_EQ(files.front().filename(), "frame_000000.png");
    for (std::size_t k = 0; k < files.size(); ++k) {
        const RgbaImage frame = LoadPng(files[k]);
        ASSERT_EQ(frame.width, 64);
        ASSERT_EQ(frame.height, 48);
        const double t = c.firstTime + double(k) * c.step;
        EXPECT_NEAR(Centre(frame)[0], RampRed(t), 1) << "frame " << k << " at " << t << " s";
        EXPECT_NEAR(Centre(frame)[2], 255 - RampRed(t), 1) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartEndFps, FrameCount,
    ::testing::Values(
        // Without --end the script's maxtime (2 s) ends the capture.
        SFrameCountCase{"MaxTime", {"--fps", "5"}, 10, 0.0, 0.2},
        SFrameCountCase{"WholeSecond", {"--fps", "10", "--end", "1"}, 10, 0.0, 0.1},
        // 0.5 s at 25 frames per second is 12.5 frames: the frame at 0.98 s is the last.
        SFrameCountCase{"PartialFrame", {"--fps", "25", "--start", "0.5", "--end", "1"}, 13, 0.5, 0.04},
        SFrameCountCase{"Ntsc", {"--fps", "30000/1001", "--end", "0.5"}, 15, 0.0, 1001.0 / 30000.0},
        SFrameCountCase{"Decimal", {"--fps", "2.5", "--start", "1", "--end", "2"}, 3, 1.0, 0.4},
        // The end lies past maxtime: the time limit does not stop an explicit end.
        SFrameCountCase{"PastMaxTime", {"--fps", "4", "--start", "1.5", "--end", "2.5"}, 4, 1.5, 0.25}),
    [](const auto& info) { return std::string(info.param.name); });

// The top half of the screen green over a blue clear. The image effect draws an untextured quad
// for a resource that is not an image, here the default screen. No maxtime: the capture ends
// with the layer at 1 s.
const char* const kTopHalfScript = R"(<OrvaneScript>
  <setupdesc><property width="64"/><property height="48"/></setupdesc>
  <demo>
    <resource method="getDefaultScreen" id="0"/>
    <layer start="0" end="1">
      <effect name="std.fx.clearscreen" start="0" end="1">
        <property clearop="1"/>
        <property color="0,0,1,1"/>
      </effect>
      <effect name="std.fx.image" start="0" end="1">
        <property imageresource="0"/>
        <property rect="0,0,640,240"/>
        <property color="0,1,0,1"/>
      </effect>
    </layer>
  </demo>
</OrvaneScript>)";

TEST(CaptureFrames, RowsComeTopFirstAndTheLastLayerEndsTheCapture)
{
    CTinyDemo demo(kTopHalfScript);
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "4", "--frames",
                                              out.Path().string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto files = FrameFiles(out.Path());
    ASSERT_EQ(files.size(), 4u);
    const RgbaImage frame = LoadPng(files[0]);
    const std::uint8_t* top = frame.At(32, 4);
    const std::uint8_t* bottom = frame.At(32, 44);
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2], top[3]}), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2], bottom[3]}), (std::vector<int>{0, 0, 255, 255}));
}

TEST(CaptureSize, SizeOptionReplacesTheScriptsWidthAndHeight)
{
    CTinyDemo demo;
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--size", "100x30", "--fps", "10",
                                              "--end", "0.2", "--frames", out.Path().string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto files = FrameFiles(out.Path());
    ASSERT_EQ(files.size(), 2u);
    const RgbaImage frame = LoadPng(files[1]);
    EXPECT_EQ(frame.width, 100);
    EXPECT_EQ(frame.height, 30);
    // The whole frame is the clear colour: the new size is the device's, not a scaled copy.
    EXPECT_NEAR(frame.At(99, 29)[0], RampRed(0.1), 1);
    EXPECT_NE(result.out.find("100x30"), std::string::npos) << result.out;
}

TEST(CaptureContactSheet, TwelveThumbnailsFromFirstToLastFrame)
{
    CTinyDemo demo;
    TempDir out;
    const std::filesystem::path sheetFile = out / "sheet.png";
    // 24 frames over 0 .. 2 s: cells show frames 0, 2, 4, ... 21, 23 (rounded spread).
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "12",
                                              "--contact-sheet", sheetFile.string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const RgbaImage sheet = LoadPng(sheetFile);
    const int thumbWidth = 64 / 4, thumbHeight = 48 / 4, gap = 4;
    ASSERT_EQ(sheet.width, 4 * thumbWidth + 5 * gap);
    ASSERT_EQ(sheet.height, 3 * thumbHeight + 4 * gap);

    int previousRed = -1;
    for (int cell = 0; cell < 12; ++cell) {
        // The bottom-right corner of the thumbnail, clear of its time label.
        const int x = gap + (cell % 4) * (thumbWidth + gap) + thumbWidth - 2;
        const int y = gap + (cell / 4) * (thumbHeight + gap) + thumbHeight - 2;
        const int red = sheet.At(x, y)[0];
        EXPECT_GT(red, previousRed) << "cell " << cell << " is not later than the one before";
        previousRed = red;
    }
    EXPECT_NEAR(sheet.At(gap + thumbWidth - 2, gap + thumbHeight - 2)[0], RampRed(0.0), 1);
    EXPECT_NEAR(previousRed, RampRed(23.0 / 12.0), 1);
    // The gaps keep the background.
    EXPECT_EQ(sheet.At(1, 1)[0], 24);
}

TEST(CaptureContactSheet, FewerFramesThanCellsLeaveCellsEmpty)
{
    CTinyDemo demo;
    TempDir out;
    const std::filesystem::path sheetFile = out / "sheet.png";
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "--start", "1",
                                              "--end", "1.3", "--contact-sheet", sheetFile.string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const RgbaImage sheet = LoadPng(sheetFile);
    ASSERT_EQ(sheet.width, 84);
    const int thumbWidth = 16, thumbHeight = 12, gap = 4;
    auto cellCorner = [&](int cell) {
        return sheet.At(gap + (cell % 4) * (thumbWidth + gap) + thumbWidth - 2,
                        gap + (cell / 4) * (thumbHeight + gap) + thumbHeight - 2);
    };
    EXPECT_NEAR(cellCorner(2)[0], RampRed(1.2), 1);
    EXPECT_EQ(cellCorner(3)[0], 24);
    EXPECT_EQ(cellCorner(11)[0], 24);
}

TEST(CaptureRepeatability, TwoRunsOfTheSampleDemoGiveIdenticalFrames)
{
    ASSERT_TRUE(std::filesystem::exists(SampleDemoDir() / "plinde.dll")) << "the sample demo is not assembled in bin/";
    TempDir first, second;
    // Part two: render-to-texture, every blend mode but one, the overlay with its figures.
    const std::vector<std::string> common = {SampleDemoDir().string(), "--size", "160x120", "--fps", "20",
                                             "--start", "7.5", "--end", "7.7", "-q"};
    std::vector<std::string> a = common, b = common;
    a.insert(a.end(), {"--frames", first.Path().string()});
    b.insert(b.end(), {"--frames", second.Path().string()});
    const SCaptureResult runA = RunCapture(a);
    const SCaptureResult runB = RunCapture(b);
    ASSERT_EQ(runA.exitCode, 0) << runA.err;
    ASSERT_EQ(runB.exitCode, 0) << runB.err;

    const auto filesA = FrameFiles(first.Path());
    const auto filesB = FrameFiles(second.Path());
    ASSERT_EQ(filesA.size(), 4u);
    ASSERT_EQ(filesB.size(), 4u);
    for (std::size_t k = 0; k < filesA.size(); ++k)
        EXPECT_EQ(ReadBytes(filesA[k]), ReadBytes(filesB[k])) << "frame " << k << " differs between runs";
    // The frames move: identical runs are not identical stills.
    const ImageDifference motion = CompareImages(LoadPng(filesA.front()), LoadPng(filesA.back()), 8);
    EXPECT_GT(motion.pixelsOver, 100);
}

TEST(CaptureVideo, FfmpegMakesAVideoOfEveryFrame)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    CTinyDemo demo;
    TempDir out;
    // An odd size: the encoder pads it to even sides for yuv420p.
    const std::filesystem::path video = out / "ramp clip.mp4";
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "--size", "65x49",
                                              "--output", video.string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_TRUE(std::filesystem::exists(video));

    const std::string probe = "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                              "stream=nb_read_frames,width,height -of csv=p=0 '" + video.string() +
                              "' > '" + (out / "probe.txt").string() + "'";
    ASSERT_EQ(std::system(probe.c_str()), 0);
    EXPECT_EQ(ReadBytes(out / "probe.txt"), "66,50,20\n");
}

// A stand-in ffmpeg on PATH that writes its arguments, one a line, and the number of bytes it
// read from standard input, then exits with the given code.
class CFakeFfmpeg {
public:
    explicit CFakeFfmpeg(int exitCode)
    {
        m_Dir.WriteFile("bin/ffmpeg", "#!/bin/sh\n"
                                      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (m_Dir / "args").string() + "'\n"
                                      "wc -c > '" + (m_Dir / "bytes").string() + "'\n"
                                      "exit " + std::to_string(exitCode) + "\n");
        std::filesystem::permissions(m_Dir / "bin/ffmpeg", std::filesystem::perms::owner_all);
    }
    std::map<std::string, std::string> Environment() const { return {{"PATH", (m_Dir / "bin").string() + ":/usr/bin:/bin"}}; }
    std::string Arguments() const { return ReadBytes(m_Dir / "args"); }
    long BytesRead() const { return std::atol(ReadBytes(m_Dir / "bytes").c_str()); }

private:
    TempDir m_Dir;
};

TEST(CaptureVideo, FfmpegGetsRawFramesThroughAnArgumentVector)
{
    CFakeFfmpeg ffmpeg(0);
    CTinyDemo demo;
    TempDir out;
    const std::string video = (out / "it's a \"demo\" $HOME.mp4").string();
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "30000/1001", "--end", "0.2",
                                              "--output", video, "-q"}, ffmpeg.Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The output name arrives as one argument, untouched by any shell.
    const std::string expected = "-hide_banner\n-loglevel\nerror\n-y\n-f\nrawvideo\n-pix_fmt\nrgba\n"
                                 "-s\n64x48\n-r\n30000/1001\n-i\n-\n-vf\npad=ceil(iw/2)*2:ceil(ih/2)*2\n"
                                 "-pix_fmt\nyuv420p\n-movflags\n+faststart\n" + video + "\n";
    EXPECT_EQ(ffmpeg.Arguments(), expected);
    // 0.2 s at 29.97 frames per second: 6 frames of 64 x 48 RGBA.
    EXPECT_EQ(ffmpeg.BytesRead(), 6L * 64 * 48 * 4);
}

TEST(CaptureVideo, FailingFfmpegFailsTheCapture)
{
    CFakeFfmpeg ffmpeg(3);
    CTinyDemo demo;
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "--output",
                                              (out / "demo.mp4").string(), "-q"}, ffmpeg.Environment());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("was not made: ffmpeg failed with exit code 3"), std::string::npos) << result.err;
}

TEST(CaptureDefaults, WithoutAnOutputItWritesIntoTheCurrentDirectory)
{
    CTinyDemo demo;
    TempDir work;
    // Without ffmpeg on PATH the default is the folder frames/ of the current directory.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "5", "--end", "0.4", "-q"},
                                             {{"PATH", "/nonexistent"}});
    std::filesystem::current_path(cwd);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(FrameFiles(work / "frames").size(), 2u);
    EXPECT_NE(result.err.find("writing"), std::string::npos) << result.err;
}

TEST(CaptureProgress, PlainLinesWhenStandardErrorIsNoTerminal)
{
    CTinyDemo demo;
    TempDir out;
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps", "10", "--end", "1",
                                              "--frames", out.Path().string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find('\r'), std::string::npos);
    EXPECT_NE(result.err.find(" 50%"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("100%  frame 10 of 10"), std::string::npos) << result.err;
}

} // namespace
} // namespace OrvaneTest
