// orvcapture refuses what it cannot do with a message that says why, and an exit code: 2 for a
// command line it does not understand, 1 for a demo or an output it cannot use.
#include "tests/capture/CaptureRun.h"

#include <gtest/gtest.h>

namespace OrvaneTest {
namespace {

// Runs orvcapture on input it has to turn down and checks the exit code, a piece of the error text
// and, in many cases, that no output was left behind. Command-line mistakes are rows of a table,
// each run with a new demo and output folder and expected to end with code 2. Unusable demos and
// outputs go through a fixture that owns the output folder and puts the common arguments first; a
// second table reuses it for output paths. Two help and option-syntax tests cover the neighbouring
// cases that must succeed.
struct SBadArguments {
    const char* name;
    std::vector<std::string> arguments;  // "DEMO" stands for a valid demo directory
    const char* message;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// struct. Without it, failures would show the struct's raw bytes.
void PrintTo(const SBadArguments& c, std::ostream* os)
{
    *os << c.name;
}

class BadArguments : public ::testing::TestWithParam<SBadArguments> {};

TEST_P(BadArguments, AreRefusedBeforeAnythingIsPlayed)
{
    const SBadArguments& c = GetParam();
    CTinyDemo demo;
    TempDir out;
    std::vector<std::string> arguments;
    // The demo's path is known only once CTinyDemo exists, long after the table was built, so the
    // placeholder is replaced here, as often as it occurs.
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "DEMO" ? demo.Dir().string() : argument);
    // Coming last matters for MissingValue: the command line then reads --fps --frames PATH, and
    // the expected message requires that --frames is not taken as the value of --fps.
    arguments.insert(arguments.end(), {"--frames", (out / "frames").string()});

    const SCaptureResult result = RunCapture(arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out / "frames"));
}

// A value may start with a dash: -30 and -1 must be read as values and refused for their range,
// not as unknown options. TooFast and HugeSize show that 1001 and 9000 are too large, but do not
// pin down the largest accepted value.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadArguments,
    ::testing::Values(
        SBadArguments{"NoDirectory", {}, "no demo directory given"},
        SBadArguments{"UnknownOption", {"DEMO", "--speed", "2"}, "unknown option --speed"},
        SBadArguments{"MissingValue", {"DEMO", "--fps"}, "--fps needs a value"},
        SBadArguments{"ZeroFps", {"DEMO", "--fps", "0"}, "--fps wants a rate"},
        SBadArguments{"ZeroDenominator", {"DEMO", "--fps", "60/0"}, "--fps wants a rate"},
        SBadArguments{"WordFps", {"DEMO", "--fps", "fast"}, "--fps wants a rate"},
        SBadArguments{"NegativeFps", {"DEMO", "--fps", "-30"}, "--fps wants a rate"},
        SBadArguments{"TooFast", {"DEMO", "--fps", "1001"}, "--fps wants a rate"},
        SBadArguments{"NegativeStart", {"DEMO", "--start", "-1"}, "--start wants seconds"},
        SBadArguments{"WordEnd", {"DEMO", "--end", "soon"}, "--end wants seconds"},
        SBadArguments{"EndBeforeStart", {"DEMO", "--start", "2", "--end", "1"}, "--end must come after --start"},
        SBadArguments{"SizeWithoutHeight", {"DEMO", "--size", "640"}, "--size wants WIDTHxHEIGHT"},
        SBadArguments{"ZeroWidth", {"DEMO", "--size", "0x480"}, "--size wants WIDTHxHEIGHT"},
        SBadArguments{"HugeSize", {"DEMO", "--size", "9000x480"}, "--size wants WIDTHxHEIGHT"},
        SBadArguments{"ValueOnAFlag", {"DEMO", "--quiet=yes"}, "--quiet takes no value"},
        SBadArguments{"TwoDirectories", {"DEMO", "DEMO"}, "one demo directory only"}),
    [](const auto& info) { return std::string(info.param.name); });

