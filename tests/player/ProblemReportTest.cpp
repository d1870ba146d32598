// What the player tells a demo maker on standard error: one line per problem of a small broken
// demo made by code, naming the file, member, effect or id and the script line. The standard
// plug-in of bin/ makes the effects and resources; the sound library runs offline.
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/OfflineSoundLibrary.h"
#include "tests/support/WavFile.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace PlayerTest {
namespace {

using ::testing::HasSubstr;

// The line of the script on which a piece of text stands (1 for the first).
int LineOf(const std::string& script, const std::string& text)
{
    // The first occurrence decides, so a marker must not appear earlier in the script than on the
    // line that is meant.
    const std::size_t at = script.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return 1 + static_cast<int>(std::count(script.begin(), script.begin() + long(at), '\n'));
}

Lines SplitLines(const std::string& text)
{
    // Empty lines within the text are kept, but a final line break adds none: "a\n\nb\n" gives
    // "a", "" and "b". A last line without a break is kept too.
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

class ProblemReportTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        // Copied before any player starts, since plug-ins are searched for in the current
        // directory, which the fixture's constructor has already switched to this one.
        std::filesystem::copy_file(std::filesystem::path(ORV_BIN_DIR) / "std.fx", m_Dir / "std.fx");
        const OrvaneTest::SOfflineSoundLibrary& library = OrvaneTest::OfflineSoundLibrary();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // the offline output.
        ASSERT_NE(library.setOfflineOutput, nullptr);
        library.setOfflineOutput(1);
        // Symbolic links are resolved because the current directory is reported without them; the
        // messages end the folder with a slash.
        m_Folder = std::filesystem::canonical(m_Dir.Path()).string() + "/";
    }

