/*
 * Writes the product of three axis rotations straight from the sines and cosines of the angles.
 */
#include "engine/scene/MatrixRotationAngles.h"

#include <cmath>

namespace OrvaneEngine {

D3DXMATRIX* MatrixRotationAngles(D3DXMATRIX* out, float x, float y, float z)
{
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    // With x = y = 0 and z a quarter turn, the first row is (0, 1, 0) up to rounding, so +X turns
    // to +Y.
    const float cz = std::cos(z), sz = std::sin(z);
    *out = D3DXMATRIX(cy * cz, cy * sz, -sy, 0.0f,
                      sx * sy * cz - cx * sz, cx * cz + sx * sy * sz, sx * cy, 0.0f,
                      sx * sz + cx * sy * cz, cx * sy * sz - sx * cz, cx * cy, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

} // namespace OrvaneEngine
