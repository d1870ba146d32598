// Copies between formats of whole-byte channels take a way of their own; they must give the
// bytes of the colour path (ReadImage, then WriteImage), colour key included.
#include "platform/d3dx8/PixelCopy.h"
#include "platform/d3dx8/PixelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using namespace OrvaneD3dx;

struct CopyCase {
    D3DFORMAT source;
    D3DFORMAT dest;
    bool keyed;
};

void PrintTo(const CopyCase& c, std::ostream* out)
{
    *out << c.source << "_to_" << c.dest << (c.keyed ? "_keyed" : "");
}

class PixelCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(PixelCopyTest, GivesTheBytesOfTheColourPath)
{
    const CopyCase c = GetParam();
    constexpr UINT kWidth = 37;
    constexpr UINT kHeight = 5;
    const UINT sourceBytes = PixelSize(c.source);
    const UINT sourcePitch = kWidth * sourceBytes + 3; // rows not packed
    const UINT destPitch = kWidth * 4 + 8;
    std::vector<BYTE> source(std::size_t(sourcePitch) * kHeight);
    std::mt19937 random(11);
    for (BYTE& b : source)
        b = BYTE(random() % 4 == 0 ? 0x40 : random()); // some pixels repeat: the key matches
    D3DCOLOR key = 0;
    if (c.keyed) {
        // The first two pixels are the key colour.
        std::fill(source.begin(), source.begin() + 2 * sourceBytes, BYTE(0x40));
        key = ToArgb(ReadPixel(c.source, source.data()));
    }

    std::vector<BYTE> fast(std::size_t(destPitch) * kHeight, 0xEE);
    std::vector<BYTE> slow = fast;
    const CSourcePixels in{source.data(), sourcePitch, c.source, kWidth, kHeight};
    ASSERT_EQ(CopyPixels(in, {fast.data(), destPitch, c.dest, kWidth, kHeight}, CFilterChoice{}, key),
              D3D_OK);
    CImage image;
    ReadImage(in, key, image);
    WriteImage(image, {slow.data(), destPitch, c.dest, kWidth, kHeight});
    EXPECT_EQ(fast, slow);
    if (c.keyed) {
        EXPECT_EQ(ToArgb(ReadPixel(c.dest, fast.data() + 4)) & 0xFFFFFFu, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(ByteFormats, PixelCopyTest,
                         ::testing::Values(CopyCase{D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, false},
                                           CopyCase{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, true},
                                           CopyCase{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, true},
                                           CopyCase{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, false},
                                           CopyCase{D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, true},
                                           CopyCase{D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, false},
                                           CopyCase{D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, true}));

} // namespace