    // What Init wrote to standard error, line by line; the player is released before the
    // capture ends.
    Lines InitReport(const std::string& script, bool expected = true)
    {
        ::testing::internal::CaptureStderr();
        // Releasing the player inside the capture means that problems told during teardown count
        // as well.
        Start(script, expected).reset();
        return SplitLines(::testing::internal::GetCapturedStderr());
    }

public:
    // Packs the folder "assets" of the test directory into "data.rar" with bin/orvpack.
    void Pack(const std::vector<std::string>& options) const
    {
        // Public because the free functions that prepare a case's files call it. The single quotes
        // let the shell pass a path with blanks as one argument, so neither options nor paths may
        // contain a single quote.
        std::string command = "'" + (std::filesystem::path(ORV_BIN_DIR) / "orvpack").string() + "'";
        for (const std::string& option : options)
            command += " '" + option + "'";
        // Only the tool's normal output is dropped; its errors remain visible in the test's
        // output.
        command += " '" + (m_Dir / "data.rar").string() + "' '" + (m_Dir / "assets").string() +
                   "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

protected:
    std::string m_Folder;  // the test directory, as the player names it
};

const Settings SMALL = {{"width", "64"}, {"height", "48"}};

Settings With(Settings settings, const Settings& more)
{
    // The first argument is a copy, so SMALL stays as it is. The additions go behind it, and a key
    // that is already there would be written twice.
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

// One case: the files of the demo, its script and the lines expected, each with the text that
// marks the script line it names ("" for none).
struct ProblemCase {
    const char* name;
    // Prepares the directory before Init. It is given the fixture too, because packing an archive
    // goes through Pack.
    std::function<void(ProblemReportTest&, const OrvaneTest::TempDir&)> files;
    Settings settings;
    std::string demo;
    // The order counts, since the lines are compared by index. An empty list means that the demo
    // must run without a word.
    std::vector<std::pair<std::string, std::string>> lines;  // {marker, text after the prefix}
};

void PrintTo(const ProblemCase& c, std::ostream* out)
{
    *out << c.name;
}

// Like SMALL, this must be defined above PROBLEM_CASES: the table joins these strings while it is
// being initialised, and objects in one source file are initialised in order of definition.
const std::string IMAGE_RESOURCE =
    R"(<resource method="loadImage" id="1"><property filename="data/logo.tga"/></resource>)";
// Uses the resource that the failing cases cannot make. Those cases expect a single line about it,
// so an id whose resource failed must not be reported a second time as unknown.
const std::string IMAGE_LAYER = R"(<layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10"><property imageresource="1"/></effect>
    </layer>)";

void NoFiles(ProblemReportTest&, const OrvaneTest::TempDir&) {}

// A stored archive whose member's bytes no longer match its CRC.
void DamagedArchive(ProblemReportTest&, const OrvaneTest::TempDir& dir)
{
    // The member is stored with a backslash while the script asks for it with a slash; the lookup
    // has to treat the two as the same.
    std::string archive = StoredRar("data\\logo.tga", std::string(200, 'x'));
    // With 7 bytes behind the data, this index is byte 100 of the 200. The flip turns 'x' (0x78)
    // into 'h' (0x68), and a CRC detects any single changed bit.
    archive[archive.size() - 7 - 100] ^= 0x10;  // a byte inside the member's data
    dir.WriteFile("data.rar", archive);
}

void EncryptedArchive(ProblemReportTest& test, const OrvaneTest::TempDir& dir)
{
    // Serves two cases, one whose script gives a different password and one whose script gives
    // none. Both fail before the content matters, so it need not be a picture.
    std::filesystem::create_directories(dir / "assets" / "data");
    dir.WriteFile("assets/data/logo.tga", std::string(3000, 'x') + "not a picture at all");
    test.Pack({"-p", "secret"});
}

const ProblemCase PROBLEM_CASES[] = {
    {"MissingImage", NoFiles, SMALL, IMAGE_RESOURCE + IMAGE_LAYER,
     {{"<resource", "resource 1 (loadImage) was not made: no file \"data/logo.tga\" in DIR"}}},
    {"ImageThatDoesNotLoad",
     [](ProblemReportTest&, const OrvaneTest::TempDir& dir) {
         // The file exists but is no picture, which must be worded differently from a missing
         // file: "was not made from" and the name.
         std::filesystem::create_directories(dir / "data");
         dir.WriteFile("data/logo.tga", "no picture");
     },
     SMALL, IMAGE_RESOURCE + IMAGE_LAYER,
     {{"<resource", "resource 1 (loadImage) was not made from \"data/logo.tga\""}}},
    {"UnknownEffect", NoFiles, SMALL,
     R"(<layer start="0" end="10">
      <effect name="std.fx.clearscreen" start="0" end="10"/>
      <effect name="std.fx.imag" start="0" end="10"/>
    </layer>)",
     {{"std.fx.imag\"", "no effect \"std.fx.imag\" in any plug-in"}}},
    {"UnknownResourceMethod", NoFiles, SMALL,
     R"(<resource method="loadImag" id="4"><property filename="data/logo.tga"/></resource>)",
     {{"loadImag\"", "no resource method \"loadImag\" in any plug-in: resource 4 is not made"}}},
    {"UnknownProperty", NoFiles, SMALL,
     R"(<layer start="0" end="10">
      <effect name="std.fx.clearscreen" start="0" end="10">
        <property clearop="1"/>
        <property colour="1,0,0,1"/>
      </effect>
    </layer>)",
     {{"colour", "std.fx.clearscreen has no property \"colour\""}}},
    {"IdNobodyCreates", NoFiles, SMALL,
     R"(<resource method="getDefaultScreen" id="0"/>
    <layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10"><property imageresource="7"/></effect>
      <effect name="std.fx.swapresource" start="0" end="10"><property swap="0,9"/></effect>
    </layer>)",
     {{"imageresource=\"7\"", "std.fx.image: imageresource 7: no resource has id 7"},
      {"swap=", "std.fx.swapresource: swap 9: no resource has id 9"}}},
    // Resources are found when the effects play, so one that comes later in the script counts.
    {"IdsMadeLaterAndDefaultsAreFine", NoFiles, SMALL,
     R"(<layer start="0" end="10">
      <effect name="std.fx.setscreen" start="0" end="10"/>
      <effect name="std.fx.renderscreen" start="0" end="10"><property screenresource="3"/></effect>
      <effect name="std.fx.image" start="0" end="10"/>
    </layer>
    <resource method="getDefaultScreen" id="0"/>
    <resource method="createScreen" id="3"/>)",
     {}},
    {"MemberFailsItsCrc", DamagedArchive, With(SMALL, {{"archive", "data.rar"}}),
     IMAGE_RESOURCE + IMAGE_LAYER,
     {{"<resource", "resource 1 (loadImage) was not made: member \"data/logo.tga\" of the archive "
                    "\"data.rar\" fails its CRC check: the archive is damaged"}}},
    {"WrongArchivePassword", EncryptedArchive,
     With(SMALL, {{"archive", "data.rar"}, {"archivepwd", "guessed"}}), IMAGE_RESOURCE + IMAGE_LAYER,
     {{"<resource", "resource 1 (loadImage) was not made: member \"data/logo.tga\" of the archive "
                    "\"data.rar\" does not decrypt with the script's archivepwd: a wrong password "
                    "(or a damaged archive)"}}},
    {"NoArchivePassword", EncryptedArchive, With(SMALL, {{"archive", "data.rar"}}),
     IMAGE_RESOURCE + IMAGE_LAYER,
     {{"", "the archive \"data.rar\" has encrypted members and the script sets no archivepwd: "
           "they will not open"},
      {"<resource", "resource 1 (loadImage) was not made: member \"data/logo.tga\" of the archive "
                    "\"data.rar\" is encrypted and the script sets no archivepwd"}}},
    {"MemberNotInTheArchive", DamagedArchive, With(SMALL, {{"archive", "data.rar"}}),
     R"(<resource method="loadImage" id="1"><property filename="data/other.tga"/></resource>)",
     {{"<resource", "resource 1 (loadImage) was not made: no member \"data/other.tga\" in the "
                    "archive \"data.rar\""}}},
    {"MissingMusic", NoFiles, With(SMALL, {{"audiofile", "music.wav"}, {"audioadapter", "0"}}), "",
     {{"", "the music did not load: no file \"music.wav\" in DIR"}}},
    {"MusicThatDoesNotLoad",
     [](ProblemReportTest&, const OrvaneTest::TempDir& dir) { dir.WriteFile("music.wav", "RIFF"); },
     With(SMALL, {{"audiofile", "music.wav"}, {"audioadapter", "0"}}), "",
     {{"*", "fmod: the stream from memory is no WAV file to play: shorter than a RIFF header"},
      {"", "the music \"music.wav\" did not load: the sound library does not read it"}}},
    {"MusicThatLoads",
     [](ProblemReportTest&, const OrvaneTest::TempDir& dir) {
         // The counterpart of the two failing music cases: with the same settings and a readable
         // file nothing may be written.
         dir.WriteFile("music.wav", OrvaneTest::SineWav(0.5));
     },
     With(SMALL, {{"audiofile", "music.wav"}, {"audioadapter", "0"}}), "", {}},
};

