#include "engine/io/Crc32.h"

#include <zlib.h>

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace OrvaneEngine {

namespace {

#if defined(__x86_64__)

// The CRC of long blocks by folding with carry-less multiplies (PCLMULQDQ): the data is taken
// 16 bytes at a time as polynomials over GF(2), in the bit order of the reflected CRC (the first
// bit of a block is its highest power). Multiplying a block by x^T modulo the CRC polynomial P
// moves it T bits further along the message without changing the message modulo P, so blocks are
// folded into the next ones until one block is left; its CRC is that of the whole block run.

// x^exponent modulo P (normal bit order, P = x^32 + 0x04C11DB7).
constexpr std::uint64_t PowerModP(int exponent)
{
    std::uint64_t r = 1;
    for (int i = 0; i < exponent; ++i) {
        r <<= 1;
        if ((r >> 32) != 0)
            r ^= 0x104C11DB7u;
    }
    return r;
}

constexpr std::uint64_t Reflect32(std::uint64_t value)
{
    std::uint64_t r = 0;
    for (int i = 0; i < 32; ++i)
        r |= ((value >> i) & 1) << (31 - i);
    return r;
}

// The multiplier that moves a 64-bit half of a block bits further: x^bits mod P in the reflected
// order of a 64-bit operand. The product of two reflected 64-bit operands comes out one bit
// short of the reflected 128-bit block it is read as, which the exponent makes up (x^-1).
constexpr std::uint64_t FoldConstant(int bits)
{
    return Reflect32(PowerModP(bits - 1)) << 32;
}

// Folding by 64 bytes (four blocks) and by one block; the low half (the first 64 bits of a block)
// lies 64 bits further from the block's end than the high half.
constexpr std::uint64_t FOLD_512_LOW = FoldConstant(512 + 64);
constexpr std::uint64_t FOLD_512_HIGH = FoldConstant(512);
constexpr std::uint64_t FOLD_128_LOW = FoldConstant(128 + 64);
constexpr std::uint64_t FOLD_128_HIGH = FoldConstant(128);

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i block, __m128i constants)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(block, constants, 0x00),
                         _mm_clmulepi64_si128(block, constants, 0x11));
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The CRC register (not inverted) after running over size bytes (a multiple of 16, at least 64)
// from register crc.
__attribute__((target("pclmul,sse2"))) std::uint32_t FoldBlocks(std::uint32_t crc, const unsigned char* p,
                                                               std::size_t size)
{
    const __m128i fold512 = _mm_set_epi64x(std::int64_t(FOLD_512_HIGH), std::int64_t(FOLD_512_LOW));
    const __m128i fold128 = _mm_set_epi64x(std::int64_t(FOLD_128_HIGH), std::int64_t(FOLD_128_LOW));
    // The register enters as the first 32 bits of the data.
    __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x1 = Load(p + 16);
    __m128i x2 = Load(p + 32);
    __m128i x3 = Load(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; size -= 64, p += 64) {
        x0 = _mm_xor_si128(Fold(x0, fold512), Load(p));
        x1 = _mm_xor_si128(Fold(x1, fold512), Load(p + 16));
        x2 = _mm_xor_si128(Fold(x2, fold512), Load(p + 32));
        x3 = _mm_xor_si128(Fold(x3, fold512), Load(p + 48));
    }
    __m128i x = _mm_xor_si128(Fold(x0, fold128), x1);
    x = _mm_xor_si128(Fold(x, fold128), x2);
    x = _mm_xor_si128(Fold(x, fold128), x3);
    for (; size >= 16; size -= 16, p += 16)
        x = _mm_xor_si128(Fold(x, fold128), Load(p));
    // The last block, congruent to all the data, through the byte-wise CRC from a zero register.
    alignas(16) unsigned char last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return ~std::uint32_t(crc32_z(0xFFFFFFFFu, last, sizeof last));
}

bool HasCarryLessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return has;
}

#endif

// Below this zlib's byte-wise CRC is as fast.
constexpr std::size_t FOLD_MIN_SIZE = 256;

} // namespace

DWORD CCrc32::Compute(const void* data, size_t size)
{
    return Update(0, data, size);
}

DWORD CCrc32::Update(DWORD crc, const void* data, size_t size)
{
    if (data == nullptr)
        return crc;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
#if defined(__x86_64__)
    if (size >= FOLD_MIN_SIZE && HasCarryLessMultiply()) {
        const std::size_t folded = size & ~std::size_t(15);
        crc = ~FoldBlocks(~std::uint32_t(crc), bytes, folded);
        bytes += folded;
        size -= folded;
    }
#endif
    return static_cast<DWORD>(crc32_z(crc, bytes, size));
}

DWORD CCrc32::TableEntry(BYTE x)
{
    // zlib's first table is the byte table of the reflected polynomial.
    static const z_crc_t* const table = get_crc_table();
    return static_cast<DWORD>(table[x]);
}

} // namespace OrvaneEngine
