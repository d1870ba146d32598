/*
 * Streams PCM frames to disk behind a 44-byte header whose two size fields can only be known at
 * the end. Open writes that header, Append adds frames and counts them in m_Frames, and Finish
 * seeks back to patch both sizes from that count. The order is therefore Open, any number of
 * Append calls, then Finish. m_File tells whether a file is open, and Append refuses to work
 * without one.
 */
#include "tools/orvcapture/WavWriter.h"

#include <bit>
#include <cerrno>
#include <cstring>

namespace OrvaneCapture {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;
constexpr long kRiffSizeOffset = 4;
constexpr long kDataSizeOffset = 40;
constexpr std::int64_t kHeaderSize = 44;
// The RIFF size field counts everything after it in 32 bits.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFll - (kHeaderSize - 8);

// Shifting instead of copying memory gives the same bytes on any host: 36 in 4 bytes becomes 24 00
// 00 00 in hex. Bits above the requested width are dropped.
void PutLittle(unsigned char* out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// Moves the file position and leaves it behind the patched field, so no frames may be appended
// afterwards.
bool WriteLittle32(std::FILE* file, long offset, std::uint32_t value)
{
    unsigned char bytes[4];
    PutLittle(bytes, value, 4);
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, file) == 4;
}

} // namespace

CWavWriter::~CWavWriter()
{
    // Finish sets m_File to null, so this closes only a file that was not finished, including one
    // whose header failed to write.
    if (m_File)
        std::fclose(m_File);
}

bool CWavWriter::Open(const std::string& path, int rate, std::string& error)
{
    m_File = std::fopen(path.c_str(), "wb");
    if (!m_File) {
        error = "cannot write the soundtrack " + path + ": " + std::strerror(errno);
        return false;
    }
    unsigned char header[kHeaderSize];
    std::memcpy(header, "RIFF", 4);
    // 36 is the value for a file without frames: the 44 header bytes less the first 8.
    PutLittle(header + 4, 36, 4);  // filled in by Finish
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLittle(header + 16, 16, 4);
    PutLittle(header + 20, 1, 2);  // PCM
    PutLittle(header + 22, kChannels, 2);
    PutLittle(header + 24, std::uint32_t(rate), 4);
    // Bytes per second: 44100 Hz times 4 bytes a frame gives 176400.
    PutLittle(header + 28, std::uint32_t(rate) * kBytesPerFrame, 4);
    PutLittle(header + 32, kBytesPerFrame, 2);
    PutLittle(header + 34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    PutLittle(header + 40, 0, 4);  // filled in by Finish
    if (std::fwrite(header, 1, sizeof(header), m_File) != sizeof(header)) {
        error = "cannot write the soundtrack " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CWavWriter::Append(const std::int16_t* stereo, int frames)
{
    if (!m_File || frames < 0)
        return false;
    // m_Frames is 64 bits wide, so the product cannot wrap before the comparison. The limit of
    // 4294967259 bytes holds 1073741814 whole frames.
    if ((m_Frames + frames) * kBytesPerFrame > kMaxDataBytes)
        return false;
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    if (std::fwrite(stereo, kBytesPerFrame, std::size_t(frames), m_File) != std::size_t(frames))
        return false;
    // Counted only after a complete write, so the sizes never include a block that failed.
    m_Frames += frames;
    return true;
}

bool CWavWriter::Finish(std::string& error)
{
    if (!m_File)
        return true;
    // The cast loses nothing, because Append keeps the total under kMaxDataBytes.
    const std::uint32_t dataBytes = std::uint32_t(m_Frames * kBytesPerFrame);
    const bool written = WriteLittle32(m_File, kRiffSizeOffset, dataBytes + std::uint32_t(kHeaderSize - 8)) &&
                         WriteLittle32(m_File, kDataSizeOffset, dataBytes);
    // Closing flushes what is still buffered, so a full disk may show up only here. The file is
    // closed even when patching failed.
    const bool closed = std::fclose(m_File) == 0;
    // The stream is gone whether or not fclose succeeded; a second fclose in the destructor would
    // be undefined.
    m_File = nullptr;
    if (!(written && closed)) {
        error = std::string("cannot finish the soundtrack file: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace OrvaneCapture
