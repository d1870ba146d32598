/*
 * Writes and reads PNG files through libpng's simplified interface, converts packed colours to
 * RGBA bytes, and measures how far two images differ. Everything passes through RgbaImage, whose
 * rows follow each other without padding. SaveTestImage is WritePng with a directory taken from
 * the environment.
 */
#include "tests/support/PngImage.h"

#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace OrvaneTest {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool WritePng(const std::filesystem::path& file, const RgbaImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The zero row stride tells libpng that the rows are tightly packed. The pixel vector must
    // hold width * height * 4 bytes, which is not checked here.
    return png_image_write_to_file(&png, file.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::filesystem::path& file, RgbaImage& image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str()))
        return false;
    // Set after the header is read and before the buffer is sized: libpng then converts any file
    // to four bytes per pixel, and PNG_IMAGE_SIZE counts with that format.
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // The image is overwritten from here on, so a failure while reading the pixels leaves it
    // changed, while a failed open leaves it as it was.
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    bool ok = png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

RgbaImage ImageFromArgb(int width, int height, const std::uint32_t* argb, bool opaque)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        // The casts keep the low byte of each shift: 0x80FF4020 becomes FF 40 20 80, or FF 40 20
        // FF when opaque.
        const std::uint32_t color = argb[i];
        image.pixels[i * 4 + 0] = static_cast<std::uint8_t>(color >> 16);
        image.pixels[i * 4 + 1] = static_cast<std::uint8_t>(color >> 8);
        image.pixels[i * 4 + 2] = static_cast<std::uint8_t>(color);
        image.pixels[i * 4 + 3] = opaque ? 255 : static_cast<std::uint8_t>(color >> 24);
    }
    return image;
}

bool SaveTestImage(const std::string& name, const RgbaImage& image)
{
    const char* directory = std::getenv("ORV_TEST_IMAGES");
    // An unset or empty variable counts as success, so a test may assert the result in an ordinary
    // run.
    if (!directory || !*directory)
        return true;
    return WritePng(std::filesystem::path(directory) / (name + ".png"), image);
}

ImageDifference CompareImages(const RgbaImage& a, const RgbaImage& b, int tolerance)
{
    ImageDifference difference;
    if (a.width != b.width || a.height != b.height) {
        // Returns before any pixel is read, as At would run past the smaller image. The larger
        // area is reported: 4x4 against 2x10 gives 20 pixels.
        difference.largest = 255;
        difference.pixelsOver = static_cast<long>(std::max(a.width * a.height, b.width * b.height));
        return difference;
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])));
            // The largest difference includes those within the tolerance. A pixel counts once, by
            // its worst channel: with tolerance 2, one that is off by 3 in two channels adds 1,
            // and one off by 2 adds none.
            difference.largest = std::max(difference.largest, worst);
            if (worst > tolerance)
                ++difference.pixelsOver;
        }
    }
    return difference;
}

} // namespace OrvaneTest
