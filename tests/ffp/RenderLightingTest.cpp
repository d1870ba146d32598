// Per-vertex lighting drawn through the generated programs and compared with the Direct3D
// lighting formulas. Each case draws one point (one vertex: its lit colour exactly) with
// identity world, view and projection, so camera space is the space the vertices are given in.
#include "tests/ffp/FfpHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using FfpTest::ColourNear;
using FfpTest::FloatBits;
using FfpTest::ToByte;

constexpr float kPi = 3.14159265f;

// A colour for working out expected values. Channels are not clamped, so sums may pass 1 and rely
// on ToByte to saturate as the target does. Alpha is left out because it is not a sum of light
// terms; Near takes it separately.
struct Rgb {
    float r, g, b;
};

Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

D3DCOLORVALUE Value(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
Rgb ToRgb(const D3DCOLORVALUE& c) { return {c.r, c.g, c.b}; }

// Must match D3DFVF_XYZ | D3DFVF_NORMAL byte for byte: six floats without padding, position first.
struct NormalVertex {
    float x, y, z;
    float nx, ny, nz;
};

// The members follow the order that the format lays down: position, normal, diffuse, specular.
// Swapping the two colours would still compile, but would exchange colour 1 and colour 2.
struct ColourVertex {
    float x, y, z;
    float nx, ny, nz;
    DWORD diffuse;
    DWORD specular;
};

// gtest builds a new fixture, and with it a new harness, for each test, so lights, material and
// render states start fresh. Within a test they persist from draw to draw, and several tests use
// that to change one value at a time.
class LightingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assertion ends the setup, and gtest then skips the test body, so nothing is drawn
        // without a context.
        ASSERT_TRUE(harness.Ready()) << "no headless GL context";
        rs()[D3DRS_LIGHTING] = TRUE;
        // A point three pixels wide also covers the neighbours of the pixel that is read, so a
        // small difference in rounding does not make the read miss it.
        rs()[D3DRS_POINTSIZE] = FloatBits(3.0f);
        harness.state.material.Diffuse = Value(0.8f, 0.6f, 0.4f);
        harness.state.material.Ambient = Value(0.5f, 0.5f, 0.5f);
    }

    DWORD* rs() { return harness.state.renderStates; }

    // Adds a white light without falloff whose ambient and specular are black, and returns the
    // stored light so that a test can adjust it between draws. Finish with the reference before
    // adding another light, as the push can move the slots; the eight-light loop fetches a new one
    // each time.
    D3DLIGHT8& AddLight(D3DLIGHTTYPE type)
    {
        LightSlot slot{};
        slot.index = static_cast<DWORD>(harness.state.lights.size());
        slot.light.Type = type;
        slot.light.Diffuse = Value(1.0f, 1.0f, 1.0f);
        slot.light.Range = 1000.0f;
        slot.light.Attenuation0 = 1.0f;
        slot.enabled = true;
        harness.state.lights.push_back(slot);
        return harness.state.lights.back().light;
    }

    // The pixel a camera-space point lands on with identity projection.
    static int PixelX(float x) { return static_cast<int>(std::lround((1.0f + x) * 16.0f)); }
    // The factor 16 is half of the harness's default 32 pixels, so both helpers are tied to that
    // size. Row 0 is on top, hence the minus: y = 0.5 gives row 8, while x = 0.5 gives column 24.
    // A coordinate of x = 1 gives 32, just outside the target.
    static int PixelY(float y) { return static_cast<int>(std::lround((1.0f - y) * 16.0f)); }

    // Clears first, so a point that was not drawn reads as black and not as the last case's
    // colour. The pixel is found from the vertex's own coordinates, which holds for identity
    // matrices; the tests that change the view or world matrix read pixel (16, 16) themselves.
    // Vertex and fvf must describe the same layout.
    template <class Vertex>
    DWORD DrawPoint(const Vertex& v, DWORD fvf)
    {
        harness.Clear(0xFF000000);
        harness.Draw(D3DPT_POINTLIST, fvf, &v, 1);
        return harness.Pixel(PixelX(v.x), PixelY(v.y));
    }

    DWORD DrawNormalPoint(float x, float y, float z, float nx, float ny, float nz)
    {
        const NormalVertex v{x, y, z, nx, ny, nz};
        return DrawPoint(v, D3DFVF_XYZ | D3DFVF_NORMAL);
    }

    // The default alpha of 1 fits materials made with Value's default. The lit alpha is that of
    // the diffuse colour source, so tests that vary the source pass their own.
    static ::testing::AssertionResult Near(DWORD pixel, Rgb expected, float alpha = 1.0f)
    {
        return ColourNear(pixel, ToByte(alpha), ToByte(expected.r), ToByte(expected.g),
                          ToByte(expected.b));
    }

    FfpTest::Harness harness;
};

