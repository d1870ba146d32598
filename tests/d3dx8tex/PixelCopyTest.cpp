// Copies between formats of whole-byte channels, and box halvings between 32-bit formats, take
// ways of their own; they must give the bytes of the colour path (ReadImage, Resample,
// WriteImage), colour key included.
#include "platform/d3dx8/PixelCopy.h"
#include "platform/d3dx8/PixelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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
                                           CopyCase{D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, true},
                                           CopyCase{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, false},
                                           CopyCase{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, false}));

// A box to exactly half the size (every mip level of D3DXFilterTexture's default) has a way of
// its own too; it must give the bytes of ReadImage, Resample and WriteImage.
class BoxHalvingTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BoxHalvingTest, GivesTheBytesOfTheColourPath)
{
    const CopyCase c = GetParam();
    constexpr UINT kWidth = 38;
    constexpr UINT kHeight = 6;
    const UINT sourcePitch = kWidth * 4 + 12; // rows not packed
    const UINT destPitch = kWidth / 2 * 4 + 8;
    std::vector<BYTE> source(std::size_t(sourcePitch) * kHeight);
    std::mt19937 random(5);
    for (BYTE& b : source)
        b = BYTE(random());
    // Extremes and ties of the rounding: the first boxes are all 0, all 255, and average to .5.
    const BYTE boxes[][4] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {0, 1, 0, 1}, {254, 255, 255, 254}};
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        for (int pixel = 0; pixel < 4; ++pixel)
            std::fill_n(source.begin() + std::ptrdiff_t((pixel / 2) * sourcePitch + i * 8 + (pixel % 2) * 4), 4,
                        boxes[i][pixel]);

    std::vector<BYTE> fast(std::size_t(destPitch) * (kHeight / 2), 0xEE);
    std::vector<BYTE> slow = fast;
    CFilterChoice box;
    box.kind = EFilter::Box;
    const CSourcePixels in{source.data(), sourcePitch, c.source, kWidth, kHeight};
    const CDestPixels halfSize{fast.data(), destPitch, c.dest, kWidth / 2, kHeight / 2};
    ASSERT_EQ(CopyPixels(in, halfSize, box, 0), D3D_OK);
    CImage image;
    ReadImage(in, 0, image);
    CImage scaled;
    scaled.Resize(kWidth / 2, kHeight / 2);
    Resample(image, box, scaled);
    WriteImage(scaled, {slow.data(), destPitch, c.dest, kWidth / 2, kHeight / 2});
    EXPECT_EQ(fast, slow);
}

INSTANTIATE_TEST_SUITE_P(ByteFormats, BoxHalvingTest,
                         ::testing::Values(CopyCase{D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, false},
                                           CopyCase{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, false},
                                           CopyCase{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, false},
                                           CopyCase{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, false}));

} // namespace
