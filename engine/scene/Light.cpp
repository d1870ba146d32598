/*
 * Evaluates a light's animated values and packs them into a Direct3D light structure for one
 * device slot. UpdateAnimation only changes members; Enable builds the structure afresh through
 * MakeDeviceLight on each call. A change to the light or its orientation therefore reaches the
 * device only at the next Enable.
 */
#include "engine/scene/Light.h"

#include "engine/render/RenderDevice.h"

#include <cfloat>

namespace OrvaneEngine {

namespace {

constexpr float kPi = 3.14159265358979f;
// The outer cone every device light gets, 5 degrees in radians.
constexpr float kOuterCone = 5.0f * kPi / 180.0f;

D3DCOLORVALUE Scaled(const D3DXCOLOR& color, float intensity)
{
    return D3DCOLORVALUE{color.r * intensity, color.g * intensity, color.b * intensity, 0.0f};
}

} // namespace

CLight::CLight() : m_LightType(D3DLIGHT_POINT)
{
    *static_cast<D3DXCOLOR*>(m_AmbientColor) = D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.0f);
    m_AmbientIntensity = 1.0f;
    *static_cast<D3DXCOLOR*>(m_DiffuseColor) = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
    m_DiffuseIntensity = 1.0f;
    *static_cast<D3DXCOLOR*>(m_SpecularColor) = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
    m_SpecularIntensity = 1.0f;
    // The device divides by a0 + a1 * d + a2 * d * d. With these defaults a distance of 10 gives
    // 0.2 + 0.25 + 1 = 1.45, so about 0.69 of the light arrives.
    m_Attenuation0 = 0.2f;
    m_Attenuation1 = 0.025f;
    m_Attenuation2 = 0.01f;
    m_Falloff = 2.0f;
    m_Range = FLT_MAX;
    m_InnerConeAngle = 0.7853982f;
    m_OuterConeAngle = 0.7853982f;
}

CLight::~CLight() = default;

int CLight::GetNodeType()
{
    return NODETYPE_LIGHT;
}

void CLight::UpdateAnimation(CRenderContext* context)
{
    UpdateNodeChannels(context);
    const float time = context->GetTime();
    m_AmbientColor.Eval(time);
    m_AmbientIntensity.Eval(time);
    m_DiffuseColor.Eval(time);
    m_DiffuseIntensity.Eval(time);
    m_SpecularColor.Eval(time);
    m_SpecularIntensity.Eval(time);
    m_Attenuation0.Eval(time);
    m_Attenuation1.Eval(time);
    m_Attenuation2.Eval(time);
    m_Falloff.Eval(time);
    m_Range.Eval(time);
    m_InnerConeAngle.Eval(time);
    m_OuterConeAngle.Eval(time);
    UpdateChildrenAnimation(context);
}

void CLight::Render(CRenderContext* context)
{
    RenderChildren(context);
}

D3DLIGHT8 CLight::MakeDeviceLight()
{
    D3DLIGHT8 light{};
    light.Type = static_cast<D3DLIGHTTYPE>(m_LightType);
    light.Diffuse = Scaled(*m_DiffuseColor, m_DiffuseIntensity);
    light.Specular = Scaled(*m_SpecularColor, m_SpecularIntensity);
    light.Ambient = Scaled(*m_AmbientColor, m_AmbientIntensity);

    D3DXMATRIX frame;
    const D3DXMATRIX* place = GetOrientation();
    // The rows read below must be the light's axes and place in the world, which a view matrix
    // holds only in inverted form. A failed inverse makes place null, and the zeroed structure
    // then keeps its position and direction.
    if (GetTarget())
        place = D3DXMatrixInverse(&frame, nullptr, place);
    if (place) {
        light.Position = D3DVECTOR{place->_41, place->_42, place->_43};
        light.Direction = D3DVECTOR{place->_31, place->_32, place->_33};
    }

    light.Range = m_Range;
    light.Falloff = m_Falloff;
    light.Attenuation0 = m_Attenuation0;
    light.Attenuation1 = m_Attenuation1;
    light.Attenuation2 = m_Attenuation2;
    light.Theta = m_InnerConeAngle * kPi / 180.0f;
    light.Phi = kOuterCone;
    return light;
}

void CLight::Enable(int index)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return;
    const D3DLIGHT8 light = MakeDeviceLight();
    // SetLight copies the structure, so a local is enough. It comes before LightEnable because
    // enabling a slot that was never set makes Direct3D fill it with a default light.
    device->SetLight(index, &light);
    device->LightEnable(index, TRUE);
}

} // namespace OrvaneEngine
