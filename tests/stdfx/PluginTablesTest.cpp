// The exports of std.fx: the marker, the two index tables, what each prototype reports and
// declares, and how prototypes clone.
#include "tests/stdfx/StdFxTestSupport.h"

#include <climits>

namespace StdFxTest {
namespace {

// Calls the plugin library through its exported functions and compares what comes back with tables
// of expected values. The first half asks by index for descriptors, effects and managers, inside
// and outside the valid range. The second half registers the library with a player, looks
// prototypes up by name, and checks their declared properties and their clones. No device is
// opened, so these tests cover what objects report about themselves, and the last one covers how
// they behave when they cannot draw.
struct SKind {
    int index;
    const char* descriptor;
    const char* name;
};

// The descriptor is the string in the library's index table, and name is what the created object's
// GetName returns. They are kept apart because they may differ in case, as in "std.fx.fadescreen"
// and "std.fx.fadeScreen", and the checks on both are case-sensitive.
constexpr SKind kEffectKinds[] = {
    {0, "std.fx.clearscreen", "std.fx.clearscreen"},
    {1, "std.fx.image", "std.fx.image"},
    {2, "std.fx.fadescreen", "std.fx.fadeScreen"},
    {3, "std.fx.swapresource", "std.fx.swapresource"},
    {4, "std.fx.volume", "std.fx.volume"},
    {5, "std.fx.renderscreen", "std.fx.renderscreen"},
    {6, "std.fx.setscreen", "std.fx.setscreen"},
    {7, "std.fx.renderscene", "std.fx.renderScene"},
};

constexpr SKind kManagerKinds[] = {
    {0, "loadImage", "loadImage"},
    {1, "createScreen", "createScreen"},
    {2, "getDefaultScreen", "getDefaultScreen"},
    {3, "loadScene", "loadScene"},
    {4, "createSkyBox", "CreateSkyBox"},
};

class PluginTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test calls through function pointers taken from the library, so a failed load has
        // to stop here; the message carries the path and the loader's error.
        ASSERT_NE(Plugin().module, nullptr) << PluginPath() << ": " << OrvGetModuleError();
        m_Player.reset(new CTestPlayer());  // no device: the tables need none
    }

    Ref<CTestPlayer> m_Player;
};

TEST_F(PluginTablesTest, ExportsTheMarkerAndTheSixFactoriesButNoMainLibraryHooks)
{
    const SPlugin& plugin = Plugin();
    ASSERT_NE(plugin.pluginDummy, nullptr);
    plugin.pluginDummy();  // does nothing, and must not crash
    EXPECT_NE(plugin.getPluginCount, nullptr);
    EXPECT_NE(plugin.getPluginDesc, nullptr);
    EXPECT_NE(plugin.createPlugin, nullptr);
    EXPECT_NE(plugin.getResourceManagerCount, nullptr);
    EXPECT_NE(plugin.getResourceManagerDesc, nullptr);
    EXPECT_NE(plugin.createResourceManager, nullptr);
    // These names must stay unexported, so a lookup that succeeds is the failure here.
    for (const char* hook : {"InitPlayer", "InitEffect", "ExitPlayer"})
        EXPECT_EQ(GetProcAddress(plugin.module, hook), nullptr) << hook;
}

TEST_F(PluginTablesTest, TheLibraryEntryPointSucceedsForEveryReason)
{
    // The entry point is fetched by name and called directly, with a null instance handle, so it
    // must not depend on that handle.
    auto entry = OrvProcCast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(
        GetProcAddress(Plugin().module, "DllMain"));
    ASSERT_NE(entry, nullptr);
    // Windows defines four reasons: process detach 0, process attach 1, thread attach 2 and thread
    // detach 3.
    for (DWORD reason : {0u, 1u, 2u, 3u})
        EXPECT_EQ(entry(nullptr, reason, nullptr), TRUE) << "reason " << reason;
}

TEST_F(PluginTablesTest, CountsAreEightEffectKindsAndFiveManagerKinds)
{
    EXPECT_EQ(Plugin().getPluginCount(), 8);
    EXPECT_EQ(Plugin().getResourceManagerCount(), 5);
}

