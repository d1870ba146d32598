/*
 * Makes an off-screen render target modelled on the device's current one. The target's format and
 * the viewport are read first, then a texture, its top surface and a depth surface are made and
 * handed to a CScreenResource. A failure before the depth surface gives null with the references
 * released; a failure of the depth surface alone is accepted.
 */
#include "stdfx/CreateScreenManager.h"

#include "engine/core/Property.h"
#include "engine/render/RenderDevice.h"
#include "platform/d3dx8/d3dx8.h"
#include "stdfx/EffectProperties.h"
#include "stdfx/ScreenResource.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CRenderDevice;
using OrvaneEngine::CResource;
using OrvaneEngine::CResourceManager;

namespace {

// The pixel format of the device's current render target; false when there is none.
bool ReadTargetFormat(IDirect3DDevice8* device, D3DFORMAT& format)
{
    IDirect3DSurface8* target = nullptr;
    if (FAILED(device->GetRenderTarget(&target)) || !target)
        return false;
    D3DSURFACE_DESC desc{};
    const bool described = SUCCEEDED(target->GetDesc(&desc));
    // GetRenderTarget adds a reference, so the surface is released whether or not GetDesc
    // succeeded.
    target->Release();
    format = desc.Format;
    return described;
}

} // namespace

CCreateScreenManager::CCreateScreenManager(CEffectPlayer* player) : CResourceManager(player)
{
    AddProperty("width", 1, "320", CProperty::TypeInteger);
    AddProperty("height", 1, "240", CProperty::TypeInteger);
}

CCreateScreenManager::~CCreateScreenManager() = default;

const char* CCreateScreenManager::GetName()
{
    return "createScreen";
}

CResourceManager* CCreateScreenManager::Clone()
{
    return new CCreateScreenManager(GetEffectPlayer());
}

CResource* CCreateScreenManager::CreateResource(int id)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return nullptr;
    const UINT width = static_cast<UINT>(ReadInt(*this, "width"));
    const UINT height = static_cast<UINT>(ReadInt(*this, "height"));

    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (!ReadTargetFormat(device, format))
        return nullptr;
    D3DVIEWPORT8 viewport{};
    device->GetViewport(&viewport);

    IDirect3DTexture8* texture = nullptr;
    // Direct3D allows render targets only in the default pool. The single mip level is the one
    // whose surface is taken below.
    if (FAILED(D3DXCreateTexture(device, width, height, 1, D3DUSAGE_RENDERTARGET, format,
                                 D3DPOOL_DEFAULT, &texture)) ||
        !texture)
        return nullptr;
    IDirect3DSurface8* colorSurface = nullptr;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetSurfaceLevel(0, &colorSurface)) || !colorSurface ||
        FAILED(colorSurface->GetDesc(&desc))) {
        if (colorSurface)
            colorSurface->Release();
        texture->Release();
        return nullptr;
    }
    // desc holds the size the texture really got: asked for 320 by 240 and given 512 by 256, the
    // viewport covers 512 by 256. The depth surface uses the same size, as it must not be smaller
    // than the target.
    viewport.Width = desc.Width;
    viewport.Height = desc.Height;

    IDirect3DSurface8* depthSurface = nullptr;
    if (FAILED(device->CreateDepthStencilSurface(desc.Width, desc.Height, D3DFMT_D24S8,
                                                 D3DMULTISAMPLE_NONE, &depthSurface)))
        depthSurface = nullptr;

    // The references obtained here are given back right after this, so the screen must hold its
    // own by the time its constructor returns.
    CResource* screen = new CScreenResource(id, texture, colorSurface, depthSurface, viewport);
    if (depthSurface)
        depthSurface->Release();
    colorSurface->Release();
    texture->Release();
    return screen;
}

} // namespace OrvaneStdFx
