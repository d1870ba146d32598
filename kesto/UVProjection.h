// The planar, cylindrical and spherical projections in two steps, so that a caller projecting many
// triangles over shared points works out each point's corner values once: the corner step depends
// on the point and the texture only, the triangle step fixes up the three corners together (the
// seam of the cylindrical and spherical ones). KESTO_UVProjection is the two steps in a row.
#pragma once

#include "kesto/kesto.h"

#include <cmath>

// Whether the texture's projection goes through the two steps below.
bool KestoProjectsByCorner(const KESTO_TEXTURE* texture);
// The corner step for one point of a triangle.
void KestoProjectCorner(const KESTO_TEXTURE* texture, const KESTO_VECTOR& position, float* uv);
// The corner step for count points at once (uv holds two values per point), with the same values
// as one by one: the arc tangents of several points are taken one after the other with nothing
// between them, so that each does not wait for the one before.
void KestoProjectCorners(const KESTO_TEXTURE* texture, const KESTO_VECTOR* positions, int count, float* uv);
// The triangle step, on the corner values of the triangle's three points (inline: it runs once per
// triangle of a list).
inline void KestoFinishTriangle(const KESTO_TEXTURE* texture, float* uv[3]);

// ---------------------------------------------------------------------------------------------

inline float KestoFrac(float x)
{
    return x - std::trunc(x);
}

inline void KestoCylindricalTriangle(float widthRepeat, float* uv[3])
{
    bool allApart = true, anyApart = false;
    for (int k = 0; k < 3; ++k) {
        float u = std::fabs(uv[k][0]);
        allApart = allApart && (u == 0 || u > 0.25f);
        anyApart = anyApart || u > 0.25f;
    }
    for (int k = 0; k < 3; ++k) {
        if (allApart && anyApart && uv[k][0] < 0)
            uv[k][0] += 1.0f;
        uv[k][0] *= widthRepeat;
    }
}

inline bool KestoSpansSeam(float a, float b, float c)
{
    return std::fabs(a - b) + std::fabs(c - a) + std::fabs(c - b) > 1.0f;
}

inline void KestoSphericalTriangle(float* uv[3])
{
    for (int axis = 0; axis < 2; ++axis) {
        if (KestoSpansSeam(uv[0][axis], uv[1][axis], uv[2][axis])) {
            for (int k = 0; k < 3; ++k)
                uv[k][axis] = KestoFrac(uv[k][axis]);
        }
    }
    for (int k = 0; k < 3; ++k)
        uv[k][1] = -uv[k][1];
}

inline void KestoFinishTriangle(const KESTO_TEXTURE* texture, float* uv[3])
{
    switch (texture->projection) {
    case KESTO_PROJECTION_PLANAR: break;  // every corner is done on its own
    case KESTO_PROJECTION_CYLINDRICAL: KestoCylindricalTriangle(texture->widthRepeat, uv); break;
    default: KestoSphericalTriangle(uv); break;
    }
}
