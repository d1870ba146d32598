/*
 * Adjusts a requested texture size and mip count to usable values and lists substitute formats in
 * order of preference. The functions share no state.
 */
#include "platform/d3dx8/TextureRequirements.h"

#include "platform/d3dx8/PixelFormat.h"
#include "platform/d3dx8/d3dx8math.h" // D3DX_DEFAULT

#include <algorithm>
#include <initializer_list>

namespace OrvaneD3dx {

namespace {

// Skipping formats already listed lets callers name a fallback that may equal the request:
// A4R4G4B4 yields itself and A8R8G8B8, not three entries.
UINT Append(D3DFORMAT out[8], UINT count, std::initializer_list<D3DFORMAT> formats)
{
    for (D3DFORMAT format : formats)
        if (count < 8 && std::find(out, out + count, format) == out + count)
            out[count++] = format;
    return count;
}

} // namespace

void CorrectTextureSize(UINT* width, UINT* height)
{
    // Defaults are resolved before the minimum of 1 is applied, so a width of 0 with a default
    // height ends as 1 x 1.
    if (*width == D3DX_DEFAULT && *height == D3DX_DEFAULT) {
        *width = 256;
        *height = 256;
    } else if (*width == D3DX_DEFAULT) {
        *width = *height;
    } else if (*height == D3DX_DEFAULT) {
        *height = *width;
    }
    *width = std::max(*width, 1u);
    *height = std::max(*height, 1u);
}

UINT FullMipChain(UINT width, UINT height)
{
    UINT size = std::max(width, height);
    UINT levels = 1;
    // The larger side decides: 256 x 64 takes 8 halvings, so 9 levels.
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

UINT CorrectMipLevels(UINT levels, UINT width, UINT height)
{
    UINT full = FullMipChain(width, height);
    if (levels == 0 || levels == D3DX_DEFAULT || levels > full)
        return full;
    return levels;
}

UINT FormatCandidates(D3DFORMAT format, D3DFORMAT out[8])
{
    if (format == D3DFMT_UNKNOWN)
        return Append(out, 0, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8});
    UINT count = Append(out, 0, {format});
    if (format == D3DFMT_A1R5G5B5)
        return Append(out, count, {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8});
    if (format == D3DFMT_A4R4G4B4 || format == D3DFMT_A4L4)
        return Append(out, count, {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8});
    // Formats this layer cannot convert also land here, with A8R8G8B8 as their one substitute.
    if (PixelSize(format) == 0 || HasAlpha(format))
        return Append(out, count, {D3DFMT_A8R8G8B8});
    // L8 takes one byte, so it has to be caught before the size test below, whose 16-bit formats
    // would cut its 256 grey levels.
    if (format == D3DFMT_L8)
        return Append(out, count, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8});
    if (PixelSize(format) <= 2)
        return Append(out, count, {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8,
                                   D3DFMT_A8R8G8B8});
    return Append(out, count, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8});
}

} // namespace OrvaneD3dx
