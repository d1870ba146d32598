// Init in its fixed order and the teardown in its order, as the instrumented plug-in sees them,
// also when Init fails half way; the device the configuration asks for.
#include "tests/player/PlayerTestSupport.h"

namespace PlayerTest {
namespace {

// Starts a player from a script and compares the log written by the instrumented plug-in with the
// exact lines expected, first for Init and then for the destruction of the player. Variants add an
// archive, leave out the main library, or make Init fail early or half way, and check what was
// made and what is given back. The last tests look at the device and the font that the
// configuration leads to. Tests that check the teardown alone clear the log before they reset the
// player.
const char* const TIMELINE = R"(
    <resource method="testManager" id="7"><property file="data.txt"/></resource>
    <layer start="0" end="10">
      <effect name="test.effect" start="0" end="10"/>
      <effect name="test.other" start="0" end="10"/>
    </layer>
    <layer start="0" end="5"></layer>
    <layer start="2" end="4"><effect name="test.effect" start="0" end="1"/></layer>)";

class InitTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        Install("player_instrumented", "demo.fx");
        // The same file name exists on disk and in the archive with different text, so the content
        // in the log tells which of them was read.
        m_Dir.WriteFile("data.txt", "from the disk");
        m_Dir.WriteFile("data.rar", StoredRar("data.txt", "from the archive"));
    }
};

TEST_F(InitTest, RunsItsStepsInOrderAndTearsDownInOrder)
{
    PlayerPtr player =
        Start(Script({{"width", "64"}, {"height", "48"}, {"maindll", "demo.fx"}}, TIMELINE));
    ASSERT_NE(CRenderDevice::GetInstance(), nullptr);
    // The player is itself the render device, so both pointers are the same object.
    EXPECT_EQ(CRenderDevice::GetInstance(), player.get());
    ASSERT_NE(player->GetTimer(), nullptr);
    // Init makes the timer but does not start it.
    EXPECT_FALSE(player->GetTimer()->IsRunning());
    // The layer without effects counts as well.
    EXPECT_EQ(player->GetLayerCount(), 3);
    EXPECT_EQ(player->GetResourceCount(), 1);
    EXPECT_NE(player->GetResource(7), nullptr);
    EXPECT_EQ(player->GetSoundDevice(), nullptr);
    EXPECT_EQ(player->GetMusic(), nullptr);

    // Lines about counts are left out, so the test does not fix how often the player asks for
    // them.
    const Lines init = Without(Log(), "Count");
    // The order is part of the check. device=1 in the CreatePlugin lines shows that the device is
    // there before the plug-ins. The clone of testManager lives only while resource 7 is made,
    // while the effect clones stay. InitEffect gives the total and a running index across the
    // layers: the layers hold 2, 0 and 1 effects, which gives 3 with the indices 0, 1 and 2.
    const Lines expectedInit = {
        // Plug-ins after the device.
        "demo.fx load",
        "demo.fx CreatePlugin 0 device=1 archive=0",
        "demo.fx CreatePlugin 1 device=1 archive=0",
        "demo.fx CreatePlugin 2 device=1 archive=0",
        "demo.fx CreateResourceManager 0",
        "demo.fx CreateResourceManager 1",
        // InitPlayer before the timeline.
        "demo.fx InitPlayer archive=0",
        "demo.fx Clone testManager",
        "demo.fx CreateResource 7 text= content=from the disk archive=0",
        "demo.fx ~Manager testManager clone",
        "demo.fx Clone test.effect",
        "demo.fx Clone test.other",
        "demo.fx Clone test.effect",
        // Every effect of every layer, each announced just before.
        "demo.fx InitEffect 3 0",
        "demo.fx Initialize test.effect",
        "demo.fx InitEffect 3 1",
        "demo.fx Initialize test.other",
        "demo.fx InitEffect 3 2",
        "demo.fx Initialize test.effect",
    };
    EXPECT_EQ(init, expectedInit);

    ClearLog();
    player.reset();
    // The resource goes first, then the prototypes, then the clones, so a clone must not need its
    // prototype when it is destroyed. The library is unloaded last, because the code of all these
    // destructors lies in it.
    const Lines expectedTeardown = {
        "demo.fx ~Resource 7",
        "demo.fx ~Manager testManager prototype",
        "demo.fx ~Effect test.effect prototype",
        "demo.fx ~Effect test.other prototype",
        "demo.fx ~Effect test.effect clone",
        "demo.fx ~Effect test.other clone",
        "demo.fx ~Effect test.effect clone",
        "demo.fx unload",
    };
    EXPECT_EQ(Log(), expectedTeardown);
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
}

