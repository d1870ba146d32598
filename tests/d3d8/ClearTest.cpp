// Clear: whole viewport, rectangles clipped to the viewport, depth and stencil, and the
// failures without a depth buffer.
#include "DeviceFixture.h"

namespace D3d8Test {
namespace {

class ClearTest : public DeviceTest {};

TEST_F(ClearTest, ClearsTheWholeTargetWithTheFullViewport)
{
    // The alpha of 0x80 makes the comparison cover the alpha byte too, not just the visible
    // colour.
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80402010u, 1.0f, 0), D3D_OK);
    for (std::uint32_t pixel : ReadTarget())
        ASSERT_EQ(pixel, 0x80402010u);
}

TEST_F(ClearTest, ClearStaysInsideTheViewport)
{
    // Runs before SetViewport, so black reaches the pixels that the second clear must leave alone.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // D3DVIEWPORT8 starts with x, y, width and height, so this covers x from 10 to 29 and y from 5
    // to 19. The limits 30 and 20 in the loop are the first column and row outside.
    const D3DVIEWPORT8 viewport{10, 5, 20, 15, 0.0f, 1.0f};
    ASSERT_EQ(m_Device->SetViewport(&viewport), D3D_OK);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    SaveTarget("clear_viewport");

    const std::vector<std::uint32_t> pixels = ReadTarget();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 20;
            ASSERT_EQ(pixels[y * 64 + x], inside ? 0xFFFF0000u : 0xFF000000u)
                << "at " << x << ", " << y;
        }
}

TEST_F(ClearTest, RectanglesAreClippedToTheViewport)
{
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    const D3DVIEWPORT8 viewport{8, 8, 32, 32, 0.0f, 1.0f};
    m_Device->SetViewport(&viewport);
    // One rectangle straddles the viewport's left edge, one lies wholly outside it.
    const D3DRECT rects[2] = {{0, 10, 12, 14}, {50, 0, 60, 5}};
    // D3DRECT holds two corners, with the right and bottom edges excluded. The viewport spans x 8
    // to 39, so {0, 10, 12, 14} shrinks to x 8 to 11 and y 10 to 13. The second rectangle starts
    // at x = 50 and colours nothing, yet the call must still return D3D_OK.
    ASSERT_EQ(m_Device->Clear(2, rects, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);

    const std::vector<std::uint32_t> pixels = ReadTarget();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 8 && x < 12 && y >= 10 && y < 14;
            ASSERT_EQ(pixels[y * 64 + x], inside ? 0xFF00FF00u : 0xFF000000u)
                << "at " << x << ", " << y;
        }
}

TEST_F(ClearTest, ClearIgnoresTheColourWriteMask)
{
    // A draw under this mask would change red alone. The clear must still store all four bytes.
    m_Device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    EXPECT_EQ(PixelAt(3, 3), 0xFF336699u);
}

TEST_F(ClearTest, DepthClearDecidesWhichDrawsPass)
{
    PlainStates();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.25f, 0);
    DrawScreenRect(0, 0, 32, 48, 0xFFFFFFFFu, 0.2f); // nearer than 0.25: drawn
    DrawScreenRect(32, 0, 64, 48, 0xFFFFFFFFu, 0.3f); // farther: rejected
    EXPECT_EQ(PixelAt(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(50, 10), 0xFF000000u);
}

TEST_F(ClearTest, StencilClearFeedsTheStencilTest)
{
    PlainStates();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u,
                    1.0f, 0);
    const D3DRECT marked{0, 0, 16, 48};
    // Touches stencil alone, as the flags leave out target and depth. Columns 0 to 15 now hold 7
    // and the rest keep the 0 of the first clear.
    m_Device->Clear(1, &marked, D3DCLEAR_STENCIL, 0, 1.0f, 7);
    m_Device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    m_Device->SetRenderState(D3DRS_STENCILREF, 7);
    // The default depth of 0.5 is nearer than the cleared 1.0, so the stencil comparison alone
    // decides: x = 5 holds 7 and is drawn, x = 40 holds 0 and stays black.
    DrawScreenRect(0, 0, 64, 48, 0xFF0000FFu);
    EXPECT_EQ(PixelAt(5, 20), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(40, 20), 0xFF000000u);
}

TEST_F(ClearTest, DepthAndStencilNeedADepthBuffer)
{
    DeviceOptions options;
    options.depth = false;
    CreateDevice(options);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // An empty flag set is an error as well, not a call that succeeds and does nothing.
    EXPECT_EQ(m_Device->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF010203u, 1.0f, 0), D3D_OK);
}

TEST_F(ClearTest, StencilNeedsStencilBits)
{
    DeviceOptions options;
    // D16 spends all its bits on depth. The stencil clear must fail for want of stencil bits,
    // while the depth clear on the same surface succeeds.
    options.depthFormat = D3DFMT_D16;
    CreateDevice(options);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
}

} // namespace
} // namespace D3d8Test
