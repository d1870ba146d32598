/*
 * Checks how text is split into lines and placed, and how ANSI and UTF-16 input becomes code
 * points. The layout tests hand CTextLayout a source of fixed character advances, so widths and
 * pen positions can be worked out by hand without a font. Most go through code points, a maximum
 * width, DrawText flags and a tab width, then read back lines, pen positions or the total width.
 * The decoding tests stand apart and compare the decoder's output vector.
 */
#include "platform/d3dx8/TextDecoding.h"
#include "platform/d3dx8/TextLayout.h"
#include "platform/d3dx8/d3dx8core.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace OrvaneD3dx;

// Every character advances 10 pixels, 'i' 4 and the space 5.
class CFixedAdvances : public CAdvanceSource {
public:
    int Advance(char32_t code) override
    {
        ++calls;
        return code == U'i' ? 4 : code == U' ' ? 5 : 10;
    }
    int calls = 0;
};

// The two vectors run in parallel: widths[i] belongs to lines[i].
struct LaidOut {
    std::vector<std::string> lines;
    std::vector<int> widths;
};

LaidOut Lay(const std::string& text, int maxWidth, DWORD format, int tabWidth = 80)
{
    // Each char becomes one code point, so the indices in a laid-out line are also offsets into
    // text. This holds for the plain ASCII used here.
    std::u32string chars(text.begin(), text.end());
    CFixedAdvances advances;
    CTextLayout layout;
    layout.Layout(chars.data(), static_cast<UINT>(chars.size()), maxWidth, format, tabWidth,
                  advances);
    LaidOut result;
    for (const CTextLine& line : layout.Lines()) {
        // end is one past the last character of the line, so an empty line has first equal to end.
        result.lines.push_back(text.substr(line.first, line.end - line.first));
        result.widths.push_back(line.width);
    }
    return result;
}

struct BreakCase {
    const char* name;
    const char* text;
    int maxWidth;
    DWORD format;
    std::vector<std::string> lines;
    std::vector<int> widths;
};

// The width limit is inclusive: "aaa bbb" is 30 + 5 + 30 = 65 and fits in 65 but not in 64. Spaces
// dropped at a wrap count in neither line, while leading spaces and those at the end of the text
// do count. In the single-line case the LF stays in the line but adds no width: 20 + 0 + 20 + 5 +
// 20 = 65.
const BreakCase kBreaks[] = {
    {"fits on one line", "aaa bbb", 100, DT_WORDBREAK, {"aaa bbb"}, {65}},
    {"a word that ends exactly at the edge stays", "aaa bbb ccc", 65, DT_WORDBREAK,
     {"aaa bbb", "ccc"}, {65, 30}},
    {"one pixel less moves it down", "aaa bbb ccc", 64, DT_WORDBREAK,
     {"aaa", "bbb", "ccc"}, {30, 30, 30}},
    {"spaces at a break are dropped", "aaa    bbb", 50, DT_WORDBREAK, {"aaa", "bbb"}, {30, 30}},
    {"a word wider than the line stays whole", "aaaaaaaa bb", 50, DT_WORDBREAK,
     {"aaaaaaaa", "bb"}, {80, 20}},
    {"a long word after a short one goes down whole", "a bbbbbbbb c", 50, DT_WORDBREAK,
     {"a", "bbbbbbbb", "c"}, {10, 80, 10}},
    {"narrow letters", "iiii iiii", 30, DT_WORDBREAK, {"iiii", "iiii"}, {16, 16}},
    {"leading spaces are kept", "  aa", 100, DT_WORDBREAK, {"  aa"}, {30}},
    {"trailing spaces count at the end of the text", "aa  ", 100, 0, {"aa  "}, {30}},
    {"without DT_WORDBREAK lines do not wrap", "aaa bbb ccc", 20, 0, {"aaa bbb ccc"}, {100}},
    {"LF breaks", "aa\nbb", 100, 0, {"aa", "bb"}, {20, 20}},
    {"CR breaks", "aa\rbb", 100, 0, {"aa", "bb"}, {20, 20}},
    {"CR LF is one break", "aa\r\nbb", 100, 0, {"aa", "bb"}, {20, 20}},
    {"LF CR is two", "aa\n\rbb", 100, 0, {"aa", "", "bb"}, {20, 0, 20}},
    {"an empty line between", "aa\n\nbb", 100, 0, {"aa", "", "bb"}, {20, 0, 20}},
    {"a break at the end adds no line", "aa\n", 100, 0, {"aa"}, {20}},
    {"a lone break is one empty line", "\n", 100, 0, {""}, {0}},
    {"breaks and wrapping together", "aaa bbb\ncc", 40, DT_WORDBREAK,
     {"aaa", "bbb", "cc"}, {30, 30, 20}},
    {"single line ignores breaks and wrapping", "aa\nbb cc", 20, DT_SINGLELINE | DT_WORDBREAK,
     {"aa\nbb cc"}, {65}},
    {"empty text has no lines", "", 100, DT_WORDBREAK, {}, {}},
    {"a zero-width rectangle puts each word on its own line", "a b c", 0, DT_WORDBREAK,
     {"a", "b", "c"}, {10, 10, 10}},
};

TEST(TextLayout, BreaksLinesAsDrawTextDoes)
{
    for (const BreakCase& c : kBreaks) {
        SCOPED_TRACE(c.name);
        LaidOut result = Lay(c.text, c.maxWidth, c.format);
        EXPECT_EQ(c.lines, result.lines);
        EXPECT_EQ(c.widths, result.widths);
    }
}

