// Fog, pre-transformed vertices, shading, alpha test, texture coordinates and point sprites
// drawn through the generated programs and compared with the Direct3D formulas.
#include "tests/ffp/FfpHarness.h"
#include "tests/support/CompareFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using FfpTest::ColourNear;
using FfpTest::FloatBits;
using FfpTest::kScreenFvf;
using FfpTest::ScreenVertex;
using FfpTest::ToByte;

struct ColourVertex {
    float x, y, z;
    DWORD diffuse;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct TexturedVertex {
    float x, y, z;
    float u, v;
};

const DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
const DWORD kQuadrants[4] = {kRed, kGreen, kBlue, kWhite}; // 2x2: red green / blue white

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready()) << "no headless GL context";
        rs()[D3DRS_LIGHTING] = FALSE;
        rs()[D3DRS_POINTSIZE] = FloatBits(3.0f);
    }

    DWORD* rs() { return harness.state.renderStates; }
    DWORD* tss(int stage) { return harness.state.textureStageStates[stage]; }

    static int PixelX(float x) { return static_cast<int>(std::lround((1.0f + x) * 16.0f)); }
    static int PixelY(float y) { return static_cast<int>(std::lround((1.0f - y) * 16.0f)); }

    DWORD DrawColourPoint(float x, float y, float z, DWORD colour)
    {
        const ColourVertex v{x, y, z, colour};
        harness.Clear(0xFF000000);
        harness.Draw(D3DPT_POINTLIST, kColourFvf, &v, 1);
        return harness.Pixel(PixelX(x), PixelY(y));
    }

    void DrawScreenRect(float x0, float y0, float x1, float y1, DWORD diffuse, DWORD specular = 0)
    {
        const ScreenVertex quad[4] = {{x0, y0, 0.5f, 1.0f, diffuse, specular, 0.0f, 0.0f},
                                      {x1, y0, 0.5f, 1.0f, diffuse, specular, 1.0f, 0.0f},
                                      {x1, y1, 0.5f, 1.0f, diffuse, specular, 1.0f, 1.0f},
                                      {x0, y1, 0.5f, 1.0f, diffuse, specular, 0.0f, 1.0f}};
        harness.Draw(D3DPT_TRIANGLEFAN, kScreenFvf, quad, 4);
    }

    // A full-target quad in camera space (identity transforms), texture coordinates 0..1 from
    // the top-left.
    void DrawTexturedQuad()
    {
        const TexturedVertex quad[4] = {{-1.0f, 1.0f, 0.5f, 0.0f, 0.0f},
                                        {1.0f, 1.0f, 0.5f, 1.0f, 0.0f},
                                        {1.0f, -1.0f, 0.5f, 1.0f, 1.0f},
                                        {-1.0f, -1.0f, 0.5f, 0.0f, 1.0f}};
        harness.Draw(D3DPT_TRIANGLEFAN, D3DFVF_XYZ | D3DFVF_TEX1, quad, 4);
    }

    static ::testing::AssertionResult Fogged(DWORD pixel, float f)
    {
        // Blue vertex colour, red fog: f x blue + (1 - f) x red.
        return ColourNear(pixel, 255, ToByte(1.0f - f), 0, ToByte(f));
    }

    FfpTest::Harness harness;
};

