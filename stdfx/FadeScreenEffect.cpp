/*
 * Covers the display with one rectangle of a single colour, blended over what is there. Render
 * reads both properties anew on each call and keeps nothing between frames, so a fade comes
 * entirely from the property values changing over time. The state changes and the draw all lie
 * between PushState and PopState.
 */
#include "stdfx/FadeScreenEffect.h"

#include "engine/core/Property.h"
#include "engine/render/RenderDevice.h"
#include "stdfx/DrawStates.h"
#include "stdfx/EffectProperties.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffect;
using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CRenderDevice;

namespace {

// The field order must match kScreenFvf: position with rhw, then the diffuse colour. The size of
// 20 bytes, four floats and a colour, is also the stride of the draw.
struct SScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};
static_assert(sizeof(SScreenVertex) == 20);

constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

void DrawScreenRectangle(IDirect3DDevice8* device, D3DCOLOR color)
{
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(&mode);
    const float width = static_cast<float>(mode.Width);
    const float height = static_cast<float>(mode.Height);
    // With rhw given, the coordinates are pixels already and skip the transforms. The corners run
    // round the rectangle, so the fan forms triangles 0-1-2 and 0-2-3.
    const SScreenVertex corners[4] = {
        {0.0f, 0.0f, 0.0f, 1.0f, color},
        {width, 0.0f, 0.0f, 1.0f, color},
        {width, height, 0.0f, 1.0f, color},
        {0.0f, height, 0.0f, 1.0f, color},
    };
    // In Direct3D 8 a vertex format code passed here selects the fixed-function pipeline.
    device->SetVertexShader(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(SScreenVertex));
}

} // namespace

CFadeScreenEffect::CFadeScreenEffect(CEffectPlayer* player) : CEffect(player)
{
    // The default alpha of 0 with blend mode 4 leaves the picture unchanged until the colour is
    // set.
    AddProperty("color", 4, "0,0,0,0", CProperty::TypeFloat);
    AddProperty("blend", 1, "4", CProperty::TypeInteger);
}

CFadeScreenEffect::~CFadeScreenEffect() = default;

const char* CFadeScreenEffect::GetName()
{
    return "std.fx.fadeScreen";
}

CEffect* CFadeScreenEffect::Clone()
{
    return new CFadeScreenEffect(GetEffectPlayer());
}

void CFadeScreenEffect::Initialize()
{
}

void CFadeScreenEffect::Render(float, float)
{
    CRenderDevice* renderDevice = CRenderDevice::GetInstance();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    // Leaving before PushState keeps the push and pop calls paired.
    if (!renderDevice || !device)
        return;

    renderDevice->PushState();
    device->BeginScene();
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    SetPlainDrawStates(device);
    SetBlendMode(device, ReadInt(*this, "blend"));
    DrawScreenRectangle(device, ReadColor(*this, "color"));
    device->EndScene();
    renderDevice->PopState();
}

} // namespace OrvaneStdFx
