#pragma once

#include <cstdint>
#include <vector>

namespace OrvanePack {

// Canonical Huffman codes as RAR 2.0 uses them: lengths 1 to a limit (15), codes assigned in
// order of (length, symbol number), the first code all zeros.
class CHuffmanBuilder {
public:
    // Code lengths for the given symbol frequencies, none above maxLength; symbols of frequency 0
    // get length 0. A single used symbol gets length 1.
    static std::vector<std::uint8_t> BuildLengths(const std::vector<std::uint32_t>& frequencies,
                                                  int maxLength);

    // The canonical codes of a length set (code of symbol s in the low lengths[s] bits).
    static std::vector<std::uint16_t> BuildCodes(const std::vector<std::uint8_t>& lengths);

private:
    static std::vector<std::uint8_t> UnlimitedLengths(const std::vector<std::uint32_t>& frequencies);
};

} // namespace OrvanePack
