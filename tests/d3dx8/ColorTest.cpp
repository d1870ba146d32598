/*
 * Checks how colours are packed into 32-bit ARGB words, split back into float channels and
 * combined arithmetically. The macro tests pin masking and truncation; the conversion tests run
 * one table of edge values through each channel in turn, then start from packed words instead. The
 * last tests compare lerp, modulate and the operators with hand-worked colours, using exact
 * equality where the float results are exact and ExpectColorNear where decimals round.
 */
#include "tests/d3dx8/MathExpect.h"

#include <cmath>
#include <limits>

namespace {

// ---- D3DCOLOR macros --------------------------------------------------------------------
TEST(ColorMacros, PackArgbWithEachChannelMasked)
{
    EXPECT_EQ(0x12345678u, D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78));
    EXPECT_EQ(0x12345678u, D3DCOLOR_RGBA(0x34, 0x56, 0x78, 0x12));
    EXPECT_EQ(0xFF345678u, D3DCOLOR_XRGB(0x34, 0x56, 0x78));
    // Only the low eight bits of a channel may survive: 0x1FF keeps 0xFF, 0x100 and 0x200 keep 0,
    // 0x101 keeps 1. Unmasked, the excess would spill into the neighbouring channel.
    EXPECT_EQ(0xFF000001u, D3DCOLOR_ARGB(0x1FF, 0x100, 0x200, 0x101));
}

TEST(ColorMacros, ColorValueTruncatesWhereD3DXColorRounds)
{
    // 0.5 * 255 is 127.5, which the macro cuts to 127 (0x7F) while D3DXCOLOR rounds it to 128
    // (0x80).
    EXPECT_EQ(0xFF7F7F7Fu, D3DCOLOR_COLORVALUE(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(0xFF808080u, static_cast<DWORD>(D3DXCOLOR(0.5f, 0.5f, 0.5f, 1.0f)));
    EXPECT_EQ(0x40FF0000u, D3DCOLOR_COLORVALUE(1.0f, 0.0f, 0.0f, 0.2525f));
}

// ---- D3DXCOLOR <-> DWORD ----------------------------------------------------------------
struct ChannelCase {
    float value;
    DWORD byte;
};

// Each channel: >= 1 gives 255, <= 0 gives 0, anything else rounds to nearest.
const ChannelCase kChannels[] = {
    {0.0f, 0x00},
    {-0.0f, 0x00},
    {-0.5f, 0x00},
    {-1e30f, 0x00},
    {0.001f, 0x00},            // 0.255 rounds down
    {0.003f, 0x01},            // 0.765 rounds up
    {127.4f / 255.0f, 0x7F},
    {127.6f / 255.0f, 0x80},
    {0.5f, 0x80},              // 127.5 rounds up
    {254.49f / 255.0f, 0xFE},
    {254.51f / 255.0f, 0xFF},
    {1.0f, 0xFF},
    {1.5f, 0xFF},
    {1e30f, 0xFF},
    {std::numeric_limits<float>::infinity(), 0xFF},
    {-std::numeric_limits<float>::infinity(), 0x00},
    {std::numeric_limits<float>::quiet_NaN(), 0x00},
};

TEST(D3DXColorToDword, RoundsAndClampsEveryChannel)
{
    // The other three channels stay 0, so the whole word must equal one shifted byte and a leak
    // into another channel fails too.
    for (const ChannelCase& c : kChannels) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.byte << 16, static_cast<DWORD>(D3DXCOLOR(c.value, 0, 0, 0))) << "red";
        EXPECT_EQ(c.byte << 8, static_cast<DWORD>(D3DXCOLOR(0, c.value, 0, 0))) << "green";
        EXPECT_EQ(c.byte, static_cast<DWORD>(D3DXCOLOR(0, 0, c.value, 0))) << "blue";
        EXPECT_EQ(c.byte << 24, static_cast<DWORD>(D3DXCOLOR(0, 0, 0, c.value))) << "alpha";
    }
}

