/*
 * Checks D3DXLoadSurfaceFromMemory, which copies a rectangle of pixels from memory to a surface
 * and converts, keys and scales them on the way. The tests build a source in memory, call the
 * function on a fake surface and read the result from its bytes or through Argb. The fake also
 * counts locks, which shows that bad arguments are turned down before the surface is locked.
 * Without a destination rectangle the whole surface is the target, and its size against the source
 * rectangle's decides whether scaling takes place.
 */
#include "tests/d3dx8tex/FakeTexture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using OrvaneTest::CFakeSurface;

// A source image in memory: rows of 32-bit ARGB words with a pitch wider than the row.
class ArgbImage {
public:
    // The pitch is counted in pixels, 0 meaning no padding. m_Words takes its size from m_Pitch,
    // so m_Pitch must stay declared before it. The fill value marks padding and pixels that were
    // not set, so reading them by mistake shows up as a wrong colour.
    ArgbImage(UINT width, UINT height, UINT pitchPixels = 0)
        : m_Width(width), m_Pitch(pitchPixels ? pitchPixels : width),
          m_Words(static_cast<std::size_t>(m_Pitch) * height, 0xDEADBEEFu)
    {
    }
    void Set(UINT x, UINT y, D3DCOLOR argb) { m_Words[y * m_Pitch + x] = argb; }
    const void* Bits() const { return m_Words.data(); }
    UINT PitchBytes() const { return m_Pitch * 4; }

private:
    UINT m_Width;
    UINT m_Pitch;
    std::vector<DWORD> m_Words;
};

RECT Rect(LONG left, LONG top, LONG right, LONG bottom)
{
    return RECT{left, top, right, bottom};
}

TEST(LoadSurfaceFromMemory, ConvertsTheWholeSourceIntoTheWholeSurface)
{
    // Pitch 3 for width 2 leaves one filler word per row. Stepping by width instead of pitch would
    // read it as the first pixel of row 1.
    ArgbImage image(2, 2, 3);
    image.Set(0, 0, 0xFFFF0000u);
    image.Set(1, 0, 0xFF00FF00u);
    image.Set(0, 1, 0xFF0000FFu);
    image.Set(1, 1, 0x80FFFFFFu);
    CFakeSurface surface(2, 2, D3DFMT_R5G6B5);
    RECT source = Rect(0, 0, 2, 2);

    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, image.Bits(),
                                                D3DFMT_A8R8G8B8, image.PitchBytes(), nullptr,
                                                &source, D3DX_DEFAULT, 0));
    const BYTE* row0 = surface.Bits();
    const BYTE* row1 = surface.Bits() + surface.Pitch();
    // The 565 words are put together low byte first. The last source pixel has alpha 0x80 but must
    // come out as full white: alpha is dropped, not multiplied in.
    EXPECT_EQ(0xF800u, row0[0] | row0[1] << 8);
    EXPECT_EQ(0x07E0u, row0[2] | row0[3] << 8);
    EXPECT_EQ(0x001Fu, row1[0] | row1[1] << 8);
    EXPECT_EQ(0xFFFFu, row1[2] | row1[3] << 8);
    EXPECT_EQ(0xCD, row0[4]) << "past the row";
    EXPECT_EQ(1, surface.LockCount());
    EXPECT_FALSE(surface.IsLocked());
}

TEST(LoadSurfaceFromMemory, ReadsOnlyTheSourceRectangleAtItsPlaceInMemory)
{
    ArgbImage image(4, 3);
    // Each colour names its own position, x in red and y in green, so 0xFF020100 can only come
    // from column 2, row 1. The pointer passed is the start of the image, not of the rectangle;
    // the function has to step to (1, 1) itself.
    for (UINT y = 0; y < 3; ++y)
        for (UINT x = 0; x < 4; ++x)
            image.Set(x, y, 0xFF000000u | (x << 16) | (y << 8));
    CFakeSurface surface(2, 2, D3DFMT_A8R8G8B8);
    RECT source = Rect(1, 1, 3, 3);

    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, image.Bits(),
                                                D3DFMT_X8R8G8B8, image.PitchBytes(), nullptr,
                                                &source, D3DX_FILTER_NONE, 0));
    EXPECT_EQ(0xFF010100u, surface.Argb(0, 0));
    EXPECT_EQ(0xFF020100u, surface.Argb(1, 0));
    EXPECT_EQ(0xFF010200u, surface.Argb(0, 1));
    EXPECT_EQ(0xFF020200u, surface.Argb(1, 1));
}

