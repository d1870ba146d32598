/*
 * Builds small test images in memory and turns them into Direct3D 8 textures in the managed pool.
 * The pattern functions depend only on their arguments, so the same call gives the same texels on
 * every run. Their 32-bit ARGB texels reach a texture through CreatePatternTexture, which leaves
 * format conversion and smaller levels to D3DX. CreateLevelColourTexture takes no pattern and
 * writes its levels directly. Both texture functions return null on failure, and otherwise a
 * reference that the caller must release.
 */
#include "tests/gallery/GalleryTextures.h"

#include <algorithm>
#include <cmath>

namespace GalleryTest {
namespace {

Pattern Blank(int width, int height, D3DCOLOR colour)
{
    Pattern pattern;
    pattern.width = width;
    pattern.height = height;
    pattern.texels.assign(std::size_t(width) * height, colour);
    return pattern;
}

// Texels lie row by row from the top. There is no bounds check, so x and y must be inside the
// pattern.
D3DCOLOR& At(Pattern& pattern, int x, int y)
{
    return pattern.texels[std::size_t(y) * pattern.width + x];
}

// Clamping comes before scaling, so a negative input gives 0 instead of wrapping; 0.5 gives 128.
DWORD Byte(float value)
{
    return DWORD(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// The top-left square takes the first colour; square must not be 0.
Pattern CheckerPattern(int size, int square, D3DCOLOR first, D3DCOLOR second)
{
    Pattern pattern = Blank(size, size, first);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            At(pattern, x, y) = ((x / square + y / square) % 2 == 0) ? first : second;
    return pattern;
}

Pattern RingsPattern(int size)
{
    Pattern pattern = Blank(size, size, 0xFF000000u);
    const float centre = float(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - centre;
            const float dy = float(y) + 0.5f - centre;
            // Each ring is a tenth of the size wide. At size 64, texel (21, 21) is 14.8 texels
            // from the centre, which gives ring 2, an even one.
            const int ring = int(std::sqrt(dx * dx + dy * dy) / float(size) * 10.0f);
            const bool topLeft = dx < 0.0f && dy < 0.0f;
            D3DCOLOR colour = (ring % 2 == 0) ? (topLeft ? 0xFF40D040u : 0xFFF0D040u)
                                              : (topLeft ? 0xFF106020u : 0xFF2040A0u);
            // The red cross replaces the ring colour. With an even size it lies just right of and
            // below the centre, outside the top-left quarter.
            if (x == size / 2 || y == size / 2)
                colour = 0xFFE02020u;
            At(pattern, x, y) = colour;
        }
    }
    return pattern;
}

Pattern MarkerPattern(int size)
{
    Pattern pattern = Blank(size, size, 0xFFF0E060u);
    const int stroke = std::max(1, size / 8);
    for (int y = size / 4; y < size - size / 8; ++y)
        for (int x = size / 4; x < size / 4 + stroke; ++x)
            At(pattern, x, y) = 0xFF2030C0u; // the stem of the F
    for (int x = size / 4; x < size - size / 4; ++x)
        for (int y = size / 4; y < size / 4 + stroke; ++y)
            At(pattern, x, y) = 0xFF2030C0u; // its top bar
    for (int x = size / 4; x < size / 2 + size / 8; ++x)
        for (int y = size / 2; y < size / 2 + stroke; ++y)
            At(pattern, x, y) = 0xFF2030C0u; // its middle bar
    // The edges are drawn after the F, and the top row last, so the corner texel (0, 0) is red,
    // not green.
    for (int y = 0; y < size; ++y)
        At(pattern, 0, y) = 0xFF20B020u;
    for (int x = 0; x < size; ++x)
        At(pattern, x, 0) = 0xFFD02020u;
    return pattern;
}

Pattern BlobPattern(int size)
{
    Pattern pattern = Blank(size, size, 0u);
    const float centre = float(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f - centre) / centre;
            const float dy = (float(y) + 0.5f - centre) / centre;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Alpha falls with the square of the radius but blue linearly: at r = 0.5 they are 191
            // and 128. In the corners r exceeds 1 and Byte clamps both to 0.
            const DWORD alpha = Byte(1.0f - r * r);
            const DWORD blue = Byte(1.0f - r);
            At(pattern, x, y) = D3DCOLOR_ARGB(alpha, 0xFF, 0xFF, blue);
        }
    }
    return pattern;
}

Pattern GradientPattern(int size)
{
    Pattern pattern = Blank(size, size, 0u);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Dividing by size - 1 makes the last texel reach exactly 1, so size must be at least
            // 2.
            const float s = float(x) / float(size - 1);
            const float t = float(y) / float(size - 1);
            At(pattern, x, y) = D3DCOLOR_ARGB(Byte((s + t) / 2.0f), Byte(s), Byte(t), 0x40);
        }
    }
    return pattern;
}

IDirect3DTexture8* CreatePatternTexture(IDirect3DDevice8* device, const Pattern& pattern,
                                        D3DFORMAT format, UINT levels)
{
    IDirect3DTexture8* texture = nullptr;
    if (D3DXCreateTexture(device, UINT(pattern.width), UINT(pattern.height), levels, 0, format,
                          D3DPOOL_MANAGED, &texture) != D3D_OK)
        return nullptr;
    IDirect3DSurface8* top = nullptr;
    // GetSurfaceLevel adds a reference, which is released right after the load, whatever its
    // result.
    texture->GetSurfaceLevel(0, &top);
    const RECT source = {0, 0, LONG(pattern.width), LONG(pattern.height)};
    HRESULT result = D3DXLoadSurfaceFromMemory(top, nullptr, nullptr, pattern.texels.data(),
                                               D3DFMT_A8R8G8B8, UINT(pattern.width) * 4,
                                               nullptr, &source, D3DX_FILTER_NONE, 0);
    top->Release();
    // The smaller levels are filtered from level 0, so it must be loaded first.
    if (result == D3D_OK && texture->GetLevelCount() > 1)
        result = D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX);
    if (result != D3D_OK) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

// There is one colour per level, largest level first. The list must not be empty, because a level
// count of 0 asks for a full chain.
IDirect3DTexture8* CreateLevelColourTexture(IDirect3DDevice8* device, int size,
                                            const std::vector<D3DCOLOR>& levelColours)
{
    IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(UINT(size), UINT(size), UINT(levelColours.size()), 0,
                              D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) != D3D_OK)
        return nullptr;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        D3DLOCKED_RECT locked;
        texture->GetLevelDesc(level, &desc);
        if (texture->LockRect(level, &locked, nullptr, 0) != D3D_OK) {
            texture->Release();
            return nullptr;
        }
        for (UINT y = 0; y < desc.Height; ++y) {
            // Pitch counts bytes and may exceed the width of a row, so the offset is added before
            // the cast to texels.
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                    std::size_t(y) * locked.Pitch);
            std::fill(row, row + desc.Width, levelColours[level]);
        }
        texture->UnlockRect(level);
    }
    return texture;
}

} // namespace GalleryTest
