// Internal to D3DX: breaking text into lines and placing its characters as DrawText does.
#pragma once

#include "platform/win32/win32.h"

#include <vector>

namespace OrvaneD3dx {

// Where the layout learns how far each character advances the pen.
class CAdvanceSource {
public:
    virtual int Advance(char32_t code) = 0;

protected:
    ~CAdvanceSource() = default;
};

// Characters first .. end - 1 of the text, drawn on one line; width in pixels.
struct CTextLine {
    UINT first;
    UINT end;
    int width;
};

// Lines break at CR, LF and CR LF (unless DT_SINGLELINE, where those are not drawn), and
// with DT_WORDBREAK before a word that would pass maxWidth; the spaces and tabs at such a
// break are dropped, and a word wider than maxWidth stays whole on a line of its own. A break
// at the very end of the text adds no empty line; empty text has no lines. Tabs advance to
// the next multiple of tabWidth with DT_EXPANDTABS and not at all without it.
class CTextLayout {
public:
    void Layout(const char32_t* text, UINT count, int maxWidth, DWORD format, int tabWidth,
                CAdvanceSource& advances);

    const std::vector<CTextLine>& Lines() const { return m_Lines; }
    // Pen position of character i from the start of its line.
    int PenX(UINT i) const { return m_PenX[i]; }
    // The widest line.
    int Width() const;

private:
    int AdvanceAt(char32_t code, int x, CAdvanceSource& advances) const;
    UINT LayoutLine(const char32_t* text, UINT start, UINT count, int maxWidth,
                    CAdvanceSource& advances);

    std::vector<CTextLine> m_Lines;
    std::vector<int> m_PenX;
    bool m_SingleLine = false;
    bool m_WordBreak = false;
    bool m_ExpandTabs = false;
    int m_TabWidth = 0;
};

} // namespace OrvaneD3dx
