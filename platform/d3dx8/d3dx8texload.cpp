// D3DXLoadSurfaceFromMemory and D3DXFilterTexture over PixelCopy.
#include "platform/d3dx8/d3dx8tex.h"

#include "platform/d3dx8/PixelCopy.h"

using namespace OrvaneD3dx;

namespace {

// The right and bottom edges are exclusive, so a rectangle with left equal to right is empty and
// is refused, as is an inverted one. Refusing negative edges is what lets the helpers below
// convert to UINT.
bool IsValidRect(const RECT& r)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom;
}

bool FitsIn(const RECT& r, UINT width, UINT height)
{
    // The validity test must come first: a negative right edge turned into UINT would be a huge
    // number. An edge equal to the width still fits, as it is exclusive.
    return IsValidRect(r) && static_cast<UINT>(r.right) <= width &&
           static_cast<UINT>(r.bottom) <= height;
}

// Expects a rectangle that passed IsValidRect; left 2 and right 10 give 8 pixels.
UINT RectWidth(const RECT& r)
{
    return static_cast<UINT>(r.right - r.left);
}

UINT RectHeight(const RECT& r)
{
    return static_cast<UINT>(r.bottom - r.top);
}

// Copies one locked level of a texture into the next one below it.
HRESULT FilterLevel(IDirect3DTexture8* texture, UINT level, const CFilterChoice& filter)
{
    // The level must be at least 1, since its source is level - 1; D3DXFilterTexture starts its
    // loop at sourceLevel + 1 for this reason.
    D3DSURFACE_DESC above = {};
    D3DSURFACE_DESC below = {};
    if (FAILED(texture->GetLevelDesc(level - 1, &above)) ||
        FAILED(texture->GetLevelDesc(level, &below)))
        return D3DERR_INVALIDCALL;
    // A pixel size of 0 marks a format that is not converted. Testing it before any lock means
    // this return has nothing to unlock.
    if (PixelSize(above.Format) == 0 || PixelSize(below.Format) == 0)
        return E_NOTIMPL;

    D3DLOCKED_RECT source = {};
    if (FAILED(texture->LockRect(level - 1, &source, nullptr, D3DLOCK_READONLY)))
        return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT dest = {};
    if (FAILED(texture->LockRect(level, &dest, nullptr, 0))) {
        // The upper level is already locked here and would stay so if this path returned without
        // releasing it.
        texture->UnlockRect(level - 1);
        return D3DERR_INVALIDCALL;
    }
    // Source and destination are described whole, so the filter scales from one level's size to
    // the next. The last argument is the colour key, and 0 turns it off: no pixel is made
    // transparent while levels are built.
    HRESULT result = CopyPixels(
        {static_cast<const BYTE*>(source.pBits), static_cast<UINT>(source.Pitch), above.Format,
         above.Width, above.Height},
        {static_cast<BYTE*>(dest.pBits), static_cast<UINT>(dest.Pitch), below.Format,
         below.Width, below.Height},
        filter, 0);
    texture->UnlockRect(level);
    texture->UnlockRect(level - 1);
    return result;
}

} // namespace

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY*,
                                  const RECT* destRect, const void* sourceMemory,
                                  D3DFORMAT sourceFormat, UINT sourcePitch,
                                  const PALETTEENTRY*, const RECT* sourceRect, DWORD filter,
                                  D3DCOLOR colorKey)
{
    // The source rectangle is required, unlike the destination one. The size of the image in
    // memory is not passed in, so only the rectangle's shape can be checked; the caller must make
    // sure the memory covers it.
    if (!destSurface || !sourceMemory || !sourceRect || !IsValidRect(*sourceRect))
        return D3DERR_INVALIDCALL;
    CFilterChoice choice;
    if (!ParseFilter(filter, EFilter::Triangle, &choice))
        return D3DERR_INVALIDCALL;

    D3DSURFACE_DESC desc = {};
    if (FAILED(destSurface->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    RECT whole = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    const RECT& target = destRect ? *destRect : whole;
    if (!FitsIn(target, desc.Width, desc.Height))
        return D3DERR_INVALIDCALL;
    // Both formats are checked before the lock. The source pixel size is also needed below to step
    // to the left edge.
    UINT sourcePixel = PixelSize(sourceFormat);
    if (sourcePixel == 0 || PixelSize(desc.Format) == 0)
        return E_NOTIMPL;

    D3DLOCKED_RECT locked = {};
    // Locking with a rectangle makes pBits point at that rectangle's top-left pixel, so the copy
    // needs no destination offset. Null locks the whole surface.
    if (FAILED(destSurface->LockRect(&locked, destRect ? &target : nullptr, 0)))
        return D3DERR_INVALIDCALL;
    // Address of the rectangle's first pixel. With top 2, left 3, a pitch of 256 and 4-byte pixels
    // it is 2 * 256 + 3 * 4 = 524 bytes in. Widening to size_t before multiplying keeps large
    // images from wrapping at 32 bits.
    const BYTE* first = static_cast<const BYTE*>(sourceMemory) +
                        static_cast<std::size_t>(sourceRect->top) * sourcePitch +
                        static_cast<std::size_t>(sourceRect->left) * sourcePixel;
    HRESULT result = CopyPixels(
        {first, sourcePitch, sourceFormat, RectWidth(*sourceRect), RectHeight(*sourceRect)},
        {static_cast<BYTE*>(locked.pBits), static_cast<UINT>(locked.Pitch), desc.Format,
         RectWidth(target), RectHeight(target)},
        choice, colorKey);
    // Unlocked whether or not the copy worked; the copy's result is returned afterwards.
    destSurface->UnlockRect();
    return result;
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture8* baseTexture, const PALETTEENTRY*,
                          UINT sourceLevel, DWORD filter)
{
    if (!baseTexture)
        return D3DERR_INVALIDCALL;
    // Cube and volume textures stop here; only the two-dimensional kind has the level interface
    // used below.
    if (baseTexture->GetType() != D3DRTYPE_TEXTURE)
        return E_NOTIMPL;
    auto* texture = dynamic_cast<IDirect3DTexture8*>(baseTexture);
    if (!texture)
        return D3DERR_INVALIDCALL;
    CFilterChoice choice;
    if (!ParseFilter(filter, EFilter::Box, &choice))
        return D3DERR_INVALIDCALL;
    if (sourceLevel == D3DX_DEFAULT)
        sourceLevel = 0;
    UINT levels = texture->GetLevelCount();
    if (sourceLevel >= levels)
        return D3DERR_INVALIDCALL;

    // The order matters, because each level is read right after it was written: with four levels
    // and source 0 the copies are 0 to 1, 1 to 2, 2 to 3. When the source is the last level the
    // loop does nothing and the call succeeds. A failure leaves the levels already rebuilt as they
    // are.
    for (UINT level = sourceLevel + 1; level < levels; ++level) {
        HRESULT result = FilterLevel(texture, level, choice);
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}
