// A script with an XML syntax error is used as far as TinyXML built it, and the error is written
// to standard error with its row and column.

#include "tests/player_script/ScriptTestSupport.h"

#include <gmock/gmock.h>

namespace ScriptTest {
namespace {

using ::testing::HasSubstr;

struct ErrorCase {
    const char* name;
    std::string script;
    std::vector<float> layerStarts;    // the layers built, by start time
    std::vector<int> effectsPerLayer;  // their effect counts
    std::string error;                 // what standard error shows
    std::string timelineReport = "";   // what the timeline loader says of what it built
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class SyntaxErrorTest : public ScriptFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SyntaxErrorTest, TimelineUsesWhatWasBuilt)
{
    const ErrorCase& c = GetParam();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadTimeline(c.script)) << c.name;
    // The configuration reader, which runs first on the same text, is the one that reports the
    // syntax error; the timeline reports only what it could not build.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.timelineReport) << c.name;

    ASSERT_EQ(m_Player->GetLayerCount(), static_cast<int>(c.layerStarts.size())) << c.name;
    for (int i = 0; i < m_Player->GetLayerCount(); ++i) {
        EXPECT_FLOAT_EQ(Layer(i)->GetStartTime(), c.layerStarts[i]) << c.name << " layer " << i;
        EXPECT_EQ(Layer(i)->GetEffectCount(), c.effectsPerLayer[i]) << c.name << " layer " << i;
    }
}

TEST_P(SyntaxErrorTest, ConfigurationReaderReportsTheErrorOnce)
{
    const ErrorCase& c = GetParam();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadConfig(c.script)) << c.name;
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(written, HasSubstr(c.error)) << c.name;
    EXPECT_EQ(written.find('\n'), written.size() - 1) << "one line: " << written;
}

const ErrorCase ERROR_CASES[] = {
    {"unclosed layer",
     "<OrvaneScript>\n"
     "  <demo>\n"
     "    <layer start=\"1\" end=\"2\"><effect name=\"test.fx.shape\"/></layer>\n"
     "    <layer start=\"3\" end=\"4\"><effect name=\"test.fx.other\"/>\n"
     "  </demo>\n"
     "  <demo><layer start=\"5\" end=\"6\"/></demo>\n"
     "</OrvaneScript>\n",
     {1, 3},
     {1, 1},
     "player: plinde.dll line 5, column 3: Error reading end tag."},
    {"attribute given twice",
     "<OrvaneScript><demo>\n"
     "<layer start=\"1\" end=\"2\"/>\n"
     "<layer start=\"3\" start=\"4\" end=\"9\"><effect name=\"test.fx.shape\"/></layer>\n"
     "<layer start=\"5\"/>\n"
     "</demo></OrvaneScript>",
     {1, 3},
     {0, 0},
     "player: plinde.dll line 3, column 18: Error parsing Element."},
    {"text ends inside an element",
     "<OrvaneScript><demo><layer start=\"1\" end=\"2\"><effect name=\"test.fx.shape\"/></layer>"
     "<layer start=\"3\" end=\"4\"><effect name=\"test.fx.shape\"/><effect name=\"test.fx.other\"",
     {1, 3},
     {1, 1},  // the cut element keeps no attribute, so it names no effect
     "player: plinde.dll line 1, column 147: Error parsing Element.",
     "player: plinde.dll line 1: an effect without a \"name\"\n"},
    {"zero byte inside the text",
     std::string("<OrvaneScript><demo><layer start=\"1\" end=\"2\"/><layer start=\"3\"/>") +
         std::string(1, '\0') + "<layer start=\"5\"/></demo></OrvaneScript>",
     {1, 3},
     {0, 0},
     "player: plinde.dll: Error reading Element value. (position unknown)"},
    // TinyXML steps over a whole UTF-8 sequence without looking for the end of the text.
    {"UTF-8 text ends inside a character",
     "<?xml version=\"1.0\"?><OrvaneScript><demo><layer start=\"1\"/><layer start=\"2\">\xF0",
     {1, 2},
     {0, 0},
     "player: plinde.dll: Error reading Element value. (position unknown)"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, SyntaxErrorTest, ::testing::ValuesIn(ERROR_CASES),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(ScriptFixture, ConfigurationBeforeAnErrorIsUsed)
{
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(ReadConfig("<OrvaneScript>\n"
                           "  <setupdesc>\n"
                           "    <property width=\"800\"/>\n"
                           "    <property height=\"600\">\n"
                           "  </setupdesc>\n"
                           "  <setupdesc><property title=\"after\"/></setupdesc>\n"
                           "</OrvaneScript>\n"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("player: plinde.dll line 5, column 3: Error reading end tag."));
    EXPECT_EQ(m_Player->GetConfig().width, 800);
    EXPECT_EQ(m_Player->GetConfig().height, 600);
    EXPECT_EQ(m_Player->GetConfig().title, nullptr);
}

TEST_F(ScriptFixture, ScriptWithoutRootReportsWhyAndFails)
{
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadConfig("plain text"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("Error document empty."));
}

} // namespace
} // namespace ScriptTest

namespace ScriptTest {
namespace {

// Nesting deep enough to run a recursive parser out of stack is cut at a fixed depth: what comes
// before is used, and the player survives.
TEST_F(ScriptFixture, VeryDeepNestingIsCutAndTheSettingsBeforeItAreUsed)
{
    std::string script = "<OrvaneScript><setupdesc><property width=\"800\"/></setupdesc>";
    for (int level = 0; level < 200000; ++level)
        script += "<a>";
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(ReadConfig(script));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_Player->GetConfig().width, 800);
}

} // namespace
} // namespace ScriptTest
