#pragma once

#include "engine/anim/Envelope.h"
#include "engine/anim/VectorEnvelope.h"
#include "engine/core/Base.h"
#include "engine/core/FastArray.h"
#include "engine/scene/MatrixRotationAngles.h"
#include "engine/scene/RenderContext.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// Node type codes, bit values so that a search can take a mask of several kinds.
enum ENodeType : int {
    NODETYPE_CAMERA = 1,
    NODETYPE_LIGHT = 2,
    NODETYPE_MESH = 4,
    NODETYPE_HELPER = 8,
    NODETYPE_PARTICLEEMITTER = 16,
    NODETYPE_BONE = 32,
};

// Everything that is placed in a scene and moves: a name, a place in the parent/child hierarchy,
// an optional target, five animated vector channels (position, rotation, scale, pivot position,
// pivot rotation) and the orientation matrix rebuilt every frame from them and the parent's
// matrix.
//
// A child holds a reference on its parent and a node on its target; a parent keeps plain
// pointers to its children (the scene's lists keep the nodes alive).
class CNode : public CBase {
public:
    CNode();
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;

    // One of the ENodeType codes.
    virtual int GetNodeType() = 0;
    // Evaluates the node's channels at the context's time, then the children's.
    virtual void UpdateAnimation(CRenderContext* context) = 0;
    // Draws what the node kind draws in the context's pass, then the children.
    virtual void Render(CRenderContext* context) = 0;

    // Channel values: the constant, or the value of the last evaluation for components with an
    // envelope. Rotation angles are radians: x pitch, y heading, z bank.
    D3DXVECTOR3* GetPosition() { return m_Position; }
    D3DXVECTOR3* GetRotation() { return m_Rotation; }
    D3DXVECTOR3* GetScale() { return m_Scale; }
    D3DXVECTOR3* GetPivotPosition() { return m_PivotPosition; }
    // Kept and animated; it does not enter the orientation.
    D3DXVECTOR3* GetPivotRotation() { return m_PivotRotation; }

    // Copy the three floats into the channel; null is ignored.
    void SetPosition(D3DXVECTOR3* value) { SetChannel(m_Position, value); }
    void SetRotation(D3DXVECTOR3* value) { SetChannel(m_Rotation, value); }
    void SetScale(D3DXVECTOR3* value) { SetChannel(m_Scale, value); }
    void SetPivotPosition(D3DXVECTOR3* value) { SetChannel(m_PivotPosition, value); }
    void SetPivotRotation(D3DXVECTOR3* value) { SetChannel(m_PivotRotation, value); }

    // Component 0 (x), 1 (y) or 2 (z); the channel holds one reference on each envelope.
    CEnvelope* GetPositionEnvelope(int component) { return m_Position.GetEnvelope(component); }
    CEnvelope* GetRotationEnvelope(int component) { return m_Rotation.GetEnvelope(component); }
    CEnvelope* GetScaleEnvelope(int component) { return m_Scale.GetEnvelope(component); }
    CEnvelope* GetPivotPositionEnvelope(int component) { return m_PivotPosition.GetEnvelope(component); }
    CEnvelope* GetPivotRotationEnvelope(int component) { return m_PivotRotation.GetEnvelope(component); }
    void SetPositionEnvelope(int component, CEnvelope* envelope) { m_Position.SetEnvelope(component, envelope); }
    void SetRotationEnvelope(int component, CEnvelope* envelope) { m_Rotation.SetEnvelope(component, envelope); }
    void SetScaleEnvelope(int component, CEnvelope* envelope) { m_Scale.SetEnvelope(component, envelope); }
    void SetPivotPositionEnvelope(int component, CEnvelope* envelope) { m_PivotPosition.SetEnvelope(component, envelope); }
    void SetPivotRotationEnvelope(int component, CEnvelope* envelope) { m_PivotRotation.SetEnvelope(component, envelope); }

    // The matrix of the current frame (the identity before the first UpdateOrientation).
    // Untargeted: it carries the node's own space into world space. Targeted: a look-at view
    // matrix that carries world space into the node's space.
    D3DXMATRIX* GetOrientation() { return &m_Orientation; }
    void SetOrientation(D3DXMATRIX* orientation);

    CNode* GetTarget() { return m_Target; }
    // Holds a reference on the new target and drops the one on the previous; null clears.
    void SetTarget(CNode* target);

    CNode* GetParent() { return m_Parent; }
    // Detaches the node from its parent and appends it to the end of the new parent's child
    // list (null: leaves it without a parent). A parent that is the node itself or one of its
    // descendants is refused: the node then stays where it was.
    void SetParent(CNode* parent);

    int GetChildCount() const { return m_Children.GetCount(); }
    CNode* GetChild(int index) const { return m_Children.Get(index); }

    // May be null.
    char* GetNodeName() { return m_Name; }
    // Stores a copy; null clears the name.
    void SetNodeName(const char* name);

    // Builds the orientation from the channels and the parent matrix (null: the identity), then
    // orients the children with it.
    void UpdateOrientation(CRenderContext* context, D3DXMATRIX* parentMatrix);

protected:
    // Detaches the node from its parent and drops the target.
    ~CNode() override;

    // The common part of every UpdateAnimation: position, rotation, scale, pivot position and
    // pivot rotation at the context's time, in that order.
    void UpdateNodeChannels(CRenderContext* context);
    // UpdateAnimation on each child in list order.
    void UpdateChildrenAnimation(CRenderContext* context);
    // Render on each child in list order.
    void RenderChildren(CRenderContext* context);

private:
    static void SetChannel(CVectorEnvelope& channel, const D3DXVECTOR3* value)
    {
        if (value)
            *static_cast<D3DXVECTOR3*>(channel) = *value;
    }
    bool IsSelfOrAncestorOf(const CNode* node) const;
    void Detach();
    void ComputeOrientation(const D3DXMATRIX& parentMatrix);

    char* m_Name;
    CVectorEnvelope m_Position;
    CVectorEnvelope m_Rotation;
    CVectorEnvelope m_Scale;
    CVectorEnvelope m_PivotPosition;
    CVectorEnvelope m_PivotRotation;
    D3DXMATRIX m_Orientation;
    CNode* m_Target;
    CNode* m_Parent;
    TFastArray<CNode, 25> m_Children;
};

} // namespace OrvaneEngine
