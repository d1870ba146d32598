/*
 * Tests ID3DXFont on a headless device, from creation and reference counts through measuring to
 * the pixels it draws. Expected positions are mostly built from Measure, which runs DrawTextA with
 * DT_CALCRECT, and compared with the box that Ink finds in the back buffer after Draw. This keeps
 * the tests independent of the glyph widths of the installed fonts; the fixed point is the
 * 16-pixel line of the fixture's font. A second fixture draws several styles into bands of one
 * picture and compares their rows.
 */
#include "tests/d3dx8tex/D3dxDeviceTest.h"

#include <algorithm>
#include <cstring>

namespace {

using OrvaneTest::D3dxDeviceTest;

// The LOGFONT the player makes for its overlay: all zero but weight, precision, quality and
// the face name.
LOGFONTA PlayerFont(const char* face)
{
    // lfHeight stays 0, which gives a 16-pixel cell. The heights 16, 32, 48 and 64 expected below
    // are one to four such lines.
    LOGFONTA font = {};
    font.lfWeight = FW_NORMAL;
    font.lfOutPrecision = OUT_DEVICE_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// The bounding box of the pixels that differ from the background.
struct InkBox {
    // The start values lie beyond the picture on the wrong side, so the first differing pixel
    // replaces all four: a lone pixel at (5, 7) gives left 5, top 7, right 6, bottom 8. On an
    // empty box they mean nothing, so Empty has to be checked first.
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1; // exclusive
    int bottom = -1;
    int count = 0;

    bool Empty() const { return count == 0; }
};

class FontTest : public D3dxDeviceTest {
protected:
    void SetUp() override
    {
        D3dxDeviceTest::SetUp();
        LOGFONTA logFont = PlayerFont("Arial");
        ASSERT_EQ(D3D_OK, D3DXCreateFontIndirect(m_Device, &logFont, &m_Font));
        ASSERT_NE(nullptr, m_Font);
    }
    void TearDown() override
    {
        if (m_Font) {
            // The fixture holds the last reference, so a test that takes another and does not
            // release it fails here.
            EXPECT_EQ(0u, m_Font->Release());
        }
        m_Font = nullptr;
        // The font holds a reference on the device, so it has to go before the base class tears
        // the device down.
        D3dxDeviceTest::TearDown();
    }

    // Draws on a cleared back buffer between BeginScene and EndScene and returns the result.
    INT Draw(const char* text, RECT rect, DWORD format, D3DCOLOR color,
             D3DCOLOR background = 0xFF000000u)
    {
        // Each call clears first, so Ink sees one text at a time. The rectangle is passed by value
        // and the caller can use it again for the next call.
        Clear(background);
        m_Device->BeginScene();
        INT height = m_Font->DrawTextA(text, -1, &rect, format, color);
        m_Device->EndScene();
        return height;
    }

    InkBox Ink(D3DCOLOR background = 0xFF000000u)
    {
        InkBox box;
        std::vector<D3DCOLOR> pixels = ReadTarget();
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) {
                // The top byte is masked off because the X8R8G8B8 back buffer keeps no meaningful
                // alpha. Text in the background's own colour would count as no ink.
                if ((pixels[y * kWidth + x] & 0xFFFFFFu) == (background & 0xFFFFFFu))
                    continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
                ++box.count;
            }
        return box;
    }

    // The measured rectangle of a text from (0, 0).
    RECT Measure(const char* text, DWORD format = 0, LONG width = 1000)
    {
        // With left and top at 0, the right and bottom written back by DT_CALCRECT are the width
        // and height of the text. The width passed in matters for word breaking; the default of
        // 1000 is wide enough for the short texts here.
        RECT rect = {0, 0, width, 0};
        m_Font->DrawTextA(text, -1, &rect, format | DT_CALCRECT, 0xFFFFFFFFu);
        return rect;
    }

    ID3DXFont* m_Font = nullptr;
};

// ---- Creation and the object ------------------------------------------------------------
TEST_F(FontTest, CreationRejectsMissingArgumentsAndRotatedFonts)
{
    LOGFONTA logFont = PlayerFont("Arial");
    // The pointer starts as a non-null dummy, so finding nullptr afterwards proves that the failed
    // call cleared it.
    ID3DXFont* font = reinterpret_cast<ID3DXFont*>(1);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirect(nullptr, &logFont, &font));
    EXPECT_EQ(nullptr, font);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirect(m_Device, nullptr, &font));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirect(m_Device, &logFont, nullptr));
    // Escapement is in tenths of a degree, so this asks for text turned by 90 degrees.
    logFont.lfEscapement = 900;
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirect(m_Device, &logFont, &font));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFont(m_Device, nullptr, &font));
}

