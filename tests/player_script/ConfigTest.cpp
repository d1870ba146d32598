// The setup section of a script read into the player's configuration.

#include "tests/player_script/ScriptTestSupport.h"

#include <cstdio>
#include <map>

namespace ScriptTest {
namespace {

using Fields = std::map<std::string, std::string>;

// A null pointer gives (none) without quotes, while an empty string gives a pair of quotes, so a
// text that was never set stays distinct from one set to nothing. The case title="" depends on
// this.
std::string Text(const char* text)
{
    return text ? std::string("\"") + text + "\"" : "(none)";
}

// %g drops trailing zeros, so the expected values can be written short: 12.5 gives "12.5" and -1
// gives "-1", where std::to_string would give "12.500000".
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Every field of the configuration as text, so that a case states the one field it changes
// and the comparison shows every other one unchanged.
Fields Snapshot(const CPlayerConfig& config)
{
    // The keys here must be the same set as in DEFAULTS. A configuration field needs an entry in
    // both, or every comparison with the defaults fails.
    return {
        {"showSetupDialog", std::to_string(config.showSetupDialog)},
        {"width", std::to_string(config.width)},
        {"height", std::to_string(config.height)},
        {"videoAdapter", std::to_string(config.videoAdapter)},
        {"fullscreen", std::to_string(config.fullscreen)},
        {"vsync", std::to_string(config.vsync)},
        {"bitsPerPixel", std::to_string(config.bitsPerPixel)},
        {"videoAutodetect", std::to_string(config.videoAutodetect)},
        {"audioAdapter", std::to_string(config.audioAdapter)},
        {"audioAutodetect", std::to_string(config.audioAutodetect)},
        {"audioFile", Text(config.audioFile)},
        {"title", Text(config.title)},
        {"archive", Text(config.archive)},
        {"archivePassword", Text(config.archivePassword)},
        {"archiveOffset", std::to_string(config.archiveOffset)},
        {"mainLibrary", Text(config.mainLibrary)},
        {"debugFont", Text(config.debugFont)},
        {"maxTime", Number(config.maxTime)},
    };
}

// Written out by hand instead of taken from a new player, so that a changed default shows up as a
// failure in NewPlayerHasTheDefaults.
const Fields DEFAULTS = {
    {"showSetupDialog", "0"}, {"width", "640"},           {"height", "480"},
    {"videoAdapter", "-1"},   {"fullscreen", "0"},        {"vsync", "0"},
    {"bitsPerPixel", "32"},   {"videoAutodetect", "1"},   {"audioAdapter", "-2"},
    {"audioAutodetect", "1"}, {"audioFile", "(none)"},    {"title", "(none)"},
    {"archive", "(none)"},    {"archivePassword", "(none)"}, {"archiveOffset", "0"},
    {"mainLibrary", "(none)"}, {"debugFont", "(none)"},   {"maxTime", "-1"},
};

// A misspelt field name in the changes adds an extra entry instead of being dropped, so the
// comparison fails rather than passing unnoticed.
Fields DefaultsWith(const Fields& changes)
{
    Fields fields = DEFAULTS;
    for (const auto& [name, value] : changes)
        fields[name] = value;
    return fields;
}

// The properties go in unescaped, so the caller passes finished markup, with entities such as
// &amp; already written.
std::string SetupSection(const std::string& properties)
{
    return "<OrvaneScript><setupdesc>" + properties + "</setupdesc></OrvaneScript>";
}

class ConfigTest : public ScriptFixture {
protected:
    // Takes a new snapshot at each call. The texts are copied into strings, so the result does not
    // depend on the player's pointers afterwards.
    Fields Config() const { return Snapshot(m_Player->GetConfig()); }
};

TEST_F(ConfigTest, NewPlayerHasTheDefaults)
{
    EXPECT_EQ(Config(), DEFAULTS);
}

TEST_F(ConfigTest, ScriptWithoutSetupSectionKeepsTheDefaults)
{
    // The read must succeed as well: a script that has its root but no setup section is not an
    // error.
    ASSERT_TRUE(ReadConfig(Demo(R"(<layer start="0" end="5"/>)")));
    EXPECT_EQ(Config(), DEFAULTS);
}

struct SettingCase {
    // Pasted between "<property " and "/>", so an empty string makes an element without
    // attributes.
    const char* property;  // the attributes of one property element
    // Empty when nothing changes, either because the property is ignored or because it sets the
    // default again, as audioadapter="-2" does.
    Fields expected;       // the fields that differ from the defaults
};

// GoogleTest finds this by argument type and uses it to show the parameter; otherwise it would
// print the raw bytes of the struct.
void PrintTo(const SettingCase& c, std::ostream* out)
{
    *out << "<property " << c.property << "/>";
}

class ConfigSettingTest : public ConfigTest, public ::testing::WithParamInterface<SettingCase> {};

// Comparing the whole map also catches a key that writes into a second field.
TEST_P(ConfigSettingTest, SetsItsFieldOnly)
{
    const SettingCase& c = GetParam();
    ASSERT_TRUE(ReadConfig(SetupSection(std::string("<property ") + c.property + "/>")));
    EXPECT_EQ(Config(), DefaultsWith(c.expected)) << c.property;
}

// For example, maxtime="2.5e1s" is read up to the s, giving 2.5e1 = 25, which Number writes as
// "25".
const SettingCase SETTING_CASES[] = {
    // Every key, in the letter case of the file format's documentation.
    {R"(showsetupdialog="1")", {{"showSetupDialog", "1"}}},
    {R"(width="800")", {{"width", "800"}}},
    {R"(height="600")", {{"height", "600"}}},
    {R"(videoadapter="2")", {{"videoAdapter", "2"}}},
    {R"(fullscreen="1")", {{"fullscreen", "1"}}},
    {R"(vsync="1")", {{"vsync", "1"}}},
    {R"(bitsperpixel="16")", {{"bitsPerPixel", "16"}}},
    {R"(videoautodetect="0")", {{"videoAutodetect", "0"}}},
    {R"(audioadapter="3")", {{"audioAdapter", "3"}}},
    {R"(audioautodetect="0")", {{"audioAutodetect", "0"}}},
    {R"(audiofile="music/tune.mp3")", {{"audioFile", "\"music/tune.mp3\""}}},
    {R"(title="My Demo")", {{"title", "\"My Demo\""}}},
    {R"(archive="data.rar")", {{"archive", "\"data.rar\""}}},
    {R"(archivepwd="secret")", {{"archivePassword", "\"secret\""}}},
    {R"(archiveoffset="4096")", {{"archiveOffset", "4096"}}},
    {R"(maindll="main.fx")", {{"mainLibrary", "\"main.fx\""}}},
    {R"(debugfont="Arial")", {{"debugFont", "\"Arial\""}}},
    {R"(maxtime="12.5")", {{"maxTime", "12.5"}}},
    // Keys ignore letter case.
    {R"(WIDTH="1024")", {{"width", "1024"}}},
    {R"(Width="1024")", {{"width", "1024"}}},
    {R"(MaxTime="3")", {{"maxTime", "3"}}},
    {R"(ArchivePwd="x")", {{"archivePassword", "\"x\""}}},
    // atoi and atof: leading blanks skipped, reading stops at the first unfit character,
    // no number reads as 0.
    {R"(width="1024px")", {{"width", "1024"}}},
    {R"(width="px")", {{"width", "0"}}},
    {R"(width="  77")", {{"width", "77"}}},
    {R"(width="")", {{"width", "0"}}},
    {R"(height="-5")", {{"height", "-5"}}},
    {R"(bitsperpixel="24")", {{"bitsPerPixel", "24"}}},
    {R"(audioadapter="-2")", {}},
    {R"(maxtime="0")", {{"maxTime", "0"}}},
    {R"(maxtime="2.5e1s")", {{"maxTime", "25"}}},
    {R"(maxtime="none")", {{"maxTime", "0"}}},
    // Texts are taken as they are, also when empty; entities are decoded.
    {R"(title="")", {{"title", "\"\""}}},
    {R"(title="  A &amp; B ")", {{"title", "\"  A & B \""}}},
    // Only the first attribute counts.
    {R"(width="800" height="600")", {{"width", "800"}}},
    {R"(colour="red" width="800")", {}},
    {R"(Width="800" width="900")", {{"width", "800"}}},
    // An element without attributes sets nothing.
    {"", {}},
};

// Without a name generator the tests are numbered by their row, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Keys, ConfigSettingTest, ::testing::ValuesIn(SETTING_CASES));

TEST_F(ConfigTest, LaterValuesReplaceEarlierOnesKeyByKey)
{
    ASSERT_TRUE(ReadConfig(R"(<OrvaneScript>
        <setupdesc>
            <property width="800"/>
            <property title="first"/>
            <property height="600"/>
            <property title="second"/>
        </setupdesc>
        <demo/>
        <setupdesc>
            <property WIDTH="1024"/>
            <property Title="third"/>
        </setupdesc>
    </OrvaneScript>)"));
    // The height of 600 survives because the second section does not name it: a further section
    // adds to the earlier values and does not start again from the defaults.
    EXPECT_EQ(Config(),
              DefaultsWith({{"width", "1024"}, {"height", "600"}, {"title", "\"third\""}}));
}

TEST_F(ConfigTest, ElementNamesIgnoreLetterCase)
{
    ASSERT_TRUE(ReadConfig(R"(<OrvaneScript>
        <SETUPDESC><Property width="800"/></SETUPDESC>
        <SetupDesc><PROPERTY height="600"/></SetupDesc>
    </OrvaneScript>)"));
    EXPECT_EQ(Config(), DefaultsWith({{"width", "800"}, {"height", "600"}}));
}

TEST_F(ConfigTest, PropertiesOutsideSetupSectionsAndOtherElementsAreIgnored)
{
    // Each misplaced width has its own number from 1 to 6, so a failure tells which element was
    // wrongly read.
    ASSERT_TRUE(ReadConfig(R"(<OrvaneScript>
        <property width="1"/>
        <demo><property width="2"/></demo>
        <setupdesc>
            <!-- <property width="3"/> -->
            <setting width="4"/>
            <group><property width="5"/></group>
            text
            <property height="600"><property width="6"/></property>
        </setupdesc>
    </OrvaneScript>)"));
    // The height shows that the section itself was read despite the elements around it.
    EXPECT_EQ(Config(), DefaultsWith({{"height", "600"}}));
}

struct RejectCase {
    const char* name;
    const char* script;
};

// The first two hold a valid width of 800, so a root accepted by mistake would also show in the
// configuration.
const RejectCase REJECT_CASES[] = {
    {"root in other letter case",
     R"(<orvanescript><setupdesc><property width="800"/></setupdesc></orvanescript>)"},
    {"other root", R"(<Script><setupdesc><property width="800"/></setupdesc></Script>)"},
    {"root below another element", R"(<x><OrvaneScript/></x>)"},
    {"no element", "just text"},
    {"blanks", "  \n  "},
};

TEST_F(ConfigTest, ScriptWithoutRootFailsAndSetsNothing)
{
    // All cases share one player, so a value set by one of them would still be there in the next.
    for (const RejectCase& c : REJECT_CASES) {
        ::testing::internal::CaptureStderr();
        // EXPECT and not ASSERT: an early return would leave the capture of standard error open,
        // and GoogleTest allows only one at a time.
        EXPECT_FALSE(ReadConfig(c.script)) << c.name;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Config(), DEFAULTS) << c.name;
    }
}

TEST_F(ConfigTest, NoTextOrNoSizeFails)
{
    const char script[] = "<OrvaneScript><setupdesc><property width=\"800\"/>"
                          "</setupdesc></OrvaneScript>";
    // The size is not zero here and the text is valid in the next call, so each call tests one
    // condition alone.
    EXPECT_FALSE(m_Player->ReadConfig(nullptr, 100));
    EXPECT_FALSE(m_Player->ReadConfig(script, 0));
    EXPECT_EQ(Config(), DEFAULTS);
}

TEST_F(ConfigTest, RootOnlyIsAcceptedAndWritesNoError)
{
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadConfig("<OrvaneScript/>"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Config(), DEFAULTS);
}

TEST_F(ConfigTest, OnlyTheGivenSizeIsRead)
{
    const std::string script =
        SetupSection(R"(<property width="800"/><property height="600"/>)");
    // The cut falls right after the first property, leaving setupdesc and the root unclosed; the
    // read must still succeed.
    const std::size_t cut = script.find("<property height");
    ::testing::internal::CaptureStderr();
    // The string goes on past the cut, so a reader that ran to the terminating null instead of the
    // size would also set height to 600.
    ASSERT_TRUE(m_Player->ReadConfig(script.data(), static_cast<DWORD>(cut)));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Config(), DefaultsWith({{"width", "800"}}));
}

} // namespace
} // namespace ScriptTest
