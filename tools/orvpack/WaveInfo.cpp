/*
 * Accepts a WAV buffer only when the RIFF walk succeeds and finds little-endian samples of whole
 * bytes, and writes info only on success, as a byte range and its interleaving.
 */
#include "tools/orvpack/WaveInfo.h"

#include "platform/riff/RiffWalker.h"

#include <string>

namespace OrvanePack {

namespace {

constexpr int MAX_BYTE_CHANNELS = 4;
constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

} // namespace

bool CWaveInfo::Parse(const std::uint8_t* data, size_t size, SWaveInfo& info)
{
    OrvaneRiff::SWaveLayout layout;
    std::string error;
    if (!OrvaneRiff::CRiffWalker::Walk(data, size, layout, error) || layout.bigEndian)
        return false;
    const std::uint32_t bits = layout.bitsPerSample;
    if ((layout.formatTag != FORMAT_PCM && layout.formatTag != FORMAT_EXTENSIBLE) || bits == 0 || bits % 8 != 0)
        return false;
    // 16-bit stereo gives 2 * (16 / 8) = 4, the largest value accepted; 24-bit stereo gives 6 and
    // is refused.
    const int byteChannels = static_cast<int>(layout.channels * (bits / 8));
    if (byteChannels < 1 || byteChannels > MAX_BYTE_CHANNELS)
        return false;
    info.dataBegin = layout.dataBegin;
    info.dataEnd = layout.dataBegin + layout.dataSize;
    info.byteChannels = byteChannels;
    return true;
}

} // namespace OrvanePack
