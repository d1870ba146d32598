/*
 * Checks the conversion of single pixels and rows between packed format words and colours. The
 * tables state each case as a pixel word and a 0xAARRGGBB colour; Bytes and Word turn a word into
 * memory bytes and back, and ReadArgb and WriteArgb build on them to run ReadPixel and WritePixel.
 * The first tests compare against fixed values, later ones loop over channel values to check bit
 * replication and round trips, and the last two cover rows and the byte colour conversions.
 */
#include "platform/d3dx8/PixelFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace OrvaneD3dx;

// Little-endian bytes of a pixel word.
std::vector<BYTE> Bytes(DWORD word, UINT size)
{
    std::vector<BYTE> bytes(size);
    // Byte i takes bits 8*i to 8*i+7, and bits beyond size are dropped: 0x112233 with size 3 is
    // stored as 33, 22, 11, blue first.
    for (UINT i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(word >> (8 * i));
    return bytes;
}

// The inverse of Bytes. It looks at size bytes only, so leftovers in a longer buffer do not reach
// the result.
DWORD Word(const BYTE* bytes, UINT size)
{
    DWORD word = 0;
    // The cast to DWORD comes before the shift because a BYTE promotes to signed int, where a top
    // byte of 0x80 or more shifted by 24 would not fit.
    for (UINT i = 0; i < size; ++i)
        word |= static_cast<DWORD>(bytes[i]) << (8 * i);
    return word;
}

// The buffer holds exactly PixelSize bytes, so this is only for formats with a non-zero size.
D3DCOLOR ReadArgb(D3DFORMAT format, DWORD word)
{
    std::vector<BYTE> bytes = Bytes(word, PixelSize(format));
    return ToArgb(ReadPixel(format, bytes.data()));
}

// Four bytes hold the largest pixel; for smaller formats only the first PixelSize bytes are
// returned.
DWORD WriteArgb(D3DFORMAT format, D3DCOLOR argb)
{
    BYTE bytes[4] = {};
    WritePixel(format, FromArgb(argb), bytes);
    return Word(bytes, PixelSize(format));
}

// A size of 0 together with alpha false is what a format without conversion must report.
struct FormatInfoCase {
    D3DFORMAT format;
    UINT size;
    bool alpha;
};

const FormatInfoCase kFormatInfo[] = {
    {D3DFMT_A8R8G8B8, 4, true},  {D3DFMT_X8R8G8B8, 4, false}, {D3DFMT_R8G8B8, 3, false},
    {D3DFMT_R5G6B5, 2, false},   {D3DFMT_X1R5G5B5, 2, false}, {D3DFMT_A1R5G5B5, 2, true},
    {D3DFMT_A4R4G4B4, 2, true},  {D3DFMT_X4R4G4B4, 2, false}, {D3DFMT_R3G3B2, 1, false},
    {D3DFMT_A8R3G3B2, 2, true},  {D3DFMT_A8, 1, true},        {D3DFMT_L8, 1, false},
    {D3DFMT_A8L8, 2, true},      {D3DFMT_A4L4, 1, true},
    // Not converted.
    {D3DFMT_UNKNOWN, 0, false},  {D3DFMT_P8, 0, false},       {D3DFMT_A8P8, 0, false},
    {D3DFMT_DXT1, 0, false},     {D3DFMT_DXT5, 0, false},     {D3DFMT_D16, 0, false},
    {D3DFMT_D24S8, 0, false},    {D3DFMT_INDEX16, 0, false},  {D3DFMT_V8U8, 0, false},
    {D3DFMT_YUY2, 0, false},     {D3DFMT_A2B10G10R10, 0, false},
};

TEST(PixelFormat, SizeAndAlphaOfEveryFormat)
{
    for (const FormatInfoCase& c : kFormatInfo) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.size, PixelSize(c.format));
        EXPECT_EQ(c.alpha, HasAlpha(c.format));
    }
}

// ---- Reading ----------------------------------------------------------------------------
struct ReadCase {
    const char* name;
    D3DFORMAT format;
    DWORD word;
    D3DCOLOR argb;
};