TEST(LoadSurfaceFromMemory, WritesOnlyInsideTheDestinationRectangle)
{
    const DWORD red = 0xFFFF0000u;
    CFakeSurface surface(4, 4, D3DFMT_A8R8G8B8, 0);
    RECT source = Rect(0, 0, 1, 1);
    RECT dest = Rect(1, 2, 3, 4);

    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, &dest, &red,
                                                D3DFMT_A8R8G8B8, 4, nullptr, &source,
                                                D3DX_FILTER_POINT, 0));
    // The lock is asked for the destination rectangle, so its bits start at (1, 2) and not at the
    // surface's corner.
    EXPECT_EQ(1, surface.LastLockRect().left);
    EXPECT_EQ(2, surface.LastLockRect().top);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            bool inside = x >= 1 && x < 3 && y >= 2;
            EXPECT_EQ(inside ? red : 0u, surface.Argb(x, y)) << x << "," << y;
        }
}

TEST(LoadSurfaceFromMemory, ColorKeyPixelsBecomeTransparentBlack)
{
    const std::array<DWORD, 4> pixels = {0x00000000u, 0x00FF00FFu, 0x00102030u, 0x00FF00FEu};
    CFakeSurface surface(4, 1, D3DFMT_A8R8G8B8, 0);
    RECT source = Rect(0, 0, 4, 1);

    // X8R8G8B8 reads as opaque: the key must carry alpha 0xFF to match.
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, pixels.data(),
                                                D3DFMT_X8R8G8B8, 16, nullptr, &source,
                                                D3DX_FILTER_NONE, 0xFFFF00FFu));
    EXPECT_EQ(0xFF000000u, surface.Argb(0, 0));
    EXPECT_EQ(0x00000000u, surface.Argb(1, 0));
    EXPECT_EQ(0xFF102030u, surface.Argb(2, 0));
    EXPECT_EQ(0xFFFF00FEu, surface.Argb(3, 0)) << "only the exact colour";

    // No pixel can match this key, as each one read from X8R8G8B8 has alpha 0xFF. The surface is
    // reused: pixel 1 was zero after the first call and has to be written again now.
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, pixels.data(),
                                                D3DFMT_X8R8G8B8, 16, nullptr, &source,
                                                D3DX_FILTER_NONE, 0x00FF00FFu));
    EXPECT_EQ(0xFFFF00FFu, surface.Argb(1, 0)) << "alpha is part of the key";

    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, pixels.data(),
                                                D3DFMT_X8R8G8B8, 16, nullptr, &source,
                                                D3DX_FILTER_NONE, 0xFF000000u));
    EXPECT_EQ(0x00000000u, surface.Argb(0, 0)) << "opaque black keyed";
    EXPECT_EQ(0xFFFF00FFu, surface.Argb(1, 0));
}

TEST(LoadSurfaceFromMemory, ColorKeyComparesSixteenBitSourcesAsReplicatedArgb)
{
    // 0xF81F has red and blue at 31 and green at 0. Widened to 8 bits, 31 becomes 255, so the
    // pixel compares as 0xFFFF00FF and matches the key.
    const WORD pixels[2] = {0xF81F, 0xF800}; // magenta and red in 565
    CFakeSurface surface(2, 1, D3DFMT_A8R8G8B8, 0);
    RECT source = Rect(0, 0, 2, 1);
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, pixels,
                                                D3DFMT_R5G6B5, 4, nullptr, &source,
                                                D3DX_FILTER_NONE, 0xFFFF00FFu));
    EXPECT_EQ(0x00000000u, surface.Argb(0, 0));
    EXPECT_EQ(0xFFFF0000u, surface.Argb(1, 0));
}

