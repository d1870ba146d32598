// What orvcheck tells besides the problems, and how: the sample demo checks clean, the exit
// status says whether the demo has errors or could not be read, the --json report lists the
// files with their sizes and origin and the timeline with its times, and the text report gives
// one problem a line, ordered by line, with a summary last.
#include "tests/orvcheck/CheckTestSupport.h"
#include "tests/support/StoredRar.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace OrvcheckTest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const JsonValue* FileNamed(const JsonValue& report, const std::string& name)
{
    for (const JsonValue& file : report["files"].Items()) {
        if (file["name"].String() == name)
            return &file;
    }
    return nullptr;
}

std::size_t Occurrences(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// bin/ is the sample demo's directory: its script, plug-in, pictures and soundtrack.
TEST(SampleDemo, ChecksCleanAndListsWhatItUses)
{
    const CheckRun run = RunOrvcheck({ORV_BIN_DIR});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, testing::EndsWith("orvcheck: no problems\n")) << run.out;

    const CheckRun json = RunOrvcheck({"--json", ORV_BIN_DIR});
    JsonValue report;
    std::string error;
    ASSERT_TRUE(JsonValue::Parse(json.out, report, error)) << error;
    EXPECT_EQ(report["errors"].Number(), 0);
    EXPECT_EQ(report["warnings"].Number(), 0);
    EXPECT_EQ(report["exitCode"].Number(), 0);

    // Every file the demo uses is listed, with its size on disk, and loads; those that are not
    // the script, a plug-in or a file of a scene (its objects and their images, in its folder)
    // are named by the script.
    const std::string script = ReadFile(fs::path(ORV_BIN_DIR) / "plinde.dll");
    for (const JsonValue& file : report["files"].Items()) {
        const std::string name = file["name"].String();
        EXPECT_TRUE(file["loads"].Boolean()) << name;
        EXPECT_FALSE(file["fromArchive"].Boolean()) << name;
        EXPECT_EQ(file["size"].Number(), double(fs::file_size(fs::path(ORV_BIN_DIR) / name)))
            << name;
        const std::string kind = file["kind"].String();
        const bool ofScene = name.rfind("data/scene/", 0) == 0;
        if (kind != "script" && kind != "plug-in" && !ofScene) {
            EXPECT_NE(script.find("\"" + name + "\""), std::string::npos) << name;
        }
    }
    const JsonValue* music = FileNamed(report, "data/soundtrack.wav");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->operator[]("kind").String(), "music");
    ASSERT_NE(FileNamed(report, "std.fx"), nullptr);
    // The images the scene's objects show.
    for (const char* image : {"data/scene/stone.tga", "data/scene/metal.jpg",
                              "data/scene/chrome.jpg", "data/scene/scales.tga"}) {
        const JsonValue* file = FileNamed(report, image);
        ASSERT_NE(file, nullptr) << image;
        EXPECT_EQ((*file)["kind"].String(), "image");
    }

    // The timeline: one entry per layer and effect of the script, each effect known.
    const JsonValue& layers = report["timeline"]["layers"];
    EXPECT_EQ(layers.Size(), Occurrences(script, "<layer "));
    std::size_t effects = 0;
    for (const JsonValue& layer : layers.Items()) {
        for (const JsonValue& effect : layer["effects"].Items()) {
            ++effects;
            EXPECT_TRUE(effect["known"].Boolean()) << effect["name"].String();
            EXPECT_TRUE(effect["plays"].Boolean()) << effect["name"].String();
        }
    }
    EXPECT_EQ(effects, Occurrences(script, "<effect "));
    EXPECT_EQ(report["resources"].Size(), Occurrences(script, "<resource "));
    EXPECT_FLOAT_EQ(report["timeline"]["end"].Number(), report["timeline"]["maxTime"].Number());
}

// The status: 0 without errors, 1 with errors, 2 when there is no demo to read.
struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;  // DIR stands for the test's directory
    const char* script;                  // null: no script file
    int exitCode;
    const char* output;                  // in standard output, or standard error for 2
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

const char* const CLEAN = R"(<OrvaneScript><demo>
  <layer start="0" end="1"><effect name="std.fx.clearscreen" start="0" end="1"/></layer>
</demo></OrvaneScript>)";

