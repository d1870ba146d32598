// Every kind of problem orvcheck tells, each in a small broken demo made by code: the line it
// names, error or warning, and a piece of its sentence. Each demo reports exactly the problems
// listed, so a check that fires where it should not fails too. The standard plug-in of bin/
// makes the effects and resources; the test plug-in adds a scene loader and a method of
// another plug-in.
#include "tests/orvcheck/CheckTestSupport.h"
#include "tests/support/StoredRar.h"
#include "tests/support/WavFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace OrvcheckTest {
namespace {

namespace fs = std::filesystem;
using OrvaneTest::TempDir;

// One problem that the report must hold. Each entry uses up one reported problem, so two entries
// may share a marker, as the two for post="7" do. An entry takes the first problem that fits, so a
// loose fragment placed early could take the one a later entry needs.
struct Expected {
    // Text on the script line the problem names; "" for no line; "@name" for a problem of the
    // file name rather than of the script.
    std::string marker;
    // Compared exactly with the report's word. A single "error" in a case also makes the test
    // expect exit code 1 in place of 0.
    std::string severity;
    // Any part of the message, matched with its case. Fragments that end in "(line " stop before a
    // number, so the case does not depend on the other line that the message points to.
    std::string fragment;
};

// The plug-ins of the demo: the standard one, or the test plug-in alone (its methods carry the
// standard plug-in's names for scenes and sky boxes, so the two are never installed together).
enum class Plugins { Standard, Test };

// One demo and what orvcheck must say about it. The table fills the fields by position, so their
// order here is the order of the columns, and a new field belongs at the end with a default. A
// case that chooses the plug-in must therefore also give the script, as "" when it has none.
struct ProblemCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that GoogleTest allows there: letters, digits and underscores.
    const char* name;
    // Called after the plug-in is installed and before the script is written. It gets the fixture
    // for Pack and the directory for WriteFile. It must hold a function, since calling an empty
    // std::function throws; NoFiles serves demos that need nothing.
    std::function<void(const DemoDirTest&, const TempDir&)> files;
    // Written one to a line in this order, so each setting moves the lines of the demo section
    // down by one. Not used when the case brings its own script.
    Settings settings;
    std::string demo;
    // An empty list is a real check as well: the demo must be reported without problems and
    // orvcheck must exit with 0.
    std::vector<Expected> expected;
    std::string script = "";  // in place of Script(settings, demo) when set
    Plugins plugins = Plugins::Standard;
};

// GoogleTest finds this through the argument's namespace and uses it in its messages. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const ProblemCase& c, std::ostream* out)
{
    *out << c.name;
}

// GoogleTest makes a new fixture object for each case, and with it a new m_Dir, so files of one
// demo cannot hide or cause a problem in another.
class ProblemTable : public DemoDirTest, public ::testing::WithParamInterface<ProblemCase> {
};

const std::string IMAGE_RESOURCE =
    R"(<resource method="loadImage" id="1"><property filename="data/logo.tga"/></resource>)";
// Starts with a line break, so the layer never shares a line with the resource before it. Its
// effect uses id 1, the id that IMAGE_RESOURCE creates.
const std::string IMAGE_LAYER = R"(
    <layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10"><property imageresource="1"/></effect>
    </layer>)";
// The common demo for image problems. When the image fails, only the resource line is expected in
// the report: the effect that uses id 1 must not be reported a second time.
const std::string IMAGE_DEMO = IMAGE_RESOURCE + IMAGE_LAYER;

// A scene without a layer: the cases that use it look only at the making of the resource, so no
// effect is needed to show it.
const std::string SCENE_RESOURCE =
    R"(<resource method="loadScene" id="5"><property filename="scenes/a.lws"/></resource>)";

void NoFiles(const DemoDirTest&, const TempDir&) {}

// The smallest demo image that loads: a header of 18 bytes and one run of 16 pixels, 22 bytes in
// all. Cases about other things use it so that the image adds no problem of its own.
void Logo(const DemoDirTest&, const TempDir& dir)
{
    dir.WriteFile("data/logo.tga", RleTga(4, 4));
}

// Returns a writer for a logo.tga with the given content, good or bad. The bytes are captured by
// value, because the writer is kept in the table and runs long after the argument is gone.
std::function<void(const DemoDirTest&, const TempDir&)> LogoBytes(std::string bytes)
{
    return [bytes](const DemoDirTest&, const TempDir& dir) {
        dir.WriteFile("data/logo.tga", bytes);
    };
}

