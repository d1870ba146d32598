#pragma once

#include "engine/anim/Envelope.h"
#include "engine/anim/SingleEnvelope.h"
#include "engine/core/Base.h"

namespace OrvaneEngine {

class CRenderContext;

// The lens of a sky box or sky dome: its own field of view and aspect ratio, each animatable,
// which it is drawn with in place of the camera's (see CSkyBackdrop).
class CSkyLens : public CBase {
public:
    CSkyLens(const CSkyLens&) = delete;
    CSkyLens& operator=(const CSkyLens&) = delete;

    // Field of view in radians (vertical, as D3DXMatrixPerspectiveFovLH takes it).
    float GetFieldOfView() { return m_FieldOfView; }
    void SetFieldOfView(float fieldOfView) { m_FieldOfView = fieldOfView; }
    CEnvelope* GetFieldOfViewEnvelope() { return m_FieldOfView.GetEnvelope(); }
    void SetFieldOfViewEnvelope(CEnvelope* envelope) { m_FieldOfView.SetEnvelope(envelope); }
    float GetAspectRatio() { return m_AspectRatio; }
    void SetAspectRatio(float aspectRatio) { m_AspectRatio = aspectRatio; }
    CEnvelope* GetAspectRatioEnvelope() { return m_AspectRatio.GetEnvelope(); }
    void SetAspectRatioEnvelope(CEnvelope* envelope) { m_AspectRatio.SetEnvelope(envelope); }

    // Evaluates the field of view and the aspect ratio at the context's time.
    void UpdateAnimation(CRenderContext* context);

protected:
    CSkyLens(float fieldOfView, float aspectRatio);
    ~CSkyLens() override;

private:
    CSingleEnvelope m_FieldOfView;
    CSingleEnvelope m_AspectRatio;
};

} // namespace OrvaneEngine
