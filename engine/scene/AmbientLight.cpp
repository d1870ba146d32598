/*
 * Evaluates the light's colour for the context's time and sets it as the device's ambient state,
 * so UpdateAnimation belongs before Enable.
 */
#include "engine/scene/AmbientLight.h"

#include "engine/render/RenderDevice.h"

namespace OrvaneEngine {

CAmbientLight::CAmbientLight() = default;

CAmbientLight::~CAmbientLight() = default;

void CAmbientLight::UpdateAnimation(CRenderContext* context)
{
    EvalColor(context->GetTime());
}

void CAmbientLight::Enable()
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_AMBIENT, DeviceColor());
}

} // namespace OrvaneEngine
