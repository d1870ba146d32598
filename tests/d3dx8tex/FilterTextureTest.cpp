/*
 * Checks D3DXFilterTexture on fake textures: pixels go into a level with SetArgb, the filter runs,
 * and the lower levels are read back with Argb. Neither accessor takes a lock, so the lock counts
 * show what the filter itself touched. The cases cover the order of the chain, the arithmetic of
 * the filters, conversion between formats and refused arguments.
 */
#include "tests/d3dx8tex/FakeTexture.h"

#include <gtest/gtest.h>

namespace {

using OrvaneTest::CFakeSurface;
using OrvaneTest::CFakeTexture;

// Fills a level with four quadrants of grey 0x00, 0x40, 0x80 and 0xC0 (left to right, top to
// bottom), alpha 0xFF.
void FillQuadrants(CFakeSurface& level)
{
    const DWORD grey[4] = {0x00, 0x40, 0x80, 0xC0};
    for (UINT y = 0; y < level.Height(); ++y)
        for (UINT x = 0; x < level.Width(); ++x) {
            // Integer division picks the quadrant: in a 4 x 4 level, pixel (3, 1) gives (2 / 4) *
            // 2 + 6 / 4 = 1, grey 0x40. The multiplication then copies that byte into all three
            // colour channels.
            DWORD g = grey[(y * 2 / level.Height()) * 2 + x * 2 / level.Width()];
            level.SetArgb(x, y, 0xFF000000u | g * 0x010101u);
        }
}

TEST(FilterTexture, DefaultsBuildEveryLevelFromTheTopWithTheBoxFilter)
{
    CFakeTexture texture(4, 4, 3, D3DFMT_A8R8G8B8);
    FillQuadrants(texture.Level(0));

    ASSERT_EQ(D3D_OK, D3DXFilterTexture(&texture, nullptr, D3DX_DEFAULT, D3DX_DEFAULT));
    CFakeSurface& half = texture.Level(1);
    // Each 2 x 2 block of the top level lies inside one quadrant, so its average is that grey
    // exactly. Level 2 then gets (0 + 0x40 + 0x80 + 0xC0) / 4 = 0x60.
    EXPECT_EQ(0xFF000000u, half.Argb(0, 0));
    EXPECT_EQ(0xFF404040u, half.Argb(1, 0));
    EXPECT_EQ(0xFF808080u, half.Argb(0, 1));
    EXPECT_EQ(0xFFC0C0C0u, half.Argb(1, 1));
    EXPECT_EQ(0xFF606060u, texture.Level(2).Argb(0, 0)); // average of the four
    const int locks[3] = {1, 2, 1}; // level 1 is written, then read for level 2
    for (UINT level = 0; level < 3; ++level) {
        EXPECT_FALSE(texture.Level(level).IsLocked());
        EXPECT_EQ(locks[level], texture.Level(level).LockCount());
    }
    EXPECT_EQ(D3DLOCK_READONLY, texture.Level(1).LastLockFlags()) << "read for level 2";
}

// Alpha is averaged as a channel of its own and does not weight the colours: the red of a pixel
// with alpha 0x40 counts as much as the blue of an opaque one.
TEST(FilterTexture, BoxAveragesEachTwoByTwoBlockOfTheLevelAbove)
{
    CFakeTexture texture(2, 2, 2, D3DFMT_A8R8G8B8);
    CFakeSurface& top = texture.Level(0);
    top.SetArgb(0, 0, 0x00000000u);
    top.SetArgb(1, 0, 0x40FF0000u);
    top.SetArgb(0, 1, 0x8000FF00u);
    top.SetArgb(1, 1, 0xFF0000FFu);
    ASSERT_EQ(D3D_OK, D3DXFilterTexture(&texture, nullptr, 0, D3DX_FILTER_BOX));
    // (0 + 0x40 + 0x80 + 0xFF) / 4 = 0x6F.C → 0x70; each colour 0xFF / 4 = 0x3F.C → 0x40.
    EXPECT_EQ(0x70404040u, texture.Level(1).Argb(0, 0));
}

// Levels 0 and 1 hold different colours, so a chain wrongly built from level 0 would show its
// greys in levels 2 and 3.
TEST(FilterTexture, StartsBelowTheSourceLevelAndLeavesTheLevelsAboveAlone)
{
    CFakeTexture texture(8, 8, 4, D3DFMT_X8R8G8B8);
    FillQuadrants(texture.Level(0));
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            texture.Level(1).SetArgb(x, y, 0xFF102030u); // level 1 is the source now

    ASSERT_EQ(D3D_OK, D3DXFilterTexture(&texture, nullptr, 1, D3DX_DEFAULT));
    EXPECT_EQ(0, texture.Level(0).LockCount());
    EXPECT_EQ(0xFF000000u, texture.Level(0).Argb(0, 0));
    EXPECT_EQ(0xFF102030u, texture.Level(2).Argb(1, 1));
    EXPECT_EQ(0xFF102030u, texture.Level(3).Argb(0, 0));
}

// The single pixel covers all three above it: (0 + 0x30 + 0x90) / 3 = 0x40. Averaging just the
// first two would give 0x18.
TEST(FilterTexture, NonPowerOfTwoLevelsAverageWhatEachPixelCovers)
{
    CFakeTexture texture(3, 1, 2, D3DFMT_A8R8G8B8); // 3 x 1, then 1 x 1
    texture.Level(0).SetArgb(0, 0, 0xFF000000u);
    texture.Level(0).SetArgb(1, 0, 0xFF303030u);
    texture.Level(0).SetArgb(2, 0, 0xFF909090u);
    ASSERT_EQ(D3D_OK, D3DXFilterTexture(&texture, nullptr, 0, D3DX_DEFAULT));
    EXPECT_EQ(0xFF404040u, texture.Level(1).Argb(0, 0));
}

// The centre of target pixel 0 falls at (0 + 0.5) * 2 = 1 in the source and that of pixel 1 at 3,
// so texels 1 and 3 are taken. A box filter would give 0x18 and 0x38 instead.
TEST(FilterTexture, UsesTheFilterItIsGiven)
{
    CFakeTexture texture(4, 1, 2, D3DFMT_A8R8G8B8);
    const DWORD values[4] = {0x10, 0x20, 0x30, 0x40};
    for (UINT x = 0; x < 4; ++x)
        texture.Level(0).SetArgb(x, 0, 0xFF000000u | values[x]);
    ASSERT_EQ(D3D_OK, D3DXFilterTexture(&texture, nullptr, 0, D3DX_FILTER_POINT));
    EXPECT_EQ(0xFF000020u, texture.Level(1).Argb(0, 0));
    EXPECT_EQ(0xFF000040u, texture.Level(1).Argb(1, 0));
}

// Full red is exact in five bits, so it survives the way into the format and back. R5G6B5 stores
// no alpha, which reads as 0xFF.
TEST(FilterTexture, ConvertsBetweenLevelFormats)
{
    CFakeTexture texture(2, 2, 2, D3DFMT_R5G6B5);
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 0; x < 2; ++x)
            texture.Level(0).SetArgb(x, y, 0xFFFF0000u);
    ASSERT_EQ(D3D_OK, D3DXFilterTexture(&texture, nullptr, 0, D3DX_DEFAULT));
    EXPECT_EQ(0xFFFF0000u, texture.Level(1).Argb(0, 0));
}