TEST(LoadSurfaceFromMemory, ColorKeyIsAppliedBeforeScaling)
{
    // The key turns the black pixel into 0x00000000 first, so the blend at x = 1 is three quarters
    // of 255, or 0xBF, in all four channels. Keying after scaling would find 0xFFBFBFBF there,
    // which is not the key, and alpha would stay 0xFF. Mirroring keeps the outer pixels pure;
    // wrapping would mix in the opposite end.
    const DWORD pixels[2] = {0xFFFFFFFFu, 0xFF000000u};
    CFakeSurface surface(4, 1, D3DFMT_A8R8G8B8, 0);
    RECT source = Rect(0, 0, 2, 1);
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, pixels,
                                                D3DFMT_A8R8G8B8, 8, nullptr, &source,
                                                D3DX_FILTER_LINEAR | D3DX_FILTER_MIRROR,
                                                0xFF000000u));
    EXPECT_EQ(0xFFFFFFFFu, surface.Argb(0, 0));
    EXPECT_EQ(0xBFBFBFBFu, surface.Argb(1, 0)); // 3/4 white, 1/4 transparent black
    EXPECT_EQ(0x00000000u, surface.Argb(3, 0));
}

TEST(LoadSurfaceFromMemory, ScalesWhenTheRectanglesDiffer)
{
    const DWORD checker[4] = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
    CFakeSurface surface(4, 4, D3DFMT_X8R8G8B8, 0);
    RECT source = Rect(0, 0, 2, 2);
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, checker,
                                                D3DFMT_A8R8G8B8, 8, nullptr, &source,
                                                D3DX_FILTER_POINT, 0));
    // Each source pixel fills a 2 x 2 block, and source (0, 0) and (1, 1) are white, so a pixel is
    // white when x and y lie in the same half.
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(((x < 2) == (y < 2)) ? 0xFFFFFFFFu : 0xFF000000u, surface.Argb(x, y));
}

TEST(LoadSurfaceFromMemory, DefaultFilterIsTriangle)
{
    const DWORD ramp[2] = {0xFF000000u, 0xFFFFFFFFu};
    RECT source = Rect(0, 0, 2, 1);
    // Each call gets a fresh surface, so no result can carry over. EXPECT is used because ASSERT
    // returns without a value, which doesn't compile in a lambda that returns a vector.
    auto load = [&](DWORD filter) {
        CFakeSurface surface(4, 1, D3DFMT_A8R8G8B8, 0);
        EXPECT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, ramp,
                                                    D3DFMT_A8R8G8B8, 8, nullptr, &source,
                                                    filter, 0));
        std::vector<D3DCOLOR> out;
        for (UINT x = 0; x < 4; ++x)
            out.push_back(surface.Argb(x, 0));
        return out;
    };
    EXPECT_EQ(load(D3DX_FILTER_TRIANGLE), load(D3DX_DEFAULT));
    // Point gives a hard step: black, black, white, white. The inequality shows that this ramp can
    // tell the two filters apart.
    EXPECT_NE(load(D3DX_FILTER_POINT), load(D3DX_DEFAULT));
}

TEST(LoadSurfaceFromMemory, ConvertsBetweenEveryPairOfFormats)
{
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,
                                 D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                 D3DFMT_A4R4G4B4, D3DFMT_L8,       D3DFMT_A8};
    // White and black survive every conversion (alpha kept where both formats have it).
    for (D3DFORMAT from : formats) {
        CFakeSurface source(2, 1, from, 0);
        source.SetArgb(0, 0, 0xFFFFFFFFu);
        source.SetArgb(1, 0, 0xFF000000u);
        for (D3DFORMAT to : formats) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            CFakeSurface dest(2, 1, to, 0);
            RECT whole = Rect(0, 0, 2, 1);
            ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(&dest, nullptr, nullptr, source.Bits(),
                                                        from, source.Pitch(), nullptr, &whole,
                                                        D3DX_DEFAULT, 0));
            // A8 holds no colour, and such a pixel reads as black with its alpha. White and black
            // both have alpha 0xFF here, so with A8 on either side both come out as 0xFF000000.
            bool alphaOnly = from == D3DFMT_A8 || to == D3DFMT_A8;
            EXPECT_EQ(alphaOnly ? 0xFF000000u : 0xFFFFFFFFu, dest.Argb(0, 0));
            EXPECT_EQ(0xFF000000u, dest.Argb(1, 0));
        }
    }
}

// ---- Failures ---------------------------------------------------------------------------
struct FailureCase {
    // Describes one call with one thing wrong. The null flags replace an argument with nullptr;
    // dest counts only when useDest is set, otherwise nullptr is passed and the {} in the table
    // goes unread.
    const char* name;
    bool nullSurface;
    bool nullMemory;
    bool nullSourceRect;
    RECT source;
    bool useDest;
    RECT dest;
    D3DFORMAT format;
    DWORD filter;
    HRESULT result;
};

