// A test plug-in whose kind counts are 0 (effects) and 0 (managers): the player
// registers nothing and never calls the factories.
#include "tests/modules/player_TestPlugin.h"

namespace {

const char* const EFFECTS[] = {"zerocount.effect"};
const char* const MANAGERS[] = {"zerocount.manager"};

} // namespace

extern "C" {

void OrvanePluginDummy() {}

int GetPluginCount() { return CountKinds("GetPluginCount", 0); }
const char* GetPluginDesc(int index) { return Describe(index, EFFECTS, 1); }
CEffect* CreatePlugin(CEffectPlayer* player, int index)
{
    return CreateEffect(player, index, EFFECTS, 1);
}

int GetResourceManagerCount() { return CountKinds("GetResourceManagerCount", 0); }
const char* GetResourceManagerDesc(int index) { return Describe(index, MANAGERS, 1); }
CResourceManager* CreateResourceManager(CEffectPlayer* player, int index)
{
    return CreateManager(player, index, MANAGERS, 1);
}

} // extern "C"
