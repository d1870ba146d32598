#pragma once

#include "engine/anim/ColorEnvelope.h"
#include "engine/anim/SingleEnvelope.h"
#include "engine/core/Base.h"
#include "engine/scene/RenderContext.h"

namespace OrvaneEngine {

// The scene-wide ambient light: one animated colour and intensity.
class CAmbientLight : public CBase {
public:
    CAmbientLight();
    CAmbientLight(const CAmbientLight&) = delete;
    CAmbientLight& operator=(const CAmbientLight&) = delete;

    // (0, 0, 0, 1) at first; envelope channels 0..3 red, green, blue, alpha.
    D3DXCOLOR* GetColor() { return m_Color; }
    void SetColor(D3DXCOLOR* color);
    CEnvelope* GetColorEnvelope(int channel) const { return m_Color.GetEnvelope(channel); }
    void SetColorEnvelope(int channel, CEnvelope* envelope) { m_Color.SetEnvelope(channel, envelope); }

    // 1 at first.
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float value) { m_Intensity = value; }
    CEnvelope* GetIntensityEnvelope() const { return m_Intensity.GetEnvelope(); }
    void SetIntensityEnvelope(CEnvelope* envelope) { m_Intensity.SetEnvelope(envelope); }

    // The colour, then the intensity, at the context's time.
    void UpdateAnimation(CRenderContext* context);
    // D3DRS_AMBIENT = colour x intensity as a device colour (each channel clamped to 0..255).
    void Enable();

protected:
    ~CAmbientLight() override;

private:
    CColorEnvelope m_Color;
    CSingleEnvelope m_Intensity;
};

} // namespace OrvaneEngine
