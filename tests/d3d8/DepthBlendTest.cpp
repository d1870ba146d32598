// The output merger: depth test with every compare function, depth writes on and off, and
// alpha blending with every factor and operation against values computed from the blend
// equation.
#include "DeviceFixture.h"

#include "tests/support/CompareFunctions.h"

#include <algorithm>
#include <cmath>

namespace D3d8Test {
namespace {

class OutputMergerTest : public DeviceTest {
protected:
    // The base SetUp comes first because the other calls need m_Device. Depth starts at 1.0 so
    // that tests which later clear only the target can draw at the default depth of 0.5.
    void SetUp() override
    {
        DeviceTest::SetUp();
        PlainStates();
        m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
};

// The depth buffer holds 0.5; a rectangle at depth z passes when z <func> 0.5.
TEST_F(OutputMergerTest, DepthTestWithEveryCompareFunction)
{
    // Rectangles at z = 0.25 (less), 0.5 (equal) and 0.75 (greater).
    for (const OrvaneTest::CompareFunctionCase& c : OrvaneTest::kCompareFunctionCases) {
        // The colour has to return to black for each function, or red left by an earlier one would
        // count as a pass.
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.5f, 0);
        m_Device->SetRenderState(D3DRS_ZFUNC, c.func);
        // With writes on, a rectangle that passed would replace the 0.5 that the depth test is
        // meant to compare against.
        m_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE); // keep 0.5 for all three
        DrawScreenRect(0, 0, 16, 48, 0xFFFF0000u, 0.25f);
        DrawScreenRect(16, 0, 32, 48, 0xFFFF0000u, 0.5f);
        DrawScreenRect(32, 0, 48, 48, 0xFFFF0000u, 0.75f);
        const std::vector<std::uint32_t> pixels = ReadTarget();
        // Samples row 20 at x = 8, 24 and 40, the middle of each 16 pixel strip. Red means the
        // strip passed, so D3DCMP_LESS must give true, false, false. Comparing booleans checks
        // rejected strips as strictly as drawn ones.
        EXPECT_EQ(pixels[20 * 64 + 8] == 0xFFFF0000u, c.less) << "func " << c.func;
        EXPECT_EQ(pixels[20 * 64 + 24] == 0xFFFF0000u, c.equal) << "func " << c.func;
        EXPECT_EQ(pixels[20 * 64 + 40] == 0xFFFF0000u, c.greater) << "func " << c.func;
    }
}

TEST_F(OutputMergerTest, DepthWritesFollowZWriteEnable)
{
    // With writes on, blue leaves 0.3 behind and green at 0.6 fails LESS, so blue stays. With
    // writes off the buffer still holds 1.0, green passes and covers the blue.
    for (BOOL write : {TRUE, FALSE}) {
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        m_Device->SetRenderState(D3DRS_ZWRITEENABLE, write);
        DrawScreenRect(0, 0, 64, 48, 0xFF0000FFu, 0.3f);
        m_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        DrawScreenRect(0, 0, 64, 48, 0xFF00FF00u, 0.6f); // behind 0.3 only if it was written
        EXPECT_EQ(PixelAt(30, 30), write ? 0xFF0000FFu : 0xFF00FF00u) << "write " << write;
    }
}

TEST_F(OutputMergerTest, DepthOffIgnoresTheBuffer)
{
    // Nothing lies nearer than 0.0, so a rectangle at 0.9 would be rejected by an ordinary
    // nearer-passes test. It can show only when the test is off.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    m_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    DrawScreenRect(0, 0, 64, 48, 0xFF00FF00u, 0.9f);
    EXPECT_EQ(PixelAt(30, 30), 0xFF00FF00u);
}

// Blend factor value for one channel (0..1), for source s, destination d.
float Factor(D3DBLEND blend, float s, float sa, float d, float da)
{
    // The alphas arrive apart from s and d because an alpha factor scales the colour channels by
    // alpha, not by their own value. When the channel is alpha itself, s equals sa and d equals
    // da.
    switch (blend) {
    case D3DBLEND_ZERO: return 0.0f;
    case D3DBLEND_ONE: return 1.0f;
    case D3DBLEND_SRCCOLOR: return s;
    case D3DBLEND_INVSRCCOLOR: return 1.0f - s;
    case D3DBLEND_SRCALPHA: return sa;
    case D3DBLEND_INVSRCALPHA: return 1.0f - sa;
    case D3DBLEND_DESTALPHA: return da;
    case D3DBLEND_INVDESTALPHA: return 1.0f - da;
    case D3DBLEND_DESTCOLOR: return d;
    case D3DBLEND_INVDESTCOLOR: return 1.0f - d;
    // Limits the source to the room left in the destination alpha. With sa = 0x80 (0.502) and da =
    // 0x60 (0.376), the room is 0.624 and the factor is 0.502.
    case D3DBLEND_SRCALPHASAT: return std::min(sa, 1.0f - da);
    // Lies outside the range of real factors. The combined BOTHSRCALPHA values end up here, so a
    // caller must pass Blended the pair they stand for, as BothSourceAlphaFactors does.
    default: return -1.0f;
    }
}

float Combine(D3DBLENDOP op, float s, float fs, float d, float fd)
{
    // MIN and MAX compare the unscaled colours and ignore both factors. The other operations can
    // leave the range 0 to 1, which Blended corrects afterwards.
    switch (op) {
    case D3DBLENDOP_ADD: return s * fs + d * fd;
    case D3DBLENDOP_SUBTRACT: return s * fs - d * fd;
    case D3DBLENDOP_REVSUBTRACT: return d * fd - s * fs;
    case D3DBLENDOP_MIN: return std::min(s, d);
    case D3DBLENDOP_MAX: return std::max(s, d);
    default: return -1.0f;
    }
}

// Expected ARGB of drawing source over destination (alpha blended with the same factors,
// except SRCALPHASAT, whose alpha factor is 1).
std::uint32_t Blended(std::uint32_t source, std::uint32_t destination, D3DBLEND srcBlend,
                      D3DBLEND destBlend, D3DBLENDOP op)
{
    const float sa = Channel(source, 3) / 255.0f;
    const float da = Channel(destination, 3) / 255.0f;
    std::uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const float s = Channel(source, channel) / 255.0f;
        const float d = Channel(destination, channel) / 255.0f;
        float fs = Factor(srcBlend, s, sa, d, da);
        float fd = Factor(destBlend, s, sa, d, da);
        // Channel 3 is alpha. Factor knows nothing of the channel and returns the saturated value,
        // so the exception has to be applied here, for source and destination independently.
        if (channel == 3) {
            if (srcBlend == D3DBLEND_SRCALPHASAT)
                fs = 1.0f;
            if (destBlend == D3DBLEND_SRCALPHASAT)
                fd = 1.0f;
        }
        // Clamping comes before packing: a value above 1 would spill into the next channel's bits,
        // and a negative one would turn into a huge unsigned number. For 0x80C08040 over
        // 0xFF4080C0 with SRCALPHA and ONE, red under ADD is 192 * 0.502 + 64, about 160. Under
        // SUBTRACT red is about 32, while blue is 32 - 192 and clamps to 0.
        const float value = std::clamp(Combine(op, s, fs, d, fd), 0.0f, 1.0f);
        result |= std::uint32_t(std::lround(value * 255.0f)) << (channel * 8);
    }
    return result;
}