TEST_F(PipelineTest, VertexFogFactors)
{
    rs()[D3DRS_FOGENABLE] = TRUE;
    rs()[D3DRS_FOGCOLOR] = kRed;
    rs()[D3DRS_FOGSTART] = FloatBits(0.2f);
    rs()[D3DRS_FOGEND] = FloatBits(1.5f);
    rs()[D3DRS_FOGDENSITY] = FloatBits(1.5f);
    const float rangeDistance = std::sqrt(0.5f * 0.5f * 3.0f); // vertex (0.5, 0.5, 0.5)
    struct Case {
        const char* name;
        DWORD mode, range;
        float x, y, z, f;
    } cases[] = {
        {"linear", D3DFOG_LINEAR, FALSE, 0.0f, 0.0f, 0.5f, (1.5f - 0.5f) / 1.3f},
        {"linear before start", D3DFOG_LINEAR, FALSE, 0.0f, 0.0f, 0.1f, 1.0f},
        {"linear off the axis uses depth", D3DFOG_LINEAR, FALSE, 0.5f, 0.5f, 0.5f, (1.5f - 0.5f) / 1.3f},
        {"linear range", D3DFOG_LINEAR, TRUE, 0.5f, 0.5f, 0.5f, (1.5f - rangeDistance) / 1.3f},
        {"exp", D3DFOG_EXP, FALSE, 0.0f, 0.0f, 0.5f, std::exp(-0.75f)},
        {"exp range", D3DFOG_EXP, TRUE, 0.5f, 0.5f, 0.5f, std::exp(-rangeDistance * 1.5f)},
        {"exp2", D3DFOG_EXP2, FALSE, 0.0f, 0.0f, 0.5f, std::exp(-0.75f * 0.75f)},
    };
    for (const Case& c : cases) {
        rs()[D3DRS_FOGVERTEXMODE] = c.mode;
        rs()[D3DRS_RANGEFOGENABLE] = c.range;
        EXPECT_TRUE(Fogged(DrawColourPoint(c.x, c.y, c.z, kBlue), c.f)) << c.name << " f " << c.f;
    }
    rs()[D3DRS_FOGENABLE] = FALSE;
    EXPECT_TRUE(ColourNear(DrawColourPoint(0.0f, 0.0f, 0.5f, kBlue), kBlue));
}

TEST_F(PipelineTest, TableFogPerPixel)
{
    rs()[D3DRS_FOGENABLE] = TRUE;
    rs()[D3DRS_FOGCOLOR] = kRed;
    rs()[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
    rs()[D3DRS_FOGVERTEXMODE] = D3DFOG_EXP; // ignored: table fog wins
    rs()[D3DRS_FOGSTART] = FloatBits(0.25f);
    rs()[D3DRS_FOGEND] = FloatBits(0.75f);
    // Identity projection (not perspective): the 0..1 depth.
    EXPECT_TRUE(Fogged(DrawColourPoint(0.0f, 0.0f, 0.5f, kBlue), 0.5f));
    EXPECT_TRUE(Fogged(DrawColourPoint(0.0f, 0.0f, 0.625f, kBlue), 0.25f));
    rs()[D3DRS_FOGTABLEMODE] = D3DFOG_EXP2;
    rs()[D3DRS_FOGDENSITY] = FloatBits(2.0f);
    EXPECT_TRUE(Fogged(DrawColourPoint(0.0f, 0.0f, 0.5f, kBlue), std::exp(-1.0f)));

    // A perspective projection: the eye depth.
    D3DMATRIX& p = harness.state.projection;
    const float zn = 0.5f, zf = 10.0f;
    p = D3DMATRIX{};
    p._11 = p._22 = 1.0f;
    p._33 = zf / (zf - zn);
    p._34 = 1.0f;
    p._43 = -zn * zf / (zf - zn);
    rs()[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
    rs()[D3DRS_FOGSTART] = FloatBits(1.0f);
    rs()[D3DRS_FOGEND] = FloatBits(5.0f);
    EXPECT_TRUE(Fogged(DrawColourPoint(0.0f, 0.0f, 2.0f, kBlue), 0.75f));
}

TEST_F(PipelineTest, PretransformedFogComesFromTheSpecularAlpha)
{
    rs()[D3DRS_FOGENABLE] = TRUE;
    rs()[D3DRS_FOGCOLOR] = kRed;
    rs()[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    harness.Clear(0xFF000000);
    DrawScreenRect(0.0f, 0.0f, 32.0f, 32.0f, kBlue, D3DCOLOR_ARGB(0x40, 0, 0, 0));
    EXPECT_TRUE(Fogged(harness.Pixel(16, 16), 0x40 / 255.0f));
}

TEST_F(PipelineTest, PretransformedRectanglesCoverExactPixels)
{
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    harness.Clear(0xFF000000);
    // Edges on Direct3D pixel centres: the top and left ones are in, bottom and right out.
    DrawScreenRect(4.0f, 6.0f, 20.0f, 14.0f, kGreen);
    DrawScreenRect(20.0f, 14.0f, 21.0f, 15.0f, kBlue); // exactly one pixel
    harness.SavePng("pretransformed-edges");
    const std::vector<DWORD> pixels = harness.ReadAll();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            DWORD expected = 0xFF000000;
            if (x >= 4 && x < 20 && y >= 6 && y < 14)
                expected = kGreen;
            if (x == 20 && y == 14)
                expected = kBlue;
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * 32 + x)], expected) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(PipelineTest, PretransformedTexelsMapOneToOneWithHalfPixelOffset)
{
    // A 2x2 texture drawn on a 2x2 rectangle shifted by -0.5 (texel centres on pixel
    // centres): each pixel shows its texel, with linear filtering too. The pipeline places
    // pixel centres 1/128 pixel off (so that edges never tie): a few levels of tolerance.
    harness.SetTexture(0, 2, 2, kQuadrants, true);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    harness.Clear(0xFF000000);
    DrawScreenRect(9.5f, 9.5f, 11.5f, 11.5f, kWhite);
    EXPECT_TRUE(ColourNear(harness.Pixel(10, 10), kRed, 5));
    EXPECT_TRUE(ColourNear(harness.Pixel(11, 10), kGreen, 5));
    EXPECT_TRUE(ColourNear(harness.Pixel(10, 11), kBlue, 5));
    EXPECT_TRUE(ColourNear(harness.Pixel(11, 11), kWhite, 5));
}

TEST_F(PipelineTest, TransformedGeometryKeepsTheTopRowOnTop)
{
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    // The upper half of clip space (y > 0) is the top of the target.
    const ColourVertex top[3] = {{-1.0f, 1.0f, 0.5f, kRed}, {1.0f, 1.0f, 0.5f, kRed}, {1.0f, 0.0f, 0.5f, kRed}};
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_TRIANGLELIST, kColourFvf, top, 3);
    harness.SavePng("top-triangle");
    EXPECT_TRUE(ColourNear(harness.Pixel(30, 2), kRed));
    EXPECT_TRUE(ColourNear(harness.Pixel(30, 29), 0xFF000000));
    EXPECT_TRUE(ColourNear(harness.Pixel(2, 12), 0xFF000000)); // below the diagonal
}