const ExitCase EXIT_CASES[] = {
    {"Clean", {"DIR"}, CLEAN, 0, "orvcheck: no problems"},
    {"WarningsOnly", {"DIR"},
     R"(<OrvaneScript><demo><layer start="0" end="1" stop="2"/></demo></OrvaneScript>)", 0,
     "orvcheck: 0 errors, 1 warning"},
    {"Errors", {"DIR"},
     R"(<OrvaneScript><demo>
  <layer start="0" end="1"><effect name="x"/></layer>
</demo></OrvaneScript>)",
     1, "orvcheck: 1 error, 0 warnings"},
    {"NoScript", {"DIR"}, nullptr, 2, "no script \"plinde.dll\" in "},
    {"EmptyScript", {"DIR"}, "", 2, "plinde.dll: error: the script is empty"},
    {"RootInOtherCase", {"DIR"}, "<orvanescript/>", 2,
     "plinde.dll line 1: error: the root element is \"orvanescript\", not \"OrvaneScript\""},
    {"NoDirectory", {"DIR/missing"}, CLEAN, 2, "no demo directory "},
    {"NoArguments", {}, CLEAN, 2, "which demo directory?"},
    {"UnknownOption", {"--list", "DIR"}, CLEAN, 2, "unknown option --list"},
    {"TwoDirectories", {"DIR", "DIR"}, CLEAN, 2, "one demo directory only"},
    {"Help", {"--help"}, CLEAN, 0, "Usage: orvcheck [--json] DIR"},
};

class ExitStatus : public DemoDirTest, public ::testing::WithParamInterface<ExitCase> {
};

