/*
 * Evaluates the fog's colour and distances, then writes them to the device as fog render states;
 * Enable sends the values last evaluated or set.
 */
#include "engine/scene/Fog.h"

#include "engine/render/RenderDevice.h"

#include <bit>

namespace OrvaneEngine {

CFog::CFog()
{
    m_NearDistance = 0.0f;
    m_FarDistance = 128.0f;
}

CFog::~CFog() = default;

void CFog::UpdateAnimation(CRenderContext* context)
{
    const float time = context->GetTime();
    EvalColor(time);
    m_NearDistance.Eval(time);
    m_FarDistance.Eval(time);
}

void CFog::Enable()
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, DeviceColor());
    // SetRenderState takes a DWORD, so the float's bits are passed on unchanged: 128.0f goes as
    // 0x43000000, where a numeric cast would send 128.
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(float(m_NearDistance)));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(float(m_FarDistance)));
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
}

} // namespace OrvaneEngine