TEST_F(LightingTest, DirectionalLightAmbientAndEmissive)
{
    D3DLIGHT8& light = AddLight(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, 0.0f, 1.0f}; // shines along +z, towards the scene
    light.Diffuse = Value(1.0f, 0.5f, 0.25f);
    light.Ambient = Value(0.2f, 0.2f, 0.2f);
    harness.state.material.Emissive = Value(0.1f, 0.0f, 0.05f);
    rs()[D3DRS_AMBIENT] = D3DCOLOR_XRGB(0x20, 0x40, 0x60);
    const Rgb global = {0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f};
    // The material's ambient colour scales the sum of the global and the light's ambient. For
    // green that is 0.5 x (0.251 + 0.2) = 0.225, the same at every angle, since ambient does not
    // depend on N.L.
    const Rgb ambient = ToRgb(harness.state.material.Ambient) * (global + Rgb{0.2f, 0.2f, 0.2f});

    for (float degrees : {0.0f, 45.0f, 60.0f, 89.0f, 120.0f}) {
        // The normal turns away from the light (which comes from -z) by this angle.
        const float a = degrees * kPi / 180.0f;
        // Without the clamp, 120 degrees would give -0.5 and darken the ambient and emissive
        // parts. At 0 degrees green is 0.225 + 0.6 x 0.5 = 0.525.
        const float nDotL = std::max(std::cos(a), 0.0f);
        const Rgb expected = ambient + ToRgb(harness.state.material.Diffuse) * ToRgb(light.Diffuse) * nDotL +
                             ToRgb(harness.state.material.Emissive);
        EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, std::sin(a), 0.0f, -std::cos(a)), expected))
            << degrees << " degrees";
    }
}

TEST_F(LightingTest, PointLightAttenuationAndRange)
{
    D3DLIGHT8& light = AddLight(D3DLIGHT_POINT);
    light.Attenuation0 = 0.5f;
    light.Attenuation1 = 0.25f;
    light.Attenuation2 = 0.125f;
    light.Range = 3.0f;
    light.Ambient = Value(0.4f, 0.2f, 0.0f);
    const Rgb material = ToRgb(harness.state.material.Diffuse);
    // 2.9 and 3.1 lie on either side of the range of 3, where the light stops at once: at 2.9 the
    // attenuation is still about 0.44.
    for (float d : {0.25f, 1.0f, 2.0f, 2.9f, 3.1f, 6.0f}) {
        light.Position = {0.0f, 0.0f, 0.5f - d}; // in front of the vertex, along its normal
        // At distance 2 this is 1 / (0.5 + 0.5 + 0.5) = 0.667. At 0.25 it is about 1.75, so
        // attenuation may exceed 1, and the colour is clamped only at the end. Past the range the
        // light's ambient share goes as well.
        const float atten = d > light.Range ? 0.0f : 1.0f / (0.5f + 0.25f * d + 0.125f * d * d);
        const Rgb expected = material * atten + ToRgb(harness.state.material.Ambient) * ToRgb(light.Ambient) * atten;
        EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f), expected)) << "distance " << d;
    }
    // To the side: N.L is the cosine of the angle to the light.
    light.Position = {1.0f, 0.0f, 0.5f - 1.0f};
    const float d = std::sqrt(2.0f);
    const float atten = 1.0f / (0.5f + 0.25f * d + 0.125f * d * d);
    // The light is offset by (1, 0, -1), so d is 1.414 and N.L is 1 / d = 0.707. Diffuse is scaled
    // by both attenuation and N.L, the ambient share by attenuation alone.
    const Rgb expected = material * (atten * (1.0f / d)) + ToRgb(harness.state.material.Ambient) * ToRgb(light.Ambient) * atten;
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f), expected));
}

