// A complete test plug-in for the player: effects, resource managers and the three hooks of a
// main library, every call logged (see player_TestPlugin.h). Index 1 of each factory answers
// null.
#include "tests/modules/player_TestPlugin.h"

namespace {

const char* const EFFECTS[] = {"test.effect", nullptr, "test.other"};
const char* const MANAGERS[] = {"testManager", nullptr};

} // namespace

extern "C" {

void OrvanePluginDummy() {}

int GetPluginCount() { return CountKinds("GetPluginCount", 3); }
const char* GetPluginDesc(int index) { return Describe(index, EFFECTS, 3); }
CEffect* CreatePlugin(CEffectPlayer* player, int index)
{
    return CreateEffect(player, index, EFFECTS, 3);
}

int GetResourceManagerCount() { return CountKinds("GetResourceManagerCount", 2); }
const char* GetResourceManagerDesc(int index) { return Describe(index, MANAGERS, 2); }
CResourceManager* CreateResourceManager(CEffectPlayer* player, int index)
{
    return CreateManager(player, index, MANAGERS, 2);
}

void InitPlayer(CEffectPlayer*) { Log("InitPlayer archive=%d", CFile::GetArchive() != nullptr); }
void InitEffect(int total, int index) { Log("InitEffect %d %d", total, index); }
void ExitPlayer() { Log("ExitPlayer"); }

} // extern "C"
