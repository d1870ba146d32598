// Render states shared by the screen effects that draw: the plain states of a flat, unlit
// screen-space draw without depth test, and the six blend modes of their "blend" property.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace OrvaneStdFx {

// Clipping on; lighting, fog, culling and the depth test and writes off; flat shading.
void SetPlainDrawStates(IDirect3DDevice8* device);

// Blend modes, by number:
//   0 opaque (blending off)
//   1 additive: source + destination
//   2 source x source + destination
//   3 destination x (1 - source)
//   4 by the source alpha: source x alpha + destination x (1 - alpha); the blend
//     operation is left as it is
//   5 as 4, with the alpha taken from the texture of stage 0
// Any other number changes nothing.
void SetBlendMode(IDirect3DDevice8* device, int blend);

} // namespace OrvaneStdFx
