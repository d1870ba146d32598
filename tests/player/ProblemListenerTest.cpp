// A tool that installs a problem listener (orvcheck) gets the player's problems with their
// severity, script line and column, and nothing reaches standard error; without one the lines
// are written as before.
#include "player/ProblemReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PlayerTest {
namespace {

using namespace OrvaneEngine;

struct Heard {
    ProblemSeverity severity;
    int row;
    int column;
    std::string text;
};

class RecordingListener : public CProblemListener {
public:
    void OnProblem(ProblemSeverity severity, int row, int column, const char* text) override
    {
        heard.push_back({severity, row, column, text});
    }
    std::vector<Heard> heard;
};

// Each way of telling a problem, once to a listener and once to standard error.
void TellEveryKind()
{
    CProblemReport::Say("no archive \"%s\"", "a.rar");
    CProblemReport::Warn("encrypted members: %d", 3);
    CProblemReport::AtLine(14, "no effect \"%s\"", "x");
    CProblemReport::AtLine(0, "the script is empty");
    CProblemReport::AtColumn(7, 12, "%s", "Error reading end tag.");
}

TEST(ProblemListener, TakesTheProblemsInPlaceOfStandardError)
{
    RecordingListener listener;
    CProblemReport::SetListener(&listener);
    ::testing::internal::CaptureStderr();
    TellEveryKind();
    const std::string written = ::testing::internal::GetCapturedStderr();
    CProblemReport::SetListener(nullptr);

    EXPECT_EQ(written, "");
    ASSERT_EQ(listener.heard.size(), 5u);
    const Heard expected[] = {
        {ProblemSeverity::Error, 0, 0, "no archive \"a.rar\""},
        {ProblemSeverity::Warning, 0, 0, "encrypted members: 3"},
        {ProblemSeverity::Error, 14, 0, "no effect \"x\""},
        {ProblemSeverity::Error, 0, 0, "the script is empty"},
        {ProblemSeverity::Error, 7, 12, "Error reading end tag."},
    };
    for (std::size_t i = 0; i < listener.heard.size(); ++i) {
        EXPECT_EQ(listener.heard[i].severity, expected[i].severity) << i;
        EXPECT_EQ(listener.heard[i].row, expected[i].row) << i;
        EXPECT_EQ(listener.heard[i].column, expected[i].column) << i;
        EXPECT_EQ(listener.heard[i].text, expected[i].text) << i;
    }
}

TEST(ProblemListener, WithoutOneTheLinesGoToStandardError)
{
    ASSERT_EQ(CProblemReport::GetListener(), nullptr);
    ::testing::internal::CaptureStderr();
    TellEveryKind();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "player: no archive \"a.rar\"\n"
              "player: encrypted members: 3\n"
              "player: plinde.dll line 14: no effect \"x\"\n"
              "player: plinde.dll: the script is empty\n"
              "player: plinde.dll line 7, column 12: Error reading end tag.\n");
}

} // namespace
} // namespace PlayerTest
