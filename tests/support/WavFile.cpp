/*
 * Makes WAV images as strings. SineWav computes the samples and passes them to MakeWav, which
 * writes a 44-byte header and the data through PutLittle, so the byte order is the same on any
 * host. ListPastTheEndFile unpacks a stored image instead.
 */
#include "tests/support/WavFile.h"

#include <cmath>
#include <cstdint>

namespace OrvaneTest {

namespace {

void PutLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string FromBase64(const std::string& text)
{
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        std::size_t digit = kDigits.find(c);
        if (digit == std::string::npos)
            continue; // padding
        // Old bits may fall off the top, since fewer than 8 are still waiting here. The count runs
        // 6, 12 to 4, 10 to 2, 8 to 0: four digits give three bytes.
        bits = (bits << 6) | std::uint32_t(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(char((bits >> count) & 0xFF));
        }
    }
    return out;
}

} // namespace

std::string MakeWav(const std::vector<short>& samples, int channels, int rate)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    PutLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2); // PCM
    PutLittle(out, std::uint32_t(channels), 2);
    PutLittle(out, std::uint32_t(rate), 4);
    PutLittle(out, std::uint32_t(rate * channels * 2), 4);
    PutLittle(out, std::uint32_t(channels * 2), 2);
    PutLittle(out, 16, 2);
    out += "data";
    PutLittle(out, dataBytes, 4);
    for (short sample : samples)
        PutLittle(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

std::string SineWav(double seconds, double hz, double amplitude, int rate)
{
    // A part of a frame is dropped. The amplitude must fit a short, as the cast below does not
    // clamp.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<short> samples(std::size_t(frames) * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<short>(amplitude * std::sin(2.0 * 3.14159265358979 * hz * i / rate));
        samples[2 * i] = sample;
        samples[2 * i + 1] = sample;
    }
    return MakeWav(samples, 2, rate);
}

std::string ListPastTheEndFile()
{
    return FromBase64("UklGRojb//5XQVZFXG10IBAAAAABAAEARKwAAIhYAQACIxAATElTVP/m/zL/5//o////////////////////////"
                      "///////////////////////////////////////////////////f////////Dv/++Q==");
}

} // namespace OrvaneTest
