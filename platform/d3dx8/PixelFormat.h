// Internal to D3DX: reading and writing single pixels of the uncompressed Direct3D formats as
// floating-point RGBA, the common ground of every format conversion and filter.
//
// Conversion rules:
// - An n-bit channel value reads as its bit replication to 8 bits, divided by 255: the bits
//   repeated from the top down, (v << 3) | (v >> 2) for 5 bits, (v << 2) | (v >> 4) for
//   6 bits, v * 17 for 4 bits, 0 or 255 for 1 bit. So 0 is 0.0, all ones 1.0, and seen as
//   8 bits (ToArgb) a narrow channel is exactly its replication.
// - Writing rounds to nearest: clamp to 0..1, then v = (DWORD)(x * (2^n - 1) + 0.5), which
//   gives back the value that was read.
// - Formats without alpha read alpha 1; their unused (X) bits are written as ones.
// - Luminance (L8, A8L8, A4L4) reads as r = g = b = L and is written from the Rec. 709 luma
//   of the colour (0.2126 r + 0.7152 g + 0.0722 b). A8 reads as black with that alpha.
// - Pixels are little-endian words of 1 to 4 bytes: R8G8B8 is the bytes B, G, R in memory.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace OrvaneD3dx {

struct CColor {
    float r;
    float g;
    float b;
    float a;

    bool operator==(const CColor&) const = default;
};

// Bytes of one pixel of a format this layer converts, 0 for any other format (palettes,
// block-compressed, depth, bump-map and YUV formats).
UINT PixelSize(D3DFORMAT format);

// Whether the format keeps an alpha channel of its own.
bool HasAlpha(D3DFORMAT format);

// The pixel at pixel, which holds PixelSize(format) bytes. The format must be convertible.
CColor ReadPixel(D3DFORMAT format, const BYTE* pixel);
void WritePixel(D3DFORMAT format, const CColor& color, BYTE* pixel);

// Conversions of a colour to and from 32-bit ARGB with the rules above.
D3DCOLOR ToArgb(const CColor& color);
CColor FromArgb(D3DCOLOR argb);

// One row of count pixels, converted to or from colours.
void ReadRow(D3DFORMAT format, const BYTE* pixels, UINT count, CColor* out);
void WriteRow(D3DFORMAT format, const CColor* colors, UINT count, BYTE* pixels);

} // namespace OrvaneD3dx