TEST_F(LightingTest, SpotConeInsideBetweenAndOutside)
{
    D3DLIGHT8& light = AddLight(D3DLIGHT_SPOT);
    light.Position = {0.0f, 0.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    light.Theta = 40.0f * kPi / 180.0f; // full inner angle
    light.Phi = 80.0f * kPi / 180.0f;   // full outer angle
    light.Falloff = 2.0f;
    // Theta and Phi span the whole cone, while rho is measured from the axis, so the halves are
    // compared: cos 20 = 0.940 and cos 40 = 0.766.
    const float cosInner = std::cos(light.Theta / 2.0f);
    const float cosOuter = std::cos(light.Phi / 2.0f);
    struct Case {
        const char* name;
        int pixel; // column of the vertex, on the middle row
    } cases[] = {{"axis", 16}, {"inside", 17}, {"between", 20}, {"between, near the edge", 22},
                 {"outside", 28}};
    for (const Case& c : cases) {
        // The inverse of PixelX, so the vertex lands exactly on the column that the case names.
        const float x = c.pixel / 16.0f - 1.0f;
        const float distance = std::sqrt(x * x + 0.25f);
        const float rho = 0.5f / distance; // cosine between the axis and the light-vertex ray
        // Column 17 has rho 0.992, inside the inner cone. Column 20 has x = 0.25 and rho 0.894,
        // giving ((0.894 - 0.766) / 0.174) squared, about 0.55. Column 22 has rho 0.8 and about
        // 0.04, and column 28 has rho 0.555, past the outer cone.
        float spot = 1.0f;
        if (rho <= cosOuter)
            spot = 0.0f;
        else if (rho <= cosInner)
            spot = std::pow((rho - cosOuter) / (cosInner - cosOuter), light.Falloff);
        const float nDotL = 0.5f / distance; // normal (0, 0, -1), light at the origin
        const Rgb expected = ToRgb(harness.state.material.Diffuse) * (nDotL * spot);
        EXPECT_TRUE(Near(DrawNormalPoint(x, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f), expected))
            << c.name << " rho " << rho << " spot " << spot;
    }
}

TEST_F(LightingTest, SpotInnerConeWiderThanTheOuterIsFullInsideTheInnerCone)
{
    // The spot factor is 1 inside the inner cone before the outer cone is looked at, so an
    // inner cone wider than the outer one lights its whole cone with a hard edge.
    D3DLIGHT8& light = AddLight(D3DLIGHT_SPOT);
    light.Position = {0.0f, 0.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    light.Theta = 40.0f * kPi / 180.0f;
    light.Phi = 5.0f * kPi / 180.0f;
    light.Falloff = 2.0f;
    const float cosInner = std::cos(light.Theta / 2.0f);
    struct Case {
        const char* name;
        int pixel;
    } cases[] = {{"axis", 16},
                 {"inside the inner cone, outside the outer", 18},
                 {"just outside the inner cone", 19},
                 {"outside both", 24}};
    for (const Case& c : cases) {
        const float x = c.pixel / 16.0f - 1.0f;
        const float distance = std::sqrt(x * x + 0.25f);
        const float rho = 0.5f / distance;
        // The outer cosine, cos 2.5 = 0.999, plays no part. Column 18 has rho 0.970, outside the
        // outer cone but above the inner limit of 0.940, and is fully lit; column 19 has rho 0.936
        // and is dark.
        const float spot = rho > cosInner ? 1.0f : 0.0f;
        // rho serves as N.L too, because the normal points straight back along the light's axis.
        const Rgb expected = ToRgb(harness.state.material.Diffuse) * (rho * spot);
        EXPECT_TRUE(Near(DrawNormalPoint(x, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f), expected))
            << c.name << " rho " << rho << " spot " << spot;
    }
}

TEST_F(LightingTest, LightsAreTransformedByTheView)
{
    // The view moves everything 1 along +z: a light given at z = -1.5 ends 2 in front of a
    // vertex given at z = -0.5 (camera z 0.5).
    D3DLIGHT8& light = AddLight(D3DLIGHT_POINT);
    light.Attenuation0 = 0.0f;
    light.Attenuation1 = 1.0f;
    light.Position = {0.0f, 0.0f, -2.5f};
    harness.state.view._43 = 1.0f;
    // In camera space the light is at z -1.5 and the vertex at 0.5, so the distance is 2 and the
    // attenuation 1 / (1.0 x 2) = 0.5. A light left at -2.5 would be 3 away and give a third
    // instead.
    const Rgb expected = ToRgb(harness.state.material.Diffuse) * 0.5f;
    const NormalVertex v{0.0f, 0.0f, -0.5f, 0.0f, 0.0f, -1.0f};
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_POINTLIST, D3DFVF_XYZ | D3DFVF_NORMAL, &v, 1);
    EXPECT_TRUE(Near(harness.Pixel(16, 16), expected));
}

TEST_F(LightingTest, EightLightsAddUpAndClampToOne)
{
    for (int i = 0; i < 8; ++i) {
        D3DLIGHT8& light = AddLight(D3DLIGHT_DIRECTIONAL);
        light.Direction = {0.0f, 0.0f, 1.0f};
        light.Diffuse = Value(0.05f, 0.1f, 0.2f);
    }
    // 8 x (0.05, 0.1, 0.2) x material (0.8, 0.6, 0.4) = (0.32, 0.48, 0.64).
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f), {0.32f, 0.48f, 0.64f}));
    // The sums are now 1.6, 3.2 and 6.4, so all three channels have to saturate at 1 rather than
    // wrap around.
    harness.state.material.Diffuse = Value(4.0f, 4.0f, 4.0f);
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f), {1.0f, 1.0f, 1.0f}));
}

