// The JPEG decoder over libjpeg, reading from memory.
//
// libjpeg reports an error by calling its error manager, whose standard one prints and ends the
// process; ours jumps back here instead, and everything libjpeg allocated goes with
// jpeg_destroy_decompress. A stream that ends early gets libjpeg's usual fake end-of-image
// marker, so no read passes the data. Damaged or missing scan data makes libjpeg warn and decode
// on with grey or garbled pixels; we refuse such a file (null) rather than hand a demo a texture
// that looks half loaded, and so a file that ends before its end-of-image marker gives null.
// Output is requested as RGB, so greyscale files load too; files that cannot be turned into RGB
// (CMYK, YCCK, other component counts) give null.
#include "engine/render/TextureManager.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>
#include <jerror.h>

namespace OrvaneEngine {

namespace {

const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

struct JpegErrorManager {
    jpeg_error_mgr standard; // first, so that libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
};

// Everything the decoding run creates, kept outside the function that calls setjmp so that it
// is still known after a jump back.
struct JpegDecoder {
    jpeg_decompress_struct info = {};
    JpegErrorManager error = {};
    jpeg_source_mgr source = {};
    const JOCTET* data = nullptr;
    std::size_t size = 0;
    DWORD* image = nullptr;
    JSAMPLE* row = nullptr;
    int width = 0;
    int height = 0;
};

JpegDecoder& DecoderOf(j_decompress_ptr info)
{
    return *static_cast<JpegDecoder*>(info->client_data);
}

[[noreturn]] void JumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Warnings that mean scan data is missing or cannot be decoded.
bool IsDamage(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        return true;
    default:
        return false;
    }
}

void EmitMessage(j_common_ptr info, int level)
{
    if (level < 0 && IsDamage(info->err->msg_code))
        JumpBack(info);
}

void OutputNoMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr info)
{
    info->src->next_input_byte = nullptr;
    info->src->bytes_in_buffer = 0;
}

// The first call hands over all the data; any later one means the data ran out.
boolean FillInputBuffer(j_decompress_ptr info)
{
    JpegDecoder& decoder = DecoderOf(info);
    if (info->src->next_input_byte == nullptr && decoder.size > 0) {
        info->src->next_input_byte = decoder.data;
        info->src->bytes_in_buffer = decoder.size;
        return TRUE;
    }
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = kFakeEndOfImage;
    info->src->bytes_in_buffer = sizeof kFakeEndOfImage;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    while (count > static_cast<long>(info->src->bytes_in_buffer)) {
        count -= static_cast<long>(info->src->bytes_in_buffer);
        FillInputBuffer(info);
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// libjpeg-turbo writes opaque 32-bit pixels itself, in the bytes of 0xFFRRGGBB in memory: the
// same colour conversion as for RGB, without a row to repack.
#if defined(JCS_ALPHA_EXTENSIONS) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kDirectPixels = true;
constexpr J_COLOR_SPACE kOutputSpace = JCS_EXT_BGRA;
#else
constexpr bool kDirectPixels = false;
constexpr J_COLOR_SPACE kOutputSpace = JCS_RGB;
#endif
constexpr int kOutputComponents = kDirectPixels ? 4 : 3;

void PackRow(const JSAMPLE* rgb, DWORD* target, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, rgb += 3)
        target[x] = 0xFF000000u | DWORD(rgb[0]) << 16 | DWORD(rgb[1]) << 8 | rgb[2];
}

// The rows libjpeg hands over per call, at most.
constexpr int kRowsPerRead = 16;

bool ReadRows(jpeg_decompress_struct& info, JpegDecoder& decoder, JDIMENSION width)
{
    while (info.output_scanline < info.output_height) {
        DWORD* target = decoder.image + static_cast<std::size_t>(info.output_scanline) * width;
        if (!kDirectPixels) {
            JSAMPROW rows[1] = {decoder.row};
            if (jpeg_read_scanlines(&info, rows, 1) != 1)
                return false;
            PackRow(decoder.row, target, width);
            continue;
        }
        JSAMPROW rows[kRowsPerRead];
        const JDIMENSION wanted =
            std::min<JDIMENSION>(kRowsPerRead, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < wanted; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(target + static_cast<std::size_t>(i) * width);
        if (jpeg_read_scanlines(&info, rows, wanted) == 0)
            return false;
    }
    return true;
}

// Decodes into decoder.image; false when libjpeg refused the data. Holds no object of its own
// that a jump back could skip.
bool RunDecoder(JpegDecoder& decoder)
{
    jpeg_decompress_struct& info = decoder.info;
    if (setjmp(decoder.error.jump) != 0)
        return false;

    jpeg_create_decompress(&info);
    info.client_data = &decoder;
    info.src = &decoder.source;
    jpeg_read_header(&info, TRUE);
    const long long pixels = static_cast<long long>(info.image_width) * info.image_height;
    if ((info.num_components != 1 && info.num_components != 3) ||
        pixels > CTextureManager::MAX_IMAGE_PIXELS)
        return false;

    info.out_color_space = kOutputSpace;
    jpeg_start_decompress(&info);
    if (info.output_components != kOutputComponents)
        return false;
    const JDIMENSION width = info.output_width;
    decoder.image = new DWORD[static_cast<std::size_t>(width) * info.output_height];
    if (!kDirectPixels)
        decoder.row = new JSAMPLE[static_cast<std::size_t>(width) * 3];
    if (!ReadRows(info, decoder, width))
        return false;
    jpeg_finish_decompress(&info);
    decoder.width = static_cast<int>(width);
    decoder.height = static_cast<int>(info.output_height);
    return true;
}

} // namespace

DWORD* CTextureManager::DecodeJPG(const void* data, DWORD size, int* width, int* height)
{
    if (data == nullptr || size == 0 || width == nullptr || height == nullptr)
        return nullptr;
    JpegDecoder decoder;
    decoder.data = static_cast<const JOCTET*>(data);
    decoder.size = size;
    decoder.info.err = jpeg_std_error(&decoder.error.standard);
    decoder.error.standard.error_exit = JumpBack;
    decoder.error.standard.emit_message = EmitMessage;
    decoder.error.standard.output_message = OutputNoMessage;
    decoder.source.init_source = InitSource;
    decoder.source.fill_input_buffer = FillInputBuffer;
    decoder.source.skip_input_data = SkipInputData;
    decoder.source.resync_to_restart = jpeg_resync_to_restart;
    decoder.source.term_source = TermSource;

    const bool decoded = RunDecoder(decoder);
    jpeg_destroy_decompress(&decoder.info);
    delete[] decoder.row;
    if (!decoded) {
        delete[] decoder.image;
        return nullptr;
    }
    *width = decoder.width;
    *height = decoder.height;
    return decoder.image;
}

} // namespace OrvaneEngine
