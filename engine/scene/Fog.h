#pragma once

#include "engine/anim/ColorEnvelope.h"
#include "engine/anim/SingleEnvelope.h"
#include "engine/core/Base.h"
#include "engine/scene/RenderContext.h"

namespace OrvaneEngine {

// Scene-wide linear, range-based vertex fog with an animated colour, intensity and distances.
class CFog : public CBase {
public:
    CFog();
    CFog(const CFog&) = delete;
    CFog& operator=(const CFog&) = delete;

    // (0, 0, 0, 1) at first; envelope channels 0..3 red, green, blue, alpha.
    D3DXCOLOR* GetColor() { return m_Color; }
    void SetColor(D3DXCOLOR* color);
    CEnvelope* GetColorEnvelope(int channel) const { return m_Color.GetEnvelope(channel); }
    void SetColorEnvelope(int channel, CEnvelope* envelope) { m_Color.SetEnvelope(channel, envelope); }

    // Scales the fog colour (not the density); 1 at first.
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float value) { m_Intensity = value; }
    CEnvelope* GetIntensityEnvelope() const { return m_Intensity.GetEnvelope(); }
    void SetIntensityEnvelope(CEnvelope* envelope) { m_Intensity.SetEnvelope(envelope); }

    // Distance from the camera where the fog starts (0 at first) and where it is complete
    // (128 at first).
    float GetNearDistance() const { return m_NearDistance; }
    void SetNearDistance(float value) { m_NearDistance = value; }
    CEnvelope* GetNearDistanceEnvelope() const { return m_NearDistance.GetEnvelope(); }
    void SetNearDistanceEnvelope(CEnvelope* envelope) { m_NearDistance.SetEnvelope(envelope); }
    float GetFarDistance() const { return m_FarDistance; }
    void SetFarDistance(float value) { m_FarDistance = value; }
    CEnvelope* GetFarDistanceEnvelope() const { return m_FarDistance.GetEnvelope(); }
    void SetFarDistanceEnvelope(CEnvelope* envelope) { m_FarDistance.SetEnvelope(envelope); }

    // Colour, intensity, near and far distance at the context's time.
    void UpdateAnimation(CRenderContext* context);
    // Linear range-based vertex fog of colour x intensity from the near to the far distance,
    // switched on.
    void Enable();

protected:
    ~CFog() override;

private:
    CColorEnvelope m_Color;
    CSingleEnvelope m_Intensity;
    CSingleEnvelope m_NearDistance;
    CSingleEnvelope m_FarDistance;
};

} // namespace OrvaneEngine
