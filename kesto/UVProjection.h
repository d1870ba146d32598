// The planar, cylindrical and spherical projections in two steps, so that a caller projecting many
// triangles over shared points works out each point's corner values once: the corner step depends
// on the point and the texture only, the triangle step fixes up the three corners together (the
// seam of the cylindrical and spherical ones). KESTO_UVProjection is the two steps in a row.
#pragma once

#include "kesto/kesto.h"

// Whether the texture's projection goes through the two steps below.
bool KestoProjectsByCorner(const KESTO_TEXTURE* texture);
// The corner step for one point of a triangle.
void KestoProjectCorner(const KESTO_TEXTURE* texture, const KESTO_VECTOR& position, float* uv);
// The triangle step, on the corner values of the triangle's three points.
void KestoFinishTriangle(const KESTO_TEXTURE* texture, float* uv[3]);
