// The packer's compressor against the engine's unpacker: whatever the bytes, packing them (LZ or
// the multimedia mode, any level, with WAV data split as the packer splits it) and unpacking the
// result gives the same bytes back.
#include "engine/io/Rar20BitReader.h"
#include "engine/io/Rar20Unpacker.h"
#include "tools/orvpack/Rar20Encoder.h"
#include "tools/orvpack/WaveInfo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace OrvanePack;

namespace {

// The segments the packer chooses: a WAV file's samples in the multimedia mode, its header and
// trailing chunks as LZ; other data all LZ (channels 0) or all multimedia.
std::vector<SSegment> SegmentsFor(const std::uint8_t* data, size_t size, int channels)
{
    SWaveInfo wave;
    if (channels > 0 && CWaveInfo::Parse(data, size, wave)) {
        std::vector<SSegment> segments;
        if (wave.dataBegin > 0)
            segments.push_back({0, wave.dataBegin, 0});
        segments.push_back({wave.dataBegin, wave.dataEnd, wave.byteChannels});
        if (wave.dataEnd < size)
            segments.push_back({wave.dataEnd, size, 0});
        return segments;
    }
    return {{0, size, channels}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 2) // the packer stores empty members
        return 0;
    const int level = 1 + data[0] % 5;
    const int channels = (data[0] / 5) % 5; // 0: LZ only
    const std::uint8_t* member = data + 1;
    const size_t memberSize = size - 1;

    // Made once: both own a window's worth of memory, and a fresh stream starts from their reset.
    static CRar20Encoder encoders[5] = {CRar20Encoder(1), CRar20Encoder(2), CRar20Encoder(3),
                                        CRar20Encoder(4), CRar20Encoder(5)};
    static OrvaneEngine::CRar20Unpacker unpacker;
    static const bool unpackerReady = unpacker.Init();
    if (!unpackerReady)
        return 0;
    CRar20Encoder& encoder = encoders[level - 1];
    encoder.ResetState();
    std::vector<std::uint8_t> packed =
        encoder.Encode(member, 0, memberSize, SegmentsFor(member, memberSize, channels), false);
    packed.resize(packed.size() + OrvaneEngine::CRar20BitReader::PADDING, 0);

    std::vector<std::uint8_t> unpacked(memberSize + 1);
    const bool ok = unpacker.Unpack(packed.data(), packed.size() - OrvaneEngine::CRar20BitReader::PADDING,
                                    DWORD(memberSize), false, unpacked.data());
    if (!ok || std::memcmp(unpacked.data(), member, memberSize) != 0)
        std::abort();
    return 0;
}
