#pragma once

#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// The rotation RotationX(x) x RotationY(y) x RotationZ(z), angles in radians: a point (a row
// vector) is turned about X first, then Y, then Z. Zero translation, m44 = 1. Returns out.
D3DXMATRIX* MatrixRotationAngles(D3DXMATRIX* out, float x, float y, float z);

} // namespace OrvaneEngine
