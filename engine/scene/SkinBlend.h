// Internal to CMeshSkeleton: the per-vertex loop of software skinning.
#pragma once

#include "engine/scene/Vertex.h"

#include <cstddef>

namespace OrvaneEngine {

// Floats per bone matrix as the blend reads it: the first three columns of the four rows of an
// affine matrix, row after row.
constexpr int SKIN_MATRIX_FLOATS = 12;
// Zero floats the matrix array carries after its last matrix (the blend may read them).
constexpr int SKIN_MATRIX_PADDING = 4;

// For every vertex v below count: the bone matrices blended by the vertex's weights
// (weights + v x bones, one per bone in bone order), applied to the rest position (as a point)
// and the rest normal (as a direction); the rest of the vertex is copied from rest. Every
// matrix must be finite, so that a weight of 0 adds exactly nothing.
void BlendAffineSkin(const CVertex* rest, const float* weights, const float* matrices, int bones,
                     int count, CVertex* out);
// The same loop in plain C++, which BlendAffineSkin runs on processors without AVX2 and FMA.
void BlendAffineSkinPortable(const CVertex* rest, const float* weights, const float* matrices,
                             int bones, int count, CVertex* out);

} // namespace OrvaneEngine
