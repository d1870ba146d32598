// Internal to D3DX: the glyphs of one font face, each rasterised once into the atlas.
#pragma once

#include "platform/d3dx8/FontFace.h"
#include "platform/d3dx8/GlyphAtlas.h"
#include "platform/d3dx8/TextLayout.h"

#include <unordered_map>

namespace OrvaneD3dx {

// A glyph's metrics and its place in the atlas (width or height 0: nothing to draw).
struct CGlyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    UINT width = 0;
    UINT height = 0;
    UINT atlasX = 0;
    UINT atlasY = 0;
};

class CGlyphCache : public CAdvanceSource {
public:
    explicit CGlyphCache(CFontFace& face);

    // The glyph of a character, rasterised on first use. Control characters, and characters
    // the face cannot render, have no size and no advance.
    const CGlyph& Get(char32_t code);
    int Advance(char32_t code) override { return Get(code).advance; }

    CGlyphAtlas& Atlas() { return m_Atlas; }
    // A fully covered block of the atlas, for underlines and strikeouts: its centre texel.
    UINT SolidX() const { return m_SolidX + 1; }
    UINT SolidY() const { return m_SolidY + 1; }

private:
    CFontFace& m_Face;
    CGlyphAtlas m_Atlas;
    std::unordered_map<char32_t, CGlyph> m_Glyphs;
    UINT m_SolidX = 0;
    UINT m_SolidY = 0;
};

} // namespace OrvaneD3dx
