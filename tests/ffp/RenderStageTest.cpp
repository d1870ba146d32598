// The texture stage cascade drawn through the generated programs: every operation and
// argument compared with the Direct3D formulas, computed here from the same input colours.
#include "tests/ffp/FfpHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using FfpTest::ColourNear;
using FfpTest::kScreenFvf;
using FfpTest::ScreenVertex;
using FfpTest::ToByte;

// Channels are fractions of 255. Nothing here clamps them, so a sum or product held in this type
// can lie outside 0..1 until it is saturated.
struct Colour {
    float r, g, b, a;
};

// Dividing by 255 maps byte 255 to exactly 1, so a full channel is neutral in a product. kDiffuse
// becomes r 0.6, g 0.4, b 0.2, a 0.8.
Colour FromArgb(DWORD c)
{
    return {FfpTest::Red(c) / 255.0f, FfpTest::Green(c) / 255.0f, FfpTest::Blue(c) / 255.0f,
            FfpTest::Alpha(c) / 255.0f};
}

// Operate returns unclamped values, so its results pass through here before they become bytes.
// With the inputs below, MODULATE4X gives green 4 x 0.749 x 0.4 = 1.198, held to 1, and SUBTRACT
// gives red 0.502 - 0.6 = -0.098, held to 0.
float Saturate(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// The inputs every case draws with.
const DWORD kDiffuse = D3DCOLOR_ARGB(204, 153, 102, 51);
// The diffuse, texture and factor alphas differ (204, 128, 102), so a blend that takes its weight
// from the wrong source gives another colour. Keep them apart when changing these values.
const DWORD kTexture = D3DCOLOR_ARGB(128, 128, 191, 64);
const DWORD kFactor = D3DCOLOR_ARGB(102, 51, 77, 230);
const DWORD kSpecular = D3DCOLOR_ARGB(179, 26, 51, 77);

// The value of an argument (source and modifiers) in stage 0 (CURRENT = DIFFUSE, TEMP = 0).
Colour Argument(DWORD arg)
{
    Colour c{0.0f, 0.0f, 0.0f, 0.0f};
    // The mask drops the modifier bits, so TEXTURE with COMPLEMENT still selects the texture
    // colour. The modifiers are applied afterwards.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT: c = FromArgb(kDiffuse); break;
    case D3DTA_TEXTURE: c = FromArgb(kTexture); break;
    case D3DTA_TFACTOR: c = FromArgb(kFactor); break;
    case D3DTA_SPECULAR: c = FromArgb(kSpecular); break;
    default: break; // TEMP starts as zero
    }
    // The complement covers alpha as well as colour. Together with ALPHAREPLICATE it puts 1 -
    // alpha in all four channels: diffuse alpha 0.8 gives 0.2 everywhere.
    if (arg & D3DTA_COMPLEMENT)
        c = {1.0f - c.r, 1.0f - c.g, 1.0f - c.b, 1.0f - c.a};
    if (arg & D3DTA_ALPHAREPLICATE)
        c = {c.a, c.a, c.a, c.a};
    return c;
}

