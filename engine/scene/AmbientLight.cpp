#include "engine/scene/AmbientLight.h"

#include "engine/render/RenderDevice.h"

namespace OrvaneEngine {

CAmbientLight::CAmbientLight()
{
    m_Intensity = 1.0f;
}

CAmbientLight::~CAmbientLight() = default;

void CAmbientLight::SetColor(D3DXCOLOR* color)
{
    if (color)
        *static_cast<D3DXCOLOR*>(m_Color) = *color;
}

void CAmbientLight::UpdateAnimation(CRenderContext* context)
{
    const float time = context->GetTime();
    m_Color.Eval(time);
    m_Intensity.Eval(time);
}

void CAmbientLight::Enable()
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return;
    // D3DXCOLOR's packing clamps each channel and rounds to nearest.
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR(*m_Color * m_Intensity));
}

} // namespace OrvaneEngine