TEST_F(FontTest, HoldsAReferenceOnItsDevice)
{
    // AddRef returns the count after the increment, so one less is the count before; the Release
    // puts it back. The reference of m_Font is already included.
    ULONG before = m_Device->AddRef() - 1;
    m_Device->Release();
    LOGFONTA logFont = PlayerFont("Courier New");
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateFontIndirect(m_Device, &logFont, &font));
    EXPECT_EQ(before + 1, m_Device->AddRef() - 1);
    m_Device->Release();

    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(D3D_OK, font->GetDevice(&device));
    EXPECT_EQ(m_Device, device);
    // GetDevice adds a reference for its caller, on top of the one of the new font. Release
    // returns the count after the decrement, hence the + 1 to get back to before + 2.
    EXPECT_EQ(before + 2, device->Release() + 1);

    EXPECT_EQ(2u, font->AddRef());
    EXPECT_EQ(1u, font->Release());
    EXPECT_EQ(0u, font->Release());
    EXPECT_EQ(before, m_Device->AddRef() - 1);
    m_Device->Release();
}

TEST_F(FontTest, QueryInterfaceKnowsItsTwoInterfaces)
{
    void* object = nullptr;
    ASSERT_EQ(S_OK, m_Font->QueryInterface(IID_ID3DXFont, &object));
    EXPECT_EQ(m_Font, object);
    // A successful QueryInterface adds a reference; without this Release the count check in
    // TearDown would fail.
    m_Font->Release();
    ASSERT_EQ(S_OK, m_Font->QueryInterface(IID_IUnknown, &object));
    EXPECT_EQ(static_cast<IUnknown*>(m_Font), object);
    m_Font->Release();
    EXPECT_EQ(E_NOINTERFACE, m_Font->QueryInterface(IID_IDirect3DTexture8, &object));
    EXPECT_EQ(nullptr, object);
}

TEST_F(FontTest, GetLogFontGivesBackTheDescription)
{
    LOGFONTA logFont = {};
    ASSERT_EQ(D3D_OK, m_Font->GetLogFont(&logFont));
    EXPECT_STREQ("Arial", logFont.lfFaceName);
    EXPECT_EQ(FW_NORMAL, logFont.lfWeight);
    EXPECT_EQ(OUT_DEVICE_PRECIS, logFont.lfOutPrecision);
    EXPECT_EQ(DRAFT_QUALITY, logFont.lfQuality);
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Font->GetLogFont(nullptr));
}

// ---- Measuring --------------------------------------------------------------------------
TEST_F(FontTest, CalcRectMeasuresWithoutDrawing)
{
    Clear(0xFF000000u);
    // The rectangle starts with no height, so the bottom of 36 is the top of 20 plus one line of
    // 16, written by the call. The width is bounded by 4 to 12 pixels for each of the five
    // letters.
    RECT rect = {10, 20, 1000, 20};
    INT height = m_Font->DrawTextA("Hello", -1, &rect, DT_CALCRECT, 0xFFFFFFFFu);
    EXPECT_EQ(16, height) << "the player's font has a 16-pixel cell";
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(20, rect.top);
    EXPECT_EQ(36, rect.bottom);
    EXPECT_GT(rect.right, 10 + 5 * 4);
    EXPECT_LT(rect.right, 10 + 5 * 12);
    EXPECT_TRUE(Ink().Empty());
}