TEST_F(InitTest, ArchiveIsAttachedAfterThePluginsAndServesTheResources)
{
    PlayerPtr player = Start(Script(
        {{"width", "64"}, {"height", "48"}, {"maindll", "demo.fx"}, {"archive", "data.rar"}},
        TIMELINE));
    const Lines log = Log();
    // The three are the CreatePlugin lines: the archive is not yet attached there, but it is from
    // InitPlayer on.
    EXPECT_EQ(Containing(log, "archive=0").size(), 3u) << ::testing::PrintToString(log);
    EXPECT_EQ(Containing(log, "InitPlayer archive=1").size(), 1u);
    // The disk has a data.txt too, and the archive is preferred to it.
    EXPECT_EQ(Containing(log, "content=from the archive archive=1").size(), 1u);
    EXPECT_NE(CFile::GetArchive(), nullptr);
    player.reset();
    // The player's teardown takes the archive out again.
    EXPECT_EQ(CFile::GetArchive(), nullptr);
}

TEST_F(InitTest, WithoutMainLibraryEffectsAreInitialisedUnannounced)
{
    PlayerPtr player = Start(Script({{"width", "64"}, {"height", "48"}}, TIMELINE));
    const Lines log = Log();
    // The effects still come from the plug-in, but with no maindll named, its InitPlayer and
    // InitEffect are not called.
    EXPECT_TRUE(Containing(log, "InitEffect").empty());
    EXPECT_TRUE(Containing(log, "InitPlayer").empty());
    EXPECT_EQ(Containing(log, "Initialize").size(), 3u);
}

// The archive is opened after the plug-ins are loaded and before the timeline is read, so a
// missing one leaves a player with prototypes but no layers, timer or clones.
TEST_F(InitTest, FailingArchiveStopsInitAndStillReleasesEverythingInOrder)
{
    PlayerPtr player = Start(Script({{"width", "64"},
                                     {"height", "48"},
                                     {"maindll", "demo.fx"},
                                     {"archive", "missing.rar"}},
                                    TIMELINE),
                             false);
    EXPECT_EQ(player->GetLayerCount(), 0);
    EXPECT_EQ(player->GetTimer(), nullptr);
    EXPECT_TRUE(Containing(Log(), "InitPlayer").empty());
    EXPECT_TRUE(Containing(Log(), "Clone").empty());
    EXPECT_EQ(CFile::GetArchive(), nullptr);

    ClearLog();
    // The destructor has to cope with the parts that were never made.
    player.reset();
    // The tail of the full teardown without resource and clones; the library still goes last.
    const Lines expected = {
        "demo.fx ~Manager testManager prototype",
        "demo.fx ~Effect test.effect prototype",
        "demo.fx ~Effect test.other prototype",
        "demo.fx unload",
    };
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
}