TEST_F(PipelineTest, FlatShadingTakesTheFirstVertex)
{
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    const ScreenVertex triangle[3] = {{0.0f, 0.0f, 0.5f, 1.0f, kRed, 0, 0, 0},
                                      {32.0f, 0.0f, 0.5f, 1.0f, kGreen, 0, 0, 0},
                                      {0.0f, 32.0f, 0.5f, 1.0f, kBlue, 0, 0, 0}};
    rs()[D3DRS_SHADEMODE] = D3DSHADE_FLAT;
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_TRIANGLELIST, kScreenFvf, triangle, 3);
    for (int p : {1, 8, 14})
        EXPECT_TRUE(ColourNear(harness.Pixel(p, p), kRed, 0)) << p;
    rs()[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_TRIANGLELIST, kScreenFvf, triangle, 3);
    harness.SavePng("gouraud-triangle");
    // Barycentric weights at pixel (8, 8): green 8/32, blue 8/32, red the rest.
    EXPECT_TRUE(ColourNear(harness.Pixel(8, 8), 255, ToByte(0.5f), ToByte(0.25f), ToByte(0.25f)));
}

TEST_F(PipelineTest, AlphaTestFunctions)
{
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    rs()[D3DRS_ALPHATESTENABLE] = TRUE;
    rs()[D3DRS_ALPHAREF] = 0x180; // only the low 8 bits count: 0x80
    // Drawn with alpha 0x7F (less), 0x80 (equal) and 0x81 (greater).
    for (const OrvaneTest::CompareFunctionCase& c : OrvaneTest::kCompareFunctionCases) {
        rs()[D3DRS_ALPHAFUNC] = c.func;
        const bool expected[3] = {c.less, c.equal, c.greater};
        for (int i = 0; i < 3; ++i) {
            const DWORD colour = D3DCOLOR_ARGB(0x7F + i, 0, 255, 0);
            harness.Clear(0x00000000);
            DrawScreenRect(0.0f, 0.0f, 32.0f, 32.0f, colour);
            EXPECT_EQ(harness.Pixel(16, 16), expected[i] ? colour : 0u)
                << "function " << c.func << " alpha " << 0x7F + i;
        }
    }
}

