/*
 * Turns a bone's rest position, angles and length into a mesh-space matrix, and a point's distance
 * from the bone into a weight. GetParentMatrix works up the chain of parent bones and stores
 * matrix, inverse, base and tip on each bone it passes. GetRestDistance and GetRestWeight read
 * that stored state without refreshing it, so GetParentMatrix has to run after a rest value
 * changes here or on a parent bone.
 */
#include "engine/scene/Bone.h"

#include <cmath>

namespace OrvaneEngine {

CBone::CBone()
{
    D3DXMatrixIdentity(&m_RestMatrix);
    D3DXMatrixIdentity(&m_InvRestMatrix);
    m_RestTip = D3DXVECTOR3(0.0f, 0.0f, m_RestLength);
}

CBone::~CBone() = default;

int CBone::GetFalloff() { return m_Falloff; }
void CBone::SetFalloff(int falloff) { m_Falloff = falloff; }
D3DXVECTOR3* CBone::GetRestPosition() { return &m_RestPosition; }
void CBone::SetRestPosition(D3DXVECTOR3* position) { m_RestPosition = *position; }
D3DXVECTOR3* CBone::GetRestDirection() { return &m_RestDirection; }
void CBone::SetRestDirection(D3DXVECTOR3* direction) { m_RestDirection = *direction; }
float CBone::GetRestLength() { return m_RestLength; }
// The distance formula divides by this length but takes the axis from the stored base and tip, so
// the two disagree until GetParentMatrix runs again.
void CBone::SetRestLength(float length) { m_RestLength = length; }
float CBone::GetStrength() { return m_Strength; }
void CBone::SetStrength(float strength) { m_Strength = strength; }
int CBone::GetScaleStrengthByLength() { return m_ScaleStrengthByLength; }
void CBone::SetScaleStrengthByLength(int scale) { m_ScaleStrengthByLength = scale; }

D3DXMATRIX* CBone::GetRestMatrix() { return &m_RestMatrix; }
void CBone::SetRestMatrix(D3DXMATRIX* matrix) { m_RestMatrix = *matrix; }
D3DXMATRIX* CBone::GetInvRestMatrix() { return &m_InvRestMatrix; }
void CBone::SetInvRestMatrix(D3DXMATRIX* matrix) { m_InvRestMatrix = *matrix; }

D3DXMATRIX* CBone::GetParentMatrix()
{
    D3DXMATRIX parent;
    CNode* parentNode = GetParent();
    // The type test is what makes the cast valid. A parent of another type ends the chain, and its
    // own transform does not enter the rest matrix.
    if (parentNode && parentNode->GetNodeType() == NODETYPE_BONE)
        parent = *static_cast<CBone*>(parentNode)->GetParentMatrix();
    else
        D3DXMatrixIdentity(&parent);

    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    MatrixRotationAngles(&rotation, m_RestDirection.x, m_RestDirection.y, m_RestDirection.z);
    D3DXMatrixTranslation(&translation, m_RestPosition.x, m_RestPosition.y, m_RestPosition.z);
    D3DXMatrixMultiply(&m_RestMatrix, &rotation, &translation);
    D3DXMatrixMultiply(&m_RestMatrix, &m_RestMatrix, &parent);
    // A rest frame has no zero scale, so it always inverts; a caller's singular matrix above
    // would leave the identity rather than garbage.
    if (!D3DXMatrixInverse(&m_InvRestMatrix, nullptr, &m_RestMatrix))
        D3DXMatrixIdentity(&m_InvRestMatrix);

    const D3DXVECTOR3 base(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 tip(0.0f, 0.0f, m_RestLength);
    D3DXVec3TransformCoord(&m_RestBase, &base, &m_RestMatrix);
    D3DXVec3TransformCoord(&m_RestTip, &tip, &m_RestMatrix);
    return &m_RestMatrix;
}

float CBone::GetWeight(D3DXVECTOR3* point)
{
    // This recomputes the whole parent chain on each call. For many points, call GetParentMatrix
    // once and then GetRestWeight for each.
    GetParentMatrix();
    return GetRestWeight(*point);
}

float CBone::GetRestDistance(const D3DXVECTOR3& point)
{
    const D3DXVECTOR3 d = point - m_RestBase;
    const D3DXVECTOR3 axis = m_RestTip - m_RestBase;
    // k is the point's offset along the axis times the bone's length, so k divided by the length
    // is the plain offset, negative behind the base.
    const double k = double(D3DXVec3Dot(&d, &axis));
    const double root = std::sqrt(double(D3DXVec3Length(&d)));
    // Behind the base the distance grows with how far behind; a bone of length 0 has no
    // "behind" (the design divides 0 by 0 there).
    if (k > 0.0 || m_RestLength == 0.0f)
        return float(root);
    // For length 2 and a point 4 units straight behind the base, root is 2 and k is -8, giving 2 +
    // 4 = 6. The same 4 units in front give just 2.
    return float(root - k / double(m_RestLength));
}

float CBone::GetRestWeight(const D3DXVECTOR3& point)
{
    double strength = m_Strength;
    if (m_ScaleStrengthByLength)
        strength *= m_RestLength;
    if (strength == 0.0)
        return 0.0f; // also on the base, where the distance term is infinite
    // A negative rest length can make the distance negative, and pow with an odd falloff would
    // then give NaN. With the default strength 1 and falloff 16, a distance of 2 weighs 2^-8, or
    // 1/256.
    const double distance = std::fabs(double(GetRestDistance(point)));
    return float(strength * std::pow(distance, -double(m_Falloff) / 2.0));
}

int CBone::GetNodeType() { return NODETYPE_BONE; }

void CBone::UpdateAnimation(CRenderContext* context)
{
    UpdateNodeChannels(context);
    UpdateChildrenAnimation(context);
}

void CBone::Render(CRenderContext* context)
{
    RenderChildren(context);
}

} // namespace OrvaneEngine