// Help needs no demo directory, although leaving it out is otherwise an error, and the text goes
// to standard output.
TEST(CaptureHelp, PrintsUsageAndSucceeds)
{
    const SCaptureResult result = RunCapture({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.starts_with("usage: orvcapture DIR [options]")) << result.out;
    for (const char* option : {"--fps", "--start", "--end", "--size", "--frames", "--output", "--contact-sheet"})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

TEST(CaptureHelp, EqualsFormTakesItsValue)
{
    CTinyDemo demo;
    TempDir out;
    // At 10 frames per second the frames fall at 0, 0.1 and 0.2 s; the end itself is not captured.
    const SCaptureResult result = RunCapture({demo.Dir().string(), "--fps=10", "--end=0.3",
                                              "--frames=" + out.Path().string(), "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(FrameFiles(out.Path()).size(), 3u);
}

// A demo or an output that cannot be used: exit code 1, a message, no frames.
class CaptureFailure : public ::testing::Test {
protected:
    SCaptureResult Capture(const std::filesystem::path& dir, std::vector<std::string> more = {},
                           const std::map<std::string, std::string>& environment = {})
    {
        std::vector<std::string> arguments = {dir.string(), "-q"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunCapture(arguments, environment);
    }
    TempDir m_Out;
};

TEST_F(CaptureFailure, MissingDemoDirectory)
{
    const SCaptureResult result = Capture(m_Out / "nowhere", {"--frames", (m_Out / "f").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no demo directory"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(m_Out / "f"));
}

TEST_F(CaptureFailure, DirectoryWithoutScript)
{
    TempDir empty;
    const SCaptureResult result = Capture(empty.Path(), {"--frames", (m_Out / "f").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no script plinde.dll"), std::string::npos) << result.err;
    // Rules out frames only. Whether the folder was made is left open, unlike for a missing demo
    // directory.
    EXPECT_TRUE(FrameFiles(m_Out / "f").empty());
}

TEST_F(CaptureFailure, ScriptThatDoesNotInitialise)
{
    // The root element's name is matched exactly.
    CTinyDemo demo("<orvanescript><demo/></orvanescript>");
    const SCaptureResult result = Capture(demo.Dir(), {"--frames", (m_Out / "f").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("did not initialise"), std::string::npos) << result.err;
    EXPECT_TRUE(FrameFiles(m_Out / "f").empty());
}

TEST_F(CaptureFailure, EmptyTimelineHasNothingToCapture)
{
    // With no --end, no maxtime and no layer, nothing gives the capture an end time.
    CTinyDemo demo("<OrvaneScript><demo/></OrvaneScript>");
    const SCaptureResult result = Capture(demo.Dir(), {"--frames", (m_Out / "f").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("nothing to capture"), std::string::npos) << result.err;
}

TEST_F(CaptureFailure, SizeNeedsTheClosingRootTag)
{
    // Only the closing root tag is missing. The layer gives the timeline a length of 1 s, so this
    // cannot be mistaken for the empty timeline above.
    CTinyDemo demo("<OrvaneScript><demo><layer start=\"0\" end=\"1\"/></demo>");
    const SCaptureResult result = Capture(demo.Dir(), {"--size", "32x32", "--frames", (m_Out / "f").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot apply --size"), std::string::npos) << result.err;
}

struct SUnwritable {
    const char* name;
    const char* option;
    const char* path;  // below the test's output folder; "file" there is a plain file
    const char* message;
};

void PrintTo(const SUnwritable& c, std::ostream* os)
{
    *os << c.name;
}

// CaptureFailure already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnwritableOutput : public CaptureFailure, public ::testing::WithParamInterface<SUnwritable> {};

TEST_P(UnwritableOutput, FailsBeforePlaying)
{
    const SUnwritable& c = GetParam();
    m_Out.WriteFile("file", "not a folder");
    std::filesystem::create_directory(m_Out / "folder");
    CTinyDemo demo;
    const SCaptureResult result = Capture(demo.Dir(), {c.option, (m_Out / c.path).string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Nothing was played: no progress was reported.
    EXPECT_EQ(result.err.find("frame 1"), std::string::npos) << result.err;
}

// A frames folder may be missing, since the capture makes it, and fails only where a plain file is
// in the way. The folder of a contact sheet has to exist already.
INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutput,
    ::testing::Values(
        SUnwritable{"FramesUnderAFile", "--frames", "file/frames", "cannot make the frames folder"},
        SUnwritable{"FramesIsAFile", "--frames", "file", "cannot make the frames folder"},
        SUnwritable{"SheetInMissingFolder", "--contact-sheet", "missing/sheet.png", "there is no folder"},
        SUnwritable{"SheetIsAFolder", "--contact-sheet", "folder", "it is a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureFailure, VideoWithoutFfmpegSuggestsFrames)
{
    // PATH is pointed at a folder that was never made, so ffmpeg is not found even on a machine
    // that has it.
    CTinyDemo demo;
    const SCaptureResult result = Capture(demo.Dir(), {"--output", (m_Out / "demo.mp4").string()},
                                          {{"PATH", (m_Out / "empty-path").string()}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("ffmpeg is not installed"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--frames"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(m_Out / "demo.mp4"));
}

TEST_F(CaptureFailure, VideoInMissingFolder)
{
    // Needs a real ffmpeg: without one the capture would stop at the message of the test above and
    // never get as far as the missing folder.
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    CTinyDemo demo;
    const SCaptureResult result = Capture(demo.Dir(), {"--output", (m_Out / "missing/demo.mp4").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write the video"), std::string::npos) << result.err;
}

} // namespace
} // namespace OrvaneTest
