// Plug-in loading: which "*.fx" files of the current directory are kept, what they register,
// and which one supplies the main library's hooks.
#include "tests/player/PlayerTestSupport.h"

namespace PlayerTest {
namespace {

struct PluginFile {
    const char* module;  // a test module, or null for a file that is no library
    // Name the file gets in the test directory, which is what the search and the main library
    // setting are matched against.
    const char* name;
};

// One directory content and what LoadPlugins must make of it. The effect and manager names are
// listed in registration order.
struct PluginCase {
    const char* title;
    std::vector<PluginFile> files;
    const char* mainLibrary;  // null: the script names none
    std::vector<std::string> effects;
    std::vector<std::string> managers;
    // Libraries the player keeps. This is independent of what they register: one whose counts are
    // zero still counts as 1, one without the marker as 0.
    int modules;
    // Whether the three hooks are expected; they are checked as a set, all present or all null.
    bool hooks;
};

// GoogleTest finds this by argument-dependent lookup and prints the title where it would otherwise
// dump the struct's bytes.
void PrintTo(const PluginCase& test, std::ostream* out)
{
    *out << test.title;
}

// The main library's name matches whichever side differs in case. Hooks need both that match and
// the marker: in NoMarkerBesideAPlugin the named main.fx is dropped, and other.fx, although kept,
// does not take its place.
const PluginCase PLUGIN_CASES[] = {
    {"CompletePlugin", {{"player_instrumented", "demo.fx"}}, nullptr,
     {"test.effect", "test.other"}, {"testManager"}, 1, false},
    {"MainLibraryNamedInOtherCase", {{"player_instrumented", "demo.fx"}}, "DEMO.FX",
     {"test.effect", "test.other"}, {"testManager"}, 1, true},
    {"MainLibraryFileInUpperCase", {{"player_instrumented", "DEMO.FX"}}, "demo.fx",
     {"test.effect", "test.other"}, {"testManager"}, 1, true},
    {"MainLibraryIsAnotherFile", {{"player_instrumented", "demo.fx"}}, "other.fx",
     {"test.effect", "test.other"}, {"testManager"}, 1, false},
    {"NoMarker", {{"player_nomarker", "nomarker.fx"}}, "nomarker.fx", {}, {}, 0, false},
    {"NoMarkerBesideAPlugin",
     {{"player_nomarker", "main.fx"}, {"player_instrumented", "other.fx"}}, "main.fx",
     {"test.effect", "test.other"}, {"testManager"}, 1, false},
    {"NoDescriptors", {{"player_nodesc", "nodesc.fx"}}, nullptr, {}, {"nodesc.manager"}, 1,
     false},
    {"CountsZero", {{"player_zerocount", "zero.fx"}}, nullptr, {}, {}, 1, false},
    {"CountsNegative", {{"player_negativecount", "negative.fx"}}, nullptr, {}, {}, 1, false},
    {"FileThatIsNoLibrary", {{nullptr, "broken.fx"}, {"player_instrumented", "demo.fx"}},
     nullptr, {"test.effect", "test.other"}, {"testManager"}, 1, false},
    {"OtherExtensionsAreNotSearched",
     {{"player_instrumented", "demo.fx.bak"}, {"player_instrumented", "demo.so"},
      {"player_instrumented", "demofx"}},
     nullptr, {}, {}, 0, false},
    {"NoFilesAtAll", {}, nullptr, {}, {}, 0, false},
};

class PluginLoaderTest : public PlayerFixture,
                         public ::testing::WithParamInterface<PluginCase> {};

std::vector<std::string> EffectNames(CPlayer* player)
{
    // Collected in index order, so comparing the vectors checks the order of registration as well
    // as the names.
    std::vector<std::string> names;
    for (int i = 0; i < player->GetEffectCount(); ++i)
        names.push_back(player->GetEffect(i)->GetName());
    return names;
}

std::vector<std::string> ManagerNames(CPlayer* player)
{
    std::vector<std::string> names;
    for (int i = 0; i < player->GetManagerCount(); ++i)
        names.push_back(player->GetManager(i)->GetName());
    return names;
}

std::string ModuleOf(CPropertyContainer* prototype)
{
    // The text stays empty for a null prototype or one without a "module" property, so a failed
    // lookup shows up as a mismatch and not as a crash. Tests use the result to tell apart
    // prototypes of the same name from different files.
    char text[64] = {};
    if (prototype && prototype->GetProperty("module"))
        prototype->GetProperty("module")->GetChannel(0, text, sizeof(text));
    return text;
}

TEST_P(PluginLoaderTest, RegistersWhatTheFilesOffer)
{
    const PluginCase& test = GetParam();
    for (const PluginFile& file : test.files) {
        if (file.module)
            Install(file.module, file.name);
        else
            m_Dir.WriteFile(file.name, "not a shared object");
    }
    PlayerPtr player(new CPlayer());
    // Has to be set before LoadPlugins, because the hooks are checked directly after that call.
    if (test.mainLibrary)
        player->GetConfig().Set("maindll", test.mainLibrary);

    player->LoadPlugins();

    EXPECT_EQ(EffectNames(player.get()), test.effects);
    EXPECT_EQ(ManagerNames(player.get()), test.managers);
    EXPECT_EQ(player->GetModuleCount(), test.modules);
    EXPECT_EQ(player->GetInitEffectHook() != nullptr, test.hooks);
    EXPECT_EQ(player->GetInitPlayerHook() != nullptr, test.hooks);
    EXPECT_EQ(player->GetExitPlayerHook() != nullptr, test.hooks);
    // Each prototype must already be tied to the player that loaded it.
    for (int i = 0; i < player->GetEffectCount(); ++i)
        EXPECT_EQ(player->GetEffect(i)->GetEffectPlayer(), player.get());
    for (int i = 0; i < player->GetManagerCount(); ++i)
        EXPECT_EQ(player->GetManager(i)->GetEffectPlayer(), player.get());

    // Every library that was loaded is unloaded by the end: at once without the marker, at
    // the teardown otherwise.
    player.reset();
    // Read only after the release, since a kept library logs its unload then. The blank in " load"
    // matters: without it the search would also match every "unload" line.
    const Lines log = Log();
    EXPECT_EQ(Containing(log, " load").size(), Containing(log, " unload").size());
}

// The titles become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, PluginLoaderTest, ::testing::ValuesIn(PLUGIN_CASES),
                         [](const auto& info) { return std::string(info.param.title); });

class PluginLoaderLogTest : public PlayerFixture {};

TEST_F(PluginLoaderLogTest, WithoutMarkerNothingIsCalledAndTheLibraryIsUnloadedAtOnce)
{
    Install("player_nomarker", "nomarker.fx");
    PlayerPtr player(new CPlayer());
    player->GetConfig().Set("maindll", "nomarker.fx");
    player->LoadPlugins();
    // The player is still alive here, so the unload line can only come from LoadPlugins itself. No
    // other call stands between the two lines, although the file is named as the main library.
    EXPECT_EQ(Log(), (Lines{"nomarker.fx load", "nomarker.fx unload"}));
}

TEST_F(PluginLoaderLogTest, CountIsAskedAgainAfterEveryIndex)
{
    Install("player_instrumented", "demo.fx");
    PlayerPtr player(new CPlayer());
    player->LoadPlugins();
    // The count is the condition of the loop, so n factory calls come with n + 1 count calls:
    // three effects asked for, four counts. A factory call need not register anything: the same
    // module yields only two effects and one manager in the CompletePlugin case.
    const Lines expected = {
        "demo.fx load",
        "demo.fx GetPluginCount",
        "demo.fx CreatePlugin 0 device=0 archive=0",
        "demo.fx GetPluginCount",
        "demo.fx CreatePlugin 1 device=0 archive=0",
        "demo.fx GetPluginCount",
        "demo.fx CreatePlugin 2 device=0 archive=0",
        "demo.fx GetPluginCount",
        "demo.fx GetResourceManagerCount",
        "demo.fx CreateResourceManager 0",
        "demo.fx GetResourceManagerCount",
        "demo.fx CreateResourceManager 1",
        "demo.fx GetResourceManagerCount",
    };
    EXPECT_EQ(Log(), expected);
}

TEST_F(PluginLoaderLogTest, ZeroAndNegativeCountsCallNoFactory)
{
    Install("player_zerocount", "zero.fx");
    Install("player_negativecount", "negative.fx");
    PlayerPtr player(new CPlayer());
    player->LoadPlugins();
    const Lines log = Log();
    // "Create" matches the factory calls for effects and for managers alike.
    EXPECT_TRUE(Containing(log, "Create").empty()) << ::testing::PrintToString(log);
    // One count call from each of the two libraries: the first answer already ends the loop.
    EXPECT_EQ(Containing(log, "GetPluginCount").size(), 2u);
    EXPECT_EQ(Containing(log, "GetResourceManagerCount").size(), 2u);
}

TEST_F(PluginLoaderLogTest, WithoutPluginDescTheEffectCountIsNotEvenAsked)
{
    Install("player_nodesc", "nodesc.fx");
    PlayerPtr player(new CPlayer());
    player->LoadPlugins();
    const Lines log = Log();
    EXPECT_TRUE(Containing(log, "GetPluginCount").empty());
    EXPECT_TRUE(Containing(log, "CreatePlugin").empty());
    // Managers are still loaded, so a missing effect description does not make the library as a
    // whole useless.
    EXPECT_EQ(Containing(log, "CreateResourceManager 0").size(), 1u);
}

TEST_F(PluginLoaderLogTest, FirstFoundPluginWinsASharedName)
{
    // Copied in reverse of the expected order, so that the order of copying cannot produce the
    // right result by chance.
    Install("player_instrumented", "b.fx");
    Install("player_instrumented", "A.fx");
    PlayerPtr player(new CPlayer());
    player->LoadPlugins();

    ASSERT_EQ(player->GetModuleCount(), 2);
    // Fatal, because the indices used below must exist. Both libraries stay registered in full:
    // effects 0 and 1 come from A.fx, 2 and 3 from b.fx.
    ASSERT_EQ(player->GetEffectCount(), 4);
    // The search lists names ignoring letter case: A.fx before b.fx.
    EXPECT_EQ(ModuleOf(player->GetEffect(0)), "A.fx");
    EXPECT_EQ(ModuleOf(player->GetEffect(2)), "b.fx");
    // Lookup by name ignores case and returns the first match, so the entries of b.fx can be
    // reached by index only.
    EXPECT_EQ(ModuleOf(player->FindEffect("TEST.EFFECT")), "A.fx");
    EXPECT_EQ(ModuleOf(player->FindEffect("Test.Other")), "A.fx");
    EXPECT_EQ(player->FindResourceManager("TESTMANAGER"), player->GetManager(0));
    EXPECT_EQ(player->GetManagerCount(), 2);

    // The libraries are unloaded in list order, after every prototype is released.
    ClearLog();
    player.reset();
    const Lines log = Log();
    // Two libraries with one manager and two effects each give six destructor lines, and two
    // unload lines follow. Fatal, because the iterators below step back two lines from the end.
    ASSERT_EQ(log.size(), 8u) << ::testing::PrintToString(log);
    EXPECT_EQ(Containing(Lines(log.begin(), log.end() - 2), "~").size(), 6u);
    EXPECT_EQ(Lines(log.end() - 2, log.end()), (Lines{"A.fx unload", "b.fx unload"}));
}

TEST_F(PluginLoaderLogTest, ReleasedPrototypesGoBeforeTheirLibrary)
{
    Install("player_instrumented", "demo.fx");
    PlayerPtr player(new CPlayer());
    player->LoadPlugins();
    ClearLog();
    player.reset();
    // The destructors' code lies in the library, so unloading has to come last; a prototype
    // released after it would call into unmapped memory.
    const Lines expected = {
        "demo.fx ~Manager testManager prototype",
        "demo.fx ~Effect test.effect prototype",
        "demo.fx ~Effect test.other prototype",
        "demo.fx unload",
    };
    EXPECT_EQ(Log(), expected);
}

} // namespace
} // namespace PlayerTest