// A and V are a pair that fonts commonly kern. Doubling the text adds one more V-A joint than
// twice the short text has, so kerning would make the widths differ. The last check shows that a
// space at the end counts.
TEST_F(FontTest, WidthsAddUpWithoutKerning)
{
    RECT one = Measure("AVAV");
    RECT two = Measure("AVAVAVAV");
    EXPECT_EQ(2 * one.right, two.right);
    EXPECT_EQ(Measure("A").right + Measure(" ").right, Measure("A ").right);
}

TEST_F(FontTest, WordBreakLinesAreCountedInTheHeight)
{
    LONG word = Measure("word").right;
    LONG space = Measure(" ").right;
    // Room for two words per line: four words make two lines.
    RECT rect = Measure("word word word word", DT_WORDBREAK, 2 * word + space);
    // "word word" fits exactly, so a line may be as wide as the rectangle. The space at the break
    // is not counted in the width.
    EXPECT_EQ(32, rect.bottom);
    EXPECT_EQ(2 * word + space, rect.right);
    // One pixel less and the second word no longer fits: each word gets a line of its own, 4 * 16
    // = 64 high and one word wide.
    rect = Measure("word word word word", DT_WORDBREAK, 2 * word + space - 1);
    EXPECT_EQ(64, rect.bottom);
    EXPECT_EQ(word, rect.right);
    // Without DT_WORDBREAK it is one line, however narrow the rectangle.
    rect = Measure("word word word word", 0, 10);
    EXPECT_EQ(16, rect.bottom);
    EXPECT_EQ(4 * word + 3 * space, rect.right);
    // A word wider than the rectangle widens it.
    rect = Measure("wordwordword", DT_WORDBREAK, 5);
    EXPECT_EQ(3 * word, rect.right);
}

TEST_F(FontTest, LineBreaksAndSingleLine)
{
    // A carriage return with a line feed is one break, so this makes three lines. DT_SINGLELINE
    // ignores the breaks, and a line feed at the very end starts no further line.
    EXPECT_EQ(48, Measure("a\nb\r\nc").bottom);
    EXPECT_EQ(16, Measure("a\nb\r\nc", DT_SINGLELINE).bottom);
    EXPECT_EQ(16, Measure("a\n").bottom);
    RECT empty = Measure("");
    EXPECT_EQ(0, empty.bottom);
    EXPECT_EQ(0, empty.right);
}

TEST_F(FontTest, TabsExpandToEightAverageWidths)
{
    // Subtracting the width of the x leaves the tab alone, which is bounded by eight widths of 4
    // to 12 pixels.
    LONG tab = Measure("\tx", DT_EXPANDTABS).right - Measure("x").right;
    EXPECT_GT(tab, 8 * 4);
    EXPECT_LT(tab, 8 * 12);
    EXPECT_EQ(Measure("x").right, Measure("\tx").right) << "without DT_EXPANDTABS a tab is nothing";
}

TEST_F(FontTest, CountLimitsTheCharacters)
{
    RECT rect = {0, 0, 1000, 0};
    // The count stops the text after "Hello"; a count of -1 reads up to the terminator, for wide
    // text too.
    m_Font->DrawTextA("HelloWorld", 5, &rect, DT_CALCRECT, 0);
    EXPECT_EQ(Measure("Hello").right, rect.right);
    const char16_t wide[] = u"Hello";
    RECT wideRect = {0, 0, 1000, 0};
    m_Font->DrawTextW(wide, -1, &wideRect, DT_CALCRECT, 0);
    EXPECT_EQ(Measure("Hello").right, wideRect.right);
}

TEST_F(FontTest, FailuresReturnZero)
{
    RECT rect = {0, 0, 100, 100};
    EXPECT_EQ(0, m_Font->DrawTextA(nullptr, -1, &rect, 0, 0xFFFFFFFFu));
    EXPECT_EQ(0, m_Font->DrawTextA("x", -1, nullptr, 0, 0xFFFFFFFFu));
    EXPECT_EQ(0, m_Font->DrawTextW(nullptr, -1, &rect, 0, 0xFFFFFFFFu));
    // An empty text also returns 0, so a caller cannot tell it from a failure by the return value.
    EXPECT_EQ(0, m_Font->DrawTextA("", -1, &rect, 0, 0xFFFFFFFFu));
}

