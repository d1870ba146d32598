// Internal to D3DX: the coverage image that a font's glyphs are packed into, in rows
// ("shelves") from the top, with a pixel of space round each glyph. It grows (doubling one
// side) up to a limit; what it holds keeps its position when it grows.
#pragma once

#include "platform/win32/win32.h"

#include <vector>

namespace OrvaneD3dx {

class CGlyphAtlas {
public:
    CGlyphAtlas(UINT width, UINT height, UINT maxSize);

    // Copies a width x height coverage block into free space and reports where it went;
    // false when it fits nowhere, even after growing to the limit.
    bool Insert(UINT width, UINT height, const BYTE* coverage, int pitch, UINT* x, UINT* y);

    UINT Width() const { return m_Width; }
    UINT Height() const { return m_Height; }
    const BYTE* Pixels() const { return m_Pixels.data(); } // Width() bytes per row

    // The rows changed since the last ClearDirty: [dirtyTop, dirtyBottom), empty when equal.
    UINT DirtyTop() const { return m_DirtyTop; }
    UINT DirtyBottom() const { return m_DirtyBottom; }
    void ClearDirty();

private:
    bool Place(UINT width, UINT height, UINT* x, UINT* y);
    bool Grow();

    UINT m_Width;
    UINT m_Height;
    UINT m_MaxSize;
    std::vector<BYTE> m_Pixels;
    UINT m_ShelfTop = 0;    // top row of the shelf being filled
    UINT m_ShelfHeight = 0; // its height so far
    UINT m_ShelfX = 0;      // next free column on it
    UINT m_DirtyTop = 0;
    UINT m_DirtyBottom = 0;
};

} // namespace OrvaneD3dx
