/*
 * Skins a mesh on the CPU by blending its rest vertices with bone matrices. Create copies the
 * mesh's vertices, AddBone fills the bone list, and PrecalcBoneWeights then builds the weight
 * table, in that order. Each ApplyBonesToMesh recomputes the bone matrices and writes the blended
 * vertices into the mesh's buffer, through the packed affine blend when the matrices allow it and
 * through SkinProjective otherwise. The rest copy is only read while skinning, so errors do not
 * build up from frame to frame.
 */
#include "engine/scene/MeshSkeleton.h"

#include "engine/scene/Bone.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SkinBlend.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace OrvaneEngine {

namespace {

// The skin matrix carries points without a projective part: column 4 is (0, 0, 0, 1) up to
// the rounding of the inverse, so TransformCoord's division by w changes nothing that float
// precision can show. Finite, so that a weight of 0 adds nothing.
bool IsFiniteAffine(const D3DXMATRIX& m)
{
    // The last test is a negated <= so that a NaN in m44 fails it too. The tolerance, 4 x
    // FLT_EPSILON, is about 0.0000005.
    if (m._14 != 0.0f || m._24 != 0.0f || m._34 != 0.0f ||
        !(std::fabs(m._44 - 1.0f) <= 4.0f * FLT_EPSILON))
        return false;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            if (!std::isfinite(m.m[row][col]))
                return false;
    return true;
}

// Copies the first three columns row by row into 12 floats, so the element at row 3, column 0
// lands at index 9. Column 4 is lost, which is why the packed form serves only affine matrices.
void Pack(const D3DXMATRIX& m, float* out)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            out[row * 3 + col] = m.m[row][col];
}

} // namespace

CMeshSkeleton::CMeshSkeleton() = default;

CMeshSkeleton::~CMeshSkeleton()
{
    for (CBone* bone : m_Bones)
        bone->Release();
    FreeWeights();
    FreeRest();
}

void CMeshSkeleton::FreeRest()
{
    delete[] m_RestVertices;
    m_RestVertices = nullptr;
    m_VertexCount = 0;
}

void CMeshSkeleton::FreeWeights()
{
    delete[] m_Weights;
    delete[] m_SkinMatrices;
    delete[] m_PackedMatrices;
    m_Weights = nullptr;
    m_SkinMatrices = nullptr;
    m_PackedMatrices = nullptr;
    m_WeightCount = 0;
    m_WeightBoneCount = 0;
}