class ProblemLines : public ProblemReportTest, public ::testing::WithParamInterface<ProblemCase> {
};

TEST_P(ProblemLines, OneLinePerProblemWithItsScriptLine)
{
    const ProblemCase& c = GetParam();
    // The files must be in place before Init runs, because that is when the archive, the images
    // and the music are opened.
    c.files(*this, m_Dir);
    const std::string script = Script(c.settings, c.demo);
    const Lines lines = InitReport(script);
    // Fatal, because the loop indexes both lists. The exact count also catches a problem that is
    // reported twice or one that nobody expected.
    ASSERT_EQ(lines.size(), c.lines.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text = c.lines[i].second;
        // The directory differs from run to run, so the table writes DIR for it; the first
        // occurrence is replaced here.
        const std::size_t dir = text.find("DIR");
        if (dir != std::string::npos)
            text.replace(dir, 3, m_Folder);
        // Selects one of three beginnings. An empty marker stands for a problem that belongs to no
        // script line.
        const std::string& marker = c.lines[i].first;
        // "*" marks a line of the sound library's own, which names the reason.
        const std::string prefix =
            marker == "*"  ? ""
            : marker.empty() ? "player: "
                             : "player: plinde.dll line " + std::to_string(LineOf(script, marker)) + ": ";
        EXPECT_EQ(lines[i], prefix + text);
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, ProblemLines, ::testing::ValuesIn(PROBLEM_CASES),
                         [](const ::testing::TestParamInfo<ProblemCase>& info) {
                             // Used as a suffix of the test name, so the case names must be unique
                             // and free of blanks.
                             return std::string(info.param.name);
                         });

// Init fails; the message box of the program follows, and the line says why.
struct FailureCase {
    const char* name;
    std::function<void(const OrvaneTest::TempDir&)> files;
    std::string script;
    // The complete line with its prefix, unlike in ProblemCase, where the test puts the prefix in
    // front.
    std::string line;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

const FailureCase FAILURE_CASES[] = {
    {"EmptyScript", [](const OrvaneTest::TempDir&) {}, "", "player: plinde.dll: the script is empty"},
    {"RootInOtherCase", [](const OrvaneTest::TempDir&) {}, "\n<orvanescript><demo/></orvanescript>",
     "player: plinde.dll line 2: the root element is \"orvanescript\", not \"OrvaneScript\""},
    {"MissingArchive", [](const OrvaneTest::TempDir&) {}, Script({{"archive", "missing.rar"}}),
     "player: no archive \"missing.rar\" (the script's archive)"},
    {"NotAnArchive",
     [](const OrvaneTest::TempDir& dir) { dir.WriteFile("data.rar", std::string(100, 'r')); },
     Script({{"archive", "data.rar"}, {"archiveoffset", "10"}}),
     "player: the archive \"data.rar\" lists no file at offset 10: not a RAR archive there, or "
     "damaged from its start"},
};

class FailureLines : public ProblemReportTest, public ::testing::WithParamInterface<FailureCase> {
};

TEST_P(FailureLines, SayWhyInitFailed)
{
    const FailureCase& c = GetParam();
    c.files(m_Dir);
    ::testing::internal::CaptureStderr();
    {
        // The inner block releases the player before the captured text is fetched.
        PlayerPtr player(new CPlayer());
        // Init is called directly because Start expects success unless told otherwise and passes a
        // non-null pointer even for an empty script; here the empty script arrives as null with
        // size 0.
        EXPECT_FALSE(player->Init(c.script.empty() ? nullptr : c.script.data(),
                                  static_cast<DWORD>(c.script.size())));
    }
    const Lines lines = SplitLines(::testing::internal::GetCapturedStderr());
    // Only the presence of the line is required, so other lines on standard error do not fail the
    // test.
    EXPECT_THAT(lines, ::testing::Contains(c.line)) << ::testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FailureLines, ::testing::ValuesIn(FAILURE_CASES),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

// The README's example script, as it stands there, plays from a copy of bin/ without a problem,
// and its layer lasts as long as its time limit.
TEST_F(ProblemReportTest, TheReadmeExampleHasNoProblem)
{
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    // Takes the first block fenced as xml, so an earlier one added to the README would become the
    // script under test.
    const std::size_t start = text.find("```xml\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = text.find("```", start + 7);
    // The opening fence with its line break is 7 characters long. With start at 100 and end at 500
    // the script is the 393 characters from 107 on.
    const std::string script = text.substr(start + 7, end - start - 7);
    std::filesystem::create_directories(m_Dir / "data");
    // Keeps the relative path the file has in bin/, because the player resolves file names from
    // the current directory.
    std::filesystem::copy_file(std::filesystem::path(ORV_BIN_DIR) / "data" / "logo.tga",
                               m_Dir / "data" / "logo.tga");

    ::testing::internal::CaptureStderr();
    // Kept alive past the capture, since the checks below ask the player for its resources and
    // times.
    PlayerPtr player = Start(script);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(player->GetResourceCount(), 1);
    // Rules out that the comparison below passes merely because both times are zero.
    EXPECT_GT(player->GetMaxTime(), 0.0f);
    EXPECT_FLOAT_EQ(player->GetTimelineEnd(), player->GetMaxTime());
}

} // namespace
} // namespace PlayerTest