// Fits the 2 x 2 pixels and the 8 byte pitch of the test below, so a row fails only for the reason
// in its name.
const RECT kOk = {0, 0, 2, 2};

// Bad pointers, rectangles and filter values give D3DERR_INVALIDCALL, while the palette and
// compressed source formats give E_NOTIMPL. Rectangles exclude right and bottom, so {1, 0, 1, 2}
// has no width, and {0, 0, 5, 1} reaches one column past the 4 x 4 surface.
const FailureCase kFailures[] = {
    {"null surface", true, false, false, kOk, false, {}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"null memory", false, true, false, kOk, false, {}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"null source rect", false, false, true, kOk, false, {}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"empty source rect", false, false, false, {1, 0, 1, 2}, false, {}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"inverted source rect", false, false, false, {0, 2, 2, 0}, false, {}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"negative source rect", false, false, false, {-1, 0, 1, 1}, false, {}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"dest rect past the surface", false, false, false, kOk, true, {0, 0, 5, 1}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"empty dest rect", false, false, false, kOk, true, {2, 2, 2, 3}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"negative dest rect", false, false, false, kOk, true, {-1, 0, 1, 1}, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DERR_INVALIDCALL},
    {"filter 0", false, false, false, kOk, false, {}, D3DFMT_A8R8G8B8, 0, D3DERR_INVALIDCALL},
    {"filter 6", false, false, false, kOk, false, {}, D3DFMT_A8R8G8B8, 6, D3DERR_INVALIDCALL},
    {"palette source", false, false, false, kOk, false, {}, D3DFMT_P8, D3DX_DEFAULT, E_NOTIMPL},
    {"compressed source", false, false, false, kOk, false, {}, D3DFMT_DXT1, D3DX_DEFAULT, E_NOTIMPL},
};

TEST(LoadSurfaceFromMemory, RejectsBadArgumentsWithoutTouchingTheSurface)
{
    const DWORD pixels[4] = {1, 2, 3, 4};
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        // A new surface for each row keeps the rows independent. Lock count 0 shows that the
        // arguments were checked before LockRect, and the first byte must still hold the fill
        // value 0x11.
        CFakeSurface surface(4, 4, D3DFMT_A8R8G8B8, 0x11);
        EXPECT_EQ(c.result,
                  D3DXLoadSurfaceFromMemory(c.nullSurface ? nullptr : &surface, nullptr,
                                            c.useDest ? &c.dest : nullptr,
                                            c.nullMemory ? nullptr : pixels, c.format, 8,
                                            nullptr, c.nullSourceRect ? nullptr : &c.source,
                                            c.filter, 0));
        EXPECT_EQ(0, surface.LockCount());
        EXPECT_EQ(0x11, surface.Bits()[0]);
    }
}

TEST(LoadSurfaceFromMemory, RejectsADestinationFormatItCannotWrite)
{
    const DWORD pixel = 0xFFFFFFFFu;
    // The source is fine here and only the surface's format is not. That has to be found out
    // before the lock, hence the count of 0.
    CFakeSurface surface(1, 1, D3DFMT_DXT1);
    RECT source = Rect(0, 0, 1, 1);
    EXPECT_EQ(E_NOTIMPL, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, &pixel,
                                                   D3DFMT_A8R8G8B8, 4, nullptr, &source,
                                                   D3DX_DEFAULT, 0));
    EXPECT_EQ(0, surface.LockCount());
}

TEST(LoadSurfaceFromMemory, ReportsALockThatFails)
{
    const DWORD pixel = 0xFFFFFFFFu;
    CFakeSurface surface(1, 1, D3DFMT_A8R8G8B8);
    D3DLOCKED_RECT held = {};
    // Holding a lock makes the function's own LockRect fail, and that error must come back to the
    // caller.
    ASSERT_EQ(D3D_OK, surface.LockRect(&held, nullptr, 0)); // the fake refuses a second lock
    RECT source = Rect(0, 0, 1, 1);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, &pixel,
                                                            D3DFMT_A8R8G8B8, 4, nullptr,
                                                            &source, D3DX_DEFAULT, 0));
    surface.UnlockRect();
}

} // namespace
