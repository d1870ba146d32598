/*
 * Passes the four properties, read again at each Render, to a single Clear on the device; without
 * a device Render does nothing. Nothing else has to be prepared, so Initialize stays empty.
 */
#include "stdfx/ClearScreenEffect.h"

#include "engine/core/Property.h"
#include "engine/render/RenderDevice.h"
#include "stdfx/EffectProperties.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CRenderDevice;

CClearScreenEffect::CClearScreenEffect(CEffectPlayer* player) : CEffect(player)
{
    AddProperty("color", 4, "0,0,0,0", CProperty::TypeFloat);
    AddProperty("clearop", 1, "0", CProperty::TypeInteger);
    AddProperty("stencil", 1, "0", CProperty::TypeFloat);
    AddProperty("zbuffer", 1, "1", CProperty::TypeFloat);
}

CClearScreenEffect::~CClearScreenEffect() = default;

const char* CClearScreenEffect::GetName()
{
    return "std.fx.clearscreen";
}

CEffect* CClearScreenEffect::Clone()
{
    return new CClearScreenEffect(GetEffectPlayer());
}

void CClearScreenEffect::Initialize()
{
}

void CClearScreenEffect::Render(float, float)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return;
    // The property's number goes to Clear unchanged as flag bits: 3, for example, clears target
    // and depth and leaves the stencil alone.
    const DWORD flags = static_cast<DWORD>(ReadInt(*this, "clearop"));
    const DWORD stencil = static_cast<DWORD>(TruncateToInt(ReadFloat(*this, "stencil")));
    // No rectangles are given, so the clear covers the whole viewport.
    device->Clear(0, nullptr, flags, ReadColor(*this, "color"), ReadFloat(*this, "zbuffer"),
                  stencil);
}

} // namespace OrvaneStdFx
