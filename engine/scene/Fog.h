#pragma once

#include "engine/anim/SingleEnvelope.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/ScaledColor.h"

namespace OrvaneEngine {

// Scene-wide linear, range-based vertex fog with an animated colour, intensity and distances.
// The intensity scales the fog colour, not the density.
class CFog : public CScaledColor {
public:
    CFog();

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
    CSingleEnvelope m_NearDistance;
    CSingleEnvelope m_FarDistance;
};

} // namespace OrvaneEngine
