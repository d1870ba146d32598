/*
 * Turns D3DCOLOR pixels into a complete PNG in memory and then writes it to disk in one go.
 * WritePng lays the rows out as filtered scanlines, StoredZlib wraps them without compressing, and
 * PutChunk frames each part with its length and checksum. PNG fixes the chunk order: header, data,
 * end.
 */
#include "PngWriter.h"

#include <algorithm>
#include <cstdio>

namespace D3d8Test {
namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    // Inverting on entry and exit lets a previous result be passed as crc to continue over more
    // data; 0 starts afresh.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data)
{
    // The length counts the data alone, while the checksum also covers the four type letters.
    PutBigEndian(out, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBigEndian(out, Crc32(body.data(), body.size()));
}

// A zlib stream of stored blocks (at most 65535 bytes each).
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t position = 0;
    // Runs at least once, so empty input still yields the final block a stream needs. 70000 bytes
    // become blocks of 65535 and 4465.
    do {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - position);
        const bool last = position + size == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(std::uint8_t(size));
        out.push_back(std::uint8_t(size >> 8));
        // Each stored block repeats its length with the bits inverted, low byte first: 4465 is 71
        // 11, then 8E EE.
        out.push_back(std::uint8_t(~size));
        out.push_back(std::uint8_t(~size >> 8));
        out.insert(out.end(), raw.begin() + long(position), raw.begin() + long(position + size));
        position += size;
    } while (position < raw.size());
    // Adler-32 over the raw bytes, not the block headers. It is stored high byte first, unlike the
    // block lengths.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

} // namespace

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels)
{
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(height) * (std::size_t(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[std::size_t(y) * width + x];
            // PNG wants red, green, blue, alpha, so 0x80402010 is written as 40 20 10 80.
            raw.push_back(std::uint8_t(c >> 16));
            raw.push_back(std::uint8_t(c >> 8));
            raw.push_back(std::uint8_t(c));
            raw.push_back(std::uint8_t(c >> 24));
        }
    }
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, std::uint32_t(width));
    PutBigEndian(header, std::uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first so the file is closed even after a short write. Its result counts because
    // buffered data may fail only then.
    return std::fclose(out) == 0 && written;
}

} // namespace D3d8Test