TEST_F(PipelineTest, TextureTransformCount2)
{
    harness.SetTexture(0, 2, 2, kQuadrants);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    harness.Clear(0xFF000000);
    DrawTexturedQuad();
    EXPECT_TRUE(ColourNear(harness.Pixel(8, 8), kRed));
    EXPECT_TRUE(ColourNear(harness.Pixel(24, 24), kWhite));

    // Two-float coordinates are (u, v, 1, 0) for the matrix: their translation is row 3.
    D3DMATRIX& t = harness.state.texture[0];
    t._31 = 0.5f;  // u + 0.5
    t._41 = 10.0f; // row 4 is multiplied by 0: no effect
    tss(0)[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
    harness.Clear(0xFF000000);
    DrawTexturedQuad();
    harness.SavePng("texture-transform-count2");
    EXPECT_TRUE(ColourNear(harness.Pixel(8, 8), kGreen));   // u 0.25 -> 0.75
    EXPECT_TRUE(ColourNear(harness.Pixel(8, 24), kWhite));  // bottom row, right column
    EXPECT_TRUE(ColourNear(harness.Pixel(24, 8), kGreen));  // clamped

    // Swap u and v through the matrix.
    t = D3DMATRIX{};
    t._12 = 1.0f;
    t._21 = 1.0f;
    t._44 = 1.0f;
    harness.Clear(0xFF000000);
    DrawTexturedQuad();
    EXPECT_TRUE(ColourNear(harness.Pixel(24, 8), kBlue)); // (u 0.75, v 0.25) -> (0.25, 0.75)
    EXPECT_TRUE(ColourNear(harness.Pixel(8, 24), kGreen));
}

TEST_F(PipelineTest, ProjectedTextureCoordinates)
{
    harness.SetTexture(0, 2, 2, kQuadrants);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    tss(0)[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT3 | D3DTTFF_PROJECTED;
    // (u q, v q, q) with identity matrix: divided by q per pixel gives (u, v) again.
    struct Vertex {
        float x, y, z;
        float s, t, q;
    };
    const float q = 4.0f;
    const Vertex quad[4] = {{-1.0f, 1.0f, 0.5f, 0.0f, 0.0f, q},
                            {1.0f, 1.0f, 0.5f, q, 0.0f, q},
                            {1.0f, -1.0f, 0.5f, q, q, q},
                            {-1.0f, -1.0f, 0.5f, 0.0f, q, q}};
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_TRIANGLEFAN, D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), quad, 4);
    EXPECT_TRUE(ColourNear(harness.Pixel(8, 8), kRed));
    EXPECT_TRUE(ColourNear(harness.Pixel(24, 8), kGreen));
    EXPECT_TRUE(ColourNear(harness.Pixel(8, 24), kBlue));
    EXPECT_TRUE(ColourNear(harness.Pixel(24, 24), kWhite));
}

