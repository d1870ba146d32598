/*
 * Splits text into lines and records a pen position for each placed character. Layout stores the
 * format flags, clears the earlier result and calls LayoutLine repeatedly, each call resuming
 * where the last one stopped; hard breaks are skipped between calls. Lines, PenX and Width
 * describe the latest Layout call.
 */
#include "platform/d3dx8/TextLayout.h"

#include "platform/d3dx8/d3dx8core.h"

#include <algorithm>

namespace OrvaneD3dx {

namespace {

bool IsLineBreak(char32_t c)
{
    return c == U'\r' || c == U'\n';
}

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

} // namespace

void CTextLayout::Layout(const char32_t* text, UINT count, int maxWidth, DWORD format,
                         int tabWidth, CAdvanceSource& advances)
{
    m_SingleLine = (format & DT_SINGLELINE) != 0;
    m_WordBreak = (format & DT_WORDBREAK) != 0 && !m_SingleLine;
    m_ExpandTabs = (format & DT_EXPANDTABS) != 0;
    m_TabWidth = tabWidth;
    m_Lines.clear();
    // Characters that are never placed, such as hard breaks, keep position 0.
    m_PenX.assign(count, 0);

    UINT i = 0;
    while (i < count) {
        i = LayoutLine(text, i, count, maxWidth, advances);
        if (i < count && IsLineBreak(text[i]) && !m_SingleLine) {
            bool pair = text[i] == U'\r' && i + 1 < count && text[i + 1] == U'\n';
            i += pair ? 2 : 1;
        }
    }
}

int CTextLayout::Width() const
{
    int width = 0;
    for (const CTextLine& line : m_Lines)
        width = std::max(width, line.width);
    return width;
}

int CTextLayout::AdvanceAt(char32_t code, int x, CAdvanceSource& advances) const
{
    if (IsLineBreak(code))
        return 0;
    if (code == U'\t') {
        if (!m_ExpandTabs || m_TabWidth <= 0)
            return 0;
        // The distance to the next stop, never 0: with stops every 32 pixels, x = 40 advances 24
        // and x = 32 advances 32.
        return (x / m_TabWidth + 1) * m_TabWidth - x;
    }
    return advances.Advance(code);
}

// Places one line from start and appends it; returns where the next line starts (at a hard
// break character, or at the first character after a word break).
UINT CTextLayout::LayoutLine(const char32_t* text, UINT start, UINT count, int maxWidth,
                             CAdvanceSource& advances)
{
    CTextLine line = {start, start, 0};
    int x = 0;
    bool hasWord = false;
    UINT i = start;
    while (i < count && !(IsLineBreak(text[i]) && !m_SingleLine)) {
        if (IsBlank(text[i])) {
            m_PenX[i] = x;
            x += AdvanceAt(text[i], x, advances);
            ++i;
            continue;
        }
        UINT wordEnd = i;
        int wordWidth = 0;
        while (wordEnd < count && !IsBlank(text[wordEnd]) &&
               !(IsLineBreak(text[wordEnd]) && !m_SingleLine)) {
            wordWidth += AdvanceAt(text[wordEnd], x + wordWidth, advances);
            ++wordEnd;
        }
        // Without hasWord a word wider than maxWidth would be put off forever; the first word is
        // therefore placed whatever its width. The line being stored still ends after its last
        // word, so the blanks since then are dropped: with a limit of 50, words of 30 and a space
        // of 5, 35 + 30 passes the limit and the line's width stays 30.
        if (m_WordBreak && hasWord && x + wordWidth > maxWidth) {
            m_Lines.push_back(line);
            return i;
        }
        for (; i < wordEnd; ++i) {
            m_PenX[i] = x;
            x += AdvanceAt(text[i], x, advances);
        }
        hasWord = true;
        line.end = i;
        line.width = x;
    }
    // At a hard break or the end of the text, unlike at a word break, trailing blanks count
    // towards the line and its width.
    line.end = i;
    line.width = x;
    m_Lines.push_back(line);
    return i;
}

} // namespace OrvaneD3dx
