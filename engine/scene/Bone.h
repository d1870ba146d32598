#pragma once

#include "engine/scene/Node.h"

namespace OrvaneEngine {

// A node that deforms a skinned mesh. Besides moving like any node it carries a rest frame
// (position and rotation angles in its parent bone's rest frame, a length along its own +Z),
// from which it computes its rest matrix in mesh space and a falloff weight for any point of
// the mesh: strength / D^(falloff / 2), with D the square root of the point's distance from the
// bone's base, lengthened behind the base.
class CBone : public CNode {
public:
    CBone();

    int GetFalloff();
    void SetFalloff(int falloff);
    D3DXVECTOR3* GetRestPosition();
    void SetRestPosition(D3DXVECTOR3* position);
    // Rotation angles in radians, as MatrixRotationAngles takes them.
    D3DXVECTOR3* GetRestDirection();
    void SetRestDirection(D3DXVECTOR3* direction);
    float GetRestLength();
    void SetRestLength(float length);
    float GetStrength();
    void SetStrength(float strength);
    // Set: the strength is multiplied by the rest length.
    int GetScaleStrengthByLength();
    void SetScaleStrengthByLength(int scale);

    // Both are overwritten by the next GetParentMatrix.
    D3DXMATRIX* GetRestMatrix();
    void SetRestMatrix(D3DXMATRIX* matrix);
    D3DXMATRIX* GetInvRestMatrix();
    void SetInvRestMatrix(D3DXMATRIX* matrix);

    // Recomputes the rest matrix (the rest rotation, then the rest position, then the parent
    // bone's rest matrix when the parent is a bone) and its inverse; returns the rest matrix.
    D3DXMATRIX* GetParentMatrix();
    // The weight of this bone for a point in mesh space (recomputing the rest matrix first).
    // A point exactly on the bone's base gets +infinity (for a falloff above 0).
    float GetWeight(D3DXVECTOR3* point);
    // The same with the rest matrix as the last GetParentMatrix left it.
    float GetRestWeight(const D3DXVECTOR3& point);
    // D of the weight formula for the point, with the rest matrix as it was last computed.
    float GetRestDistance(const D3DXVECTOR3& point);

    int GetNodeType() override; // NODETYPE_BONE
    // The node channels, then the children.
    void UpdateAnimation(CRenderContext* context) override;
    // The children only.
    void Render(CRenderContext* context) override;

protected:
    ~CBone() override;

private:
    int m_Falloff = 16;
    D3DXVECTOR3 m_RestPosition;
    D3DXVECTOR3 m_RestDirection;
    float m_RestLength = 1.0f;
    float m_Strength = 1.0f;
    int m_ScaleStrengthByLength = 0;
    D3DXMATRIX m_RestMatrix;
    D3DXMATRIX m_InvRestMatrix;
    // Base and tip in mesh space, from the last GetParentMatrix.
    D3DXVECTOR3 m_RestBase;
    D3DXVECTOR3 m_RestTip;
};

} // namespace OrvaneEngine
