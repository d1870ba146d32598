// The textured quad of the image and render-screen effects, placed on the virtual screen of
// 640 x 480 units (origin top left, y downwards) whatever the real resolution.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace OrvaneStdFx {

// The virtual screen the quads are placed on.
constexpr float kVirtualWidth = 640.0f;
constexpr float kVirtualHeight = 480.0f;

// Draws one quad inside its own scene, between PushState and PopState of the active device.
//   texture   drawn on stage 0, modulated by the colour; null draws the colour alone
//   rect      left, top, right, bottom on the virtual screen
//   uvrect    texture coordinates uA, vA, uB, vB of the top-left and bottom-right corners
//   rotation  angles in degrees about x, y and z (x applied first), about the quad's centre
//   scale     factors along x, y and z, about the quad's centre
//   blend     blend mode (SetBlendMode); other values draw opaque
//   z         distance towards the viewer: negative values move the quad away
// Nothing happens without an active device.
void DrawQuad(IDirect3DTexture8* texture, const float rect[4], const float uvrect[4],
              const float rotation[3], const float scale[3], D3DCOLOR color, int blend, float z);

} // namespace OrvaneStdFx
