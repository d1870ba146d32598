#pragma once

#include <cstddef>
#include <cstdint>

namespace OrvanePack {

// Where the samples of a PCM WAV file lie and how many byte channels interleave there
// (channels times bytes per sample), as the multimedia mode wants them.
struct SWaveInfo {
    size_t dataBegin = 0;
    size_t dataEnd = 0;
    int byteChannels = 0;
};

class CWaveInfo {
public:
    // True for a little-endian WAVE file (RIFF, RF64 or BW64) that the RIFF walk vouches for, with
    // PCM samples of 1 to 4 byte channels.
    static bool Parse(const std::uint8_t* data, size_t size, SWaveInfo& info);
};

} // namespace OrvanePack