TEST(FilterTexture, OneLevelHasNothingToDo)
{
    CFakeTexture texture(4, 4, 1, D3DFMT_A8R8G8B8);
    EXPECT_EQ(D3D_OK, D3DXFilterTexture(&texture, nullptr, 0, D3DX_DEFAULT));
    EXPECT_EQ(0, texture.Level(0).LockCount());
}

// Level 3 is one past the last of three. The zero lock counts at the end show that each refusal
// comes before a level is touched.
TEST(FilterTexture, RejectsWhatItCannotFilter)
{
    CFakeTexture texture(4, 4, 3, D3DFMT_A8R8G8B8);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXFilterTexture(nullptr, nullptr, 0, D3DX_DEFAULT));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXFilterTexture(&texture, nullptr, 3, D3DX_DEFAULT));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXFilterTexture(&texture, nullptr, 0, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXFilterTexture(&texture, nullptr, 0, 9));
    texture.SetType(D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(E_NOTIMPL, D3DXFilterTexture(&texture, nullptr, 0, D3DX_DEFAULT));
    for (UINT level = 0; level < 3; ++level)
        EXPECT_EQ(0, texture.Level(level).LockCount());
}

// DXT1 packs pixels in 4 x 4 blocks, so they cannot be converted one at a time. Whatever was
// locked before the failure must be unlocked again.
TEST(FilterTexture, StopsAtALevelItCannotConvertAndLeavesNothingLocked)
{
    CFakeTexture texture(4, 4, 2, D3DFMT_DXT1);
    EXPECT_EQ(E_NOTIMPL, D3DXFilterTexture(&texture, nullptr, 0, D3DX_DEFAULT));
    EXPECT_FALSE(texture.Level(0).IsLocked());
    EXPECT_FALSE(texture.Level(1).IsLocked());
}

} // namespace
