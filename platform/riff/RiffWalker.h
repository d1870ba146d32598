// The check that every WAV file from outside passes before a decoder sees it: a walk of its RIFF
// chunks within the bytes that exist. Decoders get only what the walk vouches for (libsndfile
// loops for good on a chunk whose declared size runs past the end of the file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneRiff {

// Where a WAV file's format and samples lie, as far as its bytes hold them.
struct SWaveLayout {
    bool bigEndian = false;      // RIFX: sizes and samples big-endian
    std::size_t formatBegin = 0; // body of the "fmt " chunk
    std::size_t formatSize = 0;
    std::size_t dataBegin = 0;   // body of the "data" chunk
    std::size_t dataSize = 0;    // the bytes that exist, at most the declared size
    bool dataCut = false;        // the "data" chunk declares more bytes than the file holds
    std::uint16_t formatTag = 0; // as written (0xFFFE for WAVE_FORMAT_EXTENSIBLE)
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

class CRiffWalker {
public:
    // Walks a RIFF, RIFX, RF64 or BW64 WAVE file. The walk ends at a chunk other than "data"
    // that runs past the end, at bytes that are no chunk id, or once both chunks are found; a
    // "data" chunk cut short counts as far as it goes. False, with the reason in `error`, when
    // the bytes are no WAVE file or the walk found no usable "fmt " chunk and "data" chunk.
    static bool Walk(const std::uint8_t* bytes, std::size_t size, SWaveLayout& layout, std::string& error);

    // A WAV file of the header, the "fmt " chunk and the "data" chunk of a walked file, every
    // size matching its bytes (RF64 and BW64 become RIFF, RIFX stays RIFX).
    static std::vector<std::uint8_t> Rebuild(const std::uint8_t* bytes, const SWaveLayout& layout);
    // The rebuilt file in three parts, for reading it in place: this header (up to the "data"
    // chunk's body), the walked file's data bytes, then RebuiltPadding zero bytes.
    static std::vector<std::uint8_t> RebuildHeader(const std::uint8_t* bytes, const SWaveLayout& layout);
    static std::size_t RebuiltPadding(const SWaveLayout& layout);
};

} // namespace OrvaneRiff
