/*
 * Exercises the font code from the bottom up: a LOGFONT is matched to an installed font file, a
 * face is opened from that file, its glyphs are rendered as coverage bytes, and a cache packs
 * these into an atlas. MatchFont has to fill a CFontFile before CFontFace::Open can use it, and
 * the cache is built on an opened face. The installed fonts differ between machines, so many sizes
 * are checked as ranges.
 */
#include "platform/d3dx8/FontFace.h"
#include "platform/d3dx8/FontMatch.h"
#include "platform/d3dx8/GlyphAtlas.h"
#include "platform/d3dx8/GlyphCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace OrvaneD3dx;

// A longer face name is cut to LF_FACESIZE - 1 characters; the zeroed struct then supplies the
// terminator that strncpy would not write.
LOGFONTA Describe(const char* face, LONG height = 0, LONG weight = FW_NORMAL, bool italic = false)
{
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    font.lfOutPrecision = OUT_DEVICE_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// The checks are EXPECT because gtest's ASSERT macros need a function returning void. After a
// failed match the caller therefore goes on with whatever the file holds.
CFontFile Match(const LOGFONTA& font)
{
    CFontFile file;
    EXPECT_TRUE(MatchFont(font, &file));
    EXPECT_TRUE(std::filesystem::exists(file.path)) << file.path;
    return file;
}

// ---- Matching ---------------------------------------------------------------------------
struct MatchCase {
    const char* face;
    BYTE pitchAndFamily;
    std::set<std::string> families; // any of these is right (depends on what is installed)
    bool anyMonospace = false;      // instead: any monospaced face installed here is right
};

const MatchCase kMatches[] = {
    {"Arial", 0, {"Liberation Sans", "DejaVu Sans"}},
    {"arial", 0, {"Liberation Sans", "DejaVu Sans"}},
    {"Courier New", 0, {"Liberation Mono", "DejaVu Sans Mono"}},
    {"Times New Roman", 0, {"Liberation Serif", "DejaVu Serif"}},
    {"DejaVu Sans", 0, {"DejaVu Sans"}},
    {"", 0, {"DejaVu Sans", "Liberation Sans"}},
    {"No Such Face 12345", FF_MODERN, {}, true},
    {"No Such Face 12345", FIXED_PITCH, {}, true},
    {"", FF_ROMAN, {"DejaVu Serif", "Liberation Serif"}},
};

TEST(FontMatch, FindsTheClosestInstalledFace)
{
    for (const MatchCase& c : kMatches) {
        SCOPED_TRACE(testing::Message() << '"' << c.face << "\" family bits " << int(c.pitchAndFamily));
        LOGFONTA font = Describe(c.face);
        font.lfPitchAndFamily = c.pitchAndFamily;
        CFontFile file = Match(font);
        // A monospaced face is recognised by "Mono" in its family name, not by its metrics.
        if (c.anyMonospace)
            EXPECT_NE(file.family.find("Mono"), std::string::npos) << file.family;
        else
            EXPECT_TRUE(c.families.count(file.family)) << file.family;
    }
}

TEST(FontMatch, AMissingNameStillGetsAFace)
{
    CFontFile file = Match(Describe("Definitely Not Installed"));
    EXPECT_FALSE(file.family.empty());
    EXPECT_NE("Definitely Not Installed", file.family);
}

// CFontFile holds the weight on fontconfig's scale, where bold is 200, while lfWeight uses the
// Windows scale, where FW_BOLD is 700. The two must not be compared directly.
TEST(FontMatch, WeightAndItalicPickTheStyledFace)
{
    CFontFile regular = Match(Describe("Arial"));
    CFontFile bold = Match(Describe("Arial", 0, FW_BOLD));
    CFontFile italic = Match(Describe("Arial", 0, FW_NORMAL, true));
    EXPECT_NE(regular.path, bold.path);
    EXPECT_NE(regular.path, italic.path);
    EXPECT_GE(bold.weight, 200); // FC_WEIGHT_BOLD
    EXPECT_LT(regular.weight, 200);
    EXPECT_TRUE(italic.italic);
    EXPECT_FALSE(regular.italic);
    EXPECT_EQ(regular.path, Match(Describe("Arial", 0, FW_DONTCARE)).path) << "0 is normal";
}

TEST(FontMatch, TheFaceNameIsReadOnlyUpToItsFieldEnd)
{
    LOGFONTA font = Describe("");
    // The name field is the last member of LOGFONTA, so a search for a terminator that ignored
    // LF_FACESIZE would read past the struct.
    std::memset(font.lfFaceName, 'A', LF_FACESIZE); // no terminator at all
    CFontFile file;
    EXPECT_TRUE(MatchFont(font, &file));
}

// ---- Sizes ------------------------------------------------------------------------------
class FontFaceTest : public testing::Test {
protected:
    // A failed match short-circuits, so m_Face is not opened from an unfilled file.
    bool Open(const LOGFONTA& font)
    {
        CFontFile file;
        return MatchFont(font, &file) && m_Face.Open(file, font);
    }
    CFontFace m_Face;
};

TEST_F(FontFaceTest, APositiveHeightIsTheCellHeight)
{
    ASSERT_TRUE(Open(Describe("Arial", 30)));
    EXPECT_EQ(30, m_Face.Height());
    EXPECT_GT(m_Face.Ascent(), m_Face.Descent());
}

TEST_F(FontFaceTest, ZeroHeightIsASixteenPixelCell)
{
    ASSERT_TRUE(Open(Describe("Arial", 0)));
    EXPECT_EQ(16, m_Face.Height());
}

TEST_F(FontFaceTest, ANegativeHeightIsTheEmHeight)
{
    ASSERT_TRUE(Open(Describe("Arial", -20)));
    // The cell of an em of 20 is larger than 20 (ascent and descent pass the em square).
    EXPECT_GT(m_Face.Height(), 20);
    EXPECT_LT(m_Face.Height(), 27);
    CGlyphImage image;
    ASSERT_TRUE(m_Face.Render(U'H', &image));
    // A capital's height is roughly 0.7 em.
    EXPECT_GE(image.top, 12);
    // 0.7 * 20 = 14, and the bounds leave two pixels either way for the differences between
    // substitute fonts.
    EXPECT_LE(image.top, 16);
}

TEST_F(FontFaceTest, GlyphsHaveCoverageAndSpacesOnlyAnAdvance)
{
    ASSERT_TRUE(Open(Describe("Arial", -16)));
    CGlyphImage letter;
    ASSERT_TRUE(m_Face.Render(U'W', &letter));
    EXPECT_GT(letter.width, 8u);
    EXPECT_GT(letter.height, 8u);
    EXPECT_GT(letter.advance, 10);
    int inked = 0;
    // Only coverage above half counts, so faint antialiased edges cannot make up the number.
    for (UINT i = 0; i < letter.width * letter.height; ++i)
        inked += letter.coverage[i] > 128;
    EXPECT_GT(inked, 20);

    // A space has no bitmap, yet its advance must still move the pen, so an empty image is a
    // success and not an error.
    CGlyphImage space;
    ASSERT_TRUE(m_Face.Render(U' ', &space));
    EXPECT_GT(space.advance, 2);
    EXPECT_EQ(0u, space.width * space.height);
}

TEST_F(FontFaceTest, AWiderAverageWidthWidensTheGlyphs)
{
    CFontFace narrow;
    CFontFile file;
    LOGFONTA font = Describe("Arial", -20);
    // The narrow face must be opened before lfWidth changes, while 0 still leaves the width to the
    // font. Both faces share the height of -20, so the difference in advance comes from lfWidth
    // alone.
    ASSERT_TRUE(MatchFont(font, &file));
    ASSERT_TRUE(narrow.Open(file, font));
    font.lfWidth = 20;
    ASSERT_TRUE(Open(font));
    CGlyphImage normal;
    CGlyphImage wide;
    ASSERT_TRUE(narrow.Render(U'o', &normal));
    int normalAdvance = normal.advance;
    ASSERT_TRUE(m_Face.Render(U'o', &wide));
    EXPECT_GT(wide.advance, normalAdvance + 4);
    EXPECT_EQ(20, m_Face.AverageWidth());
}

TEST_F(FontFaceTest, WithoutAntialiasingCoverageIsAllOrNothing)
{
    LOGFONTA font = Describe("Arial", -24);
    font.lfQuality = NONANTIALIASED_QUALITY;
    ASSERT_TRUE(Open(font));
    CGlyphImage image;
    ASSERT_TRUE(m_Face.Render(U'O', &image));
    int full = 0;
    // A single value between 0 and 255 would mean that smoothing is still on. The count of full
    // pixels below keeps an empty image from passing.
    for (UINT i = 0; i < image.width * image.height; ++i) {
        EXPECT_TRUE(image.coverage[i] == 0 || image.coverage[i] == 255);
        full += image.coverage[i] == 255;
    }
    EXPECT_GT(full, 20);
}

// The two descriptions differ in weight only, so a match that ignored lfWeight would give equal
// advances and fail here.
TEST_F(FontFaceTest, BoldIsWiderThanRegular)
{
    CFontFace regular;
    CFontFile file;
    LOGFONTA font = Describe("Arial", -20);
    ASSERT_TRUE(MatchFont(font, &file));
    ASSERT_TRUE(regular.Open(file, font));
    ASSERT_TRUE(Open(Describe("Arial", -20, FW_BOLD)));
    CGlyphImage thin;
    ASSERT_TRUE(regular.Render(U'm', &thin));
    int thinAdvance = thin.advance;
    CGlyphImage thick;
    ASSERT_TRUE(m_Face.Render(U'm', &thick));
    EXPECT_GT(thick.advance, thinAdvance);
}

// ---- Atlas and cache --------------------------------------------------------------------
TEST(GlyphAtlas, BlocksNeverOverlapAndStayInside)
{
    CGlyphAtlas atlas(64, 64, 256);
    std::vector<RECT> placed;
    // Widths run from 3 to 13 and heights from 2 to 8, so no block needs more than 13 * 8 = 104 of
    // these 117 bytes. The source pitch passed to Insert is the width of the block, as its rows
    // are packed.
    std::vector<BYTE> block(13 * 9, 200);
    for (int i = 0; i < 60; ++i) {
        UINT w = 3 + i % 11;
        UINT h = 2 + i % 7;
        UINT x = 0;
        UINT y = 0;
        ASSERT_TRUE(atlas.Insert(w, h, block.data(), static_cast<int>(w), &x, &y)) << i;
        RECT r = {LONG(x), LONG(y), LONG(x + w), LONG(y + h)};
        EXPECT_LE(UINT(r.right), atlas.Width());
        EXPECT_LE(UINT(r.bottom), atlas.Height());
        // The rectangles exclude their right and bottom edges, so neighbours may touch: columns 3
        // to 6 and 6 to 10 do not overlap because 6 < 6 is false. Earlier positions are compared
        // as they were returned, so they must stay valid if the atlas grows.
        for (const RECT& other : placed)
            EXPECT_FALSE(r.left < other.right && other.left < r.right && r.top < other.bottom &&
                         other.top < r.bottom)
                << "block " << i;
        placed.push_back(r);
    }
}

TEST(GlyphAtlas, GrowingKeepsWhatItHolds)
{
    CGlyphAtlas atlas(16, 16, 64);
    const BYTE first[4] = {1, 2, 3, 4};
    UINT x = 0;
    UINT y = 0;
    ASSERT_TRUE(atlas.Insert(2, 2, first, 2, &x, &y));
    EXPECT_EQ(0u, atlas.DirtyTop());
    EXPECT_EQ(2u, atlas.DirtyBottom());
    // Clearing here makes the dirty range checked at the end come from the second Insert alone.
    atlas.ClearDirty();
    std::vector<BYTE> big(30 * 20, 9);
    UINT bx = 0;
    UINT by = 0;
    ASSERT_TRUE(atlas.Insert(30, 20, big.data(), 30, &bx, &by));
    EXPECT_GE(atlas.Width(), 31u);
    // A block keeps its x and y when the atlas grows, but its byte offset changes with the width.
    // Offsets must therefore be worked out from the current Width, never kept.
    EXPECT_EQ(1, atlas.Pixels()[y * atlas.Width() + x]);
    EXPECT_EQ(4, atlas.Pixels()[(y + 1) * atlas.Width() + x + 1]);
    EXPECT_EQ(9, atlas.Pixels()[by * atlas.Width() + bx]);
    EXPECT_EQ(0u, atlas.DirtyTop()) << "a grown atlas is dirty everywhere";
    EXPECT_EQ(atlas.Height(), atlas.DirtyBottom());
}

// A block 40 wide cannot fit under a limit of 32 however far the atlas grows, and the refused
// attempt must not push the width past that limit.
TEST(GlyphAtlas, RefusesWhatCannotFitUnderTheLimit)
{
    CGlyphAtlas atlas(16, 16, 32);
    std::vector<BYTE> big(40 * 4, 1);
    UINT x = 0;
    UINT y = 0;
    EXPECT_FALSE(atlas.Insert(40, 4, big.data(), 40, &x, &y));
    EXPECT_LE(atlas.Width(), 32u);
}

TEST(GlyphCache, RasterisesEachCharacterOnce)
{
    LOGFONTA font = Describe("Arial", -18);
    CFontFile file;
    ASSERT_TRUE(MatchFont(font, &file));
    CFontFace face;
    ASSERT_TRUE(face.Open(file, font));
    CGlyphCache cache(face);
    const CGlyph& a = cache.Get(U'A');
    EXPECT_GT(a.width, 0u);
    // Without this, the rows drawn for the first Get would still be marked. An equal top and
    // bottom then means an empty range, so the second Get drew nothing.
    cache.Atlas().ClearDirty();
    const CGlyph& again = cache.Get(U'A');
    EXPECT_EQ(&a, &again);
    EXPECT_EQ(cache.Atlas().DirtyTop(), cache.Atlas().DirtyBottom()) << "nothing new drawn";
    EXPECT_EQ(a.advance, cache.Advance(U'A'));

    // The glyph's coverage is in the atlas where the cache says.
    int inked = 0;
    for (UINT y = 0; y < a.height; ++y)
        for (UINT x = 0; x < a.width; ++x)
            inked += cache.Atlas().Pixels()[(a.atlasY + y) * cache.Atlas().Width() + a.atlasX + x] > 0;
    EXPECT_GT(inked, 10);

    EXPECT_EQ(0, cache.Get(U'\t').advance) << "control characters have nothing";
    // Besides the glyphs, the atlas holds a texel of full coverage at SolidX and SolidY.
    EXPECT_EQ(255, cache.Atlas().Pixels()[cache.SolidY() * cache.Atlas().Width() + cache.SolidX()]);
}

TEST(GlyphCache, ManyGlyphsGrowTheAtlas)
{
    LOGFONTA font = Describe("DejaVu Sans", -40);
    CFontFile file;
    ASSERT_TRUE(MatchFont(font, &file));
    CFontFace face;
    ASSERT_TRUE(face.Open(file, font));
    CGlyphCache cache(face);
    // 0x21 to 0x24F makes 559 characters, enough at an em of 40 to need more than 65536 texels.
    for (char32_t c = 0x21; c < 0x250; ++c)
        cache.Get(c);
    EXPECT_GT(cache.Atlas().Width() * cache.Atlas().Height(), 256u * 256u);
    // The glyph is fetched anew after the growth, so the position checked is the one the cache
    // gives for the grown atlas.
    const CGlyph& a = cache.Get(U'A');
    EXPECT_LE(a.atlasX + a.width, cache.Atlas().Width());
    EXPECT_LE(a.atlasY + a.height, cache.Atlas().Height());
}

} // namespace
