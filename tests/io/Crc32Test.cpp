#include "engine/io/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace OrvaneEngine;

namespace {

// One bit at a time, straight from the definition (reflected polynomial 0xEDB88320, register
// preset to all ones and inverted at the end).
DWORD BitwiseCrc(DWORD crc, const unsigned char* data, std::size_t size)
{
    std::uint32_t r = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        r ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            r = (r >> 1) ^ (0xEDB88320u & (0u - (r & 1)));
    }
    return ~r;
}

std::vector<unsigned char> RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(count);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

// Long blocks take another path than short ones: every length around its thresholds (16-byte
// steps, 64-byte rounds), at every alignment, from any starting value.
TEST(Crc32Test, MatchesTheBitwiseDefinitionForEveryLengthAndAlignment)
{
    const std::vector<unsigned char> bytes = RandomBytes(4096 + 16, 3);
    std::mt19937 random(4);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t size = 0; size <= 1100; size += size < 600 ? 1 : 13) {
            const DWORD start = random();
            ASSERT_EQ(CCrc32::Update(start, bytes.data() + offset, size),
                      BitwiseCrc(start, bytes.data() + offset, size))
                << "offset " << offset << ", size " << size;
        }
    }
    EXPECT_EQ(CCrc32::Compute(bytes.data(), 4096), BitwiseCrc(0, bytes.data(), 4096));
}

TEST(Crc32Test, LongRunsOfOneByteAndUpdatesInPiecesAgree)
{
    const std::vector<unsigned char> zeros(100000, 0x00);
    const std::vector<unsigned char> ones(100000, 0xFF);
    EXPECT_EQ(CCrc32::Compute(zeros.data(), zeros.size()), BitwiseCrc(0, zeros.data(), zeros.size()));
    EXPECT_EQ(CCrc32::Compute(ones.data(), ones.size()), BitwiseCrc(0, ones.data(), ones.size()));

    const std::vector<unsigned char> bytes = RandomBytes(300000, 5);
    const DWORD whole = CCrc32::Compute(bytes.data(), bytes.size());
    EXPECT_EQ(whole, BitwiseCrc(0, bytes.data(), bytes.size()));
    const std::size_t cuts[] = {1, 255, 256, 70001, 299999};
    for (std::size_t cut : cuts) {
        const DWORD first = CCrc32::Compute(bytes.data(), cut);
        EXPECT_EQ(CCrc32::Update(first, bytes.data() + cut, bytes.size() - cut), whole) << cut;
    }
    EXPECT_EQ(CCrc32::Compute("123456789", 9), 0xCBF43926u);
}

} // namespace