TEST_F(FontTest, LogFontHeightsSetTheLineHeight)
{
    struct HeightCase {
        LONG lfHeight;
        int lineHeight; // 0: only above 20 and below 27 (an em of 20 pixels)
    };
    // Zero takes the default cell of 16 pixels and a positive height is the cell itself. A
    // negative one is the em, whose cell depends on the font and so gets a range.
    const HeightCase cases[] = {{0, 16}, {12, 12}, {30, 30}, {-20, 0}};
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.lfHeight);
        LOGFONTA logFont = PlayerFont("Arial");
        logFont.lfHeight = c.lfHeight;
        ID3DXFont* font = nullptr;
        ASSERT_EQ(D3D_OK, D3DXCreateFontIndirect(m_Device, &logFont, &font));
        RECT rect = {0, 0, 1000, 0};
        INT height = font->DrawTextA("Hg", -1, &rect, DT_CALCRECT, 0);
        if (c.lineHeight) {
            EXPECT_EQ(c.lineHeight, height);
        } else {
            EXPECT_GT(height, 20);
            EXPECT_LT(height, 27);
        }
        font->Release();
    }
}

// ---- Drawing ----------------------------------------------------------------------------
TEST_F(FontTest, TextIsDrawnInsideItsRectangleInItsColour)
{
    RECT rect = {20, 10, 150, 90};
    EXPECT_EQ(16, Draw("Hello, World", rect, DT_WORDBREAK, 0xFFFF0000u));
    SaveTarget("font_hello");
    InkBox ink = Ink();
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 20);
    // The first letter may stand up to three pixels in from the edge, as a glyph has some blank
    // space at its side.
    EXPECT_LE(ink.left, 23);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + 16);
    EXPECT_LE(ink.right, 150);
    EXPECT_GT(ink.count, 50);

    // Fully covered pixels are the colour itself; partly covered ones are red over black.
    int full = 0;
    for (D3DCOLOR pixel : ReadTarget()) {
        // Red blended over black can change nothing but red. Green or blue here would mean that
        // coverage whitens the colour instead of scaling it.
        EXPECT_EQ(0u, pixel & 0x00FFFFu) << std::hex << pixel;
        full += (pixel & 0xFFFFFFu) == 0xFF0000u;
    }
    EXPECT_GT(full, 10);
}

TEST_F(FontTest, MeasuredAndDrawnTextAgree)
{
    RECT measured = Measure("Measure me");
    RECT rect = {0, 0, kWidth, kHeight};
    Draw("Measure me", rect, 0, 0xFFFFFFFFu);
    InkBox ink = Ink();
    // The measured width is a sum of advances, which include the blank space after the last glyph.
    // The ink may thus end up to three pixels short of it, or one past it.
    EXPECT_LE(ink.right, measured.right + 1);
    EXPECT_GE(ink.right, measured.right - 3);
    EXPECT_LE(ink.bottom, measured.bottom);
}

TEST_F(FontTest, TextIsClippedToTheRectangleUnlessNoClip)
{
    // The rectangle is 30 x 8 pixels against a line of 16, so the text is cut on the right and at
    // the bottom.
    RECT rect = {10, 10, 40, 18}; // narrower and lower than the text
    Draw("Clipped text", rect, 0, 0xFFFFFFFFu);
    InkBox clipped = Ink();
    ASSERT_FALSE(clipped.Empty());
    EXPECT_GE(clipped.left, 10);
    EXPECT_GE(clipped.top, 10);
    EXPECT_LE(clipped.right, 40);
    EXPECT_LE(clipped.bottom, 18);

    Draw("Clipped text", rect, DT_NOCLIP, 0xFFFFFFFFu);
    InkBox free = Ink();
    EXPECT_GT(free.right, 40);
    EXPECT_GT(free.bottom, 18);
}

