#pragma once

#include "engine/anim/SingleEnvelope.h"
#include "engine/scene/Node.h"

namespace OrvaneEngine {

// The node that defines the view: its orientation gives the view transform and its four lens
// values a left-handed perspective projection.
class CCamera : public CNode {
public:
    CCamera();

    int GetNodeType() override;  // NODETYPE_CAMERA
    // The node channels, field of view, aspect ratio, near and far clip, then the children.
    void UpdateAnimation(CRenderContext* context) override;
    // The children only.
    void Render(CRenderContext* context) override;

    // Vertical, radians; 65 degrees at first.
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    CEnvelope* GetFieldOfViewEnvelope() const { return m_FieldOfView.GetEnvelope(); }
    void SetFieldOfViewEnvelope(CEnvelope* envelope) { m_FieldOfView.SetEnvelope(envelope); }

    // Width / height; 1.3333 at first.
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    CEnvelope* GetAspectRatioEnvelope() const { return m_AspectRatio.GetEnvelope(); }
    void SetAspectRatioEnvelope(CEnvelope* envelope) { m_AspectRatio.SetEnvelope(envelope); }

    // 0.01 at first.
    float GetClipNear() const { return m_ClipNear; }
    void SetClipNear(float value) { m_ClipNear = value; }
    CEnvelope* GetClipNearEnvelope() const { return m_ClipNear.GetEnvelope(); }
    void SetClipNearEnvelope(CEnvelope* envelope) { m_ClipNear.SetEnvelope(envelope); }

    // 1000 at first.
    float GetClipFar() const { return m_ClipFar; }
    void SetClipFar(float value) { m_ClipFar = value; }
    CEnvelope* GetClipFarEnvelope() const { return m_ClipFar.GetEnvelope(); }
    void SetClipFarEnvelope(CEnvelope* envelope) { m_ClipFar.SetEnvelope(envelope); }

    // Sets the active device's projection and view transforms. The view is the orientation
    // itself for a targeted camera (already a look-at matrix), else its inverse. An orientation
    // that cannot be inverted leaves the device's view as it was.
    void Enable();

protected:
    ~CCamera() override;

private:
    CSingleEnvelope m_FieldOfView;
    CSingleEnvelope m_AspectRatio;
    CSingleEnvelope m_ClipNear;
    CSingleEnvelope m_ClipFar;
};

} // namespace OrvaneEngine