TEST(TextLayout, PlacesCharactersAtTheirPenPositions)
{
    std::u32string text = U"ab ic\nde";
    CFixedAdvances advances;
    CTextLayout layout;
    layout.Layout(text.data(), static_cast<UINT>(text.size()), 100, DT_WORDBREAK, 80, advances);
    // The space at 20 adds 5 and the narrow 'i' at 25 adds 4, which puts 'c' at 29.
    const int expected[] = {0, 10, 20, 25, 29};
    for (UINT i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], layout.PenX(i)) << i;
    // Positions are indexed by character in the whole text, and the LF takes index 5, so 'd' is 6.
    EXPECT_EQ(0, layout.PenX(6)) << "the second line starts again at 0";
    EXPECT_EQ(10, layout.PenX(7));
    // Width is that of the widest line: 39 for the first against 20 for the second.
    EXPECT_EQ(39, layout.Width());
}

TEST(TextLayout, TabsAdvanceToTheNextStopOnlyWhenExpanded)
{
    std::u32string text = U"a\tb\t\tc";
    CFixedAdvances advances;
    CTextLayout layout;
    layout.Layout(text.data(), static_cast<UINT>(text.size()), 1000, DT_EXPANDTABS, 32,
                  advances);
    EXPECT_EQ(32, layout.PenX(2)); // after "a" (10): the stop at 32
    EXPECT_EQ(64, layout.PenX(4)); // "b" ends at 42, the next stop is 64
    // A tab that starts exactly on a stop, here at 64, still moves on to the next one.
    EXPECT_EQ(96, layout.PenX(5));
    EXPECT_EQ(106, layout.Width());

    layout.Layout(text.data(), static_cast<UINT>(text.size()), 1000, 0, 32, advances);
    // Without DT_EXPANDTABS a tab takes no width, so 'b' directly follows 'a' and the three
    // letters make 30.
    EXPECT_EQ(10, layout.PenX(2));
    EXPECT_EQ(30, layout.Width());
}

TEST(TextLayout, TabsAreBreakOpportunities)
{
    // The tab moves the pen from 30 to the stop at 40, and "bbb" would end at 70, beyond 50. The
    // tab at the break is left out of the line, as spaces are.
    LaidOut result = Lay("aaa\tbbb", 50, DT_WORDBREAK | DT_EXPANDTABS, 40);
    EXPECT_EQ((std::vector<std::string>{"aaa", "bbb"}), result.lines);
}

TEST(TextLayout, ALongerTextReusesItsBuffers)
{
    std::u32string text(500, U'x');
    CFixedAdvances advances;
    CTextLayout layout;
    // The 500 letters form a single word, which stays whole although it is far wider than 100.
    layout.Layout(text.data(), 500, 100, DT_WORDBREAK, 80, advances);
    EXPECT_EQ(1u, layout.Lines().size());
    EXPECT_EQ(5000, layout.Width());
    // The same object is used again: the earlier width of 5000 must not survive as the maximum.
    layout.Layout(text.data(), 3, 100, 0, 80, advances);
    EXPECT_EQ(30, layout.Width());
}

// ---- Text decoding ----------------------------------------------------------------------
TEST(TextDecoding, AnsiIsWindows1252)
{
    // 0x80, 0x85 and 0x9F have code points of their own in Windows-1252. 0x81 is unassigned there
    // and passes through unchanged, as do the bytes from 0xA0 up.
    const char text[] = "A\x80\x81\x85\x9F\xA0\xE9\xFF";
    std::vector<char32_t> out;
    DecodeAnsi(text, -1, out);
    EXPECT_EQ((std::vector<char32_t>{U'A', 0x20AC, 0x81, 0x2026, 0x178, 0xA0, 0xE9, 0xFF}), out);
}

TEST(TextDecoding, CountLimitsTheTextAndAZeroEndsItEarly)
{
    // One vector serves all calls, so the sizes also show that each call replaces the earlier
    // content.
    std::vector<char32_t> out;
    DecodeAnsi("abcdef", 3, out);
    EXPECT_EQ(3u, out.size());
    DecodeAnsi("ab\0cd", 5, out);
    EXPECT_EQ(2u, out.size());
    DecodeAnsi("abc", 0, out);
    EXPECT_TRUE(out.empty());
    DecodeAnsi("abc", -7, out);
    EXPECT_EQ(3u, out.size()) << "any negative count reads to the zero";
}

TEST(TextDecoding, Utf16PairsSurrogatesAndReplacesLoneOnes)
{
    // 0xD83D and 0xDE00 form a pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The 0xDC00 after it
    // has no high half before it, and 0xD800 is followed by the closing zero, so each of these
    // becomes 0xFFFD.
    const char16_t text[] = {u'a', 0xD83D, 0xDE00, 0xDC00, u'b', 0xD800, 0};
    std::vector<char32_t> out;
    DecodeUtf16(text, -1, out);
    EXPECT_EQ((std::vector<char32_t>{U'a', 0x1F600, 0xFFFD, U'b', 0xFFFD}), out);

    // The count is in 16-bit units, not characters.
    DecodeUtf16(text, 2, out); // the pair is cut by the count
    EXPECT_EQ((std::vector<char32_t>{U'a', 0xFFFD}), out);
}

} // namespace