TEST_F(FontTest, HorizontalAlignment)
{
    RECT rect = {10, 0, 150, 20};
    LONG width = Measure("Align").right;
    Draw("Align", rect, DT_LEFT, 0xFFFFFFFFu);
    InkBox left = Ink();
    Draw("Align", rect, DT_RIGHT, 0xFFFFFFFFu);
    InkBox right = Ink();
    Draw("Align", rect, DT_CENTER, 0xFFFFFFFFu);
    InkBox centre = Ink();
    // Comparing the ink of two drawings cancels the blank space before the A. What remains is the
    // free room of 140 - width, whole for DT_RIGHT and halved, rounded down, for DT_CENTER.
    EXPECT_EQ(150 - 10 - width, right.left - left.left);
    EXPECT_EQ((150 - 10 - width) / 2, centre.left - left.left);
    EXPECT_EQ(left.top, right.top);
    EXPECT_LE(right.right, 150);
}

TEST_F(FontTest, VerticalAlignmentOfASingleLine)
{
    RECT rect = {0, 10, kWidth, 90};
    EXPECT_EQ(16, Draw("Mid", rect, DT_SINGLELINE, 0xFFFFFFFFu));
    InkBox top = Ink();
    // The return value includes the offset of the text: 32 pixels of free room above plus a line
    // of 16 gives 48. At the bottom it is 64 + 16 = 80.
    EXPECT_EQ((80 - 16) / 2 + 16, Draw("Mid", rect, DT_SINGLELINE | DT_VCENTER, 0xFFFFFFFFu))
        << "from the rectangle's top to the bottom of the text";
    InkBox middle = Ink();
    EXPECT_EQ(80, Draw("Mid", rect, DT_SINGLELINE | DT_BOTTOM, 0xFFFFFFFFu));
    InkBox bottom = Ink();
    EXPECT_EQ(32, middle.top - top.top);
    EXPECT_EQ(64, bottom.top - top.top);
    // On text of several lines DT_VCENTER does nothing.
    EXPECT_EQ(32, Draw("Mid\nMid", rect, DT_VCENTER, 0xFFFFFFFFu));
    EXPECT_EQ(top.top, Ink().top);
}

TEST_F(FontTest, WordBreakDrawsTheLinesBelowEachOther)
{
    LONG word = Measure("ab").right;
    // Two spare pixels are too few for a second word, so each word takes a line: 3 * 16 = 48. Ink
    // more than 32 high must reach into the third.
    RECT rect = {0, 0, word + 2, kHeight};
    EXPECT_EQ(48, Draw("ab ab ab", rect, DT_WORDBREAK, 0xFFFFFFFFu));
    InkBox ink = Ink();
    EXPECT_GT(ink.bottom - ink.top, 32);
    EXPECT_LE(ink.right, word + 2);
}

TEST_F(FontTest, TranslucentTextBlendsWithWhatIsBelow)
{
    RECT rect = {0, 0, kWidth, kHeight};
    Draw("Blend", rect, 0, 0x80FFFFFFu, 0xFF0000FFu);
    int blended = 0;
    for (D3DCOLOR pixel : ReadTarget()) {
        if ((pixel & 0xFFFFFFu) == 0x0000FFu)
            continue;
        EXPECT_LE(pixel & 0xFFu, 0xFFu);
        // White at alpha 0x80 over blue gives a red of about 0x80 where coverage is full and less
        // at the edges; one more is allowed for rounding. Blue is 0xFF in both colours and stays
        // so.
        EXPECT_LE((pixel >> 16) & 0xFFu, 0x81u) << std::hex << pixel; // at most half white
        blended += ((pixel >> 16) & 0xFFu) >= 0x7Fu;
    }
    EXPECT_GT(blended, 10);
}

