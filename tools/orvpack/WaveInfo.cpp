#include "tools/orvpack/WaveInfo.h"

#include <algorithm>
#include <cstring>

namespace OrvanePack {

namespace {

constexpr int MAX_BYTE_CHANNELS = 4;
constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

std::uint32_t Get16(const std::uint8_t* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

} // namespace

bool CWaveInfo::Parse(const std::uint8_t* data, size_t size, SWaveInfo& info)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    int byteChannels = 0;
    size_t pos = 12;
    while (size - pos >= 8) {
        const std::uint8_t* chunk = data + pos;
        const size_t chunkSize = Get32(chunk + 4);
        const size_t bodyBegin = pos + 8;
        const size_t bodyEnd = bodyBegin + std::min(chunkSize, size - bodyBegin);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && bodyEnd - bodyBegin >= 16) {
            const std::uint32_t format = Get16(data + bodyBegin);
            const std::uint32_t channels = Get16(data + bodyBegin + 2);
            const std::uint32_t bits = Get16(data + bodyBegin + 14);
            if ((format != FORMAT_PCM && format != FORMAT_EXTENSIBLE) || bits == 0 || bits % 8 != 0)
                return false;
            byteChannels = static_cast<int>(channels * (bits / 8));
            if (byteChannels < 1 || byteChannels > MAX_BYTE_CHANNELS)
                return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteChannels == 0)
                return false;
            info.dataBegin = bodyBegin;
            info.dataEnd = bodyEnd;
            info.byteChannels = byteChannels;
            return bodyEnd > bodyBegin;
        }
        if (bodyEnd - bodyBegin < chunkSize)
            break;
        pos = bodyEnd + (chunkSize & 1);  // chunks are padded to even sizes
        if (pos > size)
            break;
    }
    return false;
}

} // namespace OrvanePack
