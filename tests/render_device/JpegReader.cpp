/*
 * Decodes a JPEG file into memory for the tests and reads its frame type straight from the bytes.
 * DecodeJpeg owns the file handle and the image, while Decode runs libjpeg on them and turns a
 * library error into false by a long jump. FrameMarker works without libjpeg and walks the
 * segments until it meets a frame header.
 */
#include "JpegReader.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace RenderDeviceTest {
namespace {

struct ErrorManager {
    // Must stay the first member: ErrorExit gets a pointer to this field and casts it to the whole
    // struct.
    jpeg_error_mgr standard;
    std::jmp_buf returnPoint;
};

void ErrorExit(j_common_ptr info)
{
    // libjpeg requires that error_exit does not return, and its default handler ends the process.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->returnPoint, 1);
}

void QuietMessage(j_common_ptr) {}

// No object with a destructor lives here: an error jumps back into this frame.
bool Decode(std::FILE* file, DecodedJpeg& image)
{
    jpeg_decompress_struct decompressor{};
    ErrorManager errors;
    decompressor.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = ErrorExit;
    errors.standard.output_message = QuietMessage;
    if (setjmp(errors.returnPoint)) {
        jpeg_destroy_decompress(&decompressor);
        return false;
    }
    jpeg_create_decompress(&decompressor);
    jpeg_stdio_src(&decompressor, file);
    jpeg_read_header(&decompressor, TRUE);
    image.progressive = decompressor.progressive_mode;
    jpeg_start_decompress(&decompressor);
    image.width = int(decompressor.output_width);
    image.height = int(decompressor.output_height);
    image.components = decompressor.output_components;
    image.pixels.resize(std::size_t(image.width) * image.height * image.components);
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW row = &image.pixels[std::size_t(decompressor.output_scanline) * image.width *
                                     image.components];
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    return true;
}

} // namespace

unsigned DecodedJpeg::Rgb(int x, int y) const
{
    const unsigned char* pixel = &pixels[(std::size_t(y) * width + x) * components];
    return unsigned(pixel[0]) << 16 | unsigned(pixel[1]) << 8 | unsigned(pixel[2]);
}

std::optional<DecodedJpeg> DecodeJpeg(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    DecodedJpeg image;
    const bool decoded = Decode(file, image);
    std::fclose(file);
    if (!decoded)
        return std::nullopt;
    return image;
}

int FrameMarker(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(stream), {}};
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 0;
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const int code = bytes[at + 1];
        // C4, C8 and CC lie in the range of frame headers but mark Huffman tables, a reserved code
        // and arithmetic conditioning.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC)
            return code;
        if (code == 0xDA) // start of scan: no frame header came before it
            return 0;
        // The big-endian length counts its own two bytes but not the marker. Bytes 00 10 give 16,
        // so the next marker is 18 bytes on.
        const std::size_t length = std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        at += 2 + length;
    }
    return 0;
}

} // namespace RenderDeviceTest