// One channel of the documented operation; alpha1 is argument 1's alpha.
float Operate(DWORD op, float x0, float x1, float x2, float alpha1)
{
    // The blend weights come from the fixed inputs, not from the arguments passed in. The results
    // therefore hold only for draws that use kDiffuse, kTexture and kFactor.
    const float diffuseAlpha = FromArgb(kDiffuse).a;
    const float textureAlpha = FromArgb(kTexture).a;
    const float factorAlpha = FromArgb(kFactor).a;
    const float currentAlpha = diffuseAlpha; // stage 0
    switch (op) {
    case D3DTOP_SELECTARG1: return x1;
    case D3DTOP_SELECTARG2: return x2;
    case D3DTOP_MODULATE: return x1 * x2;
    case D3DTOP_MODULATE2X: return 2.0f * x1 * x2;
    case D3DTOP_MODULATE4X: return 4.0f * x1 * x2;
    case D3DTOP_ADD: return x1 + x2;
    case D3DTOP_ADDSIGNED: return x1 + x2 - 0.5f;
    case D3DTOP_ADDSIGNED2X: return 2.0f * (x1 + x2 - 0.5f);
    case D3DTOP_SUBTRACT: return x1 - x2;
    // The same as x1 + x2 - x1 x x2, which stays within 1 for inputs in 0..1. Red: 0.502 + 0.6 x
    // 0.498 = 0.801.
    case D3DTOP_ADDSMOOTH: return x1 + x2 * (1.0f - x1);
    case D3DTOP_BLENDDIFFUSEALPHA: return x1 * diffuseAlpha + x2 * (1.0f - diffuseAlpha);
    case D3DTOP_BLENDTEXTUREALPHA: return x1 * textureAlpha + x2 * (1.0f - textureAlpha);
    case D3DTOP_BLENDFACTORALPHA: return x1 * factorAlpha + x2 * (1.0f - factorAlpha);
    // Argument 1 counts as already multiplied by its alpha, so only argument 2 is weighted here,
    // unlike in BLENDTEXTUREALPHA.
    case D3DTOP_BLENDTEXTUREALPHAPM: return x1 + x2 * (1.0f - textureAlpha);
    case D3DTOP_BLENDCURRENTALPHA: return x1 * currentAlpha + x2 * (1.0f - currentAlpha);
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return x1 + alpha1 * x2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return x1 * x2 + alpha1;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return (1.0f - alpha1) * x2 + x1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return (1.0f - x1) * x2 + alpha1;
    case D3DTOP_MULTIPLYADD: return x1 * x2 + x0;
    // Argument 0 is the weight of argument 1. Red with factor 0.2: 0.2 x 0.502 + 0.8 x 0.6 =
    // 0.580.
    case D3DTOP_LERP: return x0 * x1 + (1.0f - x0) * x2;
    // An operation without a case yields -1, which saturates to 0. DOTPRODUCT3 has no case because
    // it mixes three channels and cannot be computed one at a time.
    default: return -1.0f;
    }
}

// GoogleTest builds a new fixture for each test, so states set in one test do not reach the next.
// Within a test they persist from one DrawQuad to the following one, and several tests build on
// that.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is drawn
        // without a context.
        ASSERT_TRUE(harness.Ready()) << "no headless GL context";
        // With a single texel, every texture coordinate on the quad samples the same colour, so
        // the centre pixel stands for the whole draw.
        harness.SetTexture(0, 1, 1, &kTexture);
        rs()[D3DRS_TEXTUREFACTOR] = kFactor;
    }

    DWORD* rs() { return harness.state.renderStates; }
    DWORD* tss(int stage) { return harness.state.textureStageStates[stage]; }

    // A pre-transformed quad over the whole target; returns its centre pixel.
    DWORD DrawQuad(DWORD diffuse = kDiffuse, DWORD specular = kSpecular)
    {
        // All four corners share one diffuse and one specular colour, so interpolation cannot
        // change the stage inputs.
        const ScreenVertex quad[4] = {{0.0f, 0.0f, 0.5f, 1.0f, diffuse, specular, 0.0f, 0.0f},
                                      {32.0f, 0.0f, 0.5f, 1.0f, diffuse, specular, 1.0f, 0.0f},
                                      {32.0f, 32.0f, 0.5f, 1.0f, diffuse, specular, 1.0f, 1.0f},
                                      {0.0f, 32.0f, 0.5f, 1.0f, diffuse, specular, 0.0f, 1.0f}};
        harness.Clear(0x00000000);
        harness.Draw(D3DPT_TRIANGLEFAN, kScreenFvf, quad, 4);
        return harness.Pixel(16, 16);
    }

    FfpTest::Harness harness;
};

