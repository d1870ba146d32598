#include "tools/orvcapture/PngFile.h"

#include <cstdio>

#include <zlib.h>

namespace OrvaneCapture {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kColourTypeRgb = 2;
constexpr std::uint8_t kFilterSub = 1;
// Fast and still small: a 640 x 480 frame compresses in about 20 ms, where the best level takes
// twenty times as long for files a fifth smaller.
constexpr int kCompressionLevel = 3;

void PutBig32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& file, const char type[4], const std::uint8_t* data,
              std::size_t size)
{
    PutBig32(file, std::uint32_t(size));
    const std::size_t typeStart = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data, data + size);
    PutBig32(file, std::uint32_t(crc32(0, file.data() + typeStart, uInt(size + 4))));
}

// Each row: the Sub filter byte, then every byte minus the same byte of the pixel to its left.
std::vector<std::uint8_t> FilteredRows(const SRgbaImage& image)
{
    std::vector<std::uint8_t> rows;
    rows.reserve(std::size_t(image.height) * (image.width * 3 + 1));
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.Row(y);
        rows.push_back(kFilterSub);
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t left = x > 0 ? row[(x - 1) * 4 + c] : 0;
                rows.push_back(std::uint8_t(row[x * 4 + c] - left));
            }
        }
    }
    return rows;
}

} // namespace

bool WritePng(const std::string& path, const SRgbaImage& image)
{
    const std::vector<std::uint8_t> rows = FilteredRows(image);
    uLongf compressedSize = compressBound(uLong(rows.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, rows.data(), uLong(rows.size()),
                  kCompressionLevel) != Z_OK)
        return false;

    std::vector<std::uint8_t> file(kSignature, kSignature + sizeof(kSignature));
    std::vector<std::uint8_t> header;
    PutBig32(header, std::uint32_t(image.width));
    PutBig32(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, kColourTypeRgb, 0, 0, 0});  // depth, type, deflate, filters, no interlace
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", compressed.data(), compressedSize);
    PutChunk(file, "IEND", nullptr, 0);

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    const bool closed = std::fclose(out) == 0;
    if (!(written && closed)) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace OrvaneCapture