// Formats without alpha must read as opaque. Mid grey shows how widths differ: 16 in five bits
// becomes 128 + 4 = 0x84, while 32 in six bits becomes 128 + 2 = 0x82. In the last case 0x3C
// splits into alpha 3 and luminance 12, each times 17: 0x33 and 0xCC.
const ReadCase kReads[] = {
    {"argb as is", D3DFMT_A8R8G8B8, 0x80112233u, 0x80112233u},
    {"x8 ignores the top byte", D3DFMT_X8R8G8B8, 0x00112233u, 0xFF112233u},
    {"r8g8b8: memory B, G, R", D3DFMT_R8G8B8, 0x112233u, 0xFF112233u},
    {"565 white", D3DFMT_R5G6B5, 0xFFFFu, 0xFFFFFFFFu},
    {"565 red", D3DFMT_R5G6B5, 0xF800u, 0xFFFF0000u},
    {"565 green", D3DFMT_R5G6B5, 0x07E0u, 0xFF00FF00u},
    {"565 blue", D3DFMT_R5G6B5, 0x001Fu, 0xFF0000FFu},
    {"565 mid grey", D3DFMT_R5G6B5, (16u << 11) | (32u << 5) | 16u, 0xFF848284u},
    {"x1555 ignores bit 15", D3DFMT_X1R5G5B5, 0x7C00u, 0xFFFF0000u},
    {"a1555 alpha off", D3DFMT_A1R5G5B5, 0x7C00u, 0x00FF0000u},
    {"a1555 alpha on", D3DFMT_A1R5G5B5, 0x83E0u, 0xFF00FF00u},
    {"4444 nibbles times 17", D3DFMT_A4R4G4B4, 0x8421u, 0x88442211u},
    {"x4444 ignores the top nibble", D3DFMT_X4R4G4B4, 0x0FFFu, 0xFFFFFFFFu},
    {"332 white", D3DFMT_R3G3B2, 0xFFu, 0xFFFFFFFFu},
    {"332 red", D3DFMT_R3G3B2, 0xE0u, 0xFFFF0000u},
    {"a8332", D3DFMT_A8R3G3B2, 0x4003u, 0x400000FFu},
    {"a8 is black with alpha", D3DFMT_A8, 0x7Fu, 0x7F000000u},
    {"l8 is grey", D3DFMT_L8, 0x80u, 0xFF808080u},
    {"a8l8", D3DFMT_A8L8, 0x40C0u, 0x40C0C0C0u},
    {"a4l4", D3DFMT_A4L4, 0x3Cu, 0x33CCCCCCu},
};

TEST(PixelFormat, ReadsEachFormatAsArgb)
{
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.argb, ReadArgb(c.format, c.word));
    }
}

// ---- Writing ----------------------------------------------------------------------------
struct WriteCase {
    const char* name;
    D3DFORMAT format;
    D3DCOLOR argb;
    DWORD word;
};

// Channels round to the nearest step. In five bits 0x04 is 4 * 31 / 255 = 0.49 and gives 0, while
// 0x05 is 0.61 and gives 1. One-bit alpha follows the same rule, so 0x7F is off and 0x80 is on.
// Unused X bits become ones whatever the alpha is. The luma results 54, 182 and 18 are about 0.21,
// 0.71 and 0.07 of 255 for red, green and blue.
const WriteCase kWrites[] = {
    {"argb as is", D3DFMT_A8R8G8B8, 0x80112233u, 0x80112233u},
    {"x8 writes ones into X", D3DFMT_X8R8G8B8, 0x00112233u, 0xFF112233u},
    {"r8g8b8 drops alpha", D3DFMT_R8G8B8, 0x80112233u, 0x112233u},
    {"565 rounds to nearest", D3DFMT_R5G6B5, 0xFF848284u, (16u << 11) | (32u << 5) | 16u},
    {"565 rounds 0x04 down and 0x05 up", D3DFMT_R5G6B5, 0xFF040205u, 0x0001u},
    {"x1555 writes ones into X", D3DFMT_X1R5G5B5, 0x00FF0000u, 0xFC00u},
    {"a1555 alpha below half is off", D3DFMT_A1R5G5B5, 0x7FFF0000u, 0x7C00u},
    {"a1555 alpha from half is on", D3DFMT_A1R5G5B5, 0x80FF0000u, 0xFC00u},
    {"4444", D3DFMT_A4R4G4B4, 0x88442211u, 0x8421u},
    {"x4444 writes ones into X", D3DFMT_X4R4G4B4, 0x00000000u, 0xF000u},
    {"332", D3DFMT_R3G3B2, 0xFFFF00FFu, 0xE3u},
    {"a8 keeps only alpha", D3DFMT_A8, 0x7FFFFFFFu, 0x7Fu},
    {"l8 of white", D3DFMT_L8, 0xFFFFFFFFu, 0xFFu},
    {"l8 of green is its luma", D3DFMT_L8, 0xFF00FF00u, 182u},
    {"l8 of red", D3DFMT_L8, 0xFFFF0000u, 54u},
    {"l8 of blue", D3DFMT_L8, 0xFF0000FFu, 18u},
    {"a8l8", D3DFMT_A8L8, 0x40C0C0C0u, 0x40C0u},
};

TEST(PixelFormat, WritesEachFormatFromArgb)
{
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.word, WriteArgb(c.format, c.argb));
    }
}

