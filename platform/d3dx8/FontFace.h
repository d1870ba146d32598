// Internal to D3DX: one FreeType face at the size and style a LOGFONT asks for.
#pragma once

#include "platform/d3dx8/FontMatch.h"

#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace OrvaneD3dx {

// A rasterised glyph: coverage 0..255, rows from the top.
struct CGlyphImage {
    int advance = 0; // pixels from this pen position to the next
    int left = 0;    // pixels from the pen position to the bitmap's left column
    int top = 0;     // pixels from the baseline up to the bitmap's top row
    UINT width = 0;
    UINT height = 0;
    const BYTE* coverage = nullptr; // valid until the next Render
    int pitch = 0;
};

// Sizes follow GDI: a negative lfHeight is the em height in pixels, a positive one the cell
// height (ascent + descent, from the face's Windows metrics), 0 a cell of 16 pixels; a
// positive lfWidth scales the face horizontally to that average character width. A bold or
// italic request that the face does not have is synthesised. lfQuality
// NONANTIALIASED_QUALITY renders without antialiasing.
class CFontFace {
public:
    CFontFace() = default;
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    bool Open(const CFontFile& file, const LOGFONTA& logFont);

    int Ascent() const { return m_Ascent; }
    int Descent() const { return m_Descent; }
    int Height() const { return m_Ascent + m_Descent; }
    int AverageWidth() const { return m_AverageWidth; }
    // Offsets from the baseline, positive downwards, of the top row of the lines.
    int UnderlineTop() const { return m_UnderlineTop; }
    int StrikeoutTop() const { return m_StrikeoutTop; }
    int LineThickness() const { return m_LineThickness; }

    // False when FreeType cannot load or render the glyph.
    bool Render(char32_t code, CGlyphImage* out);

private:
    void ComputeMetrics(const LOGFONTA& logFont);
    const BYTE* Coverage(CGlyphImage* out);

    FT_LibraryRec_* m_Library = nullptr;
    FT_FaceRec_* m_Face = nullptr;
    bool m_Embolden = false;
    bool m_Oblique = false;
    bool m_Mono = false;
    int m_Ascent = 0;
    int m_Descent = 0;
    int m_AverageWidth = 0;
    int m_UnderlineTop = 0;
    int m_StrikeoutTop = 0;
    int m_LineThickness = 1;
    std::vector<BYTE> m_Scratch;
};

} // namespace OrvaneD3dx
