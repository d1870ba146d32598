// The packer's compressor in-process (CRar20Encoder::Encode on a buffer in memory) at each level,
// on five kinds of 1 MiB member made by code: prose-like text, a 24-bit picture of smooth
// gradients, noisy binary data, a 16-bit stereo WAV (its samples in the multimedia mode, as the
// packer codes a WAV) and a 24-bit picture of flat shapes under noise (bench_rar's picture). The peer is
// zlib's deflate at level 6, what `gzip -6` runs, over the same bytes. Each row also reports the
// packed size as a fraction of the input ("ratio").
#include "tools/orvpack/Rar20Encoder.h"
#include "tools/orvpack/WaveInfo.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using OrvanePack::CRar20Encoder;
using OrvanePack::SSegment;

namespace {

constexpr size_t kMemberSize = 1 << 20;

using Bytes = std::vector<std::uint8_t>;

Bytes MakeText(unsigned seed)
{
    static const char* const words[] = {"the", "engine", "renders", "a", "scene", "of", "lights", "and",
                                        "meshes", "while", "music", "plays", "in", "time", "with", "every",
                                        "frame", "demo", "effect", "layer", "keys", "envelope", "camera"};
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < kMemberSize) {
        const char* word = words[random() % (sizeof(words) / sizeof(words[0]))];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        const unsigned mark = random() % 16;
        bytes.push_back(mark == 0 ? '\n' : mark == 1 ? ',' : mark == 2 ? '.' : ' ');
    }
    bytes.resize(kMemberSize);
    return bytes;
}

// Smooth colour gradients with a little sensor noise, rows of RGB bytes.
Bytes MakePicture(unsigned seed)
{
    std::mt19937 random(seed);
    const int width = 512;
    Bytes bytes;
    for (int y = 0; bytes.size() < kMemberSize; ++y) {
        for (int x = 0; x < width; ++x) {
            const double r = 128 + 100 * std::sin(x * 0.013 + y * 0.007);
            const double g = 128 + 90 * std::cos(x * 0.005 - y * 0.011);
            const double b = 128 + 80 * std::sin((x + y) * 0.009);
            for (double c : {r, g, b})
                bytes.push_back(static_cast<std::uint8_t>(static_cast<int>(c) + static_cast<int>(random() % 5) - 2));
        }
    }
    bytes.resize(kMemberSize);
    return bytes;
}

// Flat shapes and gradients under a little noise on every channel: long chains of short matches.
Bytes MakeShapes(unsigned seed)
{
    const int width = 2048;
    std::mt19937 random(seed);
    Bytes pixels;
    for (int y = 0; pixels.size() < kMemberSize; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool disc = std::hypot(x - 700.0, (y % 1500) - 600.0) < 300.0;
            const bool band = (x / 128 + y / 128) % 5 == 0;
            const int r = disc ? 220 : (x * 255) / width;
            const int g = band ? 40 : (y * 3) % 256;
            const int b = disc ? 30 : 128 + static_cast<int>(60.0 * std::sin(x * 0.01 + y * 0.02));
            const int noise = static_cast<int>(random() % 7) - 3;
            for (int c : {b, g, r})
                pixels.push_back(static_cast<std::uint8_t>(std::clamp(c + noise, 0, 255)));
        }
    }
    pixels.resize(kMemberSize);
    return pixels;
}

// Stretches of random bytes between repeated records, counters and opcode-like patterns.
Bytes MakeNoisyBinary(unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    std::vector<Bytes> records;
    while (bytes.size() < kMemberSize) {
        switch (random() % 4) {
        case 0:
            for (unsigned i = random() % 200; i > 0; --i)
                bytes.push_back(static_cast<std::uint8_t>(random()));
            break;
        case 1: {
            if (records.empty() || random() % 3 == 0) {
                Bytes record;
                for (unsigned i = 8 + random() % 40; i > 0; --i)
                    record.push_back(static_cast<std::uint8_t>(random() % 16 == 0 ? random() : i));
                records.push_back(record);
            }
            const Bytes& record = records[random() % records.size()];
            bytes.insert(bytes.end(), record.begin(), record.end());
            break;
        }
        case 2:
            for (std::uint32_t i = 0, base = random(); i < 16; ++i) {
                const std::uint32_t v = base + i * 4;
                for (int b = 0; b < 4; ++b)
                    bytes.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
            }
            break;
        default:
            for (unsigned i = random() % 20; i > 0; --i) {
                const std::uint8_t call[] = {0xE8, static_cast<std::uint8_t>(random() % 64),
                                             static_cast<std::uint8_t>(random() % 2), 0, 0};
                bytes.insert(bytes.end(), call, call + sizeof(call));
            }
        }
    }
    bytes.resize(kMemberSize);
    return bytes;
}

void PutLe(Bytes& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 16-bit stereo PCM WAV: two tones with a little noise.
Bytes MakeWave(unsigned seed)
{
    std::mt19937 random(seed);
    const std::uint32_t frames = (kMemberSize - 44) / 4;
    Bytes bytes = {'R', 'I', 'F', 'F'};
    PutLe(bytes, 36 + frames * 4, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);
    PutLe(bytes, 2, 2);
    PutLe(bytes, 44100, 4);
    PutLe(bytes, 44100 * 4, 4);
    PutLe(bytes, 4, 2);
    PutLe(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLe(bytes, frames * 4, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (double hz : {220.0, 331.0}) {
            const double v = 9000 * std::sin(i * hz * 2 * M_PI / 44100) + static_cast<int>(random() % 200) - 100;
            PutLe(bytes, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)), 2);
        }
    }
    return bytes;
}

// What the packer codes: a WAV's samples in the multimedia mode, everything else as LZ.
std::vector<SSegment> SegmentsOf(const Bytes& data)
{
    OrvanePack::SWaveInfo wave;
    if (!OrvanePack::CWaveInfo::Parse(data.data(), data.size(), wave))
        return {{0, data.size(), 0}};
    std::vector<SSegment> segments;
    if (wave.dataBegin > 0)
        segments.push_back({0, wave.dataBegin, 0});
    segments.push_back({wave.dataBegin, wave.dataEnd, wave.byteChannels});
    if (wave.dataEnd < data.size())
        segments.push_back({wave.dataEnd, data.size(), 0});
    return segments;
}

const Bytes& Member(int kind)
{
    static const Bytes members[] = {MakeText(1), MakePicture(2), MakeNoisyBinary(3), MakeWave(4), MakeShapes(5)};
    return members[kind];
}

const char* const kKindNames[] = {"text", "picture", "noisy", "wave", "shapes"};

void BM_OrvpackEncode(benchmark::State& state)
{
    const Bytes& data = Member(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    const std::vector<SSegment> segments = SegmentsOf(data);
    state.SetLabel(kKindNames[state.range(0)]);
    size_t packed = 0;
    for (auto _ : state) {
        CRar20Encoder encoder(level);
        encoder.ResetState();
        std::vector<std::uint8_t> out = encoder.Encode(data.data(), 0, data.size(), segments, false);
        packed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(data.size());
}

void BM_ZlibDeflate6(benchmark::State& state)
{
    const Bytes& data = Member(static_cast<int>(state.range(0)));
    state.SetLabel(kKindNames[state.range(0)]);
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(data.size())));
    uLongf packed = 0;
    for (auto _ : state) {
        packed = static_cast<uLongf>(out.size());
        compress2(out.data(), &packed, data.data(), static_cast<uLong>(data.size()), 6);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(data.size());
}

} // namespace

BENCHMARK(BM_OrvpackEncode)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate6)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
