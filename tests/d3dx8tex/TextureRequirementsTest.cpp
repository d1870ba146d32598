/*
 * Checks the rules that turn a requested texture size, level count and format into usable ones.
 * Sizes are corrected first and the level count is then derived from the corrected size, so each
 * table row runs both steps in that order. Formats are checked as ordered lists of candidates to
 * try.
 */
#include "platform/d3dx8/TextureRequirements.h"
#include "platform/d3dx8/d3dx8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OrvaneD3dx;

struct SizeCase {
    UINT width;
    UINT height;
    UINT levels;
    UINT expectedWidth;
    UINT expectedHeight;
    UINT expectedLevels;
};

// A full chain has one level more than the number of halvings that bring the longer side to 1,
// rounding down: 640 takes nine (320, 160, 80, 40, 20, 10, 5, 2, 1), which makes 10 levels.
const SizeCase kSizes[] = {
    {256, 256, 0, 256, 256, 9},                      // 0: the full chain
    {256, 256, D3DX_DEFAULT, 256, 256, 9},           // D3DX_DEFAULT: the full chain
    {256, 256, 1, 256, 256, 1},
    {256, 256, 5, 256, 256, 5},
    {256, 256, 9, 256, 256, 9},
    {256, 256, 10, 256, 256, 9},                     // more than the chain is cut to it
    {256, 64, 0, 256, 64, 9},                        // the longer side decides
    {64, 256, 0, 64, 256, 9},
    {640, 480, 0, 640, 480, 10},                     // not a power of two: kept
    {300, 1, 0, 300, 1, 9},
    {1, 1, 0, 1, 1, 1},
    {1, 1, 4, 1, 1, 1},
    {0, 0, 0, 1, 1, 1},                              // 0 becomes 1
    {0, 8, 0, 1, 8, 4},
    {D3DX_DEFAULT, D3DX_DEFAULT, 0, 256, 256, 9},    // both default: 256 x 256
    {D3DX_DEFAULT, 100, 1, 100, 100, 1},             // one default: the other's size
    {32, D3DX_DEFAULT, D3DX_DEFAULT, 32, 32, 6},
    {D3DX_DEFAULT, 0, 0, 1, 1, 1},
    {4096, 2048, 0, 4096, 2048, 13},
};

TEST(TextureRequirements, SizeAndLevelRules)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.levels);
        UINT width = c.width;
        UINT height = c.height;
        // Both values are changed in place. A request of 0 x 8 becomes 1 x 8, and the level count
        // below works from that.
        CorrectTextureSize(&width, &height);
        EXPECT_EQ(c.expectedWidth, width);
        EXPECT_EQ(c.expectedHeight, height);
        EXPECT_EQ(c.expectedLevels, CorrectMipLevels(c.levels, width, height));
    }
}

// The last level of the chain is 1 pixel on its longer side.
TEST(TextureRequirements, FullChainEndsAtOnePixel)
{
    for (UINT size = 1; size <= 4096; ++size) {
        // The other side is fixed at 3, so it is the longer one for sizes 1 and 2.
        UINT longer = std::max(size, 3u);
        // This pins the count exactly: one level too many would shift to 0, one too few would
        // leave 2 or 3. For size 5 the chain is 3 and 5 >> 2 is 1.
        EXPECT_EQ(1u, longer >> (FullMipChain(size, 3) - 1)) << size;
        EXPECT_EQ(FullMipChain(size, 3), FullMipChain(3, size)) << size;
    }
}

std::vector<D3DFORMAT> Candidates(D3DFORMAT format)
{
    // The call gets no separate buffer size, so every candidate list has to fit in eight entries.
    D3DFORMAT out[8];
    UINT count = FormatCandidates(format, out);
    return std::vector<D3DFORMAT>(out, out + count);
}

struct CandidateCase {
    D3DFORMAT format;
    std::vector<D3DFORMAT> expected;
};

TEST(TextureRequirements, FormatFallbacksKeepTheChannelsAndEndWithA8R8G8B8)
{
    // The order is part of the result: the requested format comes first, except for
    // D3DFMT_UNKNOWN. Formats with alpha fall back only to others with alpha, while opaque colour
    // formats try X8R8G8B8 before A8R8G8B8. The 565 and X1R5G5B5 formats try each other before
    // going to 32 bits.
    const CandidateCase cases[] = {
        {D3DFMT_UNKNOWN, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}},
        {D3DFMT_A8R8G8B8, {D3DFMT_A8R8G8B8}},
        {D3DFMT_X8R8G8B8, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}},
        {D3DFMT_R8G8B8, {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}},
        {D3DFMT_R5G6B5,
         {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}},
        {D3DFMT_X1R5G5B5,
         {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}},
        {D3DFMT_A1R5G5B5, {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8}},
        {D3DFMT_A4R4G4B4, {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8}},
        {D3DFMT_A8, {D3DFMT_A8, D3DFMT_A8R8G8B8}},
        {D3DFMT_L8, {D3DFMT_L8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}},
        {D3DFMT_DXT1, {D3DFMT_DXT1, D3DFMT_A8R8G8B8}},
    };
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.expected, Candidates(c.format));
    }
}

} // namespace
