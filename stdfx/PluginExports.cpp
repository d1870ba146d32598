// The entry points of std.fx, the standard effects plug-in: two tables from index to effect
// kind and to resource-manager kind, with C linkage and undecorated names as the player looks
// them up.
#include "engine/core/Effect.h"
#include "engine/core/EffectPlayer.h"
#include "engine/core/ResourceManager.h"
#include "platform/win32/win32.h"
#include "stdfx/ClearScreenEffect.h"
#include "stdfx/CreateScreenManager.h"
#include "stdfx/CreateSkyBoxManager.h"
#include "stdfx/FadeScreenEffect.h"
#include "stdfx/GetDefaultScreenManager.h"
#include "stdfx/ImageEffect.h"
#include "stdfx/LoadImageManager.h"
#include "stdfx/LoadSceneManager.h"
#include "stdfx/RenderSceneEffect.h"
#include "stdfx/RenderScreenEffect.h"
#include "stdfx/SetScreenEffect.h"
#include "stdfx/SwapResourceEffect.h"
#include "stdfx/VolumeEffect.h"

#include <iterator>

#define STDFX_EXPORT extern "C" __attribute__((visibility("default")))

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CResourceManager;

namespace {

using namespace OrvaneStdFx;

template <class Kind, class Base>
Base* Make(CEffectPlayer* player)
{
    return new Kind(player);
}

struct SEffectKind {
    const char* descriptor;
    CEffect* (*create)(CEffectPlayer* player);
};

struct SManagerKind {
    const char* descriptor;
    CResourceManager* (*create)(CEffectPlayer* player);
};

const SEffectKind kEffectKinds[] = {
    {"std.fx.clearscreen", Make<CClearScreenEffect, CEffect>},
    {"std.fx.image", Make<CImageEffect, CEffect>},
    {"std.fx.fadescreen", Make<CFadeScreenEffect, CEffect>},
    {"std.fx.swapresource", Make<CSwapResourceEffect, CEffect>},
    {"std.fx.volume", Make<CVolumeEffect, CEffect>},
    {"std.fx.renderscreen", Make<CRenderScreenEffect, CEffect>},
    {"std.fx.setscreen", Make<CSetScreenEffect, CEffect>},
    {"std.fx.renderscene", Make<CRenderSceneEffect, CEffect>},
};

const SManagerKind kManagerKinds[] = {
    {"loadImage", Make<CLoadImageManager, CResourceManager>},
    {"createScreen", Make<CCreateScreenManager, CResourceManager>},
    {"getDefaultScreen", Make<CGetDefaultScreenManager, CResourceManager>},
    {"loadScene", Make<CLoadSceneManager, CResourceManager>},
    {"createSkyBox", Make<CCreateSkyBoxManager, CResourceManager>},
};

constexpr int kEffectKindCount = static_cast<int>(std::size(kEffectKinds));
constexpr int kManagerKindCount = static_cast<int>(std::size(kManagerKinds));

} // namespace

// Marks the library as a plug-in; never called.
STDFX_EXPORT void OrvanePluginDummy(void)
{
}

STDFX_EXPORT int GetPluginCount(void)
{
    return kEffectKindCount;
}

STDFX_EXPORT const char* GetPluginDesc(int index)
{
    if (index < 0 || index >= kEffectKindCount)
        return nullptr;
    return kEffectKinds[index].descriptor;
}

STDFX_EXPORT CEffect* CreatePlugin(CEffectPlayer* player, int index)
{
    if (index < 0 || index >= kEffectKindCount || !kEffectKinds[index].create)
        return nullptr;
    return kEffectKinds[index].create(player);
}

STDFX_EXPORT int GetResourceManagerCount(void)
{
    return kManagerKindCount;
}

STDFX_EXPORT const char* GetResourceManagerDesc(int index)
{
    if (index < 0 || index >= kManagerKindCount)
        return nullptr;
    return kManagerKinds[index].descriptor;
}

STDFX_EXPORT CResourceManager* CreateResourceManager(CEffectPlayer* player, int index)
{
    if (index < 0 || index >= kManagerKindCount || !kManagerKinds[index].create)
        return nullptr;
    return kManagerKinds[index].create(player);
}

// The library entry point of the Windows build, kept so the export list is the same: the
// plug-in needs no set-up, and succeeds for every reason.
STDFX_EXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