TEST_F(StageTest, EveryOperationOnTextureAndDiffuse)
{
    struct Case {
        DWORD op;
        // When false, the alpha stage runs SELECTARG1 instead, and the expected alpha is simply
        // the texture's.
        bool alphaToo; // false for operations defined for colour only
    } cases[] = {
        {D3DTOP_SELECTARG1, true}, {D3DTOP_SELECTARG2, true}, {D3DTOP_MODULATE, true},
        {D3DTOP_MODULATE2X, true}, {D3DTOP_MODULATE4X, true}, {D3DTOP_ADD, true},
        {D3DTOP_ADDSIGNED, true}, {D3DTOP_ADDSIGNED2X, true}, {D3DTOP_SUBTRACT, true},
        {D3DTOP_ADDSMOOTH, true}, {D3DTOP_BLENDDIFFUSEALPHA, true}, {D3DTOP_BLENDTEXTUREALPHA, true},
        {D3DTOP_BLENDFACTORALPHA, true}, {D3DTOP_BLENDTEXTUREALPHAPM, true},
        {D3DTOP_BLENDCURRENTALPHA, true}, {D3DTOP_MODULATEALPHA_ADDCOLOR, false},
        {D3DTOP_MODULATECOLOR_ADDALPHA, false}, {D3DTOP_MODULATEINVALPHA_ADDCOLOR, false},
        {D3DTOP_MODULATEINVCOLOR_ADDALPHA, false}, {D3DTOP_MULTIPLYADD, true}, {D3DTOP_LERP, true},
    };
    // Arguments 0, 1 and 2 are the factor, texture and diffuse colours. They must match the stage
    // states set in the loop, or the formulas and the draw would use different inputs.
    const Colour c0 = Argument(D3DTA_TFACTOR), c1 = Argument(D3DTA_TEXTURE), c2 = Argument(D3DTA_DIFFUSE);
    for (const Case& c : cases) {
        tss(0)[D3DTSS_COLOROP] = c.op;
        tss(0)[D3DTSS_COLORARG0] = D3DTA_TFACTOR;
        tss(0)[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        tss(0)[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
        tss(0)[D3DTSS_ALPHAOP] = c.alphaToo ? c.op : static_cast<DWORD>(D3DTOP_SELECTARG1);
        tss(0)[D3DTSS_ALPHAARG0] = D3DTA_TFACTOR;
        tss(0)[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        tss(0)[D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
        // All three colour channels receive the same c1.a, which the operations mixing alpha into
        // colour need. MODULATEALPHA_ADDCOLOR gives red 0.502 + 0.502 x 0.6 = 0.803.
        const float r = Saturate(Operate(c.op, c0.r, c1.r, c2.r, c1.a));
        const float g = Saturate(Operate(c.op, c0.g, c1.g, c2.g, c1.a));
        const float b = Saturate(Operate(c.op, c0.b, c1.b, c2.b, c1.a));
        const float a = c.alphaToo ? Saturate(Operate(c.op, c0.a, c1.a, c2.a, c1.a)) : c1.a;
        EXPECT_TRUE(ColourNear(DrawQuad(), ToByte(a), ToByte(r), ToByte(g), ToByte(b))) << "op " << c.op;
    }
}

TEST_F(StageTest, DotProduct3FillsAllChannels)
{
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DOTPRODUCT3;
    tss(0)[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    tss(0)[D3DTSS_COLORARG2] = D3DTA_TFACTOR;
    tss(0)[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1; // replaced by the dot product
    const Colour f = Argument(D3DTA_TFACTOR);
    struct Case {
        DWORD texel;
    } cases[] = {{D3DCOLOR_ARGB(255, 102, 115, 191)}, // a positive product below 1
                 {D3DCOLOR_ARGB(255, 230, 204, 77)}}; // a negative one: 0
    for (const Case& c : cases) {
        // Replaces the texel bound in SetUp. Argument(D3DTA_TEXTURE) would still return kTexture,
        // so the expected value is computed from c.texel directly.
        harness.SetTexture(0, 1, 1, &c.texel);
        const Colour t = FromArgb(c.texel);
        // Each channel is shifted by 0.5 to give it a sign, and the factor 4 restores the scale.
        // The first texel gives 4 x (0.030 + 0.010 + 0.100) = 0.559, about byte 143. The second
        // gives about -1.04, clamped to 0.
        const float dot = Saturate(4.0f * ((t.r - 0.5f) * (f.r - 0.5f) + (t.g - 0.5f) * (f.g - 0.5f) +
                                           (t.b - 0.5f) * (f.b - 0.5f)));
        const int d = ToByte(dot);
        EXPECT_TRUE(ColourNear(DrawQuad(), d, d, d, d)) << std::hex << c.texel;
    }
}

TEST_F(StageTest, EveryArgumentWithItsModifiers)
{
    const DWORD sources[] = {D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR,
                             D3DTA_SPECULAR, D3DTA_TEMP};
    const DWORD modifiers[] = {0, D3DTA_COMPLEMENT, D3DTA_ALPHAREPLICATE,
                               D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE};
    for (DWORD source : sources) {
        for (DWORD modifier : modifiers) {
            const DWORD arg = source | modifier;
            tss(0)[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
            tss(0)[D3DTSS_COLORARG1] = arg;
            // Alpha reads the argument through slot 2 while colour reads it through slot 1, so
            // both selecting operations are exercised in each draw.
            tss(0)[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG2;
            tss(0)[D3DTSS_ALPHAARG2] = arg;
            const Colour c = Argument(arg);
            // Replicating alpha leaves alpha itself unchanged, so only the complement bit matters
            // here. TEXTURE with COMPLEMENT expects alpha 255 - 128 = 127.
            const float alpha = Argument(source | (modifier & D3DTA_COMPLEMENT)).a;
            EXPECT_TRUE(ColourNear(DrawQuad(), ToByte(alpha), ToByte(c.r), ToByte(c.g), ToByte(c.b)))
                << "argument 0x" << std::hex << arg;
        }
    }
}

TEST_F(StageTest, CascadeOfStagesAndTheTempRegister)
{
    const Colour d = FromArgb(kDiffuse), t = FromArgb(kTexture), f = FromArgb(kFactor);
    // Stage 0 texture x diffuse, stage 1 adds the factor to the current colour.
    tss(0)[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    // Argument 1 is left at its default, TEXTURE.
    tss(0)[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    tss(0)[D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
    tss(0)[D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
    tss(1)[D3DTSS_COLOROP] = D3DTOP_ADD;
    tss(1)[D3DTSS_COLORARG1] = D3DTA_CURRENT;
    tss(1)[D3DTSS_COLORARG2] = D3DTA_TFACTOR;
    // Stage 1 passes alpha through, so the product from stage 0 survives: 0.502 x 0.8 = 0.402,
    // while the factor is added to the colour only.
    tss(1)[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    tss(1)[D3DTSS_ALPHAARG1] = D3DTA_CURRENT;
    EXPECT_TRUE(ColourNear(DrawQuad(), ToByte(t.a * d.a), ToByte(t.r * d.r + f.r),
                           ToByte(t.g * d.g + f.g), ToByte(t.b * d.b + f.b)));

    // Stage 0 writes TEMP: stage 1's CURRENT is still the diffuse colour.
    tss(0)[D3DTSS_RESULTARG] = D3DTA_TEMP;
    tss(1)[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    tss(1)[D3DTSS_COLORARG1] = D3DTA_TEMP;
    tss(1)[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    // The alpha operation of stage 1 still selects CURRENT from the first draw. Stage 0 now sends
    // its alpha to TEMP too, so the diffuse alpha 204 comes out. Red is multiplied by diffuse
    // twice: 0.502 x 0.6 x 0.6 = 0.181.
    EXPECT_TRUE(ColourNear(DrawQuad(), ToByte(d.a), ToByte(t.r * d.r * d.r), ToByte(t.g * d.g * d.g),
                           ToByte(t.b * d.b * d.b)));
}

TEST_F(StageTest, DisabledStageEndsTheCascade)
{
    const Colour d = FromArgb(kDiffuse), t = FromArgb(kTexture);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    tss(0)[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    tss(1)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    tss(2)[D3DTSS_COLOROP] = D3DTOP_SELECTARG1; // never reached
    // If stage 2 did run, it would replace the whole pixel with the factor colour, which is far
    // from the expected product.
    tss(2)[D3DTSS_COLORARG1] = D3DTA_TFACTOR;
    tss(2)[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    tss(2)[D3DTSS_ALPHAARG1] = D3DTA_TFACTOR;
    EXPECT_TRUE(ColourNear(DrawQuad(), ToByte(t.a), ToByte(t.r * d.r), ToByte(t.g * d.g), ToByte(t.b * d.b)));

    // Stage 0 disabled: no texturing at all, the diffuse colour is drawn.
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    EXPECT_TRUE(ColourNear(DrawQuad(), kDiffuse));
}

TEST_F(StageTest, AlphaOpDisabledKeepsTheCurrentAlpha)
{
    // The engine's material setup: colour MODULATE(TEXTURE, DIFFUSE), alpha DISABLE.
    const Colour d = FromArgb(kDiffuse), t = FromArgb(kTexture);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    tss(0)[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    // Disabling alpha alone does not end the stage: colour is still modulated, and alpha stays at
    // the diffuse 204 instead of the texture's 128.
    tss(0)[D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
    EXPECT_TRUE(ColourNear(DrawQuad(), ToByte(d.a), ToByte(t.r * d.r), ToByte(t.g * d.g), ToByte(t.b * d.b)));
}

TEST_F(StageTest, StageWithoutTextureShowsTheCurrentColour)
{
    // SetUp binds a texture to stage 0, so it has to be removed first. The diffuse alpha 204 is
    // expected even though the default alpha operation selects TEXTURE.
    harness.RemoveTexture(0);
    // Defaults: MODULATE(TEXTURE, CURRENT), SELECTARG1(TEXTURE).
    EXPECT_TRUE(ColourNear(DrawQuad(), kDiffuse));
}

TEST_F(StageTest, TwoTexturesOnTwoStages)
{
    // Green 128 is about one half, so MODULATE2X nearly preserves the first texture's green (191
    // becomes about 192), while blue 0 removes blue.
    const DWORD second = D3DCOLOR_ARGB(255, 255, 128, 0);
    harness.SetTexture(1, 1, 1, &second);
    const Colour t = FromArgb(kTexture), s = FromArgb(second);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    tss(1)[D3DTSS_COLOROP] = D3DTOP_MODULATE2X;
    tss(1)[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    tss(1)[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    // The expected alpha is the first texture's 128, not the second's 255: stage 1 sets no alpha
    // operation here and must leave alpha alone.
    EXPECT_TRUE(ColourNear(DrawQuad(), ToByte(t.a), ToByte(2 * t.r * s.r), ToByte(2 * t.g * s.g),
                           ToByte(2 * t.b * s.b)));
}

TEST_F(StageTest, SpecularIsAddedAfterTheCascadeWhenEnabled)
{
    const Colour d = FromArgb(kDiffuse), s = FromArgb(kSpecular);
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    // The vertices already carry kSpecular in this draw, so it shows that specular has no effect
    // until the render state is enabled.
    EXPECT_TRUE(ColourNear(DrawQuad(), kDiffuse));
    rs()[D3DRS_SPECULARENABLE] = TRUE;
    // Only colour is summed: red 0.6 + 0.102 = 0.702, while alpha stays at the diffuse value and
    // ignores the specular 179.
    EXPECT_TRUE(ColourNear(DrawQuad(), ToByte(d.a), ToByte(d.r + s.r), ToByte(d.g + s.g), ToByte(d.b + s.b)));
    // The sum saturates.
    const DWORD bright = D3DCOLOR_ARGB(255, 250, 250, 250);
    // Even the smallest diffuse channel overflows, 51 + 250 = 301, so all three colours must stop
    // at 255 without wrapping.
    EXPECT_TRUE(ColourNear(DrawQuad(kDiffuse, bright), ToByte(d.a), 255, 255, 255));
}

} // namespace
