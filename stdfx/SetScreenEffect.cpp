/*
 * Redirects the device's drawing to the surfaces of a screen resource, which is looked up by id
 * anew on each Render call.
 */
#include "stdfx/SetScreenEffect.h"

#include "engine/core/EffectPlayer.h"
#include "engine/core/Property.h"
#include "engine/render/RenderDevice.h"
#include "stdfx/EffectProperties.h"
#include "stdfx/ScreenResource.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CRenderDevice;
using OrvaneEngine::CResource;

CSetScreenEffect::CSetScreenEffect(CEffectPlayer* player) : CEffect(player)
{
    AddProperty("screenresource", 1, "0", CProperty::TypeInteger);
}

CSetScreenEffect::~CSetScreenEffect() = default;

const char* CSetScreenEffect::GetName()
{
    return "std.fx.setscreen";
}

CEffect* CSetScreenEffect::Clone()
{
    return new CSetScreenEffect(GetEffectPlayer());
}

void CSetScreenEffect::Initialize()
{
}

void CSetScreenEffect::Render(float, float)
{
    CEffectPlayer* player = GetEffectPlayer();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!player || !device)
        return;
    CResource* resource = player->GetResource(ReadInt(*this, "screenresource"));
    auto* screen = dynamic_cast<CScreenResource*>(resource);
    // Checked before the device is touched, so the former target and viewport stay together when
    // the screen is unusable.
    if (!screen || !screen->GetColorSurface() || !screen->GetDepthSurface())
        return;
    // The target has to come first: SetRenderTarget in Direct3D 8 resets the viewport to the whole
    // new target, which would undo a viewport set before it.
    device->SetRenderTarget(screen->GetColorSurface(), screen->GetDepthSurface());
    const D3DVIEWPORT8 viewport = screen->GetViewport();
    device->SetViewport(&viewport);
}

} // namespace OrvaneStdFx