TEST_F(FontTest, DrawingLeavesTheDeviceStateAsItWas)
{
    // Text needs blending and a texture, so it cannot be drawn with these values as they stand.
    // Drawing has to change them and put them back.
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    m_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    m_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);

    RECT rect = {0, 0, kWidth, kHeight};
    Draw("State", rect, 0, 0xFFFFFFFFu);
    // Without ink the checks below would pass even if nothing had been drawn and no state had been
    // changed.
    ASSERT_FALSE(Ink().Empty());
    // The same must hold when the caller brackets the drawing with Begin and End, not just for a
    // lone DrawTextA.
    m_Font->Begin();
    m_Font->DrawTextA("Again", -1, &rect, 0, 0xFFFFFFFFu);
    m_Font->End();

    DWORD value = 0;
    m_Device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(DWORD(FALSE), value);
    m_Device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(DWORD(D3DBLEND_ONE), value);
    m_Device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(DWORD(D3DCULL_CW), value);
    m_Device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(DWORD(D3DZB_TRUE), value);
    m_Device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(DWORD(D3DTOP_SELECTARG2), value);
    m_Device->GetTextureStageState(0, D3DTSS_MINFILTER, &value);
    EXPECT_EQ(DWORD(D3DTEXF_LINEAR), value);
    m_Device->GetVertexShader(&value);
    EXPECT_EQ(DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE), value);
    // The non-null dummy shows that GetTexture really wrote the null, so the font's own texture is
    // no longer bound.
    IDirect3DBaseTexture8* texture = reinterpret_cast<IDirect3DBaseTexture8*>(1);
    m_Device->GetTexture(0, &texture);
    EXPECT_EQ(nullptr, texture);
}

// Begin does not nest: after two calls, one End closes the pair and the next is an error.
TEST_F(FontTest, BeginAndEndPairUp)
{
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Font->End());
    EXPECT_EQ(D3D_OK, m_Font->Begin());
    EXPECT_EQ(D3D_OK, m_Font->Begin()) << "a second Begin changes nothing";
    EXPECT_EQ(D3D_OK, m_Font->End());
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Font->End());
}

TEST_F(FontTest, SurvivesALostDevice)
{
    RECT rect = {0, 0, kWidth, kHeight};
    Draw("Before", rect, 0, 0xFFFFFFFFu);
    // The device is not reset here; the two calls only take the font through the sequence around a
    // reset, lost first. After it, the font must draw again without being made anew.
    EXPECT_EQ(D3D_OK, m_Font->OnLostDevice());
    EXPECT_EQ(D3D_OK, m_Font->OnResetDevice());
    Draw("After", rect, 0, 0xFFFFFFFFu);
    EXPECT_FALSE(Ink().Empty());
}

// The player's overlay: its font, DT_WORDBREAK, opaque white, a rectangle from 1% of the
// screen to its bottom-right corner, drawn after the effects ended their scenes.
TEST_F(FontTest, PlayerOverlay)
{
    // The conversion cuts the fraction: 160 * 0.01 gives left 1, and 96 * 0.01 gives top 0.
    RECT rect = {LONG(kWidth * 0.01f), LONG(kHeight * 0.01f), LONG(kWidth), LONG(kHeight)};
    Clear(0xFF203040u);
    // This test opens no scene itself, unlike Draw, so the text has to appear with just the font's
    // Begin and End around it.
    m_Font->Begin();
    m_Font->DrawTextA("TIME: 12.500000, FPS: 59.940060, DELTA: 0.016683", -1, &rect,
                      DT_WORDBREAK, 0xFFFFFFFFu);
    m_Font->End();
    SaveTarget("font_overlay");
    InkBox ink = Ink(0xFF203040u);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 1);
    EXPECT_GT(ink.bottom - ink.top, 16) << "the line is too long for the screen and wraps";
    int white = 0;
    for (D3DCOLOR pixel : ReadTarget())
        white += (pixel & 0xFFFFFFu) == 0xFFFFFFu;
    EXPECT_GT(white, 30);
}

} // namespace

namespace {

// Fonts of other descriptions drawn on the same device.
class FontStyleTest : public OrvaneTest::D3dxDeviceTest {
protected:
    // The caller owns the font and must release it. A failed creation is recorded without ending
    // the test, so the result has to be checked for null.
    ID3DXFont* Make(const char* face, LONG height, LONG weight, bool italic, bool underline,
                    bool strikeout)
    {
        LOGFONTA logFont = PlayerFont(face);
        logFont.lfHeight = height;
        logFont.lfWeight = weight;
        logFont.lfItalic = italic;
        logFont.lfUnderline = underline;
        logFont.lfStrikeOut = strikeout;
        logFont.lfQuality = ANTIALIASED_QUALITY;
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3D_OK, D3DXCreateFontIndirect(m_Device, &logFont, &font));
        return font;
    }