// Reads a file of the sample demo. JpegNamedTga calls it while the table is being built, before
// any test runs, so a missing file cannot fail there: it gives an empty string, and the case then
// fails by its expected message.
std::string SampleBytes(const std::string& name)
{
    std::ifstream in(fs::path(ORV_BIN_DIR) / "data" / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An archive of stored members whose first one no longer matches its CRC.
std::string DamagedFirstMember(const std::string& first, const std::string& second)
{
    // Both members get the same content, so a case chooses the damaged one purely by the order of
    // the names.
    const std::string content = RleTga(4, 4);
    std::string archive = OrvaneTest::StoredRar({{first, content}, {second, content}});
    // Works because stored members stand uncompressed in the archive. The search finds the first
    // copy, which is the first member's.
    const std::size_t at = archive.find(content);
    // The content ends in the bytes 8F 40 80 C0, so the second from the end is the middle colour
    // byte, and the flip turns 80 into 90. Length and structure stay valid, so the file would
    // still decode as a TGA: only the checksum can show the damage.
    archive[at + content.size() - 2] ^= 0x10;  // a pixel byte of the first member
    return archive;
}

// The image is written under assets, not at data/logo.tga, so the demo directory has no loose copy
// at the path the script names. Pack leaves the folder out of the member names, and the member is
// called data/logo.tga.
void EncryptedArchive(const DemoDirTest& test, const TempDir& dir)
{
    dir.WriteFile("assets/data/logo.tga", RleTga(4, 4));
    // The password must differ from the one in WrongArchivePassword, which sets "guessed".
    // NoArchivePassword uses the same archive without any archivepwd.
    test.Pack({"-p", "secret"});
}

const Settings NONE = {};
// The audioadapter turns the music on. Left out, it has its default of -2, and the report would
// say that the music is off, as MusicThatIsOff expects, in place of telling what is wrong with the
// file.
const Settings MUSIC = {{"audiofile", "music.wav"}, {"audioadapter", "0"}};
// The name is the one that Pack writes and that the damaged archives are stored under, so the
// three must change together.
const Settings ARCHIVE = {{"archive", "data.rar"}};

const ProblemCase PROBLEM_CASES[] = {
    // The script itself.
    {"XmlSyntaxError", Logo, NONE, "",
     {{"</layer>", "error",
       "Error reading end tag. (the player still uses what was read before the error: 1 "
       "resource, 1 layer with 1 effect)"}},
     Script(NONE, IMAGE_RESOURCE + R"(
    <layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10"><property imageresource="1"/>
    </layer>)")},
    {"ElementThePlayerDoesNotRead", Logo, NONE,
     IMAGE_RESOURCE + R"(
    <layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10">
        <property imageresource="1"/>
        <property rotation="0,0,0"><keyfame channel="2"/></property>
      </effect>
    </layer>)",
     {{"<keyfame", "warning", "<keyfame> inside <property> is not read (it holds \"keyframe\""}}},
    {"AttributeInOtherCase", Logo, NONE,
     IMAGE_RESOURCE + R"(
    <layer Start="2" end="10">
      <effect name="std.fx.image" start="0" end="10"><property imageresource="1"/></effect>
    </layer>)",
     {{"Start=", "warning", "<layer> attribute \"Start\" is not read: attribute names are exact, "
                            "write \"start\""}}},
    {"PropertyWithTwoAttributes", Logo, NONE,
     IMAGE_RESOURCE + R"(
    <layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10">
        <property imageresource="1" blend="4"/>
      </effect>
    </layer>)",
     {{"blend=", "warning", "only the first attribute of a property element counts: \"blend\""}}},

    // Plug-ins and what they have.
    {"UnknownEffect", NoFiles, NONE,
     R"(<layer start="0" end="10">
      <effect name="std.fx.clearscreen" start="0" end="10"/>
      <effect name="std.fx.imag" start="0" end="10"/>
    </layer>)",
     {{"std.fx.imag\"", "error", "no effect \"std.fx.imag\" in any plug-in"}}},
    {"UnknownResourceMethod", NoFiles, NONE,
     R"(<resource method="loadImag" id="4"><property filename="data/logo.tga"/></resource>)",
     {{"loadImag\"", "error", "no resource method \"loadImag\" in any plug-in"}}},
    {"UnknownProperty", NoFiles, NONE,
     R"(<layer start="0" end="10">
      <effect name="std.fx.clearscreen" start="0" end="10"><property colour="1,0,0,1"/></effect>
    </layer>)",
     {{"colour", "error", "std.fx.clearscreen has no property \"colour\""}}},
    {"MainLibraryThatIsNoPlugin", NoFiles, {{"maindll", "demo.fx"}}, "",
     {{"maindll", "warning", "maindll \"demo.fx\" is not a plug-in of the demo directory"}}},
    {"FileThatIsNoPlugin",
     [](const DemoDirTest&, const TempDir& dir) {
         // This is a real library that loads and has the other exports, so the warning must come
         // from the absent marker export. PluginThatDoesNotLoad covers the other way to fail, with
         // a file that is no library at all.
         fs::copy_file(fs::path(ORV_TEST_MODULE_DIR) / "player_nomarker.so", dir / "other.fx");
     },
     NONE, "", {{"@other.fx", "warning", "not a plug-in (it has no OrvanePluginDummy"}}},
    {"PluginThatDoesNotLoad",
     [](const DemoDirTest&, const TempDir& dir) { dir.WriteFile("broken.fx", "not a library"); },
     NONE, "", {{"@broken.fx", "warning", "the plug-in does not load ("}}},

    // Properties, keyframes and keys.
    {"KeyframeForAChannelThePropertyLacks", NoFiles, NONE,
     R"(<layer start="0" end="10">
      <effect name="std.fx.fadescreen" start="0" end="10">
        <property color="0,0,0,1">
          <keyframe channel="4"><key time="0" value="1"/></keyframe>
        </property>
      </effect>
    </layer>)",
     {{"channel=\"4\"", "error",
       "the keyframe for channel 4 of \"color\", which has channels 0 to 3, is ignored"}}},
    {"KeysOutOfTimeOrder", NoFiles, NONE,
     R"(<layer start="0" end="10">
      <effect name="std.fx.fadescreen" start="0" end="10">
        <property color="0,0,0,1">
          <keyframe channel="3" pre="1" post="1">
            <key time="2" method="3" value="1"/>
            <key time="1" method="3" value="0"/>
          </keyframe>
        </property>
      </effect>
    </layer>)",
     {{"time=\"1\"", "error", "the key at 1 s comes after the key at 2 s (line "}}},
    {"KeyframeWithoutKeysAndUnknownCodes", NoFiles, NONE,
     R"(<layer start="0" end="10">
      <effect name="std.fx.fadescreen" start="0" end="10">
        <property color="0,0,0,1">
          <keyframe channel="3" pre="1" post="7"/>
          <keyframe channel="2"><key time="0" method="9" value="1"/></keyframe>
        </property>
      </effect>
    </layer>)",
     {{"post=\"7\"", "warning", "post 7 is not a behaviour"},
      {"post=\"7\"", "warning", "the keyframe for channel 3 of \"color\" has no key"},
      {"method=\"9\"", "warning", "key method 9 is not an interpolation"}}},
    {"KeyframeOnAResourceProperty", Logo, NONE,
     R"(<resource method="loadImage" id="1">
      <property filename="data/logo.tga"/>
      <property quality="0"><keyframe channel="0"><key time="0" value="1"/></keyframe></property>
    </resource>)",
     {{"<keyframe", "warning", "does nothing: a resource method reads only the value"}}},
    {"ValuesAPropertyCannotTake", NoFiles, NONE,
     R"(<layer start="0" end="10">
      <effect name="std.fx.fadescreen" start="0" end="10">
        <property color="0,0,0,1,1"/>
        <property blend="4.5"/>
      </effect>
    </layer>)",
     {{"color=", "warning", "\"color\" takes 4 values; \"0,0,0,1,1\" gives 5"},
      {"blend=", "warning", "\"blend\" takes whole numbers: \"4.5\" reads as 4"}}},

    // Times.
    {"EffectAfterItsLayer", NoFiles, NONE,
     R"(<layer start="0" end="10">
      <effect name="std.fx.clearscreen" start="12" end="20"/>
    </layer>)",
     {{"start=\"12\"", "warning",
       "std.fx.clearscreen never plays: it starts 12 s into its layer, which lasts 10 s"}}},
    {"EffectEndingAtItsStart", NoFiles, NONE,
     R"(<layer start="0" end="10">
      <effect name="std.fx.clearscreen" start="3"/>
    </layer>)",
     {{"start=\"3\"", "warning", "std.fx.clearscreen never plays: it ends at 0 s, not after its "
                                 "start at 3 s"}}},
    {"LayerAfterTheTimeLimit", NoFiles, {{"maxtime", "20"}},
     R"(<layer start="0" end="20"><effect name="std.fx.clearscreen" start="0" end="20"/></layer>
    <layer start="25" end="30"/>)",
     {{"start=\"25\"", "warning", "the layer never plays: it starts at 25 s, when maxtime 20 s"}}},
    {"TimeLimitAfterTheTimeline", NoFiles, {{"maxtime", "20"}},
     R"(<layer start="0" end="15"/>)",
     {{"maxtime", "warning", "nothing plays from 15 s (the end of the last layer) until maxtime "
                             "20 s"}}},

    // Resource ids.
    {"IdNobodyCreates", NoFiles, NONE,
     R"(<resource method="getDefaultScreen" id="0"/>
    <layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10"><property imageresource="7"/></effect>
    </layer>)",
     {{"imageresource=\"7\"", "error", "std.fx.image: imageresource 7: no resource has id 7"}}},
    {"TwoResourcesWithOneId", NoFiles, NONE,
     R"(<resource method="getDefaultScreen" id="0"/>
    <resource method="createScreen" id="0"/>)",
     {{"createScreen", "warning", "resource id 0 is made a second time (line "}}},
    {"ResourceOfAnotherKind", Logo, NONE,
     IMAGE_RESOURCE + R"(
    <layer start="0" end="10">
      <effect name="std.fx.renderscreen" start="0" end="10"><property screenresource="1"/></effect>
    </layer>)",
     {{"screenresource=", "warning",
       "std.fx.renderscreen: screenresource 1 is a loadImage resource (line "}}},
    // An image effect on a resource that is not an image draws its colour alone: a rectangle.
    {"ImageEffectOnAScreenIsARectangle", NoFiles, NONE,
     R"(<resource method="getDefaultScreen" id="0"/>
    <layer start="0" end="10">
      <effect name="std.fx.image" start="0" end="10"><property imageresource="0"/></effect>
    </layer>)",
     {}},
    {"ScreenTooLarge", NoFiles, NONE,
     R"(<resource method="createScreen" id="3"><property width="10000"/></resource>)",
     {{"createScreen", "error", "resource 3 (createScreen) is not made: width 10000 is not a "
                                "screen size (1 to 8192)"}}},

    // Images.
    {"MissingImage", NoFiles, NONE, IMAGE_DEMO,
     {{"<resource", "error", "resource 1 (loadImage) is not made: no file \"data/logo.tga\" in "}}},
    {"ImageWithoutAFileName", NoFiles, NONE,
     R"(<resource method="loadImage" id="1"><property quality="1"/></resource>)",
     {{"<resource", "error", "resource 1 (loadImage) has no filename: it is not made"}}},
    {"TgaOfAnotherType", LogoBytes(RleTga(4, 4, 2)), NONE, IMAGE_DEMO,
     {{"<resource", "error", "\"data/logo.tga\" does not load: it is a TGA of image type 2 "
                             "(uncompressed true-colour)"}}},
    {"TgaWithAlphaChannel", LogoBytes(RleTga(4, 4, 10, 32)), NONE, IMAGE_DEMO,
     {{"<resource", "error", "it has 32 bits per pixel: only 24-bit TGA files load"}}},
    {"TgaCutShort", LogoBytes(RleTga(64, 64).substr(0, 40)), NONE, IMAGE_DEMO,
     {{"<resource", "error", "its pixel data ends before the image is complete"}}},
    {"JpegNamedTga", LogoBytes(SampleBytes("sky.jpg")), NONE, IMAGE_DEMO,
     {{"<resource", "error", "it is a JPEG file, but its name ends in .tga"}}},
    {"JpegCutShort",
     [](const DemoDirTest&, const TempDir& dir) {
         // The first 1000 bytes keep the start of the JPEG, so the file still counts as one and
         // reaches the decoder, which then runs out of data.
         dir.WriteFile("data/sky.jpg", SampleBytes("sky.jpg").substr(0, 1000));
     },
     NONE, R"(<resource method="loadImage" id="1"><property filename="data/sky.jpg"/></resource>)",
     {{"<resource", "error", "\"data/sky.jpg\" does not load: the JPEG decoder stops inside it"}}},
    {"ImageOfAnotherFormat", NoFiles, NONE,
     R"(<resource method="loadImage" id="1"><property filename="data/logo.png"/></resource>)",
     {{"<resource", "error", "only .jpg and .tga files load"}}},
    {"MissingAlphaMap", Logo, NONE,
     R"(<resource method="loadImage" id="1">
      <property filename="data/logo.tga"/>
      <property alphafilename="data/logo_alpha.tga"/>
    </resource>)",
     {{"<resource", "error", "resource 1 (loadImage) is made without its alpha map: no file "
                             "\"data/logo_alpha.tga\""}}},
    {"OneTextureForTwoAlphaMaps",
     [](const DemoDirTest&, const TempDir& dir) {
         // Both images exist and load, so the only thing left to report is the shared texture: the
         // two resources name the same file but differ in their alpha map, and the second gets the
         // texture made for the first.
         dir.WriteFile("data/logo.tga", RleTga(4, 4));
         dir.WriteFile("data/a.tga", RleTga(4, 4));
     },
     NONE,
     R"(<resource method="loadImage" id="1"><property filename="data/logo.tga"/></resource>
    <resource method="loadImage" id="2">
      <property filename="data/logo.tga"/>
      <property alphafilename="data/a.tga"/>
    </resource>)",
     {{"id=\"2\"", "warning", "resource 2 (loadImage) gets the texture resource 1 (loadImage) "
                              "(line "}}},

    // Music.
    {"MissingMusic", NoFiles, MUSIC, "",
     {{"audiofile", "error", "the music did not load: no file \"music.wav\" in "}}},
    {"MusicThatDoesNotLoad",
     [](const DemoDirTest&, const TempDir& dir) { dir.WriteFile("music.wav", "RIFF"); }, MUSIC, "",
     {{"audiofile", "error", "the music \"music.wav\" did not load: the sound library does not "
                             "read it"}}},
    {"MusicThatIsOff",
     [](const DemoDirTest&, const TempDir& dir) {
         // A complete sound file, so nothing is wrong with the music itself. The settings of this
         // case leave out audioadapter, and that alone must bring the warning.
         dir.WriteFile("music.wav", OrvaneTest::SineWav(0.2));
     },
     {{"audiofile", "music.wav"}}, "",
     {{"audiofile", "warning",
       "the music \"music.wav\" is off: audioadapter is -2 (the default)"}}},

    // Scenes, sky boxes and the methods of other plug-ins (from the test plug-in).
    {"MissingScene", NoFiles, NONE,
     R"(<resource method="loadScene" id="5"><property filename="scenes/a.lws"/></resource>)",
     {{"<resource", "error", "resource 5 (loadScene) is not made: no file \"scenes/a.lws\""}},
     "", Plugins::Test},
    {"SceneThatIsNoScene",
     [](const DemoDirTest&, const TempDir& dir) { dir.WriteFile("scenes/a.lws", "hello"); }, NONE,
     R"(<resource method="loadScene" id="5"><property filename="scenes/a.lws"/></resource>)",
     {{"<resource", "error", "\"scenes/a.lws\" is not a LightWave scene (it does not start with "
                             "LWSC)"}},
     "", Plugins::Test},
    {"SceneObjectMissing",
     [](const DemoDirTest&, const TempDir& dir) {
         // No object is written, neither at the path the scene gives nor beside the scene as
         // scenes/ball.lwo. Both places have to be empty, since an object beside the scene would
         // be found.
         dir.WriteFile("scenes/a.lws", SceneLoading({"Objects/ball.lwo"}));
     },
     NONE, R"(<resource method="loadScene" id="5"><property filename="scenes/a.lws"/></resource>)",
     {{"<resource", "error", "the scene \"scenes/a.lws\" loads the object \"Objects/ball.lwo\", "
                             "which is not there: no file \"Objects/ball.lwo\""}},
     "", Plugins::Test},
    {"SceneObjectThatIsNoObject",
     [](const DemoDirTest&, const TempDir& dir) {
         dir.WriteFile("scenes/a.lws", SceneLoading({"scenes/ball.lwo"}));
         // The object is there and starts as it should, but ends before the size and the LWO2
         // type. The expected error is therefore about its content, not about a missing file.
         dir.WriteFile("scenes/ball.lwo", "FORM");
     },
     NONE, R"(<resource method="loadScene" id="5"><property filename="scenes/a.lws"/></resource>)",
     {{"<resource", "error", "which is not a LightWave object (LWO2)"}},
     "", Plugins::Test},
    {"SceneObjectBesideTheSceneIsFound",
     [](const DemoDirTest&, const TempDir& dir) {
         // A path from another machine, with a drive and backslashes. It does not exist here, so
         // the object can be found only by its last part, ball.lwo, in the folder of the scene.
         dir.WriteFile("scenes/a.lws", SceneLoading({"C:\\Work\\Objects\\ball.lwo"}));
         // An object without chunks is enough to pass as LWO2 and names no images, so the expected
         // list can be empty.
         dir.WriteFile("scenes/ball.lwo", EmptyLwo());
     },
     NONE, R"(<resource method="loadScene" id="5"><property filename="scenes/a.lws"/></resource>)",
     {},
     "", Plugins::Test},
    // The images of a scene's objects: at the path the object gives, else beside the object.
    {"SceneObjectImageMissing",
     [](const DemoDirTest&, const TempDir& dir) {
         dir.WriteFile("scenes/a.lws", SceneLoading({"scenes/ball.lwo"}));
         // The image exists neither at this path nor beside the object. Both surfaces of the
         // object show it, yet one problem is expected: an image is reported once, not once for
         // each surface.
         dir.WriteFile("scenes/ball.lwo", TexturedLwo("C:/Art/wood.tga"));
     },
     NONE, SCENE_RESOURCE,
     {{"<resource", "error", "resource 5 (loadScene): the scene \"scenes/a.lws\" loads the object "
                             "\"scenes/ball.lwo\", which is drawn without its image: no file "
                             "\"C:/Art/wood.tga\""}},
     "", Plugins::Test},
    {"SceneObjectImageBesideTheObjectIsFound",
     [](const DemoDirTest&, const TempDir& dir) {
         // Two fallbacks follow one another: the object is found beside the scene, and its images
         // are then looked for beside the place where the object was found, not beside the path
         // written in the scene.
         dir.WriteFile("scenes/a.lws", SceneLoading({"C:\\Work\\Objects\\ball.lwo"}));
         // The colour image has an absolute path with backslashes, the alpha map a relative one
         // with a slash. Both must be reduced to the file name, wood.tga and wood_alpha.tga, for
         // the two files below to be found.
         dir.WriteFile("scenes/ball.lwo", TexturedLwo("C:\\Art\\wood.tga", "Art/wood_alpha.tga"));
         dir.WriteFile("scenes/wood.tga", RleTga(4, 4));
         dir.WriteFile("scenes/wood_alpha.tga", RleTga(4, 4));
     },
     NONE, SCENE_RESOURCE, {}, "", Plugins::Test},
    {"SceneObjectImageThatDoesNotDecode",
     [](const DemoDirTest&, const TempDir& dir) {
         dir.WriteFile("scenes/a.lws", SceneLoading({"scenes/ball.lwo"}));
         dir.WriteFile("scenes/ball.lwo", TexturedLwo("scenes/wood.tga"));
         // Image type 2 where 10 is needed, so the file is found but refused. The expected text
         // stops after "does not load: ", since TgaOfAnotherType already checks the reason.
         dir.WriteFile("scenes/wood.tga", RleTga(4, 4, 2));
     },
     NONE, SCENE_RESOURCE,
     {{"<resource", "error", "\"scenes/ball.lwo\", which is drawn without its image: "
                             "\"scenes/wood.tga\" does not load: "}},
     "", Plugins::Test},
    {"SceneObjectAlphaMapMissing",
     [](const DemoDirTest&, const TempDir& dir) {
         dir.WriteFile("scenes/a.lws", SceneLoading({"scenes/ball.lwo"}));
         dir.WriteFile("scenes/ball.lwo", TexturedLwo("scenes/wood.tga", "scenes/mask.tga"));
         // With the colour image in place only the mask is missing, so the message must speak of
         // the alpha map and not say that the object is drawn without its image.
         dir.WriteFile("scenes/wood.tga", RleTga(4, 4));
     },
     NONE, SCENE_RESOURCE,
     {{"<resource", "error", "\"scenes/ball.lwo\", which is drawn without the alpha map of "
                             "\"scenes/wood.tga\": no file \"scenes/mask.tga\""}},
     "", Plugins::Test},
    {"FileOfAnotherPluginsMethod", NoFiles, NONE,
     R"(<resource method="loadSample" id="6">
      <property sample="sounds/boom.wav"/>
      <property title="Boom"/>
    </resource>)",
     {{"<resource", "warning", "resource 6 (loadSample), sample: no file \"sounds/boom.wav\""}},
     "", Plugins::Test},
    {"SkyBoxFaceMissing",
     [](const DemoDirTest&, const TempDir& dir) { dir.WriteFile("sky/front.tga", RleTga(4, 4)); },
     NONE,
     R"(<resource method="createSkyBox" id="7">
      <property front="sky/front.tga"/>
      <property left="sky/left.tga"/>
    </resource>)",
     {{"<resource", "error", "resource 7 (createSkyBox) has no left face: no file "
                             "\"sky/left.tga\""}},
     "", Plugins::Test},
    {"SkyBoxWithoutFaces", NoFiles, NONE, R"(<resource method="CreateSkyBox" id="7"/>)",
     {{"<resource", "warning", "resource 7 (CreateSkyBox) names no face"}},
     "", Plugins::Test},

    // The archive.
    {"MemberFailsItsCrc",
     [](const DemoDirTest&, const TempDir& dir) {
         // The damaged member is the one the script loads, so the problem is an error on the
         // resource's line. It must not appear again as a warning on the archive's line. The
         // member names use backslashes and the script a slash, and they must still match.
         dir.WriteFile("data.rar", DamagedFirstMember("data\\logo.tga", "data\\other.tga"));
     },
     ARCHIVE, IMAGE_DEMO,
     {{"<resource", "error", "resource 1 (loadImage) is not made: member \"data/logo.tga\" of the "
                             "archive \"data.rar\" fails its CRC check"}}},
    {"MemberTheScriptDoesNotUseFailsItsCrc",
     [](const DemoDirTest&, const TempDir& dir) {
         // The same damage with the names changed round: the image now comes from the intact
         // second member. The damaged one is not used, so a warning on the archive's line is all,
         // and the exit code stays 0.
         dir.WriteFile("data.rar", DamagedFirstMember("data\\old.tga", "data\\logo.tga"));
     },
     ARCHIVE, IMAGE_DEMO,
     {{"archive", "warning", "member \"data\\old.tga\" of the archive \"data.rar\" fails its CRC "
                             "check: the archive is damaged (the script does not use it)"}}},
    {"WrongArchivePassword", EncryptedArchive, {{"archive", "data.rar"}, {"archivepwd", "guessed"}},
     IMAGE_DEMO,
     {{"archivepwd", "error", "archivepwd does not decrypt the archive \"data.rar\": 1 encrypted "
                              "member fails, so it is a wrong password"},
      {"<resource", "error", "member \"data/logo.tga\" of the archive \"data.rar\" does not "
                             "decrypt with the script's archivepwd"}}},
    {"NoArchivePassword", EncryptedArchive, ARCHIVE, IMAGE_DEMO,
     {{"archive", "warning", "the archive \"data.rar\" has encrypted members and the script sets "
                             "no archivepwd"},
      {"<resource", "error", "member \"data/logo.tga\" of the archive \"data.rar\" is encrypted "
                             "and the script sets no archivepwd"}}},
    {"MissingArchive", NoFiles, {{"archive", "missing.rar"}}, IMAGE_DEMO,
     {{"archive", "error", "no archive \"missing.rar\" (the script's archive): the player does "
                           "not start"}}},

    // Setup values.
    {"UnknownSetting", NoFiles, {{"widht", "800"}}, "",
     {{"widht", "warning", "\"widht\" is not a setting of the player: it is ignored"}}},
    {"SizeOutOfRange", NoFiles, {{"width", "0"}, {"height", "20000"}}, "",
     {{"width", "error", "width 0 is not a size the window and device can be made at"},
      {"height", "error", "height 20000 is not a size"}}},
    {"ColourDepthThatIsNone", NoFiles, {{"bitsperpixel", "24"}}, "",
     {{"bitsperpixel", "warning", "bitsperpixel 24 asks for no colour depth"}}},
    {"AdapterThatIsNotThere", NoFiles, {{"videoautodetect", "0"}, {"videoadapter", "1"}}, "",
     {{"videoadapter", "error", "videoadapter 1 with videoautodetect 0: the only display adapter "
                                "is 0"}}},
    {"ArchiveSettingsWithoutArchive", NoFiles, {{"archivepwd", "secret"}}, "",
     {{"archivepwd", "warning", "archivepwd is set, but no archive"}}},
};

