/*
 * Checks how CCommandLine splits the process command line into arguments and how long the text
 * behind them lives. A test sets the line with OrvSetCommandLine and then constructs an object, in
 * that order, because the constructor is what reads the line. The splitting rules sit in a table
 * that one test walks; the other tests cover access by index, copying, assignment and the line of
 * the real process.
 */
#include "engine/core/CommandLine.h"

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using OrvaneEngine::CCommandLine;

namespace {

// Copies each argument into a string, so the result stays valid after the line object is gone, as
// Split needs.
std::vector<std::string> Arguments(const CCommandLine& line)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < line.GetCount(); ++i)
        arguments.push_back(line.GetArgument(i));
    return arguments;
}

// Every test sets the process command line; it is rebuilt from the real arguments afterwards.
class CommandLineTest : public ::testing::Test {
protected:
    void TearDown() override { OrvSetCommandLine(nullptr); }

    static std::vector<std::string> Split(const char* text)
    {
        OrvSetCommandLine(text);
        CCommandLine line;
        return Arguments(line);
    }
};

struct SplitCase {
    const char* name;
    const char* line;
    std::vector<std::string> arguments;
};

// A quote closes an argument only when white space or the end of the line follows: in "a"b" c the
// quote before b is kept and the one before the blank closes, giving a"b and c. One blank after an
// argument ends it. Further blanks are skipped if a word follows, but at the end of the line they
// leave one empty argument, however many they are. A wholly empty line gives none.
const SplitCase kSplitCases[] = {
    {"words and a quoted pair", "demo.exe -a \"two words\" x", {"demo.exe", "-a", "two words", "x"}},
    {"quote inside a quoted argument", "\"a\"b\" c", {"a\"b", "c"}},
    {"no closing quote", "demo \"runs to the end", {"demo", "runs to the end"}},
    {"no closing quote keeps trailing blanks", "demo \"a b  ", {"demo", "a b  "}},
    {"closing quote at the very end", "demo \"x\"", {"demo", "x"}},
    {"closing quote at the end after a quote", "\"a\"\"", {"a\""}},
    {"only an opening quote", "\"", {""}},
    {"empty quotes at the end", "demo \"\"", {"demo", ""}},
    {"empty quotes then a word", "\"\" x", {"", "x"}},
    {"quote followed by text is no closing quote", "\"a\"x", {"a\"x"}},
    {"quote inside an unquoted word", "ab\"c d", {"ab\"c", "d"}},
    {"quoted argument closed by a tab", "\"a b\"\tc", {"a b", "c"}},
    {"quoted argument and one blank at the end", "\"a\" ", {"a"}},
    {"quoted argument and two blanks at the end", "\"a\"  ", {"a", ""}},
    {"two blanks after a closing quote", "\"a\"  b", {"a", "b"}},
    {"one trailing blank", "demo a ", {"demo", "a"}},
    {"two trailing blanks", "demo a  ", {"demo", "a", ""}},
    {"many trailing blanks give one empty argument", "demo     ", {"demo", ""}},
    {"leading blanks", "   demo a", {"demo", "a"}},
    {"tabs", "demo\ta\t\tb", {"demo", "a", "b"}},
    {"every kind of white space", "a\r\nb\vc\fd e", {"a", "b", "c", "d", "e"}},
    {"empty line", "", {}},
    {"only spaces", "    ", {""}},
    {"one space", " ", {""}},
    {"bytes above 127 are no white space", "d\xA0\x85\xC3\xA9 x", {"d\xA0\x85\xC3\xA9", "x"}},
};

TEST_F(CommandLineTest, SplitsTheLine)
{
    for (const SplitCase& c : kSplitCases) {
        // The case's name goes into the failure message, and EXPECT lets the remaining cases run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Split(c.line), c.arguments);
    }
}

TEST_F(CommandLineTest, GetCountAndAccessors)
{
    OrvSetCommandLine("demo one two");
    CCommandLine line;
    ASSERT_EQ(line.GetCount(), 3);
    EXPECT_STREQ(line[0], "demo");
    EXPECT_STREQ(line[2], "two");
    EXPECT_STREQ(line.GetArgument(1), "one");
    // The count itself is the first index out of range; both accessors answer null there instead
    // of reading past the end.
    EXPECT_EQ(line.GetArgument(3), nullptr);
    EXPECT_EQ(line.GetArgument(-1), nullptr);
    EXPECT_EQ(line[3], nullptr);
}

TEST_F(CommandLineTest, KeepsItsOwnCopyOfTheLine)
{
    OrvSetCommandLine("demo first");
    CCommandLine line;
    // Changing the process line after construction must not touch the arguments already split.
    OrvSetCommandLine("other second third");
    EXPECT_EQ(Arguments(line), (std::vector<std::string>{"demo", "first"}));
}

TEST_F(CommandLineTest, ACopyOutlivesTheOriginal)
{
    OrvSetCommandLine("demo \"a b\" c");
    auto original = std::make_unique<CCommandLine>();
    CCommandLine copy(*original);
    // This compares addresses, not characters: both objects point into one text, which therefore
    // has to live until the last of them goes.
    EXPECT_EQ(copy.GetArgument(1), original->GetArgument(1));  // the text is shared
    original.reset();
    EXPECT_EQ(Arguments(copy), (std::vector<std::string>{"demo", "a b", "c"}));
}

TEST_F(CommandLineTest, AssignmentReplacesTheArgumentsAndOutlivesTheSource)
{
    OrvSetCommandLine("old line here");
    // The target starts with three arguments and receives two, so a leftover from the old line
    // would show.
    CCommandLine target;
    {
        OrvSetCommandLine("new x");
        CCommandLine source;
        // The source dies at the end of this block, before the target is read.
        target = source;
    }
    EXPECT_EQ(Arguments(target), (std::vector<std::string>{"new", "x"}));

    CCommandLine& self = target;
    // On self-assignment, letting go of the old text before taking the new one would lose the only
    // copy.
    target = self;
    EXPECT_EQ(Arguments(target), (std::vector<std::string>{"new", "x"}));
}

TEST_F(CommandLineTest, WithoutAnOverrideTheLineComesFromTheProcess)
{
    OrvSetCommandLine(nullptr);
    CCommandLine line;
    ASSERT_GE(line.GetCount(), 1);
    // The first argument is the program's path, so this holds only while the test executable has
    // test_core in its name.
    EXPECT_NE(std::string(line[0]).find("test_core"), std::string::npos) << line[0];
}

} // namespace
