#pragma once

#include "engine/anim/ColorEnvelope.h"
#include "engine/anim/SingleEnvelope.h"
#include "engine/scene/Node.h"

namespace OrvaneEngine {

// A point, spot or directional light: position and direction come from its orientation, the
// colours, intensities, attenuation, range and cone are animated. Enable programs one
// fixed-function device light from them.
class CLight : public CNode {
public:
    CLight();

    int GetNodeType() override;  // NODETYPE_LIGHT
    // The node channels; ambient, diffuse and specular colour and intensity; attenuation 0, 1
    // and 2, falloff, range, inner and outer cone angle; then the children.
    void UpdateAnimation(CRenderContext* context) override;
    // The children only.
    void Render(CRenderContext* context) override;

    // A D3DLIGHTTYPE value: 1 point (the first value), 2 spot, 3 directional.
    int GetLightType() const { return m_LightType; }
    void SetLightType(int type) { m_LightType = type; }

    // Colours (envelope channels 0..3: red, green, blue, alpha) and their intensities. Sent as
    // colour x intensity, unclamped, with alpha 0.
    D3DXCOLOR* GetAmbientColor() { return m_AmbientColor; }
    void SetAmbientColor(D3DXCOLOR* color) { SetColor(m_AmbientColor, color); }
    CEnvelope* GetAmbientColorEnvelope(int channel) const { return m_AmbientColor.GetEnvelope(channel); }
    void SetAmbientColorEnvelope(int channel, CEnvelope* envelope) { m_AmbientColor.SetEnvelope(channel, envelope); }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    void SetAmbientIntensity(float value) { m_AmbientIntensity = value; }
    CEnvelope* GetAmbientIntensityEnvelope() const { return m_AmbientIntensity.GetEnvelope(); }
    void SetAmbientIntensityEnvelope(CEnvelope* envelope) { m_AmbientIntensity.SetEnvelope(envelope); }

    D3DXCOLOR* GetDiffuseColor() { return m_DiffuseColor; }
    void SetDiffuseColor(D3DXCOLOR* color) { SetColor(m_DiffuseColor, color); }
    CEnvelope* GetDiffuseColorEnvelope(int channel) const { return m_DiffuseColor.GetEnvelope(channel); }
    void SetDiffuseColorEnvelope(int channel, CEnvelope* envelope) { m_DiffuseColor.SetEnvelope(channel, envelope); }
    float GetDiffuseIntensity() const { return m_DiffuseIntensity; }
    void SetDiffuseIntensity(float value) { m_DiffuseIntensity = value; }
    CEnvelope* GetDiffuseIntensityEnvelope() const { return m_DiffuseIntensity.GetEnvelope(); }
    void SetDiffuseIntensityEnvelope(CEnvelope* envelope) { m_DiffuseIntensity.SetEnvelope(envelope); }

    D3DXCOLOR* GetSpecularColor() { return m_SpecularColor; }
    void SetSpecularColor(D3DXCOLOR* color) { SetColor(m_SpecularColor, color); }
    CEnvelope* GetSpecularColorEnvelope(int channel) const { return m_SpecularColor.GetEnvelope(channel); }
    void SetSpecularColorEnvelope(int channel, CEnvelope* envelope) { m_SpecularColor.SetEnvelope(channel, envelope); }
    float GetSpecularIntensity() const { return m_SpecularIntensity; }
    void SetSpecularIntensity(float value) { m_SpecularIntensity = value; }
    CEnvelope* GetSpecularIntensityEnvelope() const { return m_SpecularIntensity.GetEnvelope(); }
    void SetSpecularIntensityEnvelope(CEnvelope* envelope) { m_SpecularIntensity.SetEnvelope(envelope); }

