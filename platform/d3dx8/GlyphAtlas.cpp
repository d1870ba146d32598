/*
 * Packs coverage blocks left to right on shelves in one byte image. Insert asks Place for a spot,
 * calls Grow until there is one or the limit is reached, then copies the block and widens the
 * range of changed rows, which lasts until ClearDirty.
 */
#include "platform/d3dx8/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace OrvaneD3dx {

namespace {

// Added to the right of and below each block, so that neighbours never touch.
const UINT kPadding = 1;

} // namespace

CGlyphAtlas::CGlyphAtlas(UINT width, UINT height, UINT maxSize)
    : m_Width(width), m_Height(height), m_MaxSize(maxSize),
      m_Pixels(static_cast<std::size_t>(width) * height, 0)
{
}

bool CGlyphAtlas::Insert(UINT width, UINT height, const BYTE* coverage, int pitch, UINT* x,
                         UINT* y)
{
    while (!Place(width, height, x, y))
        if (!Grow())
            return false;
    for (UINT row = 0; row < height; ++row)
        std::memcpy(&m_Pixels[static_cast<std::size_t>(*y + row) * m_Width + *x],
                    coverage + static_cast<std::ptrdiff_t>(row) * pitch, width);
    // An empty range is replaced, not widened; a minimum with its 0 would drag in every row from
    // the top.
    if (m_DirtyTop == m_DirtyBottom) {
        m_DirtyTop = *y;
        m_DirtyBottom = *y + height;
    } else {
        m_DirtyTop = std::min(m_DirtyTop, *y);
        m_DirtyBottom = std::max(m_DirtyBottom, *y + height);
    }
    return true;
}

void CGlyphAtlas::ClearDirty()
{
    m_DirtyTop = 0;
    m_DirtyBottom = 0;
}

// Next to the last block on the current shelf, or on a new shelf below it.
bool CGlyphAtlas::Place(UINT width, UINT height, UINT* x, UINT* y)
{
    UINT paddedWidth = width + kPadding;
    UINT paddedHeight = height + kPadding;
    // Tested before the shelf moves, so a block that is too wide leaves the current shelf usable.
    if (paddedWidth > m_Width)
        return false;
    // At width 256 with m_ShelfX 250, a 9-wide block needs 10 columns and starts a new shelf.
    if (m_ShelfX + paddedWidth > m_Width) {
        m_ShelfTop += m_ShelfHeight;
        m_ShelfHeight = 0;
        m_ShelfX = 0;
    }
    if (m_ShelfTop + paddedHeight > m_Height)
        return false;
    *x = m_ShelfX;
    *y = m_ShelfTop;
    m_ShelfX += paddedWidth;
    m_ShelfHeight = std::max(m_ShelfHeight, paddedHeight);
    return true;
}

// Doubles the height, or the width once the height is twice the width, keeping every pixel
// where it is.
bool CGlyphAtlas::Grow()
{
    // From 256 x 256 the sizes run 256 x 512, 512 x 512, 512 x 1024 and so on.
    bool wider = m_Height >= 2 * m_Width;
    UINT width = wider ? m_Width * 2 : m_Width;
    UINT height = wider ? m_Height : m_Height * 2;
    if (width > m_MaxSize || height > m_MaxSize)
        return false;
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height, 0);
    for (UINT row = 0; row < m_Height; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * width],
                    &m_Pixels[static_cast<std::size_t>(row) * m_Width], m_Width);
    m_Pixels.swap(pixels);
    m_Width = width;
    m_Height = height;
    // The image has a new size, so every row counts as changed.
    m_DirtyTop = 0;
    m_DirtyBottom = m_Height;
    return true;
}

} // namespace OrvaneD3dx
