/*
 * Wraps the render target, depth surface and viewport that are current when CreateResource runs
 * into a CScreenResource. The manager keeps none of them itself, and a later change of the
 * device's target does not alter which surfaces were captured.
 */
#include "stdfx/GetDefaultScreenManager.h"

#include "engine/render/RenderDevice.h"
#include "stdfx/ScreenResource.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CRenderDevice;
using OrvaneEngine::CResource;
using OrvaneEngine::CResourceManager;

CGetDefaultScreenManager::CGetDefaultScreenManager(CEffectPlayer* player)
    : CResourceManager(player)
{
}

CGetDefaultScreenManager::~CGetDefaultScreenManager() = default;

const char* CGetDefaultScreenManager::GetName()
{
    return "getDefaultScreen";
}

CResourceManager* CGetDefaultScreenManager::Clone()
{
    return new CGetDefaultScreenManager(GetEffectPlayer());
}

CResource* CGetDefaultScreenManager::CreateResource(int id)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return nullptr;
    IDirect3DSurface8* colorSurface = nullptr;
    if (FAILED(device->GetRenderTarget(&colorSurface)) || !colorSurface)
        return nullptr;
    IDirect3DSurface8* depthSurface = nullptr;
    // A missing depth surface is no failure: the screen is then made with null in its place.
    if (FAILED(device->GetDepthStencilSurface(&depthSurface)))
        depthSurface = nullptr;
    D3DVIEWPORT8 viewport{};
    device->GetViewport(&viewport);

    CResource* screen = new CScreenResource(id, nullptr, colorSurface, depthSurface, viewport);
    // Both getters added a reference for the caller. They are given back only after the
    // constructor has run, so the surfaces stay alive throughout it.
    if (depthSurface)
        depthSurface->Release();
    colorSurface->Release();
    return screen;
}

} // namespace OrvaneStdFx
