#include "tools/orvcapture/PngFile.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <png.h>

namespace OrvaneCapture {

namespace {

// Fast and still small: a 640 x 480 frame compresses in about 20 ms, where the best level takes
// twenty times as long for files a fifth smaller.
constexpr int kCompressionLevel = 3;

// libpng reports an error by not returning: back to the setjmp in WriteImage, quietly (the
// caller says what failed).
[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        bytes->insert(bytes->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored)
        png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// The picture as 8-bit RGB, every row Sub-filtered: frames are gradients and flat areas, where
// Sub compresses about as well as the adaptive choice, faster.
bool WriteImage(std::vector<std::uint8_t>& out, const SRgbaImage& image)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, kCompressionLevel);
    png_write_info(png, info);
    // The rows hold four bytes a pixel; the fourth (alpha) is left out of the file.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.Row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool EncodePng(const SRgbaImage& image, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (image.width <= 0 || image.height <= 0)
        return false;
    return WriteImage(bytes, image);
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    if (!(written && closed)) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const SRgbaImage& image)
{
    std::vector<std::uint8_t> bytes;
    return EncodePng(image, bytes) && WriteFileBytes(path, bytes);
}

} // namespace OrvaneCapture
