// CRC-32 throughput on a 16 MiB buffer: the engine's CCrc32 (zlib's crc32 underneath), the
// table-driven slicing-by-8 loop the engine used before it, and the bitwise loop the tests used
// to make their archives. Bytes per second are those of the buffer.
#include "engine/io/Crc32.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

using OrvaneEngine::CCrc32;

namespace {

constexpr std::size_t kBufferSize = 16u << 20;

// Built on the first call and shared by all three runs. The seed is fixed, so each run of the
// program checksums the same 16,777,216 bytes, and Run fetches the buffer before its timed loop so
// that filling it is not measured.
const std::vector<unsigned char>& Buffer()
{
    static const std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> bytes(kBufferSize);
        std::mt19937 random(7);
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(random());
        return bytes;
    }();
    return buffer;
}

// One bit at a time, low bit first. The subtraction turns the bit about to be shifted out into a
// mask of all ones or all zeros, so the polynomial is applied without a branch.
std::uint32_t BitwiseCrc32(const unsigned char* p, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// Row 0 holds the effect of one byte after eight shifts: 0x80 reaches bit 0 after seven of them,
// so tables[0][0x80] is the polynomial itself, 0xEDB88320. Row k carries row k - 1 over one more
// zero byte, which is the effect of a byte with k others behind it.
constexpr Tables MakeTables()
{
    Tables tables{};
    for (std::uint32_t x = 0; x < 256; ++x) {
        std::uint32_t c = x;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        tables[0][x] = c;
    }
    for (int k = 1; k < 8; ++k) {
        for (std::uint32_t x = 0; x < 256; ++x)
            tables[k][x] = (tables[k - 1][x] >> 8) ^ tables[0][tables[k - 1][x] & 0xFF];
    }
    return tables;
}

// Built at compile time, so no run pays for making the tables.
constexpr Tables kTables = MakeTables();

// Assembled byte by byte, so the result is little-endian on any host and p needs no alignment.
std::uint32_t Load32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The running value is 32 bits wide and so mixes only with the first four bytes of a block. The
// first byte has seven behind it and goes through row 7, the last goes through row 0.
std::uint32_t SlicingBy8Crc32(const unsigned char* p, std::size_t size)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (; size >= 8; p += 8, size -= 8) {
        const std::uint32_t low = c ^ Load32(p);
        const std::uint32_t high = Load32(p + 4);
        c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^
            kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^
            kTables[2][(high >> 8) & 0xFF] ^ kTables[1][(high >> 16) & 0xFF] ^
            kTables[0][high >> 24];
    }
    // The 0 to 7 bytes left over. The benchmark's buffer is a multiple of 8 and leaves none.
    for (; size > 0; --size, ++p)
        c = kTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}

// The expected value comes from the engine's CRC, computed once outside the timing; the two loops
// are thereby checked against it, while the engine's own run is compared with itself.
template <std::uint32_t (*Crc)(const unsigned char*, std::size_t)>
void Run(benchmark::State& state)
{
    const std::vector<unsigned char>& buffer = Buffer();
    const std::uint32_t expected = CCrc32::Compute(buffer.data(), buffer.size());
    for (auto _ : state) {
        const std::uint32_t crc = Crc(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(crc);
        if (crc != expected)
            state.SkipWithError("the CRCs differ");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buffer.size()));
}

std::uint32_t EngineCrc32(const unsigned char* p, std::size_t size)
{
    return CCrc32::Compute(p, size);
}

void BM_Crc32Engine(benchmark::State& state)
{
    Run<EngineCrc32>(state);
}

void BM_Crc32SlicingBy8(benchmark::State& state)
{
    Run<SlicingBy8Crc32>(state);
}

void BM_Crc32Bitwise(benchmark::State& state)
{
    Run<BitwiseCrc32>(state);
}

} // namespace

BENCHMARK(BM_Crc32Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32SlicingBy8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Bitwise)->Unit(benchmark::kMillisecond);
