// orvplay's command line: what it accepts, the messages and exit status of what it does not,
// and what it says without a display.
#include "tools/orvplay/PlayOptions.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace OrvplayTest {
namespace {

using OrvanePlay::ParsePlayOptions;
using OrvanePlay::SPlayOptions;

// Tests the command line at two levels. The parser is called directly with argument lists, which
// checks the stored values and the error text for each kind of mistake. The built program is then
// run through a shell by RunOrvplay, which collects its exit status and both output streams, to
// check what a user gets. Messages are matched by a telling part, so the wording around it may
// change.
struct BadArguments {
    const char* title;
    std::vector<const char*> arguments;
    const char* message;
};

void PrintTo(const BadArguments& test, std::ostream* out)
{
    *out << test.title;
}

class BadArgumentsTest : public ::testing::TestWithParam<BadArguments> {};

TEST_P(BadArgumentsTest, AreRefusedWithAMessage)
{
    SPlayOptions options;
    std::string error;
    // The list holds no program name, and for NoDirectory it is empty: data() may then be null, so
    // the parser must go by the count before it reads.
    const auto& arguments = GetParam().arguments;
    EXPECT_FALSE(ParsePlayOptions(static_cast<int>(arguments.size()), arguments.data(), options,
                                  error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// A value must be a number as a whole, so "1s" is refused though it begins with one. An option's
// missing value is not filled by the option after it: in "--loop 1 --no-sound" the end is missing.
// Each title becomes a test name, so it must be unique and hold only letters and digits.
const BadArguments BAD_ARGUMENTS[] = {
    {"NoDirectory", {}, "no demo directory"},
    {"TwoDirectories", {"a", "b"}, "one demo directory only"},
    {"UnknownOption", {"demo", "--fast"}, "unknown option --fast"},
    {"StartWithoutValue", {"demo", "--start"}, "--start needs"},
    {"NegativeStart", {"demo", "--start", "-1"}, "--start needs"},
    {"StartNotANumber", {"demo", "--start", "1s"}, "--start needs"},
    {"LoopOneValue", {"demo", "--loop", "3"}, "--loop needs two"},
    {"LoopBackwards", {"demo", "--loop", "5", "3"}, "the end must come after the start"},
    {"LoopTakesNoOption", {"demo", "--loop", "1", "--no-sound"}, "--loop needs two"},
    {"SizeWithoutX", {"demo", "--size", "640"}, "--size needs"},
    {"SizeZero", {"demo", "--size", "0x480"}, "--size needs"},
    {"SizeTooLarge", {"demo", "--size", "9000x480"}, "--size needs"},
};

INSTANTIATE_TEST_SUITE_P(Options, BadArgumentsTest, ::testing::ValuesIn(BAD_ARGUMENTS),
                         [](const auto& info) { return std::string(info.param.title); });

TEST(CommandLineTest, ReadsEveryOption)
{
    // The directory stands between options to show that its place does not matter.
    const char* arguments[] = {"--start", "2.5", "demo", "--loop", "1", "4.5",
                               "--size",  "320x200", "--no-sound"};
    SPlayOptions options;
    std::string error;
    // The 9 must match the number of strings above. A failed parse ends the test here, as the
    // values below would mean nothing.
    ASSERT_TRUE(ParsePlayOptions(9, arguments, options, error)) << error;
    EXPECT_EQ(options.demoDir, "demo");
    EXPECT_FLOAT_EQ(options.start, 2.5f);
    EXPECT_TRUE(options.loop);
    EXPECT_FLOAT_EQ(options.loopStart, 1.0f);
    EXPECT_FLOAT_EQ(options.loopEnd, 4.5f);
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 200);
    EXPECT_TRUE(options.noSound);
    EXPECT_FALSE(options.help);
}

struct ProgramRun {
    // Stays -1 unless the command ended by a normal exit.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// bin/orvplay without a display, whatever the test's environment has.
ProgramRun RunOrvplay(const std::string& arguments)
{
    OrvaneTest::TempDir output;
    // The arguments are pasted in as shell text, so spaces split them and a caller must quote a
    // path itself. The two streams go to separate files so that a test can tell which one a
    // message went to.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                                std::string(ORV_BIN_DIR) + "/orvplay' " + arguments + " >'" +
                                (output / "out").string() + "' 2>'" + (output / "err").string() +
                                "'";
    ProgramRun run;
    // On POSIX, system() returns a wait status, not the exit code, so the code has to be taken out
    // with the macros. A program that is not found gives 127, which no test here mistakes for the
    // expected 2.
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(output / "out");
    run.err = ReadAll(output / "err");
    return run;
}

TEST(ProgramTest, BadArgumentsExitWith2)
{
    const ProgramRun run = RunOrvplay("--loop 4 2 demo");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("orvplay: --loop 4 2: the end must come after the start"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("orvplay --help"), std::string::npos) << run.err;
}

TEST(ProgramTest, AMissingDirectoryExitsWith2)
{
    const ProgramRun run = RunOrvplay("/nonexistent/demo");
    EXPECT_EQ(run.exitCode, 2);
    // The path in the message tells this case from a command line with no directory at all, whose
    // message begins the same way.
    EXPECT_NE(run.err.find("no demo directory /nonexistent/demo"), std::string::npos) << run.err;
}

TEST(ProgramTest, HelpTellsTheOptionsAndKeys)
{
    const ProgramRun run = RunOrvplay("--help");
    EXPECT_EQ(run.exitCode, 0);
    // Help is looked for on standard output, while the errors in the other tests are looked for on
    // standard error.
    for (const char* text : {"Usage: orvplay DIR", "--loop A B", "--no-sound", "Escape quits"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

TEST(ProgramTest, WithoutADisplayItSaysToUseOrvcapture)
{
    OrvaneTest::TempDir demo;
    // Gives the program a demo directory with a script in it, so that the display is what it finds
    // missing.
    demo.WriteFile("plinde.dll", "<OrvaneScript></OrvaneScript>\n");
    const ProgramRun run = RunOrvplay("'" + demo.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    // The suggested command must carry the directory the user gave.
    EXPECT_NE(run.err.find("orvcapture " + demo.Path().string() + " --frames"), std::string::npos)
        << run.err;
    // Exactly one line: further messages about the failed start would break this.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

} // namespace
} // namespace OrvplayTest
