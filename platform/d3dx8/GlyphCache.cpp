/*
 * Finds glyphs by character, and on a miss rasterises them through the face and packs them into
 * the atlas.
 */
#include "platform/d3dx8/GlyphCache.h"

namespace OrvaneD3dx {

namespace {

const UINT kAtlasStartSize = 256;
const UINT kAtlasMaxSize = 2048;

} // namespace

CGlyphCache::CGlyphCache(CFontFace& face)
    : m_Face(face), m_Atlas(kAtlasStartSize, kAtlasStartSize, kAtlasMaxSize)
{
    // Three texels square, so the centre texel has full coverage on all sides.
    const BYTE solid[9] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    m_Atlas.Insert(3, 3, solid, 3, &m_SolidX, &m_SolidY);
}

const CGlyph& CGlyphCache::Get(char32_t code)
{
    auto found = m_Glyphs.find(code);
    if (found != m_Glyphs.end())
        return found->second;

    CGlyph glyph;
    CGlyphImage image;
    if (code >= U' ' && m_Face.Render(code, &image)) {
        glyph.advance = image.advance;
        glyph.left = image.left;
        glyph.top = image.top;
        // If the atlas is full, the size stays 0 but the advance is kept, so layout is unaffected.
        if (image.width > 0 && image.height > 0 &&
            m_Atlas.Insert(image.width, image.height, image.coverage, image.pitch,
                           &glyph.atlasX, &glyph.atlasY)) {
            glyph.width = image.width;
            glyph.height = image.height;
        }
    }
    // Failures are stored too and not retried. References stay valid as the map grows.
    return m_Glyphs.emplace(code, glyph).first->second;
}

} // namespace OrvaneD3dx