    // Pixels brighter than half of each row of a band of the back buffer.
    std::vector<int> InkPerRow(int top, int bottom)
    {
        // Entry 0 of the result belongs to row top, not to row 0 of the picture. Looking at the
        // blue byte alone is enough for white text on black.
        std::vector<D3DCOLOR> pixels = ReadTarget();
        std::vector<int> rows;
        for (int y = top; y < bottom; ++y) {
            int count = 0;
            for (int x = 0; x < int(kWidth); ++x)
                count += (pixels[y * kWidth + x] & 0xFFu) > 0x80u;
            rows.push_back(count);
        }
        return rows;
    }
};

TEST_F(FontStyleTest, BoldItalicUnderlineAndStrikeout)
{
    struct Style {
        const char* face;
        LONG weight;
        bool italic, underline, strikeout;
    };
    const Style styles[] = {{"Arial", FW_NORMAL, false, false, false},
                            {"Arial", FW_BOLD, false, false, false},
                            {"Times New Roman", FW_NORMAL, true, false, false},
                            {"Courier New", FW_NORMAL, false, true, false},
                            {"Arial", FW_NORMAL, false, false, true}};
    Clear(0xFF000000u);
    m_Device->BeginScene();
    std::vector<int> width;
    for (int i = 0; i < 5; ++i) {
        const Style& s = styles[i];
        ID3DXFont* font = Make(s.face, -14, s.weight, s.italic, s.underline, s.strikeout);
        ASSERT_NE(nullptr, font);
        // Each style has a band of 18 rows: style i covers rows 2 + i * 18 up to 20 + i * 18. The
        // fifth ends at row 92 of 96, and the InkPerRow calls below must use the same bounds.
        RECT rect = {4, 2 + i * 18, LONG(kWidth), 2 + i * 18 + 18};
        font->DrawTextA("Styled text", -1, &rect, DT_NOCLIP, 0xFFFFFFFFu);
        // Widths are pushed in the order of styles, so width[3] belongs to the underlined text and
        // width[4] to the struck one.
        RECT measured = {0, 0, 1000, 0};
        font->DrawTextA("Styled text", -1, &measured, DT_CALCRECT, 0);
        width.push_back(measured.right);
        font->Release();
    }
    m_Device->EndScene();
    SaveTarget("font_styles");

    auto total = [](const std::vector<int>& rows) {
        int sum = 0;
        for (int count : rows)
            sum += count;
        return sum;
    };
    auto widest = [](const std::vector<int>& rows) {
        return *std::max_element(rows.begin(), rows.end());
    };
    // Band 2, the italic one from row 38 to 56, is drawn and saved but not compared.
    std::vector<int> regular = InkPerRow(2, 20);
    std::vector<int> bold = InkPerRow(20, 38);
    std::vector<int> underlined = InkPerRow(56, 74);
    std::vector<int> struck = InkPerRow(74, 92);
    // The ink of bold text must exceed the regular by more than a quarter, so small differences in
    // smoothing do not count as bold.
    EXPECT_GT(total(bold), total(regular) * 5 / 4);
    EXPECT_GT(width[1], width[0]);
    // A rule is a row inked across (nearly) the whole text; glyph rows never are.
    EXPECT_LT(widest(regular), width[0] * 3 / 4);
    // A rule may miss the measured width by two pixels, for example through weak coverage at its
    // ends.
    EXPECT_GE(widest(underlined), width[3] - 2);
    EXPECT_GE(widest(struck), width[4] - 2);
    // The underline is below the letters, the strikeout through them.
    auto rowOfRule = [&](const std::vector<int>& rows) {
        // max_element returns the first of equal rows, so for a rule several rows thick this is
        // its top row, counted from the top of the band.
        return int(std::max_element(rows.begin(), rows.end()) - rows.begin());
    };
    // With an em of 14, the baseline lies near row 12 of the band, so the underline starts at row
    // 12 or lower and the strikeout between rows 5 and 11.
    EXPECT_GT(rowOfRule(underlined), 11);
    EXPECT_GT(rowOfRule(struck), 4);
    EXPECT_LT(rowOfRule(struck), 12);
}

} // namespace