    // Attenuation 0, 1, 2, falloff and range as the device light takes them. Cone angles are
    // degrees; the outer one is kept and animated but the device light always gets a 5-degree
    // outer cone.
    float GetAttenuation0() const { return m_Attenuation0; }
    void SetAttenuation0(float value) { m_Attenuation0 = value; }
    CEnvelope* GetAttenuation0Envelope() const { return m_Attenuation0.GetEnvelope(); }
    void SetAttenuation0Envelope(CEnvelope* envelope) { m_Attenuation0.SetEnvelope(envelope); }
    float GetAttenuation1() const { return m_Attenuation1; }
    void SetAttenuation1(float value) { m_Attenuation1 = value; }
    CEnvelope* GetAttenuation1Envelope() const { return m_Attenuation1.GetEnvelope(); }
    void SetAttenuation1Envelope(CEnvelope* envelope) { m_Attenuation1.SetEnvelope(envelope); }
    float GetAttenuation2() const { return m_Attenuation2; }
    void SetAttenuation2(float value) { m_Attenuation2 = value; }
    CEnvelope* GetAttenuation2Envelope() const { return m_Attenuation2.GetEnvelope(); }
    void SetAttenuation2Envelope(CEnvelope* envelope) { m_Attenuation2.SetEnvelope(envelope); }
    float GetFalloff() const { return m_Falloff; }
    void SetFalloff(float value) { m_Falloff = value; }
    CEnvelope* GetFalloffEnvelope() const { return m_Falloff.GetEnvelope(); }
    void SetFalloffEnvelope(CEnvelope* envelope) { m_Falloff.SetEnvelope(envelope); }
    float GetRange() const { return m_Range; }
    void SetRange(float value) { m_Range = value; }
    CEnvelope* GetRangeEnvelope() const { return m_Range.GetEnvelope(); }
    void SetRangeEnvelope(CEnvelope* envelope) { m_Range.SetEnvelope(envelope); }
    float GetInnerConeAngle() const { return m_InnerConeAngle; }
    void SetInnerConeAngle(float value) { m_InnerConeAngle = value; }
    CEnvelope* GetInnerConeAngleEnvelope() const { return m_InnerConeAngle.GetEnvelope(); }
    void SetInnerConeAngleEnvelope(CEnvelope* envelope) { m_InnerConeAngle.SetEnvelope(envelope); }
    float GetOuterConeAngle() const { return m_OuterConeAngle; }
    void SetOuterConeAngle(float value) { m_OuterConeAngle = value; }
    CEnvelope* GetOuterConeAngleEnvelope() const { return m_OuterConeAngle.GetEnvelope(); }
    void SetOuterConeAngleEnvelope(CEnvelope* envelope) { m_OuterConeAngle.SetEnvelope(envelope); }

    // Programs device light number index from the current values and switches it on. Position
    // and direction are the fourth and third rows of the orientation (of its inverse for a
    // targeted light, whose orientation is a view matrix); a targeted orientation that cannot
    // be inverted sends position and direction 0.
    void Enable(int index);

protected:
    ~CLight() override;

private:
    D3DLIGHT8 MakeDeviceLight();
    static void SetColor(CColorEnvelope& channel, const D3DXCOLOR* color)
    {
        if (color)
            *static_cast<D3DXCOLOR*>(channel) = *color;
    }

    int m_LightType;
    CColorEnvelope m_AmbientColor;
    CSingleEnvelope m_AmbientIntensity;
    CColorEnvelope m_DiffuseColor;
    CSingleEnvelope m_DiffuseIntensity;
    CColorEnvelope m_SpecularColor;
    CSingleEnvelope m_SpecularIntensity;
    CSingleEnvelope m_Attenuation0;
    CSingleEnvelope m_Attenuation1;
    CSingleEnvelope m_Attenuation2;
    CSingleEnvelope m_Falloff;
    CSingleEnvelope m_Range;
    CSingleEnvelope m_InnerConeAngle;
    CSingleEnvelope m_OuterConeAngle;
};

} // namespace OrvaneEngine
