/*
 * Turns a dialog's font choice into a font file and the pixel measures the layout scales by.
 * Choose computes the em height, has MatchFont look for a file and lets Measure read the metrics
 * through FreeType, falling back on estimates when that fails.
 */
#include "platform/win32/DialogFont.h"

#include "platform/d3dx8/FontMatch.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const int kSystemPointSize = 10;
const int kLargestEmPixels = 512;

// One FreeType library and face for a measurement.
class CFreeTypeFace {
public:
    ~CFreeTypeFace()
    {
        // The face goes first: closing the library also frees the faces still open in it, and
        // freeing one afterwards would be a double release.
        if (m_Face)
            FT_Done_Face(m_Face);
        if (m_Library)
            FT_Done_FreeType(m_Library);
    }

    bool Open(const std::string& file, int index)
    {
        if (FT_Init_FreeType(&m_Library) != 0) {
            m_Library = nullptr;
            return false;
        }
        if (FT_New_Face(m_Library, file.c_str(), index, &m_Face) != 0) {
            m_Face = nullptr;
            return false;
        }
        return FT_IS_SCALABLE(m_Face) && m_Face->units_per_EM > 0;
    }

    FT_Face Face() const { return m_Face; }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

} // namespace

namespace OrvaneWin32 {

void CDialogFont::Choose(bool templateFont, const std::string& face, int pointSize)
{
    int points = templateFont && pointSize > 0 ? pointSize : kSystemPointSize;
    // 10 points give 13 pixels and 8 points give 11. The negative lfHeight below asks for that em
    // height rather than for a cell height.
    int em = std::clamp(MulDiv(points, 96, 72), 1, kLargestEmPixels);
    LOGFONTA request{};
    request.lfHeight = -em;
    request.lfWeight = FW_NORMAL;
    if (templateFont)
        std::strncpy(request.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    OrvaneD3dx::CFontFile file;
    m_File.clear();
    if (OrvaneD3dx::MatchFont(request, &file)) {
        m_File = file.path;
        m_FaceIndex = file.index;
    }
    m_EmPixels = em;
    // An em of 13 is estimated at a line height of 15 and base units of 7 by 15.
    if (!Measure(em)) {
        // Nothing to measure with: proportions of a common sans-serif face.
        m_LineHeight = (em * 23 + 10) / 20;
        m_HeaderPixels = static_cast<float>(m_LineHeight);
        m_BaseX = std::max(1, (em + 1) / 2);
        m_BaseY = m_LineHeight;
    }
    // Only the base units are fixed here; line height and header height keep the values of the
    // face found.
    if (!templateFont) {
        m_BaseX = 8;
        m_BaseY = 16;
    }
}

bool CDialogFont::Measure(int emPixels)
{
    CFreeTypeFace freeType;
    if (m_File.empty() || !freeType.Open(m_File, m_FaceIndex))
        return false;
    FT_Face face = freeType.Face();
    double scale = static_cast<double>(emPixels) / face->units_per_EM;
    m_HeaderPixels = static_cast<float>((face->ascender - face->descender) * scale);

    // The cell height from the face's Windows metrics where it has them, as GDI takes it.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The header's descender is negative
    // below the baseline, usWinDescent is positive, hence the sign change in the fallback.
    bool windowsMetrics = os2 && os2->version != 0xFFFF && os2->usWinAscent > 0;
    double ascent = windowsMetrics ? os2->usWinAscent : face->ascender;
    double descent = windowsMetrics ? os2->usWinDescent : -face->descender;
    m_LineHeight = std::max(1, static_cast<int>(std::lround(ascent * scale) + std::lround(descent * scale)));

    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels)) != 0)
        return false;
    long width = 0;
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (const char* c = letters; *c; ++c) {
        // Advances are in 64ths of a pixel and are rounded per letter: 480, or 7.5 pixels, counts
        // as 8. A total of 330 gives 330 / 26 = 12 and a base of (12 + 1) / 2 = 6.
        if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_DEFAULT) == 0)
            width += (face->glyph->advance.x + 32) >> 6;
    }
    m_BaseX = std::max(1L, (width / 26 + 1) / 2);
    m_BaseY = m_LineHeight;
    return true;
}

} // namespace OrvaneWin32
