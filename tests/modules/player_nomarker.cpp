// A test plug-in without the marker export "OrvanePluginDummy": the player must unload it and
// use nothing of it, not even its hooks.
#include "tests/modules/player_TestPlugin.h"

namespace {

const char* const EFFECTS[] = {"nomarker.effect"};
const char* const MANAGERS[] = {"nomarker.manager"};

} // namespace

extern "C" {

int GetPluginCount() { return CountKinds("GetPluginCount", 1); }
const char* GetPluginDesc(int index) { return Describe(index, EFFECTS, 1); }
CEffect* CreatePlugin(CEffectPlayer* player, int index)
{
    return CreateEffect(player, index, EFFECTS, 1);
}

int GetResourceManagerCount() { return CountKinds("GetResourceManagerCount", 1); }
const char* GetResourceManagerDesc(int index) { return Describe(index, MANAGERS, 1); }
CResourceManager* CreateResourceManager(CEffectPlayer* player, int index)
{
    return CreateManager(player, index, MANAGERS, 1);
}

void InitPlayer(CEffectPlayer*) { Log("InitPlayer"); }
void InitEffect(int total, int index) { Log("InitEffect %d %d", total, index); }
void ExitPlayer() { Log("ExitPlayer"); }

} // extern "C"
