#pragma once

#include "engine/core/Base.h"
#include "engine/core/FastArray.h"
#include "engine/scene/Vertex.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

class CBone;
class CMesh;

// Software skinning of one mesh by a list of bones. PrecalcBoneWeights computes, once the scene
// is built, a normalised weight of every bone for every vertex from the bones' rest frames;
// ApplyBonesToMesh, called by the mesh in its animation step, carries the rest vertices by
// every bone's current matrix, blends them by the weights and writes them into the mesh's
// vertex buffer.
//
// The skeleton holds a reference on each bone, none on its mesh. Adding or removing a bone
// drops the weights: the skin then stays as it is until PrecalcBoneWeights runs again.
class CMeshSkeleton : public CBase {
public:
    static constexpr int BONE_STEP = 50;

    CMeshSkeleton();
    CMeshSkeleton(const CMeshSkeleton&) = delete;
    CMeshSkeleton& operator=(const CMeshSkeleton&) = delete;

    // Keeps a copy of the mesh's vertices as the rest vertices; drops any earlier copy and
    // the weights. False for a null mesh or when its buffer cannot be read.
    bool Create(CMesh* mesh);
    CMesh* GetMesh();
    int GetVertexCount();
    // The rest vertex (the caller keeps the index below the vertex count).
    CVertex* GetRestVertex(int index);

    // Null is ignored; the skeleton holds a reference on each bone.
    void AddBone(CBone* bone);
    // The first match is removed and released; null is ignored.
    void RemoveBone(CBone* bone);
    int GetBoneCount();
    CBone* GetBone(int index);

    // The weight of every bone for every rest vertex, normalised so that a vertex's weights add
    // up to 1. A vertex on bones' bases belongs to those bones in equal shares; a vertex whose
    // weights add up to 0 belongs to its nearest bone. Nothing without a mesh, vertices and
    // bones.
    void PrecalcBoneWeights();
    // Entries of the weight table (bones x vertices), 0 when there is none.
    int GetWeightCount();
    // The normalised weight of the bone for the vertex; 0 without a weight table.
    float GetBoneWeight(int bone, int vertex);

    // Rewrites the mesh's whole vertex buffer (one lock, discarding the old contents) with the
    // rest vertices carried by the bones' current orientations and blended by the weights.
    // Nothing without a mesh, bones and a weight table for the current bones.
    void ApplyBonesToMesh();
    // Whether ApplyBonesToMesh rewrites every vertex of that mesh's buffer.
    bool RewritesMesh(CMesh* mesh);

protected:
    ~CMeshSkeleton() override;

private:
    void FreeRest();
    void FreeWeights();
    bool HasCurrentWeights();
    void NormaliseVertexWeights(float* weights, const CVertex& vertex);
    // Inverse rest matrix x current orientation of every bone, also packed for the blend;
    // false when one of them is projective or not finite (the blended form then does not
    // apply).
    bool ComputeBoneMatrices();
    // The general form: every bone's TransformCoord and TransformNormal, weighted and summed.
    void SkinProjective(CVertex* out, int count);

    CMesh* m_Mesh = nullptr;
    int m_VertexCount = 0;
    CVertex* m_RestVertices = nullptr;
    TFastArray<CBone, BONE_STEP> m_Bones;
    int m_WeightCount = 0;
    int m_WeightBoneCount = 0; // bones the table was computed for
    // Vertex-major: the weights of vertex v are at v x bone count, in bone order.
    float* m_Weights = nullptr;
    // Per bone, recomputed every frame: its skin matrix, and the same packed as the blend
    // reads it (SKIN_MATRIX_FLOATS floats).
    D3DXMATRIX* m_SkinMatrices = nullptr;
    float* m_PackedMatrices = nullptr;
};

} // namespace OrvaneEngine