TEST_F(LightingTest, NormalizeNormals)
{
    D3DLIGHT8& light = AddLight(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, 0.0f, 1.0f};
    harness.state.material.Diffuse = Value(0.5f, 0.25f, 0.125f);
    // A normal of length 0.5 halves N.L unless normals are normalised.
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, -0.5f), {0.25f, 0.125f, 0.0625f}));
    rs()[D3DRS_NORMALIZENORMALS] = TRUE;
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, -0.5f), {0.5f, 0.25f, 0.125f}));
    // A scaled world matrix scales normals the inverse way.
    rs()[D3DRS_NORMALIZENORMALS] = FALSE;
    // Normals go through the inverse of the scale, so 0.5 in the world matrix doubles them: the
    // normal of length 0.5 reaches length 1 and gives full brightness with normalising off.
    // Scaling it like a position would give length 0.25 and a quarter of the brightness.
    harness.state.world[0]._11 = harness.state.world[0]._22 = harness.state.world[0]._33 = 0.5f;
    const NormalVertex v{0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -0.5f}; // lands at camera z 0.5
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_POINTLIST, D3DFVF_XYZ | D3DFVF_NORMAL, &v, 1);
    EXPECT_TRUE(Near(harness.Pixel(16, 16), {0.5f, 0.25f, 0.125f}));
}

