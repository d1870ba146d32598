// "std.fx.fadescreen": one rectangle of a colour over the whole display, blended by its mode;
// a fade is its alpha animated by an envelope.
#include "tests/stdfx/StdFxTestSupport.h"

#include <algorithm>
#include <cmath>

namespace StdFxTest {
namespace {

// Draws the fade effect over a target cleared to one known colour and compares the pixels with
// values computed on the CPU. The fixture clears the target and creates the effect; a test then
// sets properties, renders and reads pixels back, in that order. Drawing blends into what the
// target already holds, so a second draw needs a fresh clear first. Blend modes run from a table
// through one parameterised test, while an unknown mode, an animated alpha and a small display
// have tests of their own.
constexpr std::uint32_t kBackground = 0xC86432;  // 200, 100, 50

// Works on one byte channel at a time, red first, rounding to nearest. Black at alpha 128/255 over
// 200, 100, 50 gives 99.6, 49.8, 24.9, so 100, 50, 25.
std::uint32_t Mix(std::uint32_t source, double alpha, std::uint32_t destination)
{
    std::uint32_t rgb = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double s = double(source >> shift & 0xFF);
        const double d = double(destination >> shift & 0xFF);
        rgb = rgb << 8 | std::uint32_t(std::lround(s * alpha + d * (1 - alpha)));
    }
    return rgb;
}

struct SFadeCase {
    const char* name;
    const char* color;  // null: the default
    const char* blend;  // null: the default
    std::uint32_t expected;
};

void PrintTo(const SFadeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Expected alphas are written as bytes: 0.5 x 255 = 127.5 counts as 128, and 0.25 x 255 = 63.75 as
// 64.
const SFadeCase kFadeCases[] = {
    {"defaults_change_nothing", nullptr, nullptr, kBackground},
    {"half_black_darkens_by_half", "0,0,0,0.5", "4", Mix(0x000000, 128 / 255.0, kBackground)},
    {"half_black_by_default_blend", "0,0,0,0.5", nullptr, Mix(0x000000, 128 / 255.0, kBackground)},
    {"opaque_white", "1,1,1,1", "4", 0xFFFFFF},
    {"quarter_red", "1,0,0,0.25", "4", Mix(0xFF0000, 64 / 255.0, kBackground)},
    // The colour 0.4,0.6,0.2 is 102, 153, 51 in bytes.
    {"opaque_mode_ignores_alpha", "0.4,0.6,0.2,0", "0", 0x669933},
    {"additive", "0.4,0.6,0.2,0", "1", 0xFFFD65},              // 102 + 200, 153 + 100, 51 + 50
    {"source_squared_added", "0.4,0.6,0.2,0", "2", 0xF1C03C},  // 102 x 0.4 + 200, ...
    {"inverse_source_darkens", "0.4,0.6,0.2,0", "3", 0x782828}, // 200 x 0.6, 100 x 0.4, 50 x 0.8
    // Without a texture mode 5 has no texture alpha to take: the colour's alpha blends.
    {"mode_5_without_texture", "1,1,1,0.25", "5", Mix(0xFFFFFF, 64 / 255.0, kBackground)},
};

class FadeScreenTest : public StdFxFixture, public ::testing::WithParamInterface<SFadeCase> {
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it is in; without the wrapper this SetUp
        // would carry on after the base one had failed.
        ASSERT_NO_FATAL_FAILURE(StdFxFixture::SetUp());
        ClearTarget(kBackground);
        m_Fade = NewEffect("std.fx.fadescreen");
    }

    void ExpectEverywhere(std::uint32_t rgb, int tolerance = 2)
    {
        const int w = m_Size.width, h = m_Size.height;
        // The corners are the outermost pixels, so a rectangle one pixel short on a side fails.
        // The first element names std::pair because the bare braces after it give the compiler no
        // type to deduce.
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}})
            EXPECT_TRUE(NearRgb(Pixel(x, y), rgb, tolerance)) << "at " << x << ", " << y;
    }

    CEffect* m_Fade = nullptr;
};

TEST_P(FadeScreenTest, BlendsItsColourOverTheWholeScreen)
{
    const SFadeCase& c = GetParam();
    if (c.color)
        m_Fade->SetProperty("color", c.color);
    if (c.blend)
        m_Fade->SetProperty("blend", c.blend);
    m_Fade->Render(0, 0);
    Save(std::string("fade_") + c.name);
    ExpectEverywhere(c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeScreenTest, ::testing::ValuesIn(kFadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A mode outside 0..5 leaves the device's blend states as they are.
TEST_F(FadeScreenTest, AnUnknownModeKeepsTheDeviceBlendStates)
{
    m_Fade->SetProperty("color", "0.4,0.6,0.2,0");
    m_Fade->SetProperty("blend", "9");

    // Additive states are set by hand, so the sum can appear only if mode 9 leaves them alone. The
    // second draw changes nothing but the enable flag and must come out opaque.
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    m_Device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    m_Fade->Render(0, 0);
    ExpectEverywhere(0xFFFD65);  // added

    ClearTarget(kBackground);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_Fade->Render(0, 0);
    ExpectEverywhere(0x669933);  // opaque
}

TEST_F(FadeScreenTest, AnEnvelopeOnTheAlphaFadesTheScreenToBlack)
{
    // Times nest: the layer starts at 10 and the effect at 1 within it, so demo time 12 is effect
    // time 1, halfway between the keys at 0 and 2, and alpha is 0.5. The window runs from 11 up
    // to, but not including, 15.
    Ref<CLayer> layer(new CLayer(10, 20));
    m_Fade->SetStartTime(1);
    m_Fade->SetEndTime(5);
    Ref<CEnvelope> alpha = MakeEnvelope({{0, 0}, {2, 1}}, kLinear);
    m_Fade->GetProperty("color")->SetChannelEnvelope(3, alpha.get());
    layer->AddEffect(m_Fade);

    struct SStep {
        float demoTime;
        std::uint32_t expected;
    };
    const SStep steps[] = {
        {11.0f, kBackground},                               // effect time 0: alpha 0
        {11.5f, Mix(0x000000, 64 / 255.0, kBackground)},    // alpha 0.25
        {12.0f, Mix(0x000000, 128 / 255.0, kBackground)},   // alpha 0.5
        {13.0f, 0x000000},                                  // alpha 1
        {14.5f, 0x000000},                                  // after the last key
        {15.0f, kBackground},                               // the effect's window is over
        {10.5f, kBackground},                               // before it
    };
    for (const SStep& step : steps) {
        ClearTarget(kBackground);
        layer->Render(step.demoTime, 0.02f);
        if (step.demoTime == 12.0f)
            Save("fade_envelope_half");
        EXPECT_TRUE(NearRgb(Pixel(320, 240), step.expected, 2)) << "demo time " << step.demoTime;
    }
}

// The rectangle spans the display mode, whatever the resolution.
class SmallScreenFadeTest : public FadeScreenTest {
protected:
    void SetUp() override
    {
        // Opens its own device size in place of calling the parent's SetUp, so the clear and the
        // effect creation are repeated here.
        ASSERT_NO_FATAL_FAILURE(Open(SDeviceSize{200, 150}));
        ClearTarget(kBackground);
        m_Fade = NewEffect("std.fx.fadescreen");
    }
};

TEST_F(SmallScreenFadeTest, CoversTheWholeDisplay)
{
    m_Fade->SetProperty("color", "0,0,1,1");
    m_Fade->Render(0, 0);
    ExpectEverywhere(kBlue, 0);
}

} // namespace
} // namespace StdFxTest
