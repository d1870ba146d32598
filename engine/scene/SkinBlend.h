// Internal to CMeshSkeleton: the per-vertex loop of software skinning.
#pragma once

#include "engine/scene/Vertex.h"

#include <cstddef>

namespace OrvaneEngine {

// Floats per bone matrix as the blend reads it: the first three columns of the four rows of an
// affine matrix, row after row.
constexpr int SKIN_MATRIX_FLOATS = 12;

// The blend works on blocks of SKIN_BLOCK vertices, one per lane of a vector register.
constexpr int SKIN_BLOCK = 8;

// One float per vertex of a block, as one aligned register.
struct alignas(32) SkinLanes {
    float lane[SKIN_BLOCK];
};

// The weight table: block k of vertices k x SKIN_BLOCK .. k x SKIN_BLOCK + SKIN_BLOCK - 1 has
// one SkinLanes per bone, in bone order, lane i for its vertex i. The last block is padded with
// zeros. The vector loop thus reads one bone's weights for a whole block at once.
inline size_t SkinWeightBlocks(int count, int bones)
{
    return (size_t(count) + SKIN_BLOCK - 1) / SKIN_BLOCK * size_t(bones);
}
inline float& SkinWeight(SkinLanes* weights, int vertex, int bone, int bones)
{
    return weights[size_t(vertex / SKIN_BLOCK) * size_t(bones) + size_t(bone)].lane[vertex % SKIN_BLOCK];
}

// The bone matrices: SKIN_MATRIX_FLOATS SkinLanes per bone, each float of the matrix in every
// lane, so that the vector loop multiplies a block's weights by it without a broadcast.
void PackSkinMatrix(const float* floats, SkinLanes* out); // SKIN_MATRIX_FLOATS floats

// For every vertex v below count: the bone matrices blended by the vertex's weights (the
// tables above), applied to the rest position (as a point) and the
// rest normal (as a direction); the rest of the vertex is copied from rest. Every matrix must
// be finite, so that a weight of 0 adds exactly nothing.
void BlendAffineSkin(const CVertex* rest, const SkinLanes* weights, const SkinLanes* matrices,
                     int bones, int count, CVertex* out);
// The same loop in plain C++, which BlendAffineSkin runs on processors without AVX2 and FMA.
void BlendAffineSkinPortable(const CVertex* rest, const SkinLanes* weights,
                             const SkinLanes* matrices, int bones, int count, CVertex* out);

} // namespace OrvaneEngine
