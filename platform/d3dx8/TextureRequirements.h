// Internal to D3DX: the rules D3DXCheckTextureRequirements applies to a texture request.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace OrvaneD3dx {

// D3DX_DEFAULT for both gives 256 x 256, for one of them the other's value; 0 gives 1.
// Other sizes are kept: the device has no power-of-two or square restriction.
void CorrectTextureSize(UINT* width, UINT* height);

// Levels of the full chain down to 1 x 1: floor(log2(max(width, height))) + 1.
UINT FullMipChain(UINT width, UINT height);

// 0, D3DX_DEFAULT or more than the full chain give the full chain.
UINT CorrectMipLevels(UINT levels, UINT width, UINT height);

// The formats to try, best first, for a texture requested in format: the format itself, then
// formats with at least its channels, ending with A8R8G8B8. D3DFMT_UNKNOWN starts with
// A8R8G8B8. Returns the number of entries written to out (at most 8).
UINT FormatCandidates(D3DFORMAT format, D3DFORMAT out[8]);

} // namespace OrvaneD3dx
