// The capture tool's PNG writer, read back with libpng: 8-bit RGB, every pixel as given (alpha
// dropped), and no file left behind when it cannot write.
#include "tools/orvcapture/PngFile.h"

#include "tests/support/PngImage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <random>

namespace {

using OrvaneCapture::SRgbaImage;

// Gradients, flat runs and noise: every byte value in every channel, rows that differ.
SRgbaImage MakePicture(int width, int height)
{
    SRgbaImage image;
    image.Resize(width, height);
    std::mt19937 random(3);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.Row(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = row + x * 4;
            // Red runs from 0 at the left to 255 at the right: with a width of 7, x = 3 gives 765
            // / 6 = 127. The max keeps a picture one pixel wide from dividing by zero.
            p[0] = std::uint8_t(x * 255 / std::max(1, width - 1));
            // Every third row is a flat 200; the others climb and wrap at 256, so y = 40, x = 0
            // gives 280 - 256 = 24.
            p[1] = y % 3 == 0 ? 200 : std::uint8_t(y * 7 + x);
            p[2] = std::uint8_t(random());
            p[3] = std::uint8_t(random());  // not written
        }
    }
    return image;
}

struct Size {
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as 7x5, not as raw
// bytes.
void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.width << "x" << size.height;
}

class PngFileTest : public ::testing::TestWithParam<Size> {
protected:
    OrvaneTest::TempDir m_Dir;
};

TEST_P(PngFileTest, ReadsBackAsEightBitRgbWithEveryPixel)
{
    const SRgbaImage image = MakePicture(GetParam().width, GetParam().height);
    const std::filesystem::path file = m_Dir / "frame.png";
    ASSERT_TRUE(OrvaneCapture::WritePng(file.string(), image));

    png_image header = {};
    // libpng refuses the struct unless its version is set before the first call.
    header.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&header, file.c_str())) << header.message;
    // The file's own format has to be checked here, since the pixels read below come with an alpha
    // byte either way.
    EXPECT_EQ(header.format, png_uint_32(PNG_FORMAT_RGB));
    // No finish call follows the begin, so the read state must be freed by hand.
    png_image_free(&header);

    OrvaneTest::RgbaImage read;
    ASSERT_TRUE(OrvaneTest::ReadPng(file, read));
    ASSERT_EQ(read.width, image.width);
    ASSERT_EQ(read.height, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* expected = image.Row(y) + x * 4;
            const std::uint8_t* got = read.At(x, y);
            // ASSERT ends the test at the first wrong pixel; 640x480 could otherwise report 307200
            // of them.
            ASSERT_EQ(got[0], expected[0]) << x << "," << y;
            ASSERT_EQ(got[1], expected[1]) << x << "," << y;
            ASSERT_EQ(got[2], expected[2]) << x << "," << y;
            // The source alpha is random, so a constant 255 shows that it did not reach the file.
            ASSERT_EQ(got[3], 255) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngFileTest,
                         ::testing::Values(Size{1, 1}, Size{7, 5}, Size{640, 480}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Test names may hold only letters, digits and underscores, hence the
                             // plain x.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(PngFileFailure, AFileThatCannotBeWrittenOrAnEmptyPictureFailsAndLeavesNothing)
{
    OrvaneTest::TempDir dir;
    const SRgbaImage image = MakePicture(4, 4);
    EXPECT_FALSE(OrvaneCapture::WritePng((dir / "no-folder" / "frame.png").string(), image));
    EXPECT_FALSE(OrvaneCapture::WritePng(dir.Path().string(), image));  // a folder

    // The folder exists and can be written, so only the empty picture can cause this failure.
    const std::filesystem::path empty = dir / "empty.png";
    EXPECT_FALSE(OrvaneCapture::WritePng(empty.string(), SRgbaImage{}));
    EXPECT_FALSE(std::filesystem::exists(empty));
}

} // namespace
