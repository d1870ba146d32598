/*
 * Turns a picture into a complete TGA or JPEG file in memory and then writes it out in one go. The
 * TGA is encoded here row by row, while libjpeg compresses the JPEG into a buffer of its own. Both
 * end in WriteBytes, whose result is the caller's only sign of a failed write.
 */
#include "demo/generator/ImageFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <jpeglib.h>

namespace OrvaneDemo {

namespace {

// A packet header keeps the count minus one in seven bits, hence at most 128 pixels.
constexpr int kMaxPacketPixels = 128;

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffered data, so the test after it also catches errors that show up
    // only then. A failed open leaves the stream failed as well.
    file.close();
    return bool(file);
}

void PutLittle16(std::vector<std::uint8_t>& bytes, int value)
{
    bytes.push_back(std::uint8_t(value & 0xFF));
    bytes.push_back(std::uint8_t((value >> 8) & 0xFF));
}

// The pixel of a row in file order: blue, green, red.
void PutPixel(std::vector<std::uint8_t>& bytes, const std::uint8_t* rgb)
{
    bytes.push_back(rgb[2]);
    bytes.push_back(rgb[1]);
    bytes.push_back(rgb[0]);
}

bool SamePixel(const std::uint8_t* a, const std::uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Run packets for two or more equal pixels, raw packets for the rest.
void EncodeRow(std::vector<std::uint8_t>& bytes, const std::uint8_t* row, int width)
{
    // Pixels A A A B C become 0x82 A, a run of three, then 0x01 B C, two raw ones.
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < kMaxPacketPixels &&
               SamePixel(row + x * 3, row + (x + run) * 3))
            ++run;
        if (run >= 2) {
            bytes.push_back(std::uint8_t(0x80 | (run - 1)));
            PutPixel(bytes, row + x * 3);
            x += run;
            continue;
        }
        // The pixel at x is known to differ from its successor or to end the row, so it is always
        // raw. The packet stops before a pixel that equals the one after it, leaving that pair to
        // start a run.
        int raw = 1;
        while (x + raw < width && raw < kMaxPacketPixels &&
               !(x + raw + 1 < width && SamePixel(row + (x + raw) * 3, row + (x + raw + 1) * 3)))
            ++raw;
        bytes.push_back(std::uint8_t(raw - 1));
        for (int i = 0; i < raw; ++i)
            PutPixel(bytes, row + (x + i) * 3);
        x += raw;
    }
}

} // namespace

bool WriteTga(const std::string& path, const CImage& image)
{
    std::vector<std::uint8_t> bytes;
    bytes.push_back(0);   // no image ID
    bytes.push_back(0);   // no colour map
    bytes.push_back(10);  // run-length true colour
    bytes.insert(bytes.end(), 5, 0);  // colour-map fields (none)
    PutLittle16(bytes, 0);  // x origin
    PutLittle16(bytes, 0);  // y origin
    PutLittle16(bytes, image.GetWidth());
    PutLittle16(bytes, image.GetHeight());
    bytes.push_back(24);
    bytes.push_back(0);  // origin bottom left, no alpha bits

    const std::uint8_t* pixels = image.GetPixels().data();
    // The picture holds its top row first, so the loop runs backwards to match the bottom-left
    // origin in the header.
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        EncodeRow(bytes, pixels + std::size_t(y) * image.GetWidth() * 3, image.GetWidth());
    return WriteBytes(path, bytes);
}

bool WriteJpeg(const std::string& path, const CImage& image, int quality)
{
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before the compressor is created, since creation can
    // already report errors.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it as it grows; pointer and size are final only
    // after jpeg_finish_compress.
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = JDIMENSION(image.GetWidth());
    compressor.image_height = JDIMENSION(image.GetHeight());
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, or the defaults would overwrite it.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    const std::uint8_t* pixels = image.GetPixels().data();
    while (compressor.next_scanline < compressor.image_height) {
        // The cast is needed because libjpeg's row type is not const; it only reads the row. Each
        // write advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + std::size_t(compressor.next_scanline) *
                                                         image.GetWidth() * 3);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);

    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    // The buffer came from malloc inside libjpeg, outlives the compressor and belongs to the
    // caller.
    std::free(buffer);
    return WriteBytes(path, bytes);
}

} // namespace OrvaneDemo