TEST(PixelFormat, WritingClampsOutOfRangeAndNaNChannels)
{
    // NaN compares false with everything, so a clamp has to treat it on purpose; here it must come
    // out as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    BYTE bytes[4] = {};
    // The channels are given as red, green, blue, alpha: 2 is cut to 255, -1 and NaN become 0, and
    // the huge alpha becomes 255.
    WritePixel(D3DFMT_A8R8G8B8, CColor{2.0f, -1.0f, nan, 1e30f}, bytes);
    EXPECT_EQ(0xFFFF0000u, Word(bytes, 4));
    // 0.5 * 31 is 15.5, a tie that must go up to 16. The buffer still holds the previous pixel,
    // but only its first two bytes are compared.
    WritePixel(D3DFMT_R5G6B5, CColor{-0.0f, 1.0001f, 0.5f, 0.0f}, bytes);
    EXPECT_EQ((0u << 11) | (63u << 5) | 16u, Word(bytes, 2));
}

// ---- Expanding narrow channels to 8 bits is bit replication ------------------------------
struct ChannelCase {
    const char* name;
    D3DFORMAT format;
    int shift;     // of the channel in the pixel word
    int bits;      // channel width
    int argbShift; // where the channel lands in ARGB
};

// Luminance lands in red, green and blue alike; its case looks at red only.
const ChannelCase kChannels[] = {
    {"565 red", D3DFMT_R5G6B5, 11, 5, 16},      {"565 green", D3DFMT_R5G6B5, 5, 6, 8},
    {"565 blue", D3DFMT_R5G6B5, 0, 5, 0},       {"1555 alpha", D3DFMT_A1R5G5B5, 15, 1, 24},
    {"1555 green", D3DFMT_A1R5G5B5, 5, 5, 8},   {"4444 alpha", D3DFMT_A4R4G4B4, 12, 4, 24},
    {"4444 blue", D3DFMT_A4R4G4B4, 0, 4, 0},    {"332 red", D3DFMT_R3G3B2, 5, 3, 16},
    {"332 blue", D3DFMT_R3G3B2, 0, 2, 0},       {"4l4 luminance", D3DFMT_A4L4, 0, 4, 16},
};

// The usual bit replication formulas, per channel width.
DWORD Replicate(DWORD v, int bits)
{
    // The value's own bits are repeated until eight are filled, so 0 stays 0 and the largest value
    // becomes 255. Widths that divide 8 reduce to a multiplication. Three bits do not: 5 (101)
    // becomes 10110110, that is 160 + 20 + 2 = 182.
    switch (bits) {
    case 1: return v * 255;
    case 2: return v * 85;
    case 3: return (v << 5) | (v << 2) | (v >> 1);
    case 4: return v * 17;
    case 5: return (v << 3) | (v >> 2);
    case 6: return (v << 2) | (v >> 4);
    default: return v;
    }
}

TEST(PixelFormat, NarrowChannelsExpandByBitReplication)
{
    for (const ChannelCase& c : kChannels) {
        SCOPED_TRACE(c.name);
        // Every value of the channel is tried with all other bits of the word zero. For the 4444
        // alpha, v = 8 gives the word 0x8000 and must read back as 0x88.
        for (DWORD v = 0; v < (1u << c.bits); ++v) {
            D3DCOLOR argb = ReadArgb(c.format, v << c.shift);
            EXPECT_EQ(Replicate(v, c.bits), (argb >> c.argbShift) & 0xFFu) << "value " << v;
        }
    }
}

// ---- Round trips ------------------------------------------------------------------------
// The bits a format keeps: writing what was read gives back the same word, with unused bits
// set.
struct RoundTripCase {
    D3DFORMAT format;
    // Bits that carry no channel and are written as ones: X1R5G5B5 0x7C00 comes back as 0xFC00.
    DWORD unusedMask;
};

const RoundTripCase kSmallFormats[] = {
    {D3DFMT_R5G6B5, 0},      {D3DFMT_X1R5G5B5, 0x8000u}, {D3DFMT_A1R5G5B5, 0},
    {D3DFMT_A4R4G4B4, 0},    {D3DFMT_X4R4G4B4, 0xF000u}, {D3DFMT_R3G3B2, 0},
    {D3DFMT_A8R3G3B2, 0},    {D3DFMT_A8, 0},             {D3DFMT_L8, 0},
    {D3DFMT_A8L8, 0},        {D3DFMT_A4L4, 0},
};

