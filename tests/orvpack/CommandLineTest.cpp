// orvpack's command line and its failures: clear messages, nonzero exit codes, and never a
// half-written or clobbered output.
#include "tests/orvpack/PackTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace {

using namespace OrvaneTest;
namespace fs = std::filesystem;

// True when the directory itself, without its subdirectories, holds exactly these names. The
// lookup catches a stranger and the count catches a missing name, so names must not repeat one.
// The capture files of PackTool::Run do not disturb it, since Run removes them before it returns.
bool OnlyTheseEntries(const fs::path& directory, const std::vector<std::string>& names)
{
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        ++count;
        if (std::find(names.begin(), names.end(), entry.path().filename().string()) == names.end())
            return false;
    }
    return count == names.size();
}

TEST(OrvpackCommandLineTest, HelpPrintsTheUsage)
{
    TempDir dir;
    for (const char* option : {"--help", "-h"}) {
        const SToolResult result = PackTool::Run({option}, dir.Path());
        EXPECT_EQ(result.exitCode, 0);
        // rfind with position 0 can match at the very start alone, so this is a starts-with test.
        EXPECT_EQ(result.out.rfind("usage: orvpack", 0), 0u) << result.out;
        EXPECT_NE(result.out.find("--append-to"), std::string::npos);
    }
}

// Mistakes on the command line give exit code 2 and the usage text, while the failures in the
// tests below give 1. in.txt exists, so the arguments alone are at fault.
TEST(OrvpackCommandLineTest, BadArgumentsAreRejectedWithTheUsage)
{
    TempDir dir;
    dir.WriteFile("in.txt", "data");
    const std::string in = (dir / "in.txt").string();
    const std::string out = (dir / "out.rar").string();
    // message is a fragment that must occur somewhere in standard error. Several values lie just
    // past a limit: level 6, 5 channels, a password of 128 characters where 127 are allowed.
    struct {
        std::vector<std::string> arguments;
        const char* message;
    } const cases[] = {
        {{}, "no output archive"},
        {{out}, "no input files"},
        {{"--bogus", out, in}, "unknown option '--bogus'"},
        {{"-m6", out, in}, "unknown option '-m6'"},
        {{"--channels", "5", "--multimedia", out, in}, "--channels takes 1 to 4"},
        {{"--marker", "zip", out, in}, "--marker takes rar or tolvak"},
        {{out, in, "-p"}, "option -p needs a value"},
        {{"--password=", out, in}, "password is empty"},
        {{"-p", std::string(128, 'k'), out, in}, "longer than 127"},
    };
    // The cases share one directory, so an archive written by one of them would also fail the
    // existence check of those after it.
    for (const auto& c : cases) {
        const SToolResult result = PackTool::Run(c.arguments, dir.Path());
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("usage: orvpack"), std::string::npos);
        EXPECT_FALSE(fs::exists(out)) << c.message;
    }
}

TEST(OrvpackCommandLineTest, UnusableInputIsNamedAndNothingIsWritten)
{
    TempDir dir;
    dir.WriteFile("present.txt", "here");
    // A FIFO exists but is neither file nor directory. Opening one for reading normally blocks
    // until a writer comes, so the tool has to refuse it by its type.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct {
        fs::path input;
        const char* reason;
    } const cases[] = {
        {dir / "no-such-file.txt", "No such file or directory"},
        {dir / "no-such-dir" / "file.txt", "No such file or directory"},
        {fifo, "not a regular file or directory"},
    };
    for (const auto& c : cases) {
        // A good input stands before the bad one, so the run must fail although part of its input
        // is usable.
        const SToolResult result =
            PackTool::Run({(dir / "out.rar").string(), (dir / "present.txt").string(), c.input.string()}, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("cannot read '" + c.input.string() + "': " + c.reason), std::string::npos)
            << result.err;
        // Neither out.rar nor a temporary file may remain. Each case starts from the same two
        // entries.
        EXPECT_TRUE(OnlyTheseEntries(dir.Path(), {"present.txt", "pipe"}));
    }
}

TEST(OrvpackCommandLineTest, UnreadableInputFailsAndKeepsTheOldOutput)
{
    TempDir dir;
    dir.WriteFile("tree/ok.txt", "fine");
    dir.WriteFile("tree/locked.txt", "secret");
    dir.WriteFile("out.rar", "previous archive");
    const fs::path locked = dir / "tree" / "locked.txt";
    fs::permissions(locked, fs::perms::none);
    // Root can read the file in spite of its mode, and then the failure cannot be provoked. The
    // rights are restored before the skip, as they are after a normal run.
    if (std::ifstream(locked).good()) {
        fs::permissions(locked, fs::perms::owner_all);
        GTEST_SKIP() << "running with rights that read any file";
    }
    const SToolResult result = PackTool::Run({(dir / "out.rar").string(), (dir / "tree").string()}, dir.Path());
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot read '" + locked.string() + "': Permission denied"), std::string::npos)
        << result.err;
    // The old archive must survive byte for byte, so the tool may not truncate its output before
    // the input has been read.
    EXPECT_EQ(PackTool::ReadFile(dir / "out.rar"), "previous archive");
    EXPECT_TRUE(OnlyTheseEntries(dir.Path(), {"tree", "out.rar"})) << "no temporary file left behind";
}

