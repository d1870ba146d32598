/*
 * Checks how arguments become a Windows command line and what GetCommandLineA returns for a
 * running process. A small parser in the test splits a line back into arguments, so quoting is
 * judged by round trip as well as against fixed strings. For the process test the program spawns
 * itself with an environment variable set; the child prints its command line during static
 * initialisation and ends, and the parent reads it through a pipe. The last test overrides the
 * line and then clears the override, so later tests see the real one.
 */
#include "platform/win32/ArgumentQuoting.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Started again as a child with this variable set, the test program prints its command line
// and ends before any test runs.
const char* const kPrintVariable = "ORV_WIN32_PRINT_COMMAND_LINE";

// The initialiser runs before main, so the child has printed its line before GoogleTest looks at
// the arguments. _Exit does not flush stdio, so without the fflush the text buffered for the pipe
// would be lost.
const bool g_PrintedCommandLine = [] {
    if (std::getenv(kPrintVariable)) {
        std::fputs(GetCommandLineA(), stdout);
        std::fflush(stdout);
        std::_Exit(0);
    }
    return false;
}();

using Arguments = std::vector<std::string>;

// The Microsoft C runtime's rules, written out independently of the quoting code: the program
// name runs to the next blank, or between quotes without escapes; then arguments are separated
// by blanks and tabs, quotes group, 2n backslashes before a quote give n and the quote toggles,
// 2n+1 give n and a literal quote, other backslashes are literal.
Arguments ParseLikeTheRuntime(const std::string& line)
{
    Arguments arguments;
    std::size_t i = 0;
    std::string program;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i)
            program += line[i];
        if (i < line.size())
            ++i;
    } else {
        for (; i < line.size() && line[i] != ' ' && line[i] != '\t'; ++i)
            program += line[i];
    }
    arguments.push_back(program);

    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size())
            break;
        std::string argument;
        bool quoted = false;
        // A blank ends the argument only outside quotes. An empty pair of quotes toggles twice and
        // adds no characters, yet the argument is still pushed after the loop, which is how an
        // empty argument survives.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            // Two backslashes before a quote give one backslash and toggle; three give one
            // backslash and a literal quote.
            if (i < line.size() && line[i] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2)
                    argument += '"';
                else
                    quoted = !quoted;
                ++i;
            } else {
                argument.append(backslashes, '\\');
                if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')))
                    argument += line[i++];
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

TEST(CommandLineTest, ArgumentsAreQuotedOnlyWhereTheyMustBe)
{
    struct Case {
        const char* argument;
        const char* quoted;
    };
    // A blank, a tab, a newline or an empty argument calls for surrounding quotes, while an inner
    // quote or a backslash alone does not.
    const Case cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"C:\\dir\\file", "C:\\dir\\file"},               // lone backslashes stay
        {"say\"hi", "say\\\"hi"},                          // a quote is escaped
        {"back\\\"quote", "back\\\\\\\"quote"},            // backslashes before a quote doubled
        {"ends with\\", "\"ends with\\\\\""},              // and before the closing quote
        {"ends\\", "ends\\"},                              // unquoted: no closing quote to protect
        {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"\"", "\\\""},
        {"a \"b\" c", "\"a \\\"b\\\" c\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrvaneWin32::QuoteArgument(c.argument), c.quoted) << c.argument;
}

TEST(CommandLineTest, TheRuntimeParsesTheArgumentsBack)
{
    // The first element is the program name, which is parsed without escapes, so none of these
    // names contains a quote.
    const Arguments cases[] = {
        {"player"},
        {"/opt/demo/player", "-a", "two words", "x"},
        {"/path with blanks/player", "arg"},
        {"prog", ""},
        {"prog", "", "", "last"},
        {"prog", "tab\tinside", "new\nline"},
        {"prog", "\"quoted\"", "mid\"dle", "\""},
        {"prog", "trailing\\", "trailing two\\\\", "\\", "\\\\"},
        {"prog", "back\\\"slash", "\\\\\"", "a\\\\\\b"},
        {"prog", "C:\\Program Files\\Demo\\", "d:\\x"},
        {"prog", "  padded  ", "\t"},
    };
    for (const Arguments& arguments : cases) {
        std::string line = OrvaneWin32::JoinCommandLine(arguments);
        EXPECT_EQ(ParseLikeTheRuntime(line), arguments) << line;
    }
}

TEST(CommandLineTest, GetCommandLineRebuildsTheProcessArguments)
{
    const Arguments arguments{"/proc/self/exe", "plain", "two words", "", "say\"hi", "end\\", "x y\\",
                              "C:\\data\\file.txt"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> environment{std::string(kPrintVariable) + "=1"};
    for (char** variable = environ; *variable; ++variable)
        environment.push_back(*variable);
    std::vector<char*> envp;
    // Pointers are taken once the vector is complete. Growing it later could move the strings and
    // leave envp pointing at freed memory.
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    int spawned = ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    ASSERT_EQ(spawned, 0);

    std::string output;
    char buffer[256];
    ssize_t count;
    // The read returns 0 once no write end is open: the parent has closed its own, and the child's
    // go when it exits. Reading before waitpid keeps the child from blocking on a full pipe.
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(count));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(output, "/proc/self/exe plain \"two words\" \"\" say\\\"hi end\\ \"x y\\\\\" C:\\data\\file.txt");
    EXPECT_EQ(ParseLikeTheRuntime(output), arguments);
}

TEST(CommandLineTest, AnOverrideReplacesTheLineUntilItIsCleared)
{
    const std::string original = GetCommandLineA();
    EXPECT_FALSE(original.empty());
    // The second check compares the two pointers, not the text behind them.
    EXPECT_EQ(GetCommandLineA(), GetCommandLineA()); // the same buffer every time

    OrvSetCommandLine("demo.exe -window \"two words\"");
    EXPECT_STREQ(GetCommandLineA(), "demo.exe -window \"two words\"");
    // An empty string is an override like any other; a null pointer is what clears it.
    OrvSetCommandLine("");
    EXPECT_STREQ(GetCommandLineA(), "");
    OrvSetCommandLine(nullptr);
    EXPECT_EQ(GetCommandLineA(), original);
}

} // namespace
