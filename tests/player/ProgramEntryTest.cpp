// The player program with no display: it plays the script beside it, wherever it is started
// from, exits with 0 after a played demo, and reports the two errors on standard error with exit
// code 1.
#include "tests/player/PlayerTestSupport.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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

    // Runs the copied program from the root directory.
    ProgramResult RunPlayer() const
    {
        const std::filesystem::path errors = m_Dir / "stderr.txt";
        const std::string command =
            "cd / && '" + (m_Dir / "player").string() + "' 2>'" + errors.string() + "'";
        const int status = std::system(command.c_str());
        ProgramResult result;
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        result.errors = text.str();
        return result;
    }
};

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

    // The plug-in came from the program's directory, played, and was torn down.
    const Lines log = Log();
    EXPECT_FALSE(Containing(log, "Render test.effect").empty());
    EXPECT_EQ(Containing(log, "ExitPlayer").size(), 1u);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "demo.fx unload");
}

} // namespace
} // namespace PlayerTest
