// Internal to D3DX: copying a rectangle of pixels in memory into another one of any size and
// convertible format, the common core of D3DXLoadSurfaceFromMemory and D3DXFilterTexture.
#pragma once

#include "platform/d3dx8/ImageFilter.h"

namespace OrvaneD3dx {

// width x height pixels of a format; bits is the top-left pixel, pitch the bytes between rows.
struct CSourcePixels {
    const BYTE* bits;
    UINT pitch;
    D3DFORMAT format;
    UINT width;
    UINT height;
};

struct CDestPixels {
    BYTE* bits;
    UINT pitch;
    D3DFORMAT format;
    UINT width;
    UINT height;
};

// Reads the source into colours; pixels equal to a colorKey other than 0 (compared as 32-bit
// ARGB) become transparent black.
void ReadImage(const CSourcePixels& source, D3DCOLOR colorKey, CImage& image);

// Writes the image, which has the destination's size, into the destination.
void WriteImage(const CImage& image, const CDestPixels& dest);

// Converts and, when the sizes differ, scales the source into the destination.
// E_NOTIMPL when either format is not convertible, D3DERR_INVALIDCALL for an empty rectangle.
HRESULT CopyPixels(const CSourcePixels& source, const CDestPixels& dest,
                   const CFilterChoice& filter, D3DCOLOR colorKey);

} // namespace OrvaneD3dx