TEST(PixelFormat, EveryValueOfNarrowFormatsSurvivesARoundTrip)
{
    for (const RoundTripCase& c : kSmallFormats) {
        SCOPED_TRACE(c.format);
        UINT size = PixelSize(c.format);
        // 256 words for one byte, 65536 for two. A four-byte format must not enter the table: the
        // shift would be by 32, the full width of the type.
        DWORD count = 1u << (8 * size);
        int failures = 0;
        // Five failures end the run for a format, so a broken conversion does not flood the log
        // with thousands of messages.
        for (DWORD word = 0; word < count && failures < 5; ++word) {
            std::vector<BYTE> in = Bytes(word, size);
            BYTE out[4] = {};
            WritePixel(c.format, ReadPixel(c.format, in.data()), out);
            if (Word(out, size) != (word | c.unusedMask)) {
                ADD_FAILURE() << "word " << word << " came back as " << Word(out, size);
                ++failures;
            }
        }
    }
}

TEST(PixelFormat, WideFormatsSurviveARoundTripOfEveryChannelValue)
{
    // These formats have too many words to try them all, so 256 words are chosen in which each
    // byte still takes every value once.
    const RoundTripCase wide[] = {
        {D3DFMT_A8R8G8B8, 0}, {D3DFMT_X8R8G8B8, 0xFF000000u}, {D3DFMT_R8G8B8, 0}};
    for (const RoundTripCase& c : wide) {
        SCOPED_TRACE(c.format);
        UINT size = PixelSize(c.format);
        for (DWORD v = 0; v < 256; ++v) {
            // The product copies v into all four bytes and the XOR then makes them differ, so
            // swapped channels show up: v = 1 gives 0x01A4C20E.
            DWORD word = (v * 0x01010101u) ^ 0x00A5C30Fu;
            // Bytes drops the fourth byte of a three-byte pixel, so the expected word must not
            // hold it either.
            word &= size == 3 ? 0xFFFFFFu : 0xFFFFFFFFu;
            std::vector<BYTE> in = Bytes(word, size);
            BYTE out[4] = {};
            WritePixel(c.format, ReadPixel(c.format, in.data()), out);
            EXPECT_EQ(word | c.unusedMask, Word(out, size)) << "value " << v;
        }
    }
}

// A 16-bit pixel seen as ARGB and written back gives the same bits: what the texture loader
// does when a 565 image goes through an A8R8G8B8 surface and back.
TEST(PixelFormat, SixteenBitColoursSurviveAnArgbRoundTrip)
{
    // Unlike the tests above, the colour is squeezed into 8 bits per channel on the way: a
    // five-bit 16 becomes 132, and 132 * 31 / 255 = 16.05 rounds back to 16. Steps of 7 keep the
    // loop short while still changing all channels.
    for (DWORD word = 0; word < 0x10000u; word += 7) {
        EXPECT_EQ(word, WriteArgb(D3DFMT_R5G6B5, ReadArgb(D3DFMT_R5G6B5, word))) << word;
        EXPECT_EQ(word, WriteArgb(D3DFMT_A1R5G5B5, ReadArgb(D3DFMT_A1R5G5B5, word))) << word;
        EXPECT_EQ(word, WriteArgb(D3DFMT_A4R4G4B4, ReadArgb(D3DFMT_A4R4G4B4, word))) << word;
    }
}

TEST(PixelFormat, RowsConvertEveryPixelAndNothingBeyond)
{
    // Little-endian 565 words: 0x001F blue, 0x07E0 green, 0xF800 red. The fourth word lies past
    // the count of 3.
    const BYTE source[] = {0x1F, 0x00, 0xE0, 0x07, 0x00, 0xF8, 0xAA, 0xAA};
    CColor colours[3];
    ReadRow(D3DFMT_R5G6B5, source, 3, colours);
    EXPECT_EQ((CColor{0, 0, 1, 1}), colours[0]);
    EXPECT_EQ((CColor{0, 1, 0, 1}), colours[1]);
    EXPECT_EQ((CColor{1, 0, 0, 1}), colours[2]);

    // Three pixels of three bytes fill nine; the tenth must keep its 0xEE.
    BYTE dest[10];
    std::fill(std::begin(dest), std::end(dest), 0xEE);
    WriteRow(D3DFMT_R8G8B8, colours, 3, dest);
    const BYTE expected[] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xEE};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), dest));
}

TEST(PixelFormat, ArgbConversionsAreExactForBytes)
{
    for (DWORD v = 0; v < 256; ++v) {
        // Each channel runs through all 256 values, with red, alpha and the lower two mostly
        // different: v = 1 gives 0x5BFE0101.
        D3DCOLOR argb = v | (v << 8) | ((255 - v) << 16) | ((v ^ 0x5A) << 24);
        EXPECT_EQ(argb, ToArgb(FromArgb(argb)));
    }
    // A byte maps to itself divided by 255, not 256, so that 255 is exactly 1.
    EXPECT_FLOAT_EQ(1.0f, FromArgb(0xFF000000u).a);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, FromArgb(0x00800000u).r);
}

} // namespace