TEST_F(OutputMergerTest, EveryBlendFactorWithAdd)
{
    // Neither alpha is 0 or 255, so no alpha factor collapses to plain zero or one. The four
    // channels of each colour differ as well, which exposes mixed-up channels.
    const std::uint32_t source = 0x8040C0FFu;
    const std::uint32_t destination = 0x60FF4020u;
    const D3DBLEND factors[] = {D3DBLEND_ZERO,        D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,
                                D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA,
                                D3DBLEND_DESTALPHA,   D3DBLEND_INVDESTALPHA, D3DBLEND_DESTCOLOR,
                                D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHASAT};
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Eleven factors on each side give 121 pairs.
    for (D3DBLEND src : factors) {
        for (D3DBLEND dest : factors) {
            // Blending reads the target, so the previous pair's result must be replaced by the
            // known destination. Clearing depth as well keeps the rectangles independent of one
            // another.
            m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, destination, 1.0f,
                            0);
            m_Device->SetRenderState(D3DRS_SRCBLEND, src);
            m_Device->SetRenderState(D3DRS_DESTBLEND, dest);
            DrawScreenRect(0, 0, 8, 8, source);
            // The tolerance of 2 steps per channel allows for rounding that differs from the float
            // arithmetic in Blended. BLENDOP is not set in this test, so it relies on the device's
            // default of ADD.
            EXPECT_TRUE(ColorNear(PixelAt(4, 4),
                                  Blended(source, destination, src, dest, D3DBLENDOP_ADD), 2))
                << "src " << src << " dest " << dest;
        }
    }
}

