// The player program with no display: it plays the script beside it, wherever it is started
// from, exits with 0 after a played demo, and reports the two errors on standard error with exit
// code 1. It says once that it plays headless, once that the music is silent without a sound
// device, and SIGINT or SIGTERM end it as a key does.
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/WavFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace PlayerTest {
namespace {

struct ProgramResult {
    int exitCode = -1;
    std::string errors;
};

// A demo directory: the program and its libraries copied out of the build.
class ProgramEntryTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        const std::filesystem::path bin(ORV_BIN_DIR);
        std::filesystem::copy_file(bin / "player", m_Dir / "player");
        for (const auto& entry : std::filesystem::directory_iterator(bin)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos)
                std::filesystem::copy_file(entry.path(), m_Dir / name);
        }
    }

    // Runs the copied program from the root directory, with the variables added to its
    // environment.
    ProgramResult RunPlayer(const std::map<std::string, std::string>& environment = {}) const
    {
        std::string variables;
        for (const auto& [name, value] : environment)
            variables += name + "='" + value + "' ";
        const std::string command = "cd / && " + variables + "'" + (m_Dir / "player").string() +
                                    "' 2>'" + ErrorsFile().string() + "'";
        const int status = std::system(command.c_str());
        ProgramResult result;
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        result.errors = Errors();
        return result;
    }

    std::filesystem::path ErrorsFile() const { return m_Dir / "stderr.txt"; }
    std::string Errors() const
    {
        std::ifstream in(ErrorsFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// How many times a piece of text occurs.
std::size_t Occurrences(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

struct ErrorCase {
    const char* title;
    const char* script;  // null: no script file
    const char* message;
};

void PrintTo(const ErrorCase& test, std::ostream* out)
{
    *out << test.title;
}

const ErrorCase ERROR_CASES[] = {
    {"NoScript", nullptr, "Error opening script."},
    {"EmptyScript", "", "Unable to initialize, check scriptfile syntax."},
    {"RootInOtherCase", "<orvanescript><demo/></orvanescript>",
     "Unable to initialize, check scriptfile syntax."},
    {"MissingArchive",
     "<OrvaneScript><setupdesc><property archive=\"missing.rar\"/></setupdesc></OrvaneScript>",
     "Unable to initialize, check scriptfile syntax."},
};

class ProgramErrorTest : public ProgramEntryTest,
                         public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ProgramErrorTest, ReportsOnStandardErrorAndExitsWithOne)
{
    const ErrorCase& test = GetParam();
    if (test.script)
        m_Dir.WriteFile("plinde.dll", test.script);
    const ProgramResult result = RunPlayer();
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_NE(result.errors.find("Orvane-Player"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find(test.message), std::string::npos) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ProgramErrorTest, ::testing::ValuesIn(ERROR_CASES),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(ProgramEntryTest, PlaysTheDemoBesideItAndExitsWithZero)
{
    Install("player_instrumented", "demo.fx");
    m_Dir.WriteFile("plinde.dll", Script({{"width", "64"},
                                          {"height", "48"},
                                          {"maindll", "demo.fx"},
                                          {"maxtime", "0.2"}},
                                         R"(<layer start="0" end="10">
                                              <effect name="test.effect" start="0" end="10"/>
                                            </layer>)"));
    const ProgramResult result = RunPlayer();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors.find("Orvane-Player"), std::string::npos) << result.errors;
    // Headless it says so, once, and nothing else.
    EXPECT_EQ(result.errors,
              "player: no display: playing headless for 0.2 s (the script's maxtime)\n");

    // The plug-in came from the program's directory, played, and was torn down.
    const Lines log = Log();
    EXPECT_FALSE(Containing(log, "Render test.effect").empty());
    EXPECT_EQ(Containing(log, "ExitPlayer").size(), 1u);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "demo.fx unload");
}

TEST_F(ProgramEntryTest, WithoutAScriptItSaysWhichFileInWhichFolder)
{
    const ProgramResult result = RunPlayer();
    EXPECT_EQ(result.exitCode, 1);
    const std::string folder = std::filesystem::canonical(m_Dir.Path()).string() + "/";
    EXPECT_NE(result.errors.find("player: no script \"plinde.dll\" in " + folder +
                                 " (the program's directory)\n"),
              std::string::npos)
        << result.errors;
}

// With ORV_STATS=1 the headless player ends with one line of frame-time figures; without it,
// the other tests show, it prints none.
TEST_F(ProgramEntryTest, WithOrvStatsItPrintsTheFrameTimesAtTheEnd)
{
    std::filesystem::copy_file(std::filesystem::path(ORV_BIN_DIR) / "std.fx", m_Dir / "std.fx");
    m_Dir.WriteFile("plinde.dll", Script({{"width", "64"}, {"height", "48"}, {"maxtime", "0.3"}},
                                         R"(<layer start="0" end="10">
                                              <effect name="std.fx.clearscreen" start="0" end="10"/>
                                            </layer>)"));
    const ProgramResult result = RunPlayer({{"ORV_STATS", "1"}});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    const std::regex line(
        R"(player: ([0-9]+) frames in [0-9]+\.[0-9]{2} s, [0-9]+\.[0-9] frames/s; frame times )"
        R"(50% [0-9]+\.[0-9] ms, 99% [0-9]+\.[0-9] ms, slowest [0-9]+\.[0-9] ms\n$)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(result.errors, match, line)) << result.errors;
    EXPECT_GT(std::stoi(match[1].str()), 0);
}

// Without a sound device the music is silent, said once in one line, instead of the sound
// library's own lines. The device named here exists nowhere, so no machine has it.
TEST_F(ProgramEntryTest, WithoutASoundDeviceItSaysOnceThatTheMusicIsSilent)
{
    std::filesystem::copy_file(std::filesystem::path(ORV_BIN_DIR) / "std.fx", m_Dir / "std.fx");
    m_Dir.WriteFile("music.wav", OrvaneTest::SineWav(1.0));
    m_Dir.WriteFile("plinde.dll", Script({{"width", "64"},
                                          {"height", "48"},
                                          {"maxtime", "0.2"},
                                          {"audiofile", "music.wav"},
                                          {"audioadapter", "0"}},
                                         R"(<layer start="0" end="10">
                                              <effect name="std.fx.clearscreen" start="0" end="10"/>
                                            </layer>)"));
    const ProgramResult result =
        RunPlayer({{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "orv_no_such_device"}});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(Occurrences(result.errors, "player: no sound device ("), 1u) << result.errors;
    EXPECT_EQ(Occurrences(result.errors, "): the music is silent\n"), 1u) << result.errors;
    EXPECT_EQ(result.errors.find("ALSA lib"), std::string::npos) << result.errors;
    EXPECT_EQ(Occurrences(result.errors, "\n"), 2u) << "the sound and the headless line: "
                                                     << result.errors;
}

// SIGINT and SIGTERM end a demo without a time limit as a key would: the frame ends, ExitPlayer
// runs, the plug-ins are unloaded and the program exits with 0. In a window too (SDL's offscreen
// video driver: a real window shown nowhere).
struct SignalCase {
    int signal;
    bool window;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << (c.signal == SIGINT ? "SIGINT" : "SIGTERM") << (c.window ? " window" : " headless");
}

class ProgramSignalTest : public ProgramEntryTest,
                          public ::testing::WithParamInterface<SignalCase> {
protected:
    // Starts the program in the background from the root directory, standard error into
    // ErrorsFile. Everything is made before the fork: the child only calls what is safe there.
    pid_t StartPlayer(bool window) const
    {
        const std::string program = (m_Dir / "player").string();
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
        if (window)
            variables.emplace_back("SDL_VIDEODRIVER=offscreen");
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);
        char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        const int errors = open(ErrorsFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors < 0)
            return -1;
        const pid_t child = fork();
        if (child == 0) {
            if (chdir("/") != 0 || dup2(errors, 2) < 0)
                _exit(126);
            execve(program.c_str(), arguments, environment.data());
            _exit(127);
        }
        close(errors);
        return child;
    }

    // The exit code, or -1 when the program did not exit by itself within the time.
    static int WaitFor(pid_t child, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool WaitForLog(const std::string& text, std::chrono::seconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (!Containing(Log(), text).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_P(ProgramSignalTest, EndsTheDemoAsAKeyWould)
{
    const SignalCase& c = GetParam();
    Install("player_instrumented", "demo.fx");
    m_Dir.WriteFile("plinde.dll", Script({{"width", "64"}, {"height", "48"}, {"maindll", "demo.fx"}},
                                         R"(<layer start="0" end="1000">
                                              <effect name="test.effect" start="0" end="1000"/>
                                            </layer>)"));
    const pid_t child = StartPlayer(c.window);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForLog("Render test.effect", std::chrono::seconds(60))) << Errors();
    ASSERT_EQ(kill(child, c.signal), 0);
    EXPECT_EQ(WaitFor(child, std::chrono::seconds(60)), 0) << Errors();

    const Lines log = Log();
    EXPECT_EQ(Containing(log, "ExitPlayer").size(), 1u);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "demo.fx unload");
    if (!c.window) {
        EXPECT_NE(Errors().find("player: no display: playing headless until SIGINT or SIGTERM "
                                "(the script sets no maxtime)"),
                  std::string::npos)
            << Errors();
    } else {
        EXPECT_EQ(Errors().find("headless"), std::string::npos) << Errors();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, false}, SignalCase{SIGINT, false},
                                           SignalCase{SIGTERM, true}, SignalCase{SIGINT, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.signal == SIGINT ? "Int" : "Term") +
                                    (info.param.window ? "Window" : "Headless");
                         });

} // namespace
} // namespace PlayerTest
