// RIFF WAVE file images put together chunk by chunk, with sizes as they should be or as a
// damaged file has them, in either byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OrvaneTest {

class CRiffBuilder {
public:
    explicit CRiffBuilder(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    std::string U16(std::uint32_t value) const;
    std::string U32(std::uint32_t value) const;
    std::string U64(std::uint64_t value) const;

    // A chunk with its pad byte when the body is odd; `declared` replaces the size field.
    std::string Chunk(const std::string& id, const std::string& body, std::optional<std::uint32_t> declared = {},
                      bool pad = true) const;
    // The 16-byte body of a "fmt " chunk; `extra` follows it.
    std::string Format(int channels, int rate, int bits, int tag = 1, const std::string& extra = "") const;
    // The 40-byte body of a WAVE_FORMAT_EXTENSIBLE "fmt " chunk of integer PCM.
    std::string ExtensibleFormat(int channels, int rate, int bits) const;
    std::string Samples16(const std::vector<short>& samples) const;
    // "RIFF" (or `magic`), the size of what follows unless `size` is given, "WAVE", the chunks.
    std::string File(const std::string& chunks, const char* magic = nullptr, std::optional<std::uint32_t> size = {}) const;

private:
    bool m_BigEndian;
};

} // namespace OrvaneTest