TEST_F(PluginTablesTest, EffectTableGivesEachIndexItsDescriptorAndKind)
{
    for (const SKind& kind : kEffectKinds) {
        SCOPED_TRACE(kind.descriptor);
        ASSERT_NE(Plugin().getPluginDesc(kind.index), nullptr);
        EXPECT_STREQ(Plugin().getPluginDesc(kind.index), kind.descriptor);
        // Ref adopts the reference the object is created with and adds none of its own, which is
        // why the count below is still 1.
        Ref<CEffect> effect(Plugin().createPlugin(m_Player.get(), kind.index));
        ASSERT_NE(effect, nullptr);
        EXPECT_STREQ(effect->GetName(), kind.name);
        EXPECT_EQ(effect->GetEffectPlayer(), m_Player.get());
        EXPECT_EQ(effect->GetRefCount(), 1);
        EXPECT_EQ(effect->GetStartTime(), 0.0f);
        EXPECT_EQ(effect->GetEndTime(), 0.0f);
    }
}

TEST_F(PluginTablesTest, ManagerTableGivesEachIndexItsDescriptorAndKind)
{
    for (const SKind& kind : kManagerKinds) {
        SCOPED_TRACE(kind.descriptor);
        ASSERT_NE(Plugin().getResourceManagerDesc(kind.index), nullptr);
        EXPECT_STREQ(Plugin().getResourceManagerDesc(kind.index), kind.descriptor);
        Ref<CResourceManager> manager(Plugin().createResourceManager(m_Player.get(), kind.index));
        ASSERT_NE(manager, nullptr);
        EXPECT_STREQ(manager->GetName(), kind.name);
        EXPECT_EQ(manager->GetEffectPlayer(), m_Player.get());
        EXPECT_EQ(manager->GetRefCount(), 1);
    }
}

