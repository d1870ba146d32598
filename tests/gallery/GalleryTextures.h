// The textures of the gallery: patterns made by code, put into textures through D3DX.
#pragma once

#include "platform/d3dx8/d3dx8.h"

#include <vector>

namespace GalleryTest {

// An image in memory: ARGB texels, row 0 on top.
struct Pattern {
    int width = 0;
    int height = 0;
    std::vector<D3DCOLOR> texels;
};

// Squares of `square` texels alternating between two colours, the top-left one `first`.
Pattern CheckerPattern(int size, int square, D3DCOLOR first, D3DCOLOR second);
// Concentric rings around the centre with a cross through it, green in the top-left quarter
// and yellow and blue elsewhere (for sphere mapping).
Pattern RingsPattern(int size);
// A marker for addressing modes: a red top row, a green left column, a blue "F" on yellow.
Pattern MarkerPattern(int size);
// A white disc fading to transparent at its rim (a point sprite).
Pattern BlobPattern(int size);
// Red rising to the right, green rising downwards, blue 0x40; alpha rising along the
// diagonal from the top left (to see how 16-bit formats keep colour and alpha).
Pattern GradientPattern(int size);

// A managed texture made with D3DXCreateTexture (levels 0: the full chain) whose level 0 is
// filled from the pattern with D3DXLoadSurfaceFromMemory, and the levels below it with
// D3DXFilterTexture (box filter). Null when any step fails. The texture's format may differ
// from the one asked for if the device cannot make it (see GetLevelDesc).
IDirect3DTexture8* CreatePatternTexture(IDirect3DDevice8* device, const Pattern& pattern,
                                        D3DFORMAT format, UINT levels = 1);

// A texture whose every mip level is one flat colour of the list (level 0 the first), written
// through LockRect: shows which level the sampler chose.
IDirect3DTexture8* CreateLevelColourTexture(IDirect3DDevice8* device, int size,
                                            const std::vector<D3DCOLOR>& levelColours);

} // namespace GalleryTest
