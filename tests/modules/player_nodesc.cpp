// A test plug-in without the descriptor exports "GetPluginDesc" and "GetResourceManagerDesc":
// the first is required for effects, the second is not needed for managers.
#include "tests/modules/player_TestPlugin.h"

namespace {

const char* const EFFECTS[] = {"nodesc.effect"};
const char* const MANAGERS[] = {"nodesc.manager"};

} // namespace

extern "C" {

void OrvanePluginDummy() {}

int GetPluginCount() { return CountKinds("GetPluginCount", 1); }
CEffect* CreatePlugin(CEffectPlayer* player, int index)
{
    return CreateEffect(player, index, EFFECTS, 1);
}

int GetResourceManagerCount() { return CountKinds("GetResourceManagerCount", 1); }
CResourceManager* CreateResourceManager(CEffectPlayer* player, int index)
{
    return CreateManager(player, index, MANAGERS, 1);
}

} // extern "C"