// Problems match when they stand on the same line with the same severity and the expected piece
// of text is in the message.
bool Matches(const ReportedProblem& problem, const Expected& expected, int line)
{
    // "@other.fx" asks for a problem of the file other.fx; any other marker, an empty one
    // included, asks for a problem of the script.
    const bool otherFile = !expected.marker.empty() && expected.marker[0] == '@';
    // The name under which the test writes the script below; the two must stay the same, or no
    // problem of a script would match.
    const std::string file = otherFile ? expected.marker.substr(1) : "plinde.dll";
    return problem.file == file && problem.line == line &&
           problem.severity == expected.severity &&
           problem.message.find(expected.fragment) != std::string::npos;
}

// Builds the demo, runs orvcheck once and crosses the expected problems off the reported ones.
// What is expected but not found fails, and so does what is left over at the end. The checks do
// not stop the test, so one run shows every difference of a case.
TEST_P(ProblemTable, ReportsExactlyItsProblemsWithLineAndSeverity)
{
    const ProblemCase& c = GetParam();
    if (c.plugins == Plugins::Standard)
        InstallStandardPlugin();
    else
        InstallTestPlugin();
    // A failed Pack inside records its failure but does not end the test, so the messages that
    // follow it may only be its consequences.
    c.files(*this, m_Dir);
    // The same string is written to disk and searched for the markers, so the expected line
    // numbers hold for the file orvcheck reads.
    const std::string script = c.script.empty() ? Script(c.settings, c.demo) : c.script;
    m_Dir.WriteFile("plinde.dll", script);

    // Starts at a value that neither outcome below accepts, so an exit code that was never filled
    // in cannot pass.
    int exitCode = -1;
    const JsonValue report = CheckJson(&exitCode);
    std::vector<ReportedProblem> left = ProblemsOf(report);
    bool errors = false;
    for (const Expected& expected : c.expected) {
        const int line = expected.marker.empty() || expected.marker[0] == '@'
                             ? 0
                             : LineOf(script, expected.marker);
        // Noted before the search, so an expected error counts towards the exit code even when its
        // message is not found.
        errors = errors || expected.severity == "error";
        const auto found = std::find_if(left.begin(), left.end(), [&](const ReportedProblem& p) {
            return Matches(p, expected, line);
        });
        // Prints what has not been matched so far, which shows whether the line, the severity or
        // the wording differs, and goes on with the next expected problem.
        if (found == left.end()) {
            ADD_FAILURE() << "no " << expected.severity << " on line " << line << " with \""
                          << expected.fragment << "\" in " << ::testing::PrintToString(left);
            continue;
        }
        // Takes the problem out, so it cannot satisfy a second entry. A check that reports the
        // same thing twice leaves one copy behind and fails below.
        left.erase(found);
    }
    EXPECT_TRUE(left.empty()) << "unexpected: " << ::testing::PrintToString(left);
    // Warnings alone leave the exit code at 0; one error or more makes it 1, whatever their
    // number.
    EXPECT_EQ(exitCode, errors ? 1 : 0);
    // Holds for broken scripts too: after XmlSyntaxError the part before the error still counts as
    // read. A report without this member fails as well, because a null value gives false.
    EXPECT_TRUE(report["readable"].Boolean());
}

INSTANTIATE_TEST_SUITE_P(Demos, ProblemTable, ::testing::ValuesIn(PROBLEM_CASES),
                         [](const ::testing::TestParamInfo<ProblemCase>& info) {
                             // Names each test after its case, as in
                             // Demos/ProblemTable.ReportsExactlyItsProblemsWithLineAndSeverity/MissingImage.
                             // Without this they would be numbered, and a filter for one case
                             // would change with each row added above it.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace OrvcheckTest
