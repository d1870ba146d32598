/*
 * Puts the device into the state for drawing a sky behind everything else, and takes it back when
 * the object goes out of scope. The constructor pushes the device state before changing it, and
 * the destructor pops it, so the sky must be drawn while the object lives and nested pushes must
 * be popped first.
 */
#include "engine/scene/SkyBackdrop.h"

#include "engine/render/RenderDevice.h"

namespace OrvaneEngine {

CSkyBackdrop::CSkyBackdrop(IDirect3DDevice8* device, const D3DXMATRIX& world, float fieldOfView,
                           float aspectRatio, float farPlane)
    : m_Device(device)
{
    CRenderDevice::GetInstance()->PushState();
    SetTransforms(world, fieldOfView, aspectRatio, farPlane);
    SetRenderStates();
    SetStageStates();
}

CSkyBackdrop::~CSkyBackdrop()
{
    CRenderDevice::GetInstance()->PopState();
}

void CSkyBackdrop::SetTransforms(const D3DXMATRIX& world, float fieldOfView, float aspectRatio,
                                 float farPlane)
{
    D3DXMATRIX rotationOnly;
    // Starts from the view matrix already on the device, so the camera must be enabled before this
    // object is built.
    m_Device->GetTransform(D3DTS_VIEW, &rotationOnly);
    // Without translation the sky stays centred on the camera: an unrotated camera at x = 100 has
    // _41 = -100, which becomes 0.
    rotationOnly._41 = rotationOnly._42 = rotationOnly._43 = 0.0f;
    m_Device->SetTransform(D3DTS_VIEW, &rotationOnly);

    m_Device->SetTransform(D3DTS_WORLD, &world);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, aspectRatio, NEAR_PLANE, farPlane);
    m_Device->SetTransform(D3DTS_PROJECTION, &projection);
}

void CSkyBackdrop::SetRenderStates()
{
    m_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // The sky neither tests nor writes depth, so geometry drawn later covers it whatever its
    // distance.
    m_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    m_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void CSkyBackdrop::SetStageStates()
{
    m_Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    m_Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    m_Device->SetTransform(D3DTS_TEXTURE0, &identity);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Clamping keeps texture filtering at an edge from mixing in texels of the opposite edge,
    // which would show as seams.
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
}

} // namespace OrvaneEngine
