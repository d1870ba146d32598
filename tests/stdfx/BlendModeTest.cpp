// The six blend modes of the image effect (and of every quad), checked on the pixels they
// give over a known background: a white image tinted by "color", with and without an alpha
// map of its own.
#include "tests/stdfx/StdFxTestSupport.h"

#include <algorithm>
#include <cmath>

namespace StdFxTest {
namespace {

constexpr std::uint32_t kBackground = 0x4080C0;
// "color" 0.4,0.6,0.2,0.25 as bytes.
constexpr int kSource[3] = {102, 153, 51};
constexpr int kSourceAlpha = 64;
// An alpha map of grey 128 gives (128 + 128 + 128) x 0.33 = 126 in the texture.
constexpr int kTextureAlpha = 126;

struct SBlendCase {
    int blend;
    bool alphaTexture;
};

std::string CaseName(const SBlendCase& c)
{
    return "blend" + (c.blend < 0 ? "_minus" + std::to_string(-c.blend) : std::to_string(c.blend)) +
           (c.alphaTexture ? "_alpha_texture" : "_opaque_texture");
}

void PrintTo(const SBlendCase& c, std::ostream* out)
{
    *out << CaseName(c);
}

// What each mode makes of source s and destination d (0..1 each channel).
double Blend(int mode, double s, double sourceAlpha, double textureAlpha, double d)
{
    switch (mode) {
    case 1: return s + d;
    case 2: return s * s + d;
    case 3: return d * (1 - s);
    case 4: return s * sourceAlpha + d * (1 - sourceAlpha);
    case 5: return s * textureAlpha + d * (1 - textureAlpha);
    default: return s;  // 0, and numbers outside 0..5, draw opaque
    }
}

std::uint32_t Expected(const SBlendCase& c)
{
    std::uint32_t rgb = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const double s = kSource[channel] / 255.0;
        const double d = double(kBackground >> (16 - 8 * channel) & 0xFF) / 255.0;
        const double textureAlpha = c.alphaTexture ? kTextureAlpha / 255.0 : 1.0;
        const double blended = Blend(c.blend, s, kSourceAlpha / 255.0, textureAlpha, d);
        const double value = std::clamp(blended, 0.0, 1.0);
        rgb = rgb << 8 | std::uint32_t(std::lround(value * 255));
    }
    return rgb;
}

class BlendModeTest : public StdFxFixture, public ::testing::WithParamInterface<SBlendCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StdFxFixture::SetUp());
        AddImage(1, "white.tga", FlatPicture(16, 16, kWhite));
        m_Dir.WriteFile("grey.tga", TgaBytes(FlatPicture(16, 16, 0x808080)));
        AddImage(2, "white_alpha.tga", FlatPicture(16, 16, kWhite),
                 {{"alphafilename", (m_Dir / "grey.tga").string()}});
        ClearTarget(kBackground);
    }
};

TEST_P(BlendModeTest, ImageBlendsWithTheBackground)
{
    const SBlendCase& c = GetParam();
    CEffect* image = NewEffect("std.fx.image");
    SetProperties(*image, {{"imageresource", c.alphaTexture ? "2" : "1"},
                           {"rect", "0,0,320,480"},
                           {"color", "0.4,0.6,0.2,0.25"},
                           {"blend", std::to_string(c.blend)}});
    image->Render(0, 0);
    Save("blend_" + CaseName(c));
    EXPECT_TRUE(NearRgb(Pixel(160, 240), Expected(c), 3));
    EXPECT_TRUE(NearRgb(Pixel(480, 240), kBackground, 0)) << "outside the quad";
}

const SBlendCase kBlendCases[] = {
    {0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
    {0, true},  {1, true},  {2, true},  {3, true},  {4, true},  {5, true},
    {-1, false}, {6, true}, {99, true},
};

INSTANTIATE_TEST_SUITE_P(Modes, BlendModeTest, ::testing::ValuesIn(kBlendCases),
                         [](const auto& info) { return CaseName(info.param); });

// The quad sets opaque defaults before its own mode, so blend states left on the device do
// not leak into an opaque quad or one with an unknown mode.
class QuadBlendDefaultsTest : public BlendModeTest {};

TEST_F(QuadBlendDefaultsTest, BlendStatesLeftOnTheDeviceDoNotChangeAnOpaqueQuad)
{
    for (const char* blend : {"0", "6", "-3"}) {
        ClearTarget(kBackground);
        m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        m_Device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT);
        CEffect* image = NewEffect("std.fx.image");
        SetProperties(*image,
                      {{"imageresource", "1"}, {"color", "0.4,0.6,0.2,1"}, {"blend", blend}});
        image->Render(0, 0);
        EXPECT_TRUE(NearRgb(Pixel(320, 240), 0x669933, 1)) << "blend " << blend;
    }
}

// Modes 1 to 3 add with the ADD operation whatever operation the device had; modes 4 and 5
// leave the operation alone, and the quad's own default is ADD.
TEST_F(QuadBlendDefaultsTest, TheQuadBlendsByAdditionAfterAnotherOperation)
{
    for (int blend = 1; blend <= 5; ++blend) {
        ClearTarget(kBackground);
        m_Device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT);
        CEffect* image = NewEffect("std.fx.image");
        SetProperties(*image, {{"imageresource", "1"},
                               {"color", "0.4,0.6,0.2,0.25"},
                               {"blend", std::to_string(blend)}});
        image->Render(0, 0);
        EXPECT_TRUE(NearRgb(Pixel(320, 240), Expected({blend, false}), 3)) << "blend " << blend;
    }
}

} // namespace
} // namespace StdFxTest