TEST(D3DXColorFromDword, SplitsArgbIntoUnitFloats)
{
    const D3DXCOLOR c(0x80FF4000u);
    EXPECT_FLOAT_EQ(1.0f, c.r);
    EXPECT_FLOAT_EQ(64.0f / 255.0f, c.g);
    EXPECT_FLOAT_EQ(0.0f, c.b);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, c.a);
}

TEST(D3DXColorFromDword, EveryByteValueRoundTrips)
{
    for (DWORD v = 0; v < 256; ++v) {
        // 7 and 13 are odd, so their multiples modulo 256 reach each byte value once, and every
        // channel covers all 256 values. For v = 1 the word is 0x01FE070D.
        const DWORD argb = (v << 24) | ((255 - v) << 16) | (((v * 7) & 0xFF) << 8) | ((v * 13) & 0xFF);
        EXPECT_EQ(argb, static_cast<DWORD>(D3DXCOLOR(argb))) << std::hex << argb;
    }
}

// ---- Colour functions and operators -----------------------------------------------------
TEST(D3DXColorFunctions, LerpAndModulateEveryChannel)
{
    const D3DXCOLOR black(0, 0, 0, 0), white(1, 0.5f, 0.25f, 1);
    D3DXCOLOR out;
    EXPECT_EQ(&out, D3DXColorLerp(&out, &black, &white, 0.5f));
    EXPECT_EQ(D3DXCOLOR(0.5f, 0.25f, 0.125f, 0.5f), out);
    D3DXColorLerp(&out, &black, &white, 2.0f); // no clamping
    EXPECT_EQ(D3DXCOLOR(2, 1, 0.5f, 2), out);

    const D3DXCOLOR a(0.5f, 0.5f, 1, 0.2f), b(0.5f, 0, 0.5f, 0.5f);
    EXPECT_EQ(&out, D3DXColorModulate(&out, &a, &b));
    EXPECT_EQ(D3DXCOLOR(0.25f, 0, 0.5f, 0.1f), out);
    // Here the output is also both inputs, so each channel is squared in place: 0.25 becomes
    // 0.0625 and 0.1 becomes about 0.01.
    D3DXColorModulate(&out, &out, &out);
    d3dx8test::ExpectColorNear({0.0625f, 0, 0.25f, 0.01f}, out);
}

TEST(D3DXColorOperators, ArithmeticAndColorValueView)
{
    const D3DXCOLOR a(0.1f, 0.2f, 0.3f, 0.4f), b(0.5f, 0.5f, 0.5f, 0.5f);
    d3dx8test::ExpectColorNear({0.6f, 0.7f, 0.8f, 0.9f}, a + b);
    d3dx8test::ExpectColorNear({-0.4f, -0.3f, -0.2f, -0.1f}, a - b);
    EXPECT_EQ(D3DXCOLOR(1, 1, 1, 1), b * 2.0f);
    EXPECT_EQ(D3DXCOLOR(1, 1, 1, 1), 2.0f * b);
    EXPECT_EQ(D3DXCOLOR(0.25f, 0.25f, 0.25f, 0.25f), b / 2.0f);
    EXPECT_EQ(D3DXCOLOR(-0.5f, -0.5f, -0.5f, -0.5f), -b);
    EXPECT_NE(a, b);

    D3DXCOLOR c = a;
    // The reference must alias c. If it were bound to a converted copy, the later write to c.g
    // would not show through value.
    const D3DCOLORVALUE& value = c;
    c.g = 0.75f;
    EXPECT_EQ(0.75f, value.g);
    EXPECT_EQ(0.4f, value.a);
    const D3DCOLORVALUE raw = {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(D3DXCOLOR(0.25f, 0.5f, 0.75f, 1.0f), D3DXCOLOR(raw));
}

} // namespace