TEST_F(OutputMergerTest, EveryBlendOperation)
{
    const std::uint32_t source = 0x80C08040u;
    const std::uint32_t destination = 0xFF4080C0u;
    const D3DBLENDOP ops[] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT,
                              D3DBLENDOP_MIN, D3DBLENDOP_MAX};
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Both factors stay fixed through the loop, so the operation is the one blend setting that
    // changes. SRCALPHA scales the source while ONE keeps the destination whole, which makes
    // SUBTRACT and REVSUBTRACT give different results.
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    for (D3DBLENDOP op : ops) {
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, destination, 1.0f, 0);
        m_Device->SetRenderState(D3DRS_BLENDOP, op);
        DrawScreenRect(0, 0, 8, 8, source);
        EXPECT_TRUE(ColorNear(PixelAt(4, 4),
                              Blended(source, destination, D3DBLEND_SRCALPHA, D3DBLEND_ONE, op),
                              2))
            << "op " << op;
    }
}

// BOTHSRCALPHA in SRCBLEND means source alpha / inverse source alpha, whatever DESTBLEND says.
TEST_F(OutputMergerTest, BothSourceAlphaFactors)
{
    // White over black turns the source factor directly into the colour: alpha 0x40 gives 64 in
    // red, green and blue for BOTHSRCALPHA, and 191 for the inverse form.
    const std::uint32_t source = 0x40FFFFFFu;
    const std::uint32_t destination = 0xFF000000u;
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BOTHSRCALPHA);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, destination, 1.0f, 0);
    DrawScreenRect(0, 0, 8, 8, source);
    // The final false leaves alpha out of the comparison, so only blue, green and red must match.
    EXPECT_TRUE(ColorNear(PixelAt(4, 4),
                          Blended(source, destination, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                                  D3DBLENDOP_ADD),
                          2, false));
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BOTHINVSRCALPHA);
    // Depth is not cleared again. The second rectangle lies at the same 0.5 as the first and
    // passes because Direct3D's default depth function accepts equal values.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, destination, 1.0f, 0);
    DrawScreenRect(0, 0, 8, 8, source);
    EXPECT_TRUE(ColorNear(PixelAt(4, 4),
                          Blended(source, destination, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA,
                                  D3DBLENDOP_ADD),
                          2, false));
}

TEST_F(OutputMergerTest, BlendingOffReplaces)
{
    // If blending were applied, a ZERO source factor would remove the new colour completely. The
    // pixel must instead equal the source exactly, including its alpha of 0x80, which is stored
    // and not used as a weight.
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    DrawScreenRect(0, 0, 8, 8, 0x80FFEEDDu);
    EXPECT_EQ(PixelAt(4, 4), 0x80FFEEDDu);
}

} // namespace
} // namespace D3d8Test
