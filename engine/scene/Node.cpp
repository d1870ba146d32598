/*
 * Keeps the parent/child links and reference counts of scene nodes and rebuilds their matrices
 * from the animated channels. UpdateNodeChannels must run before UpdateOrientation in a frame,
 * because the matrix is built from the values of the last evaluation. Orientation then runs down
 * the tree, each node handing its finished matrix to its children. SetParent and the destructor
 * share Detach, which undoes both sides of a link.
 */
#include "engine/scene/Node.h"

#include "engine/core/NameCopy.h"

namespace OrvaneEngine {

CNode::CNode() : m_Name(nullptr), m_Target(nullptr), m_Parent(nullptr)
{
    *static_cast<D3DXVECTOR3*>(m_Scale) = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    D3DXMatrixIdentity(&m_Orientation);
}

// A child holds a reference on its parent, so a node released to destruction has no children left
// in its list; only its own links upward and to the target need undoing.
CNode::~CNode()
{
    SetNodeName(nullptr);
    SetTarget(nullptr);
    Detach();
}

void CNode::SetOrientation(D3DXMATRIX* orientation)
{
    if (orientation)
        m_Orientation = *orientation;
}

void CNode::SetTarget(CNode* target)
{
    // The new reference first: storing the current target again must not destroy it.
    if (target)
        target->AddRef();
    CNode* old = m_Target;
    m_Target = target;
    if (old)
        old->Release();
}

bool CNode::IsSelfOrAncestorOf(const CNode* node) const
{
    for (const CNode* ancestor = node; ancestor; ancestor = ancestor->m_Parent) {
        if (ancestor == this)
            return true;
    }
    return false;
}

void CNode::Detach()
{
    if (!m_Parent)
        return;
    CNode* parent = m_Parent;
    m_Parent = nullptr;
    parent->m_Children.Remove(this);
    // Last, because it may destroy the parent whose child list was just edited.
    parent->Release();
}

void CNode::SetParent(CNode* parent)
{
    // Refusing a cycle keeps the upward walk and the recursive updates finite.
    if (parent && IsSelfOrAncestorOf(parent))
        return;
    // Held across the detach, which may drop the last other reference on the same parent.
    if (parent)
        parent->AddRef();
    Detach();
    if (!parent)
        return;
    m_Parent = parent;
    parent->m_Children.Add(this);
}

void CNode::SetNodeName(const char* name)
{
    SetNameCopy(m_Name, name);
}

void CNode::ComputeOrientation(const D3DXMATRIX& parentMatrix)
{
    const D3DXVECTOR3& position = *GetPosition();
    const D3DXVECTOR3& rotation = *GetRotation();
    if (m_Target) {
        static const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX lookAt, bank;
        D3DXMatrixLookAtLH(&lookAt, &position, m_Target->GetPosition(), &up);
        D3DXMatrixRotationZ(&bank, rotation.z);
        D3DXMatrixMultiply(&m_Orientation, &lookAt, &bank);
        D3DXMatrixMultiply(&m_Orientation, &m_Orientation, &parentMatrix);
        return;
    }
    const D3DXVECTOR3& scale = *GetScale();
    const D3DXVECTOR3& pivot = *GetPivotPosition();
    D3DXMATRIX scaling, unpivot, turn, translation;
    D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
    D3DXMatrixTranslation(&unpivot, -pivot.x, -pivot.y, -pivot.z);
    MatrixRotationAngles(&turn, rotation.x, rotation.y, rotation.z);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // Row vectors, so the leftmost matrix acts first: scale, pivot, turn, position, parent. The
    // pivot is subtracted after scaling and so is in scaled units: with scale 2 and pivot (1,0,0),
    // the point (1,0,0) becomes (2,0,0), then (1,0,0).
    D3DXMatrixMultiply(&m_Orientation, &scaling, &unpivot);
    D3DXMatrixMultiply(&m_Orientation, &m_Orientation, &turn);
    D3DXMatrixMultiply(&m_Orientation, &m_Orientation, &translation);
    D3DXMatrixMultiply(&m_Orientation, &m_Orientation, &parentMatrix);
}

void CNode::UpdateOrientation(CRenderContext* context, D3DXMATRIX* parentMatrix)
{
    if (parentMatrix) {
        ComputeOrientation(*parentMatrix);
    } else {
        D3DXMATRIX identity;
        ComputeOrientation(*D3DXMatrixIdentity(&identity));
    }
    for (CNode* child : m_Children)
        child->UpdateOrientation(context, &m_Orientation);
}

void CNode::UpdateNodeChannels(CRenderContext* context)
{
    const float time = context->GetTime();
    m_Position.Eval(time);
    m_Rotation.Eval(time);
    m_Scale.Eval(time);
    m_PivotPosition.Eval(time);
    m_PivotRotation.Eval(time);
}

void CNode::UpdateChildrenAnimation(CRenderContext* context)
{
    for (CNode* child : m_Children)
        child->UpdateAnimation(context);
}

void CNode::RenderChildren(CRenderContext* context)
{
    for (CNode* child : m_Children)
        child->Render(context);
}

} // namespace OrvaneEngine
