/*
 * Builds the member contents of the packer tests in memory from a size or count and a seed, so
 * expected bytes need no data files. Each function owns its random generator and shares no state,
 * so within one build the same arguments give the same bytes again. Three of them append pieces
 * until the wanted size is reached and then cut the end; the wave and the skewed bytes get their
 * length from frames and symbols instead. The large content takes its text parts from the text
 * generator.
 */
#include "tests/orvpack/Fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace OrvaneTest {

std::string MakeText(size_t size, unsigned seed)
{
    static const char* const words[] = {"the", "demo", "engine", "scene", "light", "camera", "of", "and",
                                        "envelope", "texture", "a", "mesh", "with", "orvane", "frame", "layer",
                                        "effect", "is", "to", "in", "particles", "skybox", "morph", "bone"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        // One word in 20 on average ends a line, one is followed by a comma and the rest by a
        // space.
        const unsigned mark = random() % 20;
        text += mark == 0 ? ".\n" : mark == 1 ? ", " : " ";
    }
    // The loop overshoots, so the last word may be cut short.
    text.resize(size);
    return text;
}

std::string MakeBinary(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes;
    std::vector<std::string> records;
    while (bytes.size() < size) {
        switch (random() % 4) {
        case 0: // noise
            // This may add nothing, when the count is 0; the loop still ends because other rounds
            // add bytes.
            for (unsigned i = random() % 200; i > 0; --i)
                bytes += static_cast<char>(random());
            break;
        case 1: { // a record seen before, or a new one
            // The first visit has to create a record, or the modulo by records.size() below would
            // divide by zero. Later about one visit in three adds another.
            if (records.empty() || random() % 3 == 0) {
                std::string record;
                // i counts down, so a record is a falling run such as 20, 19, 18, with about one
                // byte in 16 random. Its length is 8 to 47.
                for (unsigned i = 8 + random() % 40; i > 0; --i)
                    record += static_cast<char>(random() % 16 == 0 ? random() : i);
                records.push_back(record);
            }
            bytes += records[random() % records.size()];
            break;
        }
        case 2: // little-endian counters
            for (std::uint32_t i = 0, base = random(); i < 16; ++i) {
                const std::uint32_t v = base + i * 4;
                bytes.append(reinterpret_cast<const char*>(&v), 4);
            }
            break;
        default: // call-like opcodes with near targets
            for (unsigned i = random() % 20; i > 0; --i) {
                // Five bytes each: the opcode and a 32-bit little-endian target from 0 to 63 or
                // from 256 to 319.
                bytes += static_cast<char>(0xE8);
                bytes += static_cast<char>(random() % 64);
                bytes += static_cast<char>(random() % 2);
                bytes += '\0';
                bytes += '\0';
            }
        }
    }
    bytes.resize(size);
    return bytes;
}

std::string MakeWave(size_t frames, int channels, unsigned seed)
{
    std::mt19937 random(seed);
    std::string samples;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // The tones peak at 12000 together and the noise adds -32 to 31, so the cast to 16
            // bits cannot overflow. Each channel has its own pitch.
            const double tone = 9000.0 * std::sin(static_cast<double>(i) * (0.011 + 0.004 * c)) +
                                3000.0 * std::sin(static_cast<double>(i) * 0.0021);
            const auto sample = static_cast<std::int16_t>(tone + static_cast<double>(random() % 64) - 32.0);
            samples += static_cast<char>(sample & 0xFF);
            samples += static_cast<char>((sample >> 8) & 0xFF);
        }
    }
    auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [](std::string& s, std::uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    std::string wave = "RIFF";
    // RIFF counts what follows this field: the other 36 header bytes and the samples. 2000 mono
    // frames make 4000 + 36 = 4036.
    put32(wave, static_cast<std::uint32_t>(36 + samples.size()));
    wave += "WAVEfmt ";
    put32(wave, 16);
    put16(wave, 1);
    put16(wave, static_cast<std::uint32_t>(channels));
    put32(wave, 44100);
    put32(wave, static_cast<std::uint32_t>(44100 * 2 * channels));
    put16(wave, static_cast<std::uint32_t>(2 * channels));
    put16(wave, 16);
    wave += "data";
    put32(wave, static_cast<std::uint32_t>(samples.size()));
    return wave + samples;
}

std::string MakeSkewed(int symbols, unsigned seed)
{
    std::string bytes;
    std::uint64_t a = 1;
    std::uint64_t b = 1;
    for (int s = 0; s < symbols; ++s) {
        // The counts run 1, 1, 2, 3, 5 and so on. Multiplying by 7 spreads the values and keeps
        // them distinct up to 256 symbols, as 7 is odd.
        bytes.append(static_cast<size_t>(a), static_cast<char>(s * 7));
        const std::uint64_t next = a + b;
        a = b;
        b = next;
    }
    std::mt19937 random(seed);
    // Unshuffled, each symbol would be one long run and would pack as matches, leaving the
    // frequencies without effect.
    std::shuffle(bytes.begin(), bytes.end(), random);
    return bytes;
}

std::string MakeLarge(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string block;
    for (int i = 0; i < 200000; ++i)
        block += static_cast<char>(random());
    std::string bytes = block;
    while (bytes.size() < size) {
        switch (random() % 3) {
        case 0:
            // substr clips at the end of the block, but at least 100001 bytes remain after any
            // start, so a piece never falls below 50000.
            bytes += block.substr(random() % 100000, 50000 + random() % 100000);
            break;
        case 1:
            bytes += MakeText(100000 + random() % 200000, static_cast<unsigned>(random()));
            break;
        default:
            bytes.append(10000 + random() % 300000, '\0');
        }
    }
    bytes.resize(size);
    return bytes;
}

} // namespace OrvaneTest
