// Rasterisation conventions: pixel centres of pre-transformed vertices, the primitive types,
// the y direction of untransformed geometry, and culling.
#include "DeviceFixture.h"

#include <bit>
#include <utility>

namespace D3d8Test {
namespace {

class RasterTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        PlainStates();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }

    // The covered pixels as a mask, checked against the rectangle [x0, x1) x [y0, y1).
    void ExpectCovered(int x0, int y0, int x1, int y1, std::uint32_t color)
    {
        const std::vector<std::uint32_t> pixels = ReadTarget();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                ASSERT_EQ(pixels[y * 64 + x], inside ? color : 0xFF000000u)
                    << "at " << x << ", " << y;
            }
    }
};

// Pixel centres are at integer coordinates: a rectangle from 10 to 20 covers the pixels
// whose centres 10 .. 19 it contains (top-left rule: the left and top edges are in).
TEST_F(RasterTest, PreTransformedRectangleCoversExactPixels)
{
    DrawScreenRect(10.0f, 5.0f, 20.0f, 17.0f, 0xFFFF8000u);
    SaveTarget("raster_rect");
    ExpectCovered(10, 5, 20, 17, 0xFFFF8000u);
}

TEST_F(RasterTest, HalfPixelShiftMovesTheEdgeByOnePixel)
{
    // Edges just past a centre leave that pixel out; edges at -0.5 offsets cover it.
    DrawScreenRect(9.5f, 4.5f, 19.5f, 16.5f, 0xFF00FF00u);
    ExpectCovered(10, 5, 20, 17, 0xFF00FF00u);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    DrawScreenRect(10.01f, 5.01f, 20.01f, 17.01f, 0xFF00FF00u);
    ExpectCovered(11, 6, 21, 18, 0xFF00FF00u);
}

TEST_F(RasterTest, RectangleInsideAViewportUsesTargetCoordinates)
{
    const D3DVIEWPORT8 viewport{16, 8, 32, 32, 0.0f, 1.0f};
    m_Device->SetViewport(&viewport);
    DrawScreenRect(20.0f, 10.0f, 30.0f, 20.0f, 0xFF0000FFu);
    ExpectCovered(20, 10, 30, 20, 0xFF0000FFu);
}

struct PrimitiveCase {
    const char* name;
    D3DPRIMITIVETYPE type;
    UINT count;
    int covered; // pixels expected lit
};

// A set of vertices drawn as every primitive type; lit pixel counts from the geometry.
TEST_F(RasterTest, EveryPrimitiveTypeDraws)
{
    const D3DCOLOR white = 0xFFFFFFFFu;
    // Points at pixel centres, lines along pixel centres, triangles on a 10x10 grid.
    const ScreenVertex points[3] = {
        {2, 2, 0.5f, 1, white}, {5, 7, 0.5f, 1, white}, {30, 40, 0.5f, 1, white}};
    const ScreenVertex segment[4] = {
        {0, 2, 0.5f, 1, white}, {10, 2, 0.5f, 1, white}, {10, 12, 0.5f, 1, white},
        {20, 12, 0.5f, 1, white}};
    const ScreenVertex square[4] = {
        {0, 0, 0.5f, 1, white}, {10, 0, 0.5f, 1, white}, {0, 10, 0.5f, 1, white},
        {10, 10, 0.5f, 1, white}};
    const ScreenVertex fan[4] = {
        {0, 0, 0.5f, 1, white}, {10, 0, 0.5f, 1, white}, {10, 10, 0.5f, 1, white},
        {0, 10, 0.5f, 1, white}};
    const ScreenVertex list[6] = {
        {0, 0, 0.5f, 1, white},  {10, 0, 0.5f, 1, white},  {0, 10, 0.5f, 1, white},
        {10, 0, 0.5f, 1, white}, {10, 10, 0.5f, 1, white}, {0, 10, 0.5f, 1, white}};
    struct Case {
        const char* name;
        D3DPRIMITIVETYPE type;
        UINT count;
        const ScreenVertex* vertices;
        int lit;
    } cases[] = {
        {"points", D3DPT_POINTLIST, 3, points, 3},
        // Two lines of 10 pixels each (a line omits its last pixel).
        {"line list", D3DPT_LINELIST, 2, segment, 20},
        // Three joined segments: 10 + 10 + 10 pixels.
        {"line strip", D3DPT_LINESTRIP, 3, segment, 30},
        {"triangle strip", D3DPT_TRIANGLESTRIP, 2, square, 100},
        {"triangle fan", D3DPT_TRIANGLEFAN, 2, fan, 100},
        {"triangle list", D3DPT_TRIANGLELIST, 2, list, 100},
    };
    m_Device->SetVertexShader(kScreenFvf);
    for (const Case& c : cases) {
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(m_Device->DrawPrimitiveUP(c.type, c.count, c.vertices, sizeof(ScreenVertex)),
                  D3D_OK)
            << c.name;
        int lit = 0;
        for (std::uint32_t pixel : ReadTarget())
            lit += pixel == white;
        EXPECT_EQ(lit, c.lit) << c.name;
    }
}

