// Points whose centre lies off the viewport: Direct3D drops a point only when its whole square
// is outside, so a sprite near an edge is drawn in part, and never beyond the viewport.
#include "DeviceFixture.h"

#include <bit>

namespace D3d8Test {
namespace {

class PointTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        PlainStates();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }

    void SetPointSize(float size)
    {
        m_Device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(size));
    }

    void DrawScreenPoint(float x, float y, D3DCOLOR color)
    {
        const ScreenVertex point{x, y, 0.5f, 1.0f, color};
        m_Device->SetVertexShader(kScreenFvf);
        ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    }

    // Exactly the pixels of [x0, x1) x [y0, y1) have the colour; the others are black.
    void ExpectCovered(int x0, int y0, int x1, int y1, D3DCOLOR color)
    {
        const std::vector<D3DCOLOR> pixels = ReadTarget();
        int wrong = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                if (pixels[y * 64 + x] != (inside ? color : 0xFF000000u) && ++wrong <= 5)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << Hex(pixels[y * 64 + x]);
            }
        EXPECT_EQ(wrong, 0);
    }
};

// A pre-transformed point of 8 pixels centred 1.5 pixels left of the target: its right part
// (pixel centres 0 to 2) shows.
TEST_F(PointTest, PreTransformedPointOffTheLeftEdgeShowsInPart)
{
    SetPointSize(8.0f);
    DrawScreenPoint(-1.5f, 20.5f, 0xFFFF0000u);
    SaveTarget("point_off_left");
    ExpectCovered(0, 17, 3, 25, 0xFFFF0000u);
}

TEST_F(PointTest, PreTransformedPointOffTheBottomRightCornerShowsInPart)
{
    SetPointSize(8.0f);
    DrawScreenPoint(65.5f, 49.5f, 0xFF00FF00u);
    ExpectCovered(62, 46, 64, 48, 0xFF00FF00u);
}

// An untransformed point three pixels left of the target (identity transforms: x = -1 - 3/32).
TEST_F(PointTest, TransformedPointOffTheEdgeShowsInPart)
{
    SetPointSize(10.0f);
    const ColorVertex point{-1.0f - 3.0f / 32.0f, 0.0f, 0.5f, 0xFF0000FFu};
    m_Device->SetVertexShader(kColorFvf);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    ExpectCovered(0, 19, 2, 29, 0xFF0000FFu);
}

// Inside a smaller viewport the part beyond the viewport's edge stays undrawn.
TEST_F(PointTest, PointsNeverDrawBeyondTheViewport)
{
    const D3DVIEWPORT8 viewport{16, 8, 32, 32, 0.0f, 1.0f};
    m_Device->SetViewport(&viewport);
    SetPointSize(8.0f);
    DrawScreenPoint(13.5f, 20.5f, 0xFFFFFF00u);
    ExpectCovered(16, 17, 18, 25, 0xFFFFFF00u);
}

TEST_F(PointTest, PointWhollyOutsideDrawsNothing)
{
    SetPointSize(8.0f);
    DrawScreenPoint(-10.0f, 20.0f, 0xFFFFFFFFu);
    DrawScreenPoint(30.0f, 60.0f, 0xFFFFFFFFu);
    ExpectCovered(0, 0, 0, 0, 0);
}

// Geometry drawn after points covers the whole viewport again.
TEST_F(PointTest, TrianglesAfterPointsUseTheWholeTarget)
{
    const D3DVIEWPORT8 small{16, 8, 32, 32, 0.0f, 1.0f};
    m_Device->SetViewport(&small);
    SetPointSize(8.0f);
    DrawScreenPoint(20.5f, 20.5f, 0xFFFFFFFFu);
    const D3DVIEWPORT8 whole{0, 0, 64, 48, 0.0f, 1.0f};
    m_Device->SetViewport(&whole);
    DrawScreenRect(0.0f, 0.0f, 64.0f, 48.0f, 0xFF204060u);
    ExpectCovered(0, 0, 64, 48, 0xFF204060u);
}

} // namespace
} // namespace D3d8Test