TEST(OrvpackCommandLineTest, FailureAfterStartingKeepsTheOldOutput)
{
    TempDir dir;
    dir.WriteFile("a.txt", "alpha");
    dir.WriteFile("out.rar", "previous archive");
    // The duplicate name is found only when the inputs are collected; the second case fails
    // when the host file of --append-to cannot be read, after the temporary file exists.
    dir.WriteFile("other/A.TXT", "other alpha");
    // Names are relative to the packed directory, so other/A.TXT is stored as A.TXT and collides
    // with a.txt once case is ignored.
    const std::vector<std::vector<std::string>> runs = {
        {(dir / "out.rar").string(), (dir / "a.txt").string(), (dir / "other").string()},
        {"--append-to", (dir / "missing-host").string(), (dir / "out.rar").string(), (dir / "a.txt").string()},
    };
    // The second run relies on the first having left out.rar alone; both compare it with the same
    // old content.
    for (const std::vector<std::string>& arguments : runs) {
        const SToolResult result = PackTool::Run(arguments, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.err.empty());
        EXPECT_EQ(PackTool::ReadFile(dir / "out.rar"), "previous archive");
        EXPECT_TRUE(OnlyTheseEntries(dir.Path(), {"a.txt", "other", "out.rar"}));
    }
}

TEST(OrvpackCommandLineTest, InputsWithoutFilesAreRefused)
{
    TempDir dir;
    // The subdirectory shows that directories do not count as members.
    fs::create_directories(dir / "empty" / "sub");
    const SToolResult result = PackTool::Run({(dir / "out.rar").string(), (dir / "empty").string()}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("nothing to pack"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir / "out.rar")) << "the player could not open an archive without members";
}

// The two stored names, Data\Img.jpg and data\IMG.JPG, differ in case alone. Lookup through
// CArchive ignores case, so a reader could not tell them apart. The message must give the name as
// the second input spells it.
TEST(OrvpackCommandLineTest, DuplicateMemberNamesAreRefused)
{
    TempDir dir;
    dir.WriteFile("one/Data/Img.jpg", "1");
    dir.WriteFile("two/data/IMG.JPG", "2");
    const SToolResult result =
        PackTool::Run({(dir / "out.rar").string(), (dir / "one").string(), (dir / "two").string()}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("data\\IMG.JPG"), std::string::npos) << result.err;
}

TEST(OrvpackCommandLineTest, UnwritableOutputIsNamed)
{
    TempDir dir;
    dir.WriteFile("a.txt", "alpha");
    // The parent directory is missing on purpose: the tool must report the full output path and
    // not create the directory.
    const fs::path output = dir / "no-such-dir" / "out.rar";
    const SToolResult result = PackTool::Run({output.string(), (dir / "a.txt").string()}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write '" + output.string() + "'"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir / "no-such-dir"));
}

TEST(OrvpackCommandLineTest, PasswordIsNeverPrinted)
{
    TempDir dir;
    dir.WriteFile("a.txt", "alpha");
    const std::string password = "TopSecret42";
    dir.WriteFile("pw.txt", password + "\n");
    // One run that can succeed, one that fails on a missing input and one rejected for an unknown
    // option, since each prints different text. In the last the password comes from a file, not
    // from the arguments. Exit codes do not matter here, just the two captured streams.
    const std::vector<std::vector<std::string>> runs = {
        {"-p", password, (dir / "out.rar").string(), (dir / "a.txt").string()},
        {"-p", password, (dir / "out.rar").string(), (dir / "missing").string()},
        {"--password-file", (dir / "pw.txt").string(), "--bogus", (dir / "out.rar").string()},
    };
    for (const std::vector<std::string>& arguments : runs) {
        const SToolResult result = PackTool::Run(arguments, dir.Path());
        EXPECT_EQ(result.out.find(password), std::string::npos);
        EXPECT_EQ(result.err.find(password), std::string::npos);
    }
}

TEST(OrvpackCommandLineTest, PasswordFileGivesThePassword)
{
    TempDir dir;
    dir.WriteFile("in/a.txt", "alpha alpha alpha alpha alpha alpha");
    // Both characters of the CRLF line end must go, while the space inside the password stays.
    dir.WriteFile("pw.txt", "from file\r\n");
    const fs::path archive = dir / "out.rar";
    const SToolResult result =
        PackTool::Run({"--password-file", (dir / "pw.txt").string(), archive.string(), (dir / "in").string()}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string bytes;
    EXPECT_TRUE(PackTool::ReadMember(archive, "from file", 0, "a.txt", bytes));
    EXPECT_EQ(bytes, "alpha alpha alpha alpha alpha alpha");
    // If just the newline were cut, the key would be "from file\r", and this call would succeed
    // while the one above failed.
    EXPECT_FALSE(PackTool::ReadMember(archive, "from file\r", 0, "a.txt", bytes));
}

} // namespace