TEST_F(RasterTest, UnknownPrimitiveTypeIsRefused)
{
    const ScreenVertex v[3] = {};
    m_Device->SetVertexShader(kScreenFvf);
    EXPECT_EQ(m_Device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(9), 1, v, sizeof v[0]),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof v[0]),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, v, sizeof v[0]), D3D_OK);
}

// Untransformed geometry with identity matrices: clip-space +y is the top of the target.
TEST_F(RasterTest, ClipSpaceUpIsTheTopRow)
{
    const ColorVertex top[3] = {{-1.0f, 1.0f, 0.5f, 0xFFFF0000u},
                                {1.0f, 1.0f, 0.5f, 0xFFFF0000u},
                                {-1.0f, 0.0f, 0.5f, 0xFFFF0000u}};
    m_Device->SetVertexShader(kColorFvf);
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, top, sizeof top[0]);
    SaveTarget("raster_up");
    EXPECT_EQ(PixelAt(1, 1), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(1, 46), 0xFF000000u);
}

// A clockwise triangle on screen is a front face; CCW culling (the default) keeps it.
TEST_F(RasterTest, CullModesFollowScreenWinding)
{
    const ScreenVertex clockwise[3] = {{4, 4, 0.5f, 1, 0xFFFFFFFFu},
                                       {40, 4, 0.5f, 1, 0xFFFFFFFFu},
                                       {4, 40, 0.5f, 1, 0xFFFFFFFFu}};
    const ScreenVertex counterClockwise[3] = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        DWORD cull;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    } cases[] = {{D3DCULL_NONE, true, true},
                 {D3DCULL_CW, false, true},
                 {D3DCULL_CCW, true, false}};
    m_Device->SetVertexShader(kScreenFvf);
    for (const Case& c : cases) {
        m_Device->SetRenderState(D3DRS_CULLMODE, c.cull);
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof clockwise[0]);
        EXPECT_EQ(PixelAt(8, 8) == 0xFFFFFFFFu, c.clockwiseDrawn) << "cull " << c.cull;
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counterClockwise,
                                  sizeof counterClockwise[0]);
        EXPECT_EQ(PixelAt(8, 8) == 0xFFFFFFFFu, c.counterClockwiseDrawn) << "cull " << c.cull;
    }
}

TEST_F(RasterTest, WireframeDrawsOnlyEdges)
{
    m_Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    DrawScreenRect(10, 10, 30, 30, 0xFFFFFFFFu);
    // Off the diagonal the fan's two triangles share.
    EXPECT_EQ(PixelAt(25, 15), 0xFF000000u);
    EXPECT_EQ(PixelAt(10, 20), 0xFFFFFFFFu);
}

// Triangles drawn in point fill mode are points of the point size at their vertices.
TEST_F(RasterTest, PointFillDrawsTheVerticesAsPointsOfThePointSize)
{
    m_Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
    m_Device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(5.0f));
    DrawScreenRect(10, 10, 30, 30, 0xFFFFFFFFu);
    SaveTarget("raster_point_fill");
    // A 5-pixel square around each corner; nothing between the corners.
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{30, 10}, std::pair{30, 30}, std::pair{10, 30}}) {
        EXPECT_EQ(PixelAt(x - 2, y - 2), 0xFFFFFFFFu) << x << ", " << y;
        EXPECT_EQ(PixelAt(x + 2, y + 2), 0xFFFFFFFFu) << x << ", " << y;
        EXPECT_EQ(PixelAt(x + 3, y), 0xFF000000u) << x << ", " << y;
        EXPECT_EQ(PixelAt(x, y - 3), 0xFF000000u) << x << ", " << y;
    }
    EXPECT_EQ(PixelAt(20, 20), 0xFF000000u);
    EXPECT_EQ(PixelAt(20, 10), 0xFF000000u);
}

TEST_F(RasterTest, ColourWriteMaskKeepsMaskedChannels)
{
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x10203040u, 1.0f, 0);
    m_Device->SetRenderState(D3DRS_COLORWRITEENABLE,
                             D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA);
    DrawScreenRect(0, 0, 64, 48, 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(5, 5), 0xFFFF3040u);
}

} // namespace
} // namespace D3d8Test
