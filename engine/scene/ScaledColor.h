#pragma once

#include "engine/anim/ColorEnvelope.h"
#include "engine/anim/SingleEnvelope.h"
#include "engine/core/Base.h"

namespace OrvaneEngine {

// A scene-wide colour scaled by an intensity, both animated: what the ambient light and the fog
// have in common.
class CScaledColor : public CBase {
public:
    CScaledColor(const CScaledColor&) = delete;
    CScaledColor& operator=(const CScaledColor&) = delete;

    // (0, 0, 0, 1) at first; envelope channels 0..3 red, green, blue, alpha.
    D3DXCOLOR* GetColor() { return m_Color; }
    void SetColor(D3DXCOLOR* color);
    CEnvelope* GetColorEnvelope(int channel) const { return m_Color.GetEnvelope(channel); }
    void SetColorEnvelope(int channel, CEnvelope* envelope) { m_Color.SetEnvelope(channel, envelope); }

    // Scales the colour; 1 at first.
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float value) { m_Intensity = value; }
    CEnvelope* GetIntensityEnvelope() const { return m_Intensity.GetEnvelope(); }
    void SetIntensityEnvelope(CEnvelope* envelope) { m_Intensity.SetEnvelope(envelope); }

protected:
    CScaledColor();
    ~CScaledColor() override;

    // The colour, then the intensity, at the time.
    void EvalColor(float time);
    // Colour x intensity as a device colour (each channel clamped to 0..255).
    D3DCOLOR DeviceColor();

private:
    CColorEnvelope m_Color;
    CSingleEnvelope m_Intensity;
};

} // namespace OrvaneEngine