// Scripts that fail before the plug-ins are loaded: nothing of them is touched.
struct EarlyFailure {
    const char* title;
    std::string script;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// EarlyFailure.
void PrintTo(const EarlyFailure& test, std::ostream* out)
{
    *out << test.title;
}

// Built on InitTest so that the plug-in is installed and could be loaded; only then does an empty
// log mean something.
class InitEarlyFailureTest : public InitTest,
                             public ::testing::WithParamInterface<EarlyFailure> {};

TEST_P(InitEarlyFailureTest, FailsBeforeAnythingIsMade)
{
    const std::string& script = GetParam().script;
    PlayerPtr player(new CPlayer());
    // The case with no text is passed as a null pointer with size 0.
    EXPECT_FALSE(player->Init(script.empty() ? nullptr : script.data(),
                              static_cast<DWORD>(script.size())));
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
    EXPECT_EQ(player->GetModuleCount(), 0);
    player.reset();
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
}

// The name of the root element is matched with its case, so orvanescript fails. The adapter case
// has to switch videoautodetect off, as the number 5 would otherwise be ignored.
INSTANTIATE_TEST_SUITE_P(
    Scripts, InitEarlyFailureTest,
    ::testing::Values(EarlyFailure{"NoText", ""},
                      EarlyFailure{"RootInOtherCase", "<orvanescript><demo/></orvanescript>"},
                      EarlyFailure{"NoRoot", "<Other/>"},
                      EarlyFailure{"NotXml", "plain text"},
                      // The default adapter is the only one.
                      EarlyFailure{"MissingAdapter", Script({{"width", "64"},
                                                             {"height", "48"},
                                                             {"videoautodetect", "0"},
                                                             {"videoadapter", "5"}})}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(InitArguments, NullTextOrZeroSizeFails)
{
    const char text[] = "<OrvaneScript/>";
    PlayerPtr player(new CPlayer());
    // 15 is the true length of the text, so each of the two calls has just one bad argument.
    EXPECT_FALSE(player->Init(nullptr, 15));
    EXPECT_FALSE(player->Init(text, 0));
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
}

// What the configuration asks of the device.
struct DeviceCase {
    const char* title;
    Settings settings;
    UINT width;
    UINT height;
    D3DFORMAT backBuffer;  // D3DFMT_UNKNOWN: whatever the display has
    const char* windowText;
};

void PrintTo(const DeviceCase& test, std::ostream* out)
{
    *out << test.title;
}

// Settings left out take their defaults: the case with only a width of 32 keeps the height of 480.
// Its adapter 5 does no harm, because autodetection is on unless switched off. A format is
// expected only in full screen, where bitsperpixel chooses it: 32 bits unless 16 is given.
const DeviceCase DEVICE_CASES[] = {
    {"Defaults", {}, 640, 480, D3DFMT_UNKNOWN, ""},
    {"SizeAndTitle", {{"width", "96"}, {"height", "72"}, {"title", "My Demo"}}, 96, 72,
     D3DFMT_UNKNOWN, "My Demo"},
    {"DefaultAdapterWhenAutodetecting", {{"videoadapter", "5"}, {"width", "32"}}, 32, 480,
     D3DFMT_UNKNOWN, ""},
    {"FullScreen32Bits", {{"fullscreen", "1"}, {"width", "64"}, {"height", "48"}}, 64, 48,
     D3DFMT_X8R8G8B8, ""},
    {"FullScreen16Bits",
     {{"fullscreen", "1"}, {"bitsperpixel", "16"}, {"width", "64"}, {"height", "48"}}, 64, 48,
     D3DFMT_R5G6B5, ""},
};

class DeviceConfigTest : public PlayerFixture,
                         public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceConfigTest, CreatesTheConfiguredDevice)
{
    const DeviceCase& test = GetParam();
    PlayerPtr player = Start(Script(test.settings));
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    ASSERT_NE(device, nullptr);
    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    // GetBackBuffer added a reference, which has to be given back. The description is a copy and
    // stays usable afterwards.
    backBuffer->Release();
    EXPECT_EQ(desc.Width, test.width);
    EXPECT_EQ(desc.Height, test.height);
    if (test.backBuffer != D3DFMT_UNKNOWN) {
        EXPECT_EQ(desc.Format, test.backBuffer);
    }

    char text[64] = {};
    GetWindowTextA(DeviceWindow(), text, sizeof(text));
    EXPECT_STREQ(text, test.windowText);
}

INSTANTIATE_TEST_SUITE_P(Configurations, DeviceConfigTest, ::testing::ValuesIn(DEVICE_CASES),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(PlayerFixture, DebugFontIsMadeOnlyWhenNamed)
{
    {
        // This player lives in its own block, so it is gone with its device before the second one
        // starts.
        PlayerPtr player = Start(Script({{"width", "64"}, {"height", "48"}}));
        EXPECT_EQ(player->GetDebugFont(), nullptr);
    }
    PlayerPtr player =
        Start(Script({{"width", "64"}, {"height", "48"}, {"debugfont", "DejaVu Sans"}}));
    ASSERT_NE(player->GetDebugFont(), nullptr);
    EXPECT_NE(player->GetDebugFont()->GetFont(), nullptr);
}

} // namespace
} // namespace PlayerTest
