/*
 * Opens one font file with FreeType, derives pixel metrics from a GDI-style description and
 * rasterises single characters to 8-bit coverage. Open has to succeed before Render: it notes
 * which styles must be synthesised and has ComputeMetrics set the character size that Render then
 * loads glyphs at. Render hands out a pointer into m_Scratch, which the next call overwrites.
 */
#include "platform/d3dx8/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace OrvaneD3dx {

namespace {

const int kDefaultCellHeight = 16;
const double kMaxEmPixels = 2048.0;

int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

// The face goes first, because FT_Done_FreeType also destroys the faces that belong to the
// library.
CFontFace::~CFontFace()
{
    if (m_Face)
        FT_Done_Face(m_Face);
    if (m_Library)
        FT_Done_FreeType(m_Library);
}

bool CFontFace::Open(const CFontFile& file, const LOGFONTA& logFont)
{
    // An object opens at most one file: m_Library stays set even when the face fails to open, so a
    // second call returns false.
    if (m_Library || FT_Init_FreeType(&m_Library) != 0)
        return false;
    if (FT_New_Face(m_Library, file.path.c_str(), file.index, &m_Face) != 0) {
        m_Face = nullptr;
        return false;
    }
    // ComputeMetrics divides by units_per_EM, so a face without scalable outlines is refused here.
    if (!FT_IS_SCALABLE(m_Face) || m_Face->units_per_EM == 0)
        return false;
    // A request for weight 700 met by a file of weight 80 is emboldened; met by one of weight 200
    // it is left alone, so boldness is not applied twice.
    m_Embolden = logFont.lfWeight >= FW_SEMIBOLD && file.weight < 180; // FC_WEIGHT_DEMIBOLD
    m_Oblique = logFont.lfItalic && !file.italic;
    m_Mono = logFont.lfQuality == NONANTIALIASED_QUALITY;
    ComputeMetrics(logFont);
    return true;
}

void CFontFace::ComputeMetrics(const LOGFONTA& logFont)
{
    const double unitsPerEm = m_Face->units_per_EM;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_Face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The fallback negates descender
    // because it is negative below the baseline, while usWinDescent is positive.
    bool windowsMetrics = os2 && os2->version != 0xFFFF && os2->usWinAscent > 0;
    double ascentUnits = windowsMetrics ? os2->usWinAscent : m_Face->ascender;
    double descentUnits = windowsMetrics ? os2->usWinDescent : -m_Face->descender;
    double cellUnits = std::max(1.0, ascentUnits + descentUnits);

    LONG cell = logFont.lfHeight > 0 ? logFont.lfHeight : kDefaultCellHeight;
    // With 2048 units per em and a cell of 2560 units, lfHeight 20 gives an em of 20 * 2048 / 2560
    // = 16 pixels, while lfHeight -20 gives 20 directly.
    double em = logFont.lfHeight < 0 ? -static_cast<double>(logFont.lfHeight)
                                     : cell * unitsPerEm / cellUnits;
    em = std::clamp(em, 1.0, kMaxEmPixels);
    double scale = em / unitsPerEm;

    m_Ascent = Round(ascentUnits * scale);
    // For a cell height the descent is what the rounded ascent leaves over, so both add up to the
    // requested cell exactly (at most 4096).
    m_Descent = logFont.lfHeight < 0 ? Round(descentUnits * scale)
                                     : static_cast<int>(std::min<LONG>(cell, 4096)) - m_Ascent;

    double naturalAverage = windowsMetrics && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth * scale
                                                                    : em / 2.0;
    double emWidth = em;
    // With an em of 16 and a natural average of 8, lfWidth 12 gives a horizontal em of 24; the
    // vertical em stays 16.
    if (logFont.lfWidth > 0)
        emWidth = std::clamp(em * logFont.lfWidth / naturalAverage, 1.0, kMaxEmPixels);
    m_AverageWidth = logFont.lfWidth > 0 ? static_cast<int>(std::min<LONG>(logFont.lfWidth, 4096))
                                         : std::max(1, Round(naturalAverage));
    // Sizes are in 1/64 point, and at 72 dpi one point is one pixel.
    FT_Set_Char_Size(m_Face, Round(emWidth * 64.0), Round(em * 64.0), 72, 72);

    m_LineThickness = std::max(1, Round(m_Face->underline_thickness * scale));
    int underlineCentre = Round(-m_Face->underline_position * scale);
    // The position is the centre of the line, so half the thickness is taken off to get its top
    // row. The minimum of 1 keeps the line from touching the baseline row.
    m_UnderlineTop = std::max(1, underlineCentre - m_LineThickness / 2);
    double strikeout = windowsMetrics && os2->yStrikeoutPosition > 0
                           ? os2->yStrikeoutPosition * scale
                           : m_Ascent * 0.3;
    m_StrikeoutTop = -Round(strikeout) - m_LineThickness / 2;
}

bool CFontFace::Render(char32_t code, CGlyphImage* out)
{
    if (!m_Face)
        return false;
    // A character the face lacks gets index 0, the face's missing-glyph shape, so it still
    // renders.
    FT_UInt index = FT_Get_Char_Index(m_Face, code);
    FT_Int32 flags = FT_LOAD_DEFAULT | (m_Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(m_Face, index, flags) != 0)
        return false;
    FT_GlyphSlot slot = m_Face->glyph;
    // Both styles change the loaded glyph, so they come before rendering, and the advance is read
    // afterwards because emboldening can widen it.
    if (m_Oblique)
        FT_GlyphSlot_Oblique(slot);
    if (m_Embolden)
        FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, m_Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return false;

    // Rounds 26.6 fixed point to whole pixels: 8.5 pixels is 544, and (544 + 32) >> 6 is 9.
    out->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    out->left = slot->bitmap_left;
    out->top = slot->bitmap_top;
    out->width = slot->bitmap.width;
    out->height = slot->bitmap.rows;
    // Coverage reads width and height from out, so they must be set by now.
    out->coverage = Coverage(out);
    out->pitch = static_cast<int>(out->width);
    return true;
}

// The rendered bitmap as one coverage byte per pixel with a pitch of its width.
const BYTE* CFontFace::Coverage(CGlyphImage* out)
{
    const FT_Bitmap& bitmap = m_Face->glyph->bitmap;
    m_Scratch.resize(static_cast<std::size_t>(out->width) * out->height);
    for (UINT y = 0; y < out->height; ++y) {
        // With a negative pitch the bottom row is first in memory: at height 3, y 0 reads row 2.
        int row = bitmap.pitch >= 0 ? static_cast<int>(y) : static_cast<int>(out->height - 1 - y);
        const BYTE* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bitmap.pitch);
        BYTE* dest = m_Scratch.data() + static_cast<std::size_t>(y) * out->width;
        for (UINT x = 0; x < out->width; ++x) {
            // Eight pixels share a byte, leftmost in the highest bit: x 10 tests mask 0x20 of byte
            // 1.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                dest[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bitmap.num_grays > 1 && bitmap.num_grays != 256)
                dest[x] = static_cast<BYTE>(source[x] * 255 / (bitmap.num_grays - 1));
            else
                dest[x] = source[x];
        }
    }
    return m_Scratch.data();
}

} // namespace OrvaneD3dx
