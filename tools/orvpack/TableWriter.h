#pragma once

#include "tools/orvpack/BitWriter.h"

#include <cstdint>
#include <vector>

namespace OrvanePack {

// Writes a RAR 2.0 table header: the audio and keep flags, the channel count of an audio block,
// the 19 pre-code lengths and the new code lengths coded with the pre-code (differences against
// the previous lengths, runs of repeats and zeros). It picks whichever of "keep the previous
// lengths" and "start from zeros" costs fewer bits, and updates the previous lengths as the
// unpacker does.
class CTableWriter {
public:
    static void Write(CBitWriter& out, bool audio, int channels, const std::vector<std::uint8_t>& lengths,
                      std::uint8_t* oldLengths);

private:
    struct SItem {
        std::uint8_t symbol;
        std::uint8_t extraBits;
        std::uint8_t extra;
    };

    static std::vector<SItem> Tokenize(const std::vector<std::uint8_t>& lengths, const std::uint8_t* base);
    static std::uint64_t Cost(const std::vector<SItem>& items, std::vector<std::uint8_t>& precode);
};

} // namespace OrvanePack