TEST_P(ExitStatus, SaysHowTheCheckWent)
{
    const ExitCase& c = GetParam();
    InstallStandardPlugin();
    if (c.script)
        m_Dir.WriteFile("plinde.dll", c.script);
    std::vector<std::string> arguments;
    for (std::string argument : c.arguments) {
        if (argument.rfind("DIR", 0) == 0)
            argument.replace(0, 3, m_Dir.Path().string());
        arguments.push_back(argument);
    }
    const CheckRun run = RunOrvcheck(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_THAT(run.out + run.err, HasSubstr(c.output));

    // A demo that cannot be read is told in the JSON report as well.
    if (c.exitCode == 2 && c.arguments.size() == 1 && c.arguments[0] == "DIR") {
        int exitCode = -1;
        const JsonValue report = CheckJson(&exitCode);
        EXPECT_EQ(exitCode, 2);
        EXPECT_FALSE(report["readable"].Boolean());
        EXPECT_EQ(report["exitCode"].Number(), 2);
        EXPECT_GE(report["errors"].Number(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, ExitStatus, ::testing::ValuesIn(EXIT_CASES),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             return std::string(info.param.name);
                         });

// A demo whose data comes from its archive: the files are the archive's members with their
// sizes, the members the script does not use are named, and the timeline gives each effect's
// window and when it plays in demo seconds.
TEST_F(DemoDirTest, JsonReportListsFilesFromTheArchiveAndTheTimeline)
{
    InstallStandardPlugin();
    const std::string logo = RleTga(8, 4);
    m_Dir.WriteFile("data.rar", OrvaneTest::StoredRar({{"data\\logo.tga", logo},
                                                        {"data\\spare.tga", logo}}));
    const std::string script = Script({{"archive", "data.rar"}, {"maxtime", "12"}}, R"(
    <resource method="loadImage" id="3"><property filename="data/logo.tga"/></resource>
    <layer start="2" end="12">
      <effect name="std.fx.image" start="1" end="20"><property imageresource="3"/></effect>
      <effect name="std.fx.clearscreen" start="9" end="12"/>
      <effect name="std.fx.nothing" start="0" end="1"/>
    </layer>)");
    m_Dir.WriteFile("plinde.dll", script);

    int exitCode = -1;
    const JsonValue report = CheckJson(&exitCode);
    EXPECT_EQ(exitCode, 1);  // std.fx.nothing

    const JsonValue* image = FileNamed(report, "data/logo.tga");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((*image)["kind"].String(), "image");
    EXPECT_EQ((*image)["size"].Number(), double(logo.size()));
    EXPECT_TRUE((*image)["fromArchive"].Boolean());
    EXPECT_TRUE((*image)["loads"].Boolean());
    EXPECT_EQ((*image)["detail"].String(), "8 x 4");
    ASSERT_EQ((*image)["lines"].Size(), 1u);
    EXPECT_EQ((*image)["lines"][0].Number(), LineOf(script, "<resource"));
    const JsonValue* archive = FileNamed(report, "data.rar");
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE((*archive)["fromArchive"].Boolean());
    EXPECT_EQ((*archive)["size"].Number(), double(fs::file_size(m_Dir / "data.rar")));

    const JsonValue& members = report["archive"]["members"];
    ASSERT_EQ(members.Size(), 2u);
    EXPECT_EQ(members[0]["name"].String(), "data\\logo.tga");
    EXPECT_TRUE(members[0]["used"].Boolean());
    EXPECT_EQ(members[1]["name"].String(), "data\\spare.tga");
    EXPECT_FALSE(members[1]["used"].Boolean());
    EXPECT_EQ(members[1]["size"].Number(), double(logo.size()));

    ASSERT_EQ(report["resources"].Size(), 1u);
    EXPECT_EQ(report["resources"][0]["id"].Number(), 3);
    EXPECT_EQ(report["resources"][0]["method"].String(), "loadImage");

    const JsonValue& layers = report["timeline"]["layers"];
    ASSERT_EQ(layers.Size(), 1u);
    EXPECT_EQ(layers[0]["line"].Number(), LineOf(script, "<layer"));
    EXPECT_EQ(layers[0]["start"].Number(), 2);
    EXPECT_EQ(layers[0]["end"].Number(), 12);
    const JsonValue& effects = layers[0]["effects"];
    ASSERT_EQ(effects.Size(), 3u);
    // Until the end of its layer, not its own end.
    EXPECT_EQ(effects[0]["playsFrom"].Number(), 3);
    EXPECT_EQ(effects[0]["playsUntil"].Number(), 12);
    EXPECT_EQ(effects[1]["start"].Number(), 9);
    EXPECT_EQ(effects[1]["playsFrom"].Number(), 11);
    EXPECT_EQ(effects[1]["playsUntil"].Number(), 12);
    EXPECT_FALSE(effects[2]["known"].Boolean());
    EXPECT_FALSE(effects[2]["plays"].Boolean());
    EXPECT_EQ(report["timeline"]["maxTime"].Number(), 12);
}

// Two scenes of the archive load one object, whose image the object names by a path of
// another machine and which stands beside the object: the object and the image are listed once
// each, as archive members with their sizes, with the lines of both scenes; the image's path
// as written is not listed.
TEST_F(DemoDirTest, JsonReportListsTheImagesOfSceneObjectsOnce)
{
    InstallTestPlugin();
    const std::string object = TexturedLwo("C:\\Art\\wood.tga");
    const std::string wood = RleTga(8, 4);
    const std::string scene = SceneLoading({"scenes/ball.lwo"});
    m_Dir.WriteFile("data.rar", OrvaneTest::StoredRar({{"scenes\\a.lws", scene},
                                                        {"scenes\\b.lws", scene},
                                                        {"scenes\\ball.lwo", object},
                                                        {"scenes\\wood.tga", wood}}));
    const std::string script = Script({{"archive", "data.rar"}}, R"(
    <resource method="loadScene" id="5"><property filename="scenes/a.lws"/></resource>
    <resource method="loadScene" id="6"><property filename="scenes/b.lws"/></resource>)");
    m_Dir.WriteFile("plinde.dll", script);

    int exitCode = -1;
    const JsonValue report = CheckJson(&exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(report["errors"].Number(), 0);

    const std::vector<int> lines = {LineOf(script, "id=\"5\""), LineOf(script, "id=\"6\"")};
    const struct {
        std::string name;
        std::string kind;
        std::size_t size;
    } listed[] = {{"scenes/ball.lwo", "object", object.size()},
                  {"scenes/wood.tga", "image", wood.size()}};
    for (const auto& expected : listed) {
        std::size_t rows = 0;
        for (const JsonValue& file : report["files"].Items())
            rows += file["name"].String() == expected.name ? 1 : 0;
        EXPECT_EQ(rows, 1u) << expected.name;
        const JsonValue* file = FileNamed(report, expected.name);
        ASSERT_NE(file, nullptr) << expected.name;
        EXPECT_EQ((*file)["kind"].String(), expected.kind);
        EXPECT_EQ((*file)["size"].Number(), double(expected.size));
        EXPECT_TRUE((*file)["fromArchive"].Boolean());
        EXPECT_TRUE((*file)["loads"].Boolean());
        ASSERT_EQ((*file)["lines"].Size(), 2u) << expected.name;
        EXPECT_EQ((*file)["lines"][0].Number(), lines[0]);
        EXPECT_EQ((*file)["lines"][1].Number(), lines[1]);
    }
    EXPECT_EQ((*FileNamed(report, "scenes/wood.tga"))["detail"].String(), "8 x 4");
    EXPECT_EQ(FileNamed(report, "C:\\Art\\wood.tga"), nullptr);
    for (const JsonValue& member : report["archive"]["members"].Items())
        EXPECT_TRUE(member["used"].Boolean()) << member["name"].String();
}

// A sky-box face that is missing and an object image of the same name found beside its
// object: the missing file keeps only the sky box's line, the image found the scene's.
TEST_F(DemoDirTest, JsonReportGivesAnImageFoundBesideItsObjectOnlyItsOwnLines)
{
    InstallTestPlugin();
    m_Dir.WriteFile("scenes/a.lws", SceneLoading({"scenes/ball.lwo"}));
    m_Dir.WriteFile("scenes/ball.lwo", TexturedLwo("art/wood.tga"));
    m_Dir.WriteFile("scenes/wood.tga", RleTga(4, 4));
    const std::string script = Script({}, R"(
    <resource method="CreateSkyBox" id="4"><property front="art/wood.tga"/></resource>
    <resource method="loadScene" id="5"><property filename="scenes/a.lws"/></resource>)");
    m_Dir.WriteFile("plinde.dll", script);

    int exitCode = -1;
    const JsonValue report = CheckJson(&exitCode);
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(report["problems"].Size(), 1u);
    EXPECT_EQ(report["problems"][0]["line"].Number(), LineOf(script, "id=\"4\""));

    const JsonValue* missing = FileNamed(report, "art/wood.tga");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE((*missing)["loads"].Boolean());
    ASSERT_EQ((*missing)["lines"].Size(), 1u);
    EXPECT_EQ((*missing)["lines"][0].Number(), LineOf(script, "id=\"4\""));
    const JsonValue* found = FileNamed(report, "scenes/wood.tga");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE((*found)["loads"].Boolean());
    ASSERT_EQ((*found)["lines"].Size(), 1u);
    EXPECT_EQ((*found)["lines"][0].Number(), LineOf(script, "id=\"5\""));
}

// Text from the script that is not UTF-8 (a Latin-1 é) reaches the JSON report as the
// character it stands for, so the report stays readable by programs.
TEST_F(DemoDirTest, JsonReportStaysUtf8)
{
    InstallStandardPlugin();
    m_Dir.WriteFile("plinde.dll", Script({{"caf\xE9", "1"}}, "<layer start=\"0\" end=\"1\"/>"));
    const JsonValue report = CheckJson();
    const std::vector<ReportedProblem> problems = ProblemsOf(report);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0].message, HasSubstr("\"caf\xC3\xA9\""));
}

// One problem a line, "plinde.dll line N: error: ...", ordered by line whatever order they
// were found in; effects that never play say so in the timeline; files that do not open too.
TEST_F(DemoDirTest, TextReportOrdersProblemsByLine)
{
    InstallStandardPlugin();
    const std::string script = Script({{"bitsperpixel", "24"}}, R"(
    <layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10"><property imageresource="4"/></effect>
      <effect name="std.fx.clearscreen" start="10" end="12"/>
    </layer>
    <resource method="loadImage" id="4"><property filename="data/gone.tga"/></resource>)");
    m_Dir.WriteFile("plinde.dll", script);

    const CheckRun run = Check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    const std::string depth = "plinde.dll line " + std::to_string(LineOf(script, "bitsperpixel")) +
                              ": warning: bitsperpixel 24";
    const std::string never = "plinde.dll line " + std::to_string(LineOf(script, "start=\"10\"")) +
                              ": warning: std.fx.clearscreen never plays";
    const std::string gone =
        "plinde.dll line " + std::to_string(LineOf(script, "<resource")) +
        ": error: resource 4 (loadImage) is not made: no file \"data/gone.tga\"";
    const std::size_t first = run.out.find(depth);
    const std::size_t second = run.out.find(never);
    const std::size_t third = run.out.find(gone);
    ASSERT_NE(first, std::string::npos) << run.out;
    ASSERT_NE(second, std::string::npos) << run.out;
    ASSERT_NE(third, std::string::npos) << run.out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_THAT(run.out, HasSubstr("never            std.fx.clearscreen"));
    EXPECT_THAT(run.out, HasSubstr("data/gone.tga  (line " +
                                   std::to_string(LineOf(script, "<resource")) +
                                   ")  does not open"));
    EXPECT_THAT(run.out, testing::EndsWith("orvcheck: 1 error, 2 warnings\n"));
}

} // namespace
} // namespace OrvcheckTest