TEST_F(PluginTablesTest, IndicesOutsideTheTablesGiveNull)
{
    // 8 equals the count and is thus the first index past the end, as 5 is for the managers below.
    // The negative values and the extremes would read far outside a table if only one bound were
    // checked.
    for (int index : {-1, 8, 9, 1000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(Plugin().getPluginDesc(index), nullptr) << index;
        EXPECT_EQ(Plugin().createPlugin(m_Player.get(), index), nullptr) << index;
    }
    for (int index : {-1, 5, 6, INT_MIN, INT_MAX}) {
        EXPECT_EQ(Plugin().getResourceManagerDesc(index), nullptr) << index;
        EXPECT_EQ(Plugin().createResourceManager(m_Player.get(), index), nullptr) << index;
    }
}

TEST_F(PluginTablesTest, TwoCreationsOfOneKindAreIndependentObjects)
{
    // Index 1 is "std.fx.image" here and "createScreen" for the managers further down.
    Ref<CEffect> first(Plugin().createPlugin(m_Player.get(), 1));
    Ref<CEffect> second(Plugin().createPlugin(m_Player.get(), 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    first->SetProperty("imageresource", "7");
    // Starts at 0 so that the -1 expected below can only have been written by GetChannel. It is
    // the default, which shows that the 7 set on the first object did not reach the second.
    int id = 0;
    second->GetProperty("imageresource")->GetChannel(0, &id, 0);
    EXPECT_EQ(id, -1);

    Ref<CResourceManager> a(Plugin().createResourceManager(m_Player.get(), 1));
    Ref<CResourceManager> b(Plugin().createResourceManager(m_Player.get(), 1));
    EXPECT_NE(a.get(), b.get());
}

// ---- Declared properties ----------------------------------------------------------------

struct SDeclaration {
    const char* name;
    int channels;
    // Compared with CProperty::GetType. The tables use 1 for integers, 2 for floats and 3 for
    // strings.
    int type;
    std::vector<float> defaults;  // integers and floats; strings default to ""
};

struct SDeclarations {
    const char* kind;
    // Chooses the lookup: FindResourceManager when true, FindEffect when false.
    bool manager;
    std::vector<SDeclaration> properties;
};

// Shared by the image and renderscreen effects, whose properties differ only in the name of the
// first. The pointer is stored, not the text, so the argument must live as long as the table; the
// callers pass literals.
const std::vector<SDeclaration> QuadProperties(const char* resource)
{
    return {
        {resource, 1, 1, {-1}},
        {"rect", 4, 2, {0, 0, 640, 480}},
        {"blend", 1, 1, {0}},
        {"uvrect", 4, 2, {0, 0, 1, 1}},
        {"color", 4, 2, {1, 1, 1, 1}},
        {"rotation", 3, 2, {0, 0, 0}},
        {"scale", 3, 2, {1, 1, 1}},
        {"zposition", 1, 2, {0}},
    };
}

const std::vector<SDeclarations>& AllDeclarations()
{
    // Built on the first call and then kept, so callers may hold references into it. The order of
    // the kinds is free, but the properties within a kind must stand in the order they are
    // declared, because they are compared by position.
    static const std::vector<SDeclarations> all = {
        {"std.fx.clearscreen", false,
         {{"color", 4, 2, {0, 0, 0, 0}},
          {"clearop", 1, 1, {0}},
          {"stencil", 1, 2, {0}},
          {"zbuffer", 1, 2, {1}}}},
        {"std.fx.fadescreen", false, {{"color", 4, 2, {0, 0, 0, 0}}, {"blend", 1, 1, {4}}}},
        {"std.fx.image", false, QuadProperties("imageresource")},
        {"std.fx.renderscreen", false, QuadProperties("screenresource")},
        {"std.fx.setscreen", false, {{"screenresource", 1, 1, {0}}}},
        {"std.fx.swapresource", false, {{"swap", 2, 1, {0, 0}}}},
        {"loadImage", true,
         {{"filename", 1, 3, {}},
          {"alphafilename", 1, 3, {}},
          {"quality", 1, 1, {0}},
          {"mipmaps", 1, 1, {0}},
          {"filter", 1, 1, {0}},
          {"mipmapfilter", 1, 1, {0}}}},
        {"createScreen", true, {{"width", 1, 1, {320}}, {"height", 1, 1, {240}}}},
        {"getDefaultScreen", true, {}},
        {"std.fx.renderscene", false,
         {{"sceneresource", 1, 1, {-1}},
          {"skyboxresource", 1, 1, {-1}},
          {"skyboxfov", 1, 2, {45}},
          {"skyboxaspectratio", 1, 2, {1.33f}},
          {"speed", 1, 2, {1}},
          {"offset", 1, 2, {0}},
          {"activecamera", 1, 1, {0}},
          {"enableLighting", 1, 1, {1}},
          {"enableFrustum", 1, 1, {1}},
          {"enableDepthBuffer", 1, 1, {1}}}},
        {"loadScene", true,
         {{"filename", 1, 3, {}},
          {"quality", 1, 1, {0}},
          {"mipmaps", 1, 1, {0}},
          {"filter", 1, 1, {0}},
          {"mipmapfilter", 1, 1, {0}}}},
        {"createSkyBox", true,
         {{"left", 1, 3, {}},
          {"right", 1, 3, {}},
          {"up", 1, 3, {}},
          {"down", 1, 3, {}},
          {"front", 1, 3, {}},
          {"back", 1, 3, {}},
          {"quality", 1, 1, {0}},
          {"mipmaps", 1, 1, {0}},
          {"filter", 1, 1, {0}},
          {"mipmapfilter", 1, 1, {0}}}},
    };
    return all;
}

void ExpectDeclarations(const CPropertyContainer& object, const std::vector<SDeclaration>& expected)
{
    // The loop below uses one index for both lists, so a difference in count has to end the check
    // first. ASSERT returns from this function only; the caller goes on to the next kind.
    ASSERT_EQ(object.GetPropertyCount(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i) {
        const SDeclaration& declaration = expected[i];
        const CProperty* property = object.GetProperty(i);
        SCOPED_TRACE(declaration.name);
        EXPECT_STREQ(property->GetName(), declaration.name);
        // Channel count and type are settled before any value is read, since they decide how many
        // defaults are indexed and what kind of buffer GetChannel is given.
        ASSERT_EQ(property->GetChannelCount(), declaration.channels);
        ASSERT_EQ(property->GetType(), declaration.type);
        for (int channel = 0; channel < declaration.channels; ++channel) {
            if (declaration.type == CProperty::TypeString) {
                // Begins as "x" so that an empty result proves GetChannel wrote the terminator.
                char text[8] = "x";
                property->GetChannel(channel, text, sizeof text);
                EXPECT_STREQ(text, "");
            } else if (declaration.type == CProperty::TypeInteger) {
                // 12345 is no property's default, so a channel that is never written shows up as a
                // mismatch.
                int value = 12345;
                property->GetChannel(channel, &value, 0);
                EXPECT_EQ(value, int(declaration.defaults[channel])) << "channel " << channel;
            } else {
                float value = 12345;
                property->GetChannel(channel, &value, 0);
                EXPECT_EQ(value, declaration.defaults[channel]) << "channel " << channel;
            }
        }
    }
}

TEST_F(PluginTablesTest, EveryKindDeclaresItsPropertiesInOrderWithTheirDefaults)
{
    // Registration has to come first: the lookups below find only prototypes the player knows.
    m_Player->RegisterPlugin(Plugin());
    for (const SDeclarations& kind : AllDeclarations()) {
        SCOPED_TRACE(kind.kind);
        if (kind.manager) {
            CResourceManager* manager = m_Player->FindResourceManager(kind.kind);
            ASSERT_NE(manager, nullptr);
            ExpectDeclarations(*manager, kind.properties);
        } else {
            CEffect* effect = m_Player->FindEffect(kind.kind);
            ASSERT_NE(effect, nullptr);
            ExpectDeclarations(*effect, kind.properties);
        }
    }
}

// A clone is a fresh object of the same kind for the same player: default properties, times
// 0, one reference, whatever was done to the object it was cloned from.
TEST_F(PluginTablesTest, ClonesAreFreshObjectsOfTheSameKind)
{
    m_Player->RegisterPlugin(Plugin());
    for (const SDeclarations& kind : AllDeclarations()) {
        SCOPED_TRACE(kind.kind);
        if (kind.manager) {
            // The changes are made to a clone, so the player's prototype keeps its defaults. The
            // prototype is used through a bare pointer, while each clone goes into a Ref that
            // gives back its one reference.
            Ref<CResourceManager> original(m_Player->FindResourceManager(kind.kind)->Clone());
            // The same text goes to each property whatever its type or channel count. No declared
            // default is 7, so a value carried over into the next clone would fail
            // ExpectDeclarations.
            for (const SDeclaration& declaration : kind.properties)
                original->SetProperty(declaration.name, "7,7,7,7");
            Ref<CResourceManager> clone(original->Clone());
            ASSERT_NE(clone, nullptr);
            EXPECT_NE(clone.get(), original.get());
            EXPECT_STREQ(clone->GetName(), original->GetName());
            EXPECT_EQ(clone->GetEffectPlayer(), m_Player.get());
            EXPECT_EQ(clone->GetRefCount(), 1);
            ExpectDeclarations(*clone, kind.properties);
        } else {
            Ref<CEffect> original(m_Player->FindEffect(kind.kind)->Clone());
            // Times are not properties, so ExpectDeclarations would miss them; they get values
            // other than 0 here and checks of their own below.
            original->SetStartTime(3);
            original->SetEndTime(9);
            for (const SDeclaration& declaration : kind.properties)
                original->SetProperty(declaration.name, "7,7,7,7");
            Ref<CEffect> clone(original->Clone());
            ASSERT_NE(clone, nullptr);
            EXPECT_NE(clone.get(), original.get());
            EXPECT_STREQ(clone->GetName(), original->GetName());
            EXPECT_EQ(clone->GetEffectPlayer(), m_Player.get());
            EXPECT_EQ(clone->GetRefCount(), 1);
            EXPECT_EQ(clone->GetStartTime(), 0.0f);
            EXPECT_EQ(clone->GetEndTime(), 0.0f);
            ExpectDeclarations(*clone, kind.properties);
        }
    }
}

// Without a device nothing can be drawn or made; nothing fails either.
TEST_F(PluginTablesTest, WithoutADeviceEffectsDoNothingAndManagersMakeNothing)
{
    m_Player->RegisterPlugin(Plugin());
    // The device is reached through a static function, not through this player, so one left open
    // elsewhere in the process would make the test meaningless.
    ASSERT_EQ(CRenderDevice::GetDirect3DDevice(), nullptr);
    for (const SKind& kind : kEffectKinds) {
        // Looks up by the name GetName reports, while the declaration table uses spellings such as
        // "std.fx.fadescreen"; the player has to find the prototype by either.
        Ref<CEffect> effect(m_Player->FindEffect(kind.name)->Clone());
        // Nothing is compared after these two calls: the check is that they return without a
        // device.
        effect->Initialize();
        effect->Render(0.5f, 0.02f);
    }
    for (const char* name : {"createScreen", "getDefaultScreen"}) {
        Ref<CResourceManager> manager(m_Player->FindResourceManager(name)->Clone());
        EXPECT_EQ(manager->CreateResource(1), nullptr) << name;
    }
    // A sky box is made whatever it lacks; without a device it simply never draws.
    Ref<CResourceManager> skyBoxes(m_Player->FindResourceManager("createSkyBox")->Clone());
    // The caller owns the returned sky box; Ref releases it at the end of the test.
    Ref<CResource> skyBox(skyBoxes->CreateResource(1));
    EXPECT_NE(skyBox, nullptr);
}

} // namespace
} // namespace StdFxTest
