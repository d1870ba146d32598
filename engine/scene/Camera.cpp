/*
 * Evaluates the camera's lens values and turns them, with the node's orientation, into the
 * device's projection and view transforms. Enable sends whatever UpdateAnimation or the setters
 * last left, so a frame's animation has to be evaluated before it.
 */
#include "engine/scene/Camera.h"

#include "engine/render/RenderDevice.h"

namespace OrvaneEngine {

CCamera::CCamera()
{
    m_FieldOfView = 1.1344640f;
    m_AspectRatio = 1.3333f;
    m_ClipNear = 0.01f;
    m_ClipFar = 1000.0f;
}

CCamera::~CCamera() = default;

int CCamera::GetNodeType()
{
    return NODETYPE_CAMERA;
}

void CCamera::UpdateAnimation(CRenderContext* context)
{
    UpdateNodeChannels(context);
    const float time = context->GetTime();
    m_FieldOfView.Eval(time);
    m_AspectRatio.Eval(time);
    m_ClipNear.Eval(time);
    m_ClipFar.Eval(time);
    UpdateChildrenAnimation(context);
}

void CCamera::Render(CRenderContext* context)
{
    RenderChildren(context);
}

void CCamera::Enable()
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return;
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, m_FieldOfView, m_AspectRatio, m_ClipNear, m_ClipFar);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    if (GetTarget()) {
        device->SetTransform(D3DTS_VIEW, GetOrientation());
        return;
    }
    D3DXMATRIX view;
    // The inverse turns the camera's placement into a world-to-camera matrix: an unrotated camera
    // at (0, 0, -5) yields a view that moves the world by +5 in z.
    if (D3DXMatrixInverse(&view, nullptr, GetOrientation()))
        device->SetTransform(D3DTS_VIEW, &view);
}

} // namespace OrvaneEngine