bool CMeshSkeleton::Create(CMesh* mesh)
{
    if (!mesh)
        return false;
    // The weights were computed from the old rest vertices, so both go together. If the copy below
    // fails, the vertex count stays 0 and PrecalcBoneWeights does nothing.
    FreeWeights();
    FreeRest();
    m_Mesh = mesh;
    const int count = mesh->GetVertexCount();
    // An empty mesh counts as success, with no rest vertices to skin.
    if (count == 0)
        return true;
    CVertex* rest = new (std::nothrow) CVertex[count];
    BYTE* data = nullptr;
    if (!rest || FAILED(mesh->GetVertexBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        delete[] rest;
        return false;
    }
    std::memcpy(rest, data, size_t(count) * CVertex::SIZE);
    mesh->GetVertexBuffer()->Unlock();
    m_RestVertices = rest;
    m_VertexCount = count;
    return true;
}

CMesh* CMeshSkeleton::GetMesh() { return m_Mesh; }
int CMeshSkeleton::GetVertexCount() { return m_VertexCount; }
CVertex* CMeshSkeleton::GetRestVertex(int index) { return &m_RestVertices[index]; }

// ---- Bones ------------------------------------------------------------------------------

void CMeshSkeleton::AddBone(CBone* bone)
{
    if (!bone)
        return;
    bone->AddRef();
    m_Bones.Add(bone);
    // The table is laid out by the number and order of the bones, so a change to the list makes
    // its entries point at the wrong bones.
    FreeWeights();
}

void CMeshSkeleton::RemoveBone(CBone* bone)
{
    // A bone that is not in the list returns here, so no reference is released that the skeleton
    // does not hold.
    if (!bone || !m_Bones.Remove(bone))
        return;
    bone->Release();
    FreeWeights();
}

int CMeshSkeleton::GetBoneCount() { return m_Bones.GetCount(); }
CBone* CMeshSkeleton::GetBone(int index) { return m_Bones.Get(index); }

// ---- Weights ----------------------------------------------------------------------------

void CMeshSkeleton::PrecalcBoneWeights()
{
    const int bones = m_Bones.GetCount();
    if (m_VertexCount == 0 || !m_Mesh || bones == 0)
        return;
    FreeWeights();
    const size_t entries = size_t(bones) * size_t(m_VertexCount);
    m_Weights = new (std::nothrow) float[entries];
    m_SkinMatrices = new (std::nothrow) D3DXMATRIX[bones];
    // The trailing parentheses zero the array, giving the padding after the last bone a defined
    // value.
    m_PackedMatrices =
        new (std::nothrow) float[size_t(bones) * SKIN_MATRIX_FLOATS + SKIN_MATRIX_PADDING]();
    // The three arrays exist together or not at all; HasCurrentWeights tests only m_Weights and
    // relies on this.
    if (!m_Weights || !m_SkinMatrices || !m_PackedMatrices) {
        FreeWeights();
        return;
    }
    for (CBone* bone : m_Bones)
        bone->GetParentMatrix();
    for (int v = 0; v < m_VertexCount; ++v) {
        const CVertex& vertex = m_RestVertices[v];
        const D3DXVECTOR3 point(vertex.m_Position);
        // One row of the table: with 3 bones, vertex 2 has its weights at entries 6, 7 and 8.
        float* weights = m_Weights + size_t(v) * bones;
        for (int b = 0; b < bones; ++b)
            weights[b] = m_Bones.Get(b)->GetRestWeight(point);
        NormaliseVertexWeights(weights, vertex);
    }
    m_WeightCount = int(entries);
    m_WeightBoneCount = bones;
}

void CMeshSkeleton::NormaliseVertexWeights(float* weights, const CVertex& vertex)
{
    const int bones = m_Bones.GetCount();
    int onBase = 0;
    double sum = 0.0;
    for (int b = 0; b < bones; ++b) {
        // An infinite weight marks a vertex at distance 0 from a bone. It is counted and kept out
        // of the sum, as dividing by infinity would give NaN.
        if (std::isinf(weights[b]))
            ++onBase;
        else
            sum += weights[b];
    }
    // Of the weights (infinity, 2, infinity) the first and last become 0.5 and the middle one 0.
    if (onBase > 0) {
        // On the base of one or more bones (distance 0): those bones share the vertex.
        for (int b = 0; b < bones; ++b)
            weights[b] = std::isinf(weights[b]) ? 1.0f / float(onBase) : 0.0f;
        return;
    }
    // In the ordinary case weights 3 and 1 add up to 4 and become 0.75 and 0.25. A NaN weight
    // makes the sum NaN, and the vertex goes on to the nearest bone.
    if (sum != 0.0 && std::isfinite(sum)) {
        for (int b = 0; b < bones; ++b)
            weights[b] = float(weights[b] / sum);
        return;
    }
    // No bone weighs anything here (strengths of 0, or too far for float): the nearest one,
    // by the distance of the weight formula, takes the vertex.
    const D3DXVECTOR3 point(vertex.m_Position);
    int nearest = 0;
    float nearestDistance = m_Bones.Get(0)->GetRestDistance(point);
    for (int b = 1; b < bones; ++b) {
        const float distance = m_Bones.Get(b)->GetRestDistance(point);
        // Distances are compared without their sign, and the strict test leaves a tie with the
        // earlier bone: of 5, -2 and 2 the second is chosen.
        if (std::fabs(distance) < std::fabs(nearestDistance)) {
            nearest = b;
            nearestDistance = distance;
        }
    }
    for (int b = 0; b < bones; ++b)
        weights[b] = b == nearest ? 1.0f : 0.0f;
}

int CMeshSkeleton::GetWeightCount() { return m_WeightCount; }

float CMeshSkeleton::GetBoneWeight(int bone, int vertex)
{
    if (!m_Weights || bone < 0 || bone >= m_WeightBoneCount || vertex < 0 ||
        vertex >= m_VertexCount)
        return 0.0f;
    return m_Weights[size_t(vertex) * m_WeightBoneCount + bone];
}

// ---- Skinning ---------------------------------------------------------------------------

bool CMeshSkeleton::HasCurrentWeights()
{
    return m_Weights && m_WeightBoneCount == m_Bones.GetCount() && m_WeightBoneCount > 0;
}

bool CMeshSkeleton::RewritesMesh(CMesh* mesh)
{
    // The mesh may have fewer vertices than the rest copy but not more: with 100 rest vertices a
    // mesh of 80 is wholly rewritten, while in one of 120 the last 20 would be left out.
    return mesh && mesh == m_Mesh && HasCurrentWeights() && mesh->GetVertexBuffer() &&
           mesh->GetVertexCount() <= m_VertexCount;
}

bool CMeshSkeleton::ComputeBoneMatrices()
{
    bool affine = true;
    for (int b = 0; b < m_WeightBoneCount; ++b) {
        CBone* bone = m_Bones.Get(b);
        // With row vectors the left matrix acts first: the vertex goes into the bone's rest frame
        // and out again by its current orientation. A bone still in its rest pose gives the
        // identity, up to rounding.
        D3DXMatrixMultiply(&m_SkinMatrices[b], bone->GetInvRestMatrix(), bone->GetOrientation());
        Pack(m_SkinMatrices[b], m_PackedMatrices + b * SKIN_MATRIX_FLOATS);
        // After the first matrix that fails, the test is skipped, but the loop still fills the
        // others because SkinProjective needs them all.
        affine = affine && IsFiniteAffine(m_SkinMatrices[b]);
    }
    return affine;
}

void CMeshSkeleton::ApplyBonesToMesh()
{
    if (!m_Mesh || !HasCurrentWeights() || !m_Mesh->GetVertexBuffer())
        return;
    const bool affine = ComputeBoneMatrices();
    const int meshCount = m_Mesh->GetVertexCount();
    // The smaller count keeps both the reads from the rest copy and the writes into the buffer in
    // bounds.
    const int count = meshCount < m_VertexCount ? meshCount : m_VertexCount;
    IDirect3DVertexBuffer8* buffer = m_Mesh->GetVertexBuffer();
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD)) || !data)
        return;
    CVertex* out = reinterpret_cast<CVertex*>(data);
    if (affine)
        BlendAffineSkin(m_RestVertices, m_Weights, m_PackedMatrices, m_WeightBoneCount, count, out);
    else
        SkinProjective(out, count);
    buffer->Unlock();
}