TEST_F(LightingTest, MaterialColourSources)
{
    D3DLIGHT8& light = AddLight(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, 0.0f, 1.0f};
    light.Diffuse = Value(0.5f, 0.5f, 0.5f);
    rs()[D3DRS_AMBIENT] = D3DCOLOR_XRGB(0x80, 0x80, 0x80);
    harness.state.material.Diffuse = Value(0.2f, 0.2f, 0.2f, 0.25f);
    // With a black material colour the global ambient contributes nothing, except in the row that
    // takes its ambient colour from the vertex.
    harness.state.material.Ambient = Value(0.0f, 0.0f, 0.0f);
    harness.state.material.Emissive = Value(0.0f, 0.1f, 0.0f);
    const DWORD diffuse = D3DCOLOR_ARGB(0x80, 0xFF, 0x80, 0x00);  // vertex colour 1
    const DWORD specular = D3DCOLOR_ARGB(0xFF, 0x00, 0x40, 0xFF); // vertex colour 2
    const Rgb c1 = {1.0f, 0x80 / 255.0f, 0.0f};
    const Rgb c2 = {0.0f, 0x40 / 255.0f, 1.0f};
    const Rgb material = {0.2f, 0.2f, 0.2f};
    const Rgb emissive = {0.0f, 0.1f, 0.0f};
    const float ga = 0x80 / 255.0f;
    // The alpha column follows the diffuse source and no other: 0x80 / 255 from colour 1, 1 from
    // colour 2 and 0.25 from the material. An emissive colour taken from the vertex replaces the
    // material's, so that row leaves out the emissive term.
    struct Case {
        const char* name;
        DWORD colourVertex, diffuseSource, ambientSource, emissiveSource;
        Rgb expected;
        float alpha;
    } cases[] = {
        {"defaults: diffuse from colour 1", TRUE, D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_MATERIAL,
         c1 * 0.5f + emissive, 0x80 / 255.0f},
        {"diffuse from the material", TRUE, D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL,
         material * 0.5f + emissive, 0.25f},
        {"ambient from colour 1", TRUE, D3DMCS_MATERIAL, D3DMCS_COLOR1, D3DMCS_MATERIAL,
         material * 0.5f + c1 * ga + emissive, 0.25f},
        {"emissive from colour 2", TRUE, D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_COLOR2,
         material * 0.5f + c2, 0.25f},
        {"diffuse from colour 2", TRUE, D3DMCS_COLOR2, D3DMCS_MATERIAL, D3DMCS_MATERIAL,
         c2 * 0.5f + emissive, 1.0f},
        {"COLORVERTEX off: the material", FALSE, D3DMCS_COLOR1, D3DMCS_COLOR1, D3DMCS_COLOR2,
         material * 0.5f + emissive, 0.25f},
    };
    for (const Case& c : cases) {
        // A row writes the four states it depends on, so the rows can be reordered without one
        // affecting the next.
        rs()[D3DRS_COLORVERTEX] = c.colourVertex;
        rs()[D3DRS_DIFFUSEMATERIALSOURCE] = c.diffuseSource;
        rs()[D3DRS_AMBIENTMATERIALSOURCE] = c.ambientSource;
        rs()[D3DRS_EMISSIVEMATERIALSOURCE] = c.emissiveSource;
        const ColourVertex v{0.0f, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f, diffuse, specular};
        EXPECT_TRUE(Near(DrawPoint(v, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR),
                         c.expected, c.alpha))
            << c.name;
    }
    // Colour 1 asked for but absent from the vertex: the material is used.
    rs()[D3DRS_COLORVERTEX] = TRUE;
    rs()[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs()[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs()[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, -1.0f), material * 0.5f + emissive, 0.25f));
}

TEST_F(LightingTest, NoNormalLeavesAmbientAndEmissive)
{
    D3DLIGHT8& light = AddLight(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, 0.0f, 1.0f};
    light.Ambient = Value(0.5f, 0.5f, 0.5f);
    harness.state.material.Emissive = Value(0.0f, 0.0f, 0.25f);
    struct Position {
        float x, y, z;
    } v{0.0f, 0.0f, 0.5f};
    // The material's ambient 0.5 times the light's 0.5 gives 0.25. The light's white diffuse is
    // missing because there is no N.L without a normal, and the global ambient is left at its
    // default of black.
    const Rgb expected = Rgb{0.25f, 0.25f, 0.25f} + Rgb{0.0f, 0.0f, 0.25f};
    EXPECT_TRUE(Near(DrawPoint(v, D3DFVF_XYZ), expected));
}