TEST_F(PipelineTest, CameraSpaceNormalGeneration)
{
    // Left texel red, right texel green; u = 0.5 nx + 0.5 through the texture matrix.
    const DWORD texels[2] = {kRed, kGreen};
    harness.SetTexture(0, 2, 1, texels);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    tss(0)[D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACENORMAL;
    tss(0)[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
    D3DMATRIX& t = harness.state.texture[0];
    t = D3DMATRIX{};
    t._11 = 0.5f;
    t._41 = 0.5f; // generated coordinates are (x, y, z, 1): row 4 translates
    t._42 = 0.5f;
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
    };
    auto draw = [&](float nx) {
        const Vertex v{0.0f, 0.0f, 0.5f, nx, 0.0f, std::sqrt(1.0f - nx * nx)};
        harness.Clear(0xFF000000);
        harness.Draw(D3DPT_POINTLIST, D3DFVF_XYZ | D3DFVF_NORMAL, &v, 1);
        return harness.Pixel(16, 16);
    };
    EXPECT_TRUE(ColourNear(draw(0.8f), kGreen));
    EXPECT_TRUE(ColourNear(draw(-0.8f), kRed));
    // The normal is in camera space: a world rotation of 180 degrees about z turns it round.
    D3DMATRIX& w = harness.state.world[0];
    w._11 = -1.0f;
    w._22 = -1.0f;
    EXPECT_TRUE(ColourNear(draw(0.8f), kRed));
}

TEST_F(PipelineTest, PointSpritesWithScale)
{
    harness.SetTexture(0, 2, 2, kQuadrants);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    rs()[D3DRS_POINTSPRITEENABLE] = TRUE;
    rs()[D3DRS_POINTSCALEENABLE] = TRUE;
    rs()[D3DRS_POINTSIZE] = FloatBits(0.25f);
    rs()[D3DRS_POINTSCALE_A] = FloatBits(0.0f);
    rs()[D3DRS_POINTSCALE_B] = FloatBits(0.0f);
    rs()[D3DRS_POINTSCALE_C] = FloatBits(1.0f);
    struct Vertex {
        float x, y, z;
        float u, v;
    };
    auto spanOfRow = [&](int row) {
        const std::vector<DWORD> pixels = harness.ReadAll();
        int count = 0;
        for (int x = 0; x < 32; ++x)
            count += pixels[static_cast<std::size_t>(row * 32 + x)] != 0xFF000000 ? 1 : 0;
        return count;
    };
    struct Case {
        float z;
        int size; // viewport height 32 x 0.25 / distance
    } cases[] = {{0.5f, 16}, {1.0f, 8}};
    for (const Case& c : cases) {
        const Vertex v{0.0f, 0.0f, c.z, 0.5f, 0.5f};
        harness.Clear(0xFF000000);
        harness.Draw(D3DPT_POINTLIST, D3DFVF_XYZ | D3DFVF_TEX1, &v, 1);
        EXPECT_EQ(spanOfRow(16 - c.size / 4), c.size) << "z " << c.z;
        if (c.z == 0.5f) {
            harness.SavePng("point-sprite");
            // The whole texture across the sprite, (0, 0) at its top-left.
            EXPECT_TRUE(ColourNear(harness.Pixel(10, 10), kRed));
            EXPECT_TRUE(ColourNear(harness.Pixel(21, 10), kGreen));
            EXPECT_TRUE(ColourNear(harness.Pixel(10, 21), kBlue));
            EXPECT_TRUE(ColourNear(harness.Pixel(21, 21), kWhite));
        }
    }
    // Clamped to POINTSIZE_MAX and POINTSIZE_MIN.
    rs()[D3DRS_POINTSIZE_MAX] = FloatBits(6.0f);
    const Vertex near{0.0f, 0.0f, 0.5f, 0.5f, 0.5f};
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_POINTLIST, D3DFVF_XYZ | D3DFVF_TEX1, &near, 1);
    EXPECT_EQ(spanOfRow(16), 6);
    rs()[D3DRS_POINTSIZE_MIN] = FloatBits(10.0f);
    rs()[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    const Vertex far{0.0f, 0.0f, 1.0f, 0.5f, 0.5f};
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_POINTLIST, D3DFVF_XYZ | D3DFVF_TEX1, &far, 1);
    EXPECT_EQ(spanOfRow(16), 10);

    // Without scaling the size is in pixels.
    rs()[D3DRS_POINTSCALEENABLE] = FALSE;
    rs()[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs()[D3DRS_POINTSIZE] = FloatBits(4.0f);
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_POINTLIST, D3DFVF_XYZ | D3DFVF_TEX1, &far, 1);
    EXPECT_EQ(spanOfRow(16), 4);
}

} // namespace
