/*
 * Converts pixels between the table's packed formats and floating-point colours, driven by one
 * table of bit layouts. Reading goes from bytes to a little-endian word (LoadWord), then channel
 * by channel to a CColor (Decode); writing takes the same path back through Encode and StoreWord.
 * ToArgb and FromArgb use the A8R8G8B8 layout and stop at the word, without touching memory. No
 * state changes here: the table is constant.
 */
#include "platform/d3dx8/PixelFormat.h"

#include <algorithm>

namespace OrvaneD3dx {

namespace {

struct CChannel {
    DWORD bits;
    DWORD shift;
};

enum class EKind { Rgb, Luminance, AlphaOnly };

// Layout of one format: pixel bytes, its channels (bits 0 = absent), the bits that are unused
// (written as ones) and whether the colour is red-green-blue, luminance or alpha alone.
struct CLayout {
    D3DFORMAT format;
    UINT bytes;
    EKind kind;
    CChannel a;
    CChannel r; // luminance formats keep L here
    CChannel g;
    CChannel b;
    DWORD unusedMask;
};

// Each channel is {bits, shift} within the little-endian word, so R5G6B5 keeps red in bits 11 to
// 15. A8R8G8B8 must stay the first entry, because kArgb refers to it by position. A new plain
// format needs only a row here, provided its channels are at most 8 bits wide and its pixels at
// most 4 bytes.
const CLayout kLayouts[] = {
    {D3DFMT_A8R8G8B8, 4, EKind::Rgb, {8, 24}, {8, 16}, {8, 8}, {8, 0}, 0},
    {D3DFMT_X8R8G8B8, 4, EKind::Rgb, {0, 0}, {8, 16}, {8, 8}, {8, 0}, 0xFF000000u},
    {D3DFMT_R8G8B8, 3, EKind::Rgb, {0, 0}, {8, 16}, {8, 8}, {8, 0}, 0},
    {D3DFMT_R5G6B5, 2, EKind::Rgb, {0, 0}, {5, 11}, {6, 5}, {5, 0}, 0},
    {D3DFMT_X1R5G5B5, 2, EKind::Rgb, {0, 0}, {5, 10}, {5, 5}, {5, 0}, 0x8000u},
    {D3DFMT_A1R5G5B5, 2, EKind::Rgb, {1, 15}, {5, 10}, {5, 5}, {5, 0}, 0},
    {D3DFMT_A4R4G4B4, 2, EKind::Rgb, {4, 12}, {4, 8}, {4, 4}, {4, 0}, 0},
    {D3DFMT_X4R4G4B4, 2, EKind::Rgb, {0, 0}, {4, 8}, {4, 4}, {4, 0}, 0xF000u},
    {D3DFMT_R3G3B2, 1, EKind::Rgb, {0, 0}, {3, 5}, {3, 2}, {2, 0}, 0},
    {D3DFMT_A8R3G3B2, 2, EKind::Rgb, {8, 8}, {3, 5}, {3, 2}, {2, 0}, 0},
    {D3DFMT_A8, 1, EKind::AlphaOnly, {8, 0}, {0, 0}, {0, 0}, {0, 0}, 0},
    {D3DFMT_L8, 1, EKind::Luminance, {0, 0}, {8, 0}, {0, 0}, {0, 0}, 0},
    {D3DFMT_A8L8, 2, EKind::Luminance, {8, 8}, {8, 0}, {0, 0}, {0, 0}, 0},
    {D3DFMT_A4L4, 1, EKind::Luminance, {4, 4}, {4, 0}, {0, 0}, {0, 0}, 0},
};

// Gives null for a format that is not in the table. PixelSize and HasAlpha turn that into 0 and
// false, but the pixel and row functions dereference the result, so their callers must have
// established that the format is convertible, as CopyPixels does through PixelSize.
const CLayout* FindLayout(D3DFORMAT format)
{
    for (const CLayout& layout : kLayouts)
        if (layout.format == format)
            return &layout;
    return nullptr;
}

DWORD MaxValue(const CChannel& channel)
{
    return (1u << channel.bits) - 1u;
}

// The channel's bits repeated from the top down until 8 bits are filled.
DWORD ReplicateToByte(DWORD value, DWORD bits)
{
    DWORD result = 0;
    // Each pass places a copy of the value just below the previous one, and bits past the bottom
    // fall off. For the 3-bit value 5: 0xA0 | 0x14 | 0x02 = 0xB6. bits must be 1 to 8; with 0 the
    // loop would not end, which is why ReadChannel returns early for absent channels.
    for (DWORD filled = 0; filled < 8; filled += bits)
        result |= (value << (8 - bits)) >> filled;
    return result & 0xFFu;
}

float ReadChannel(DWORD word, const CChannel& channel, float absent)
{
    if (channel.bits == 0)
        return absent;
    DWORD value = (word >> channel.shift) & MaxValue(channel);
    return static_cast<float>(ReplicateToByte(value, channel.bits)) / 255.0f;
}

DWORD WriteChannel(float value, const CChannel& channel)
{
    if (channel.bits == 0)
        return 0;
    DWORD max = MaxValue(channel);
    float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f; // NaN gives 0
    // Adding a half before truncating rounds to nearest: 0.5 in 5 bits is 15.5 + 0.5, so 16. That
    // reads back as 132 / 255, which writes as 16 again.
    DWORD v = static_cast<DWORD>(clamped * static_cast<float>(max) + 0.5f);
    return std::min(v, max) << channel.shift;
}

// Assembling the word byte by byte gives the same result on any host byte order and needs no
// alignment, which 3-byte pixels would not have. The bytes 00 F8 of an R5G6B5 pixel become 0xF800,
// full red.
DWORD LoadWord(const BYTE* pixel, UINT bytes)
{
    DWORD word = 0;
    for (UINT i = 0; i < bytes; ++i)
        word |= static_cast<DWORD>(pixel[i]) << (8 * i);
    return word;
}

void StoreWord(DWORD word, UINT bytes, BYTE* pixel)
{
    for (UINT i = 0; i < bytes; ++i)
        pixel[i] = static_cast<BYTE>(word >> (8 * i));
}

CColor Decode(const CLayout& layout, DWORD word)
{
    float a = ReadChannel(word, layout.a, 1.0f);
    switch (layout.kind) {
    case EKind::Luminance: {
        float l = ReadChannel(word, layout.r, 0.0f);
        return {l, l, l, a};
    }
    case EKind::AlphaOnly:
        return {0.0f, 0.0f, 0.0f, a};
    case EKind::Rgb:
        break;
    }
    return {ReadChannel(word, layout.r, 0.0f), ReadChannel(word, layout.g, 0.0f),
            ReadChannel(word, layout.b, 0.0f), a};
}

DWORD Encode(const CLayout& layout, const CColor& color)
{
    // An absent alpha contributes 0 here, so the unused bits come from the mask alone.
    DWORD word = layout.unusedMask | WriteChannel(color.a, layout.a);
    switch (layout.kind) {
    case EKind::Luminance:
        // The weights add up to 1, so a grey keeps its level, while pure green in L8 becomes
        // 0.7152 * 255 + 0.5, truncated to 182.
        return word | WriteChannel(0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b,
                                   layout.r);
    case EKind::AlphaOnly:
        return word;
    case EKind::Rgb:
        break;
    }
    return word | WriteChannel(color.r, layout.r) | WriteChannel(color.g, layout.g) |
           WriteChannel(color.b, layout.b);
}

const CLayout& kArgb = kLayouts[0];

} // namespace

UINT PixelSize(D3DFORMAT format)
{
    const CLayout* layout = FindLayout(format);
    return layout ? layout->bytes : 0;
}

bool HasAlpha(D3DFORMAT format)
{
    const CLayout* layout = FindLayout(format);
    return layout && layout->a.bits > 0;
}

CColor ReadPixel(D3DFORMAT format, const BYTE* pixel)
{
    const CLayout& layout = *FindLayout(format);
    return Decode(layout, LoadWord(pixel, layout.bytes));
}

void WritePixel(D3DFORMAT format, const CColor& color, BYTE* pixel)
{
    const CLayout& layout = *FindLayout(format);
    StoreWord(Encode(layout, color), layout.bytes, pixel);
}

D3DCOLOR ToArgb(const CColor& color)
{
    return Encode(kArgb, color);
}

CColor FromArgb(D3DCOLOR argb)
{
    return Decode(kArgb, argb);
}

void ReadRow(D3DFORMAT format, const BYTE* pixels, UINT count, CColor* out)
{
    // The layout is looked up once for the whole row, which spares a table search per pixel
    // compared with calling ReadPixel in a loop.
    const CLayout& layout = *FindLayout(format);
    for (UINT x = 0; x < count; ++x)
        out[x] = Decode(layout, LoadWord(pixels + x * layout.bytes, layout.bytes));
}

void WriteRow(D3DFORMAT format, const CColor* colors, UINT count, BYTE* pixels)
{
    const CLayout& layout = *FindLayout(format);
    for (UINT x = 0; x < count; ++x)
        StoreWord(Encode(layout, colors[x]), layout.bytes, pixels + x * layout.bytes);
}

} // namespace OrvaneD3dx