TEST_F(LightingTest, SpecularOnOffPowerAndViewer)
{
    D3DLIGHT8& light = AddLight(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, 0.0f, 1.0f}; // towards the light: (0, 0, -1)
    light.Specular = Value(0.5f, 1.0f, 0.25f);
    harness.state.material.Diffuse = Value(0.2f, 0.2f, 0.2f);
    harness.state.material.Ambient = Value(0.0f, 0.0f, 0.0f);
    harness.state.material.Specular = Value(1.0f, 1.0f, 1.0f);
    harness.state.material.Power = 10.0f;
    const Rgb lightSpecular = ToRgb(light.Specular);
    const float a = 30.0f * kPi / 180.0f;
    const float nx = std::sin(a), nz = -std::cos(a);
    const float nDotL = std::cos(a);
    // The normal is tilted by 30 degrees, so the diffuse part is 0.2 x 0.866 = 0.173. It is the
    // base that the highlights below are added to, and the whole result whenever specular is off.
    const Rgb diffuse = Rgb{0.2f, 0.2f, 0.2f} * nDotL;

    // SPECULARENABLE off: no highlight.
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, nx, 0.0f, nz), diffuse));

    // On, viewer at infinity: H = normalize((0, 0, -1) + L) = (0, 0, -1), N.H = cos 30.
    rs()[D3DRS_SPECULARENABLE] = TRUE;
    rs()[D3DRS_LOCALVIEWER] = FALSE;
    // cos 30 to the power 10 is 0.237, so green becomes 0.173 + 1.0 x 0.237 = 0.41.
    const Rgb infinite = diffuse + lightSpecular * std::pow(std::cos(a), 10.0f);
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, nx, 0.0f, nz), infinite));

    // Local viewer: H = normalize(normalize(-V) + L) for a vertex off the axis.
    rs()[D3DRS_LOCALVIEWER] = TRUE;
    // The viewer is at the camera origin, so moving the vertex to x = 0.5 turns the direction to
    // the eye by 45 degrees. N.H falls to about 0.61 and the highlight to about 0.007, far from
    // the 0.237 that a viewer at infinity would still give, so the two modes cannot be confused.
    const float x = 0.5f, z = 0.5f;
    const float vl = std::sqrt(x * x + z * z);
    float hx = -x / vl, hz = -z / vl - 1.0f;
    const float hl = std::sqrt(hx * hx + hz * hz);
    hx /= hl;
    hz /= hl;
    const float nDotH = nx * hx + nz * hz;
    const Rgb local = diffuse + lightSpecular * std::pow(nDotH, 10.0f);
    EXPECT_TRUE(Near(DrawNormalPoint(x, 0.0f, z, nx, 0.0f, nz), local)) << "N.H " << nDotH;

    // Power 0 turns specular off.
    harness.state.material.Power = 0.0f;
    // Evaluating the power formula would add the light's full specular colour here, since anything
    // to the power 0 is 1. The expected colour is the diffuse part alone.
    EXPECT_TRUE(Near(DrawNormalPoint(0.0f, 0.0f, 0.5f, nx, 0.0f, nz), diffuse));
}

TEST_F(LightingTest, GouraudInterpolatesLitVertices)
{
    D3DLIGHT8& light = AddLight(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, 0.0f, 1.0f};
    harness.state.material.Diffuse = Value(1.0f, 1.0f, 1.0f);
    // Left edge lit fully, right edge turned 90 degrees away: a ramp across the target.
    const NormalVertex quad[4] = {{-1.0f, 1.0f, 0.5f, 0.0f, 0.0f, -1.0f},
                                  {1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
                                  {1.0f, -1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
                                  {-1.0f, -1.0f, 0.5f, 0.0f, 0.0f, -1.0f}};
    // The fan splits the quad along the diagonal from its first to its third corner. Colours
    // depend on x alone, so both triangles must agree on the ramp.
    harness.Clear(0xFF000000);
    harness.Draw(D3DPT_TRIANGLEFAN, D3DFVF_XYZ | D3DFVF_NORMAL, quad, 4);
    // Keeps a picture for looking at by eye; the checks below read the target directly and do not
    // use it.
    harness.SavePng("lighting-gouraud");
    for (int x : {0, 8, 16, 31}) {
        // Pixel centres at integer positions: column x is x / 32 of the way across.
        const float t = x / 32.0f;
        // The ramp is linear because finished colours are interpolated between the vertices.
        // Column 16 gives 0.5; lighting each pixel with an interpolated, normalised normal would
        // give 0.707 there.
        EXPECT_TRUE(Near(harness.Pixel(x, 16), Rgb{1.0f, 1.0f, 1.0f} * (1.0f - t))) << "column " << x;
    }
}

} // namespace
