/*
 * Builds a complete WAV file in memory, header first and samples after, then writes it out in one
 * go. The small helpers append numbers low byte first whatever the machine's own byte order. Sizes
 * are computed from the converted samples before the header is laid down.
 */
#include "demo/generator/SoundFiles.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace OrvaneDemo {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;

void PutLittle16(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    bytes.push_back(std::uint8_t(value & 0xFF));
    bytes.push_back(std::uint8_t((value >> 8) & 0xFF));
}

void PutLittle32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    PutLittle16(bytes, value & 0xFFFF);
    PutLittle16(bytes, value >> 16);
}

// The array type admits only four-letter literals; their closing zero is not written.
void PutTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5])
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

} // namespace

bool WriteWav(const std::string& path, const CAudioClip& clip, float peak)
{
    const std::vector<std::int16_t> pcm = clip.ToPcm16(peak);
    const std::uint32_t dataSize = std::uint32_t(pcm.size() * kBytesPerSample);
    const std::uint32_t rate = std::uint32_t(clip.GetRate());

    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataSize);
    PutTag(bytes, "RIFF");
    // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data chunk's head, plus the samples.
    PutLittle32(bytes, 36 + dataSize);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutLittle32(bytes, 16);
    PutLittle16(bytes, 1);  // PCM
    PutLittle16(bytes, kChannels);
    PutLittle32(bytes, rate);
    PutLittle32(bytes, rate * kChannels * kBytesPerSample);  // bytes per second
    PutLittle16(bytes, kChannels * kBytesPerSample);         // bytes per frame
    PutLittle16(bytes, kBytesPerSample * 8);
    PutTag(bytes, "data");
    PutLittle32(bytes, dataSize);
    for (std::int16_t sample : pcm)
        PutLittle16(bytes, std::uint16_t(sample));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the result.
    file.close();
    return bool(file);
}

} // namespace OrvaneDemo