// The general form: every bone's TransformCoord and TransformNormal, weighted and summed.
void CMeshSkeleton::SkinProjective(CVertex* out, int count)
{
    const int bones = m_WeightBoneCount;
    for (int v = 0; v < count; ++v) {
        const float* weights = m_Weights + size_t(v) * bones;
        const CVertex& rest = m_RestVertices[v];
        const D3DXVECTOR3 p(rest.m_Position);
        const D3DXVECTOR3 n(rest.m_Normal);
        D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);
        D3DXVECTOR3 normal(0.0f, 0.0f, 0.0f);
        for (int b = 0; b < bones; ++b) {
            const float w = weights[b];
            // Skipping a zero weight saves two transforms and keeps a non-finite matrix from
            // adding NaN through 0 x infinity. The first bone is evaluated whatever its weight.
            if (b > 0 && w == 0.0f)
                continue;
            D3DXVECTOR3 carried;
            D3DXVec3TransformCoord(&carried, &p, &m_SkinMatrices[b]);
            // If two bones weighted 0.75 and 0.25 carry x to 4 and 8, the sum is 3 + 2 = 5.
            position += carried * w;
            // TransformNormal leaves out the translation row, so moving a bone without turning it
            // does not change the normals.
            D3DXVec3TransformNormal(&carried, &n, &m_SkinMatrices[b]);
            normal += carried * w;
        }
        // Starting from the rest vertex keeps every field except position and normal as it was
        // copied.
        CVertex skinned = rest;
        skinned.m_Position = position;
        skinned.m_Normal = normal;
        out[v] = skinned;
    }
}

} // namespace OrvaneEngine
