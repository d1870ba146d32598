/*
 * Checks the compressor by round trips, by the size of the block it allocates and by the input it
 * must refuse. Compress returns a new[] block and reports the used length separately; Decompress
 * needs the exact original size and returns a new[] block or null. Block sizes are read from the
 * allocation probe, and the damaged-input fixture starts from one good stream and spoils a copy of
 * it in each case.
 */
#include "engine/io/Compression.h"

#include "tests/io/AllocationProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace OrvaneEngine;

namespace {

// size is the number of compressed bytes in use, which can be smaller than the allocation behind
// data.
struct Block {
    std::unique_ptr<char[]> data;
    DWORD size = 0;
};

// Asserts nothing itself: a failure shows as null data, which the callers check before they go on.
Block CompressOrFail(const std::string& input)
{
    Block out;
    out.data.reset(CCompression::Compress(&out.size, input.data(), DWORD(input.size())));
    return out;
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST(CompressionTest, ThousandBytesGetABlockOf1132AndAMaximumCompressionHeader)
{
    std::string input = RandomBytes(1000, 7);
    DWORD length = 0;
    char* stream = CCompression::Compress(&length, input.data(), 1000);
    ASSERT_NE(stream, nullptr);
    // 1000 + 100 + 32 = 1132. The probe keeps just the latest array new, so this must be read
    // before Decompress allocates.
    EXPECT_EQ(OrvaneTest::LastArrayAllocationSize(), 1132u);
    EXPECT_GT(length, 2u);
    EXPECT_LT(length, 1132u);
    // 0x78 is the zlib header byte for deflate with a 32 KB window; 0xDA as the second byte marks
    // the maximum compression level.
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(stream[1]), 0xDA);

    std::unique_ptr<char[]> restored(CCompression::Decompress(1000, stream, length));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(std::string(restored.get(), 1000), input);
    delete[] stream;
}

TEST(CompressionTest, BlockSizeIsTheSizePlusATenthPlus32)
{
    // The tenth is an integer division: 9 gives 9 + 0 + 32 = 41, 10 gives 10 + 1 + 32 = 43, and 19
    // still adds one, giving 52.
    const DWORD sizes[] = {0, 1, 9, 10, 19, 12345};
    for (DWORD size : sizes) {
        std::string input(size, 'q');
        Block out = CompressOrFail(input);
        ASSERT_NE(out.data, nullptr);
        EXPECT_EQ(OrvaneTest::LastArrayAllocationSize(), size + size / 10 + 32) << size;
    }
}

TEST(CompressionTest, RoundTrips)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "The quick brown fox jumps over the lazy dog " + std::to_string(i) + ".\n";
    const std::string inputs[] = {
        "",
        "x",
        text,
        RandomBytes(100000, 1),   // incompressible: still fits the block
        std::string(1 << 20, '\0'),
    };
    for (const std::string& input : inputs) {
        Block out = CompressOrFail(input);
        ASSERT_NE(out.data, nullptr) << input.size();
        std::unique_ptr<char[]> restored(
            CCompression::Decompress(DWORD(input.size()), out.data.get(), out.size));
        ASSERT_NE(restored, nullptr) << input.size();
        EXPECT_EQ(std::string(restored.get(), input.size()), input);
    }
}

TEST(CompressionTest, RepetitiveDataShrinks)
{
    std::string input(1 << 20, 'a');
    Block out = CompressOrFail(input);
    ASSERT_NE(out.data, nullptr);
    // One megabyte of a single letter has to fit in less than 10485 bytes.
    EXPECT_LT(out.size, input.size() / 100);
}

TEST(CompressionTest, CompressRejectsWhatItCannotUse)
{
    DWORD length = 77;
    EXPECT_EQ(CCompression::Compress(&length, nullptr, 10), nullptr);
    EXPECT_EQ(length, 0u);
    char data[4] = {};
    EXPECT_EQ(CCompression::Compress(nullptr, data, 4), nullptr);

    // The block size would pass 32 bits: refused before the data is touched.
    length = 77;
    // 0xF0000000 plus its tenth, 0x18000000, plus 32 is 0x108000020, which would wrap to a far too
    // small block. The array holds just four bytes, so reading it at this size would run off its
    // end.
    EXPECT_EQ(CCompression::Compress(&length, data, 0xF0000000u), nullptr);
    EXPECT_EQ(length, 0u);
}

class DamagedInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Half random and half repeated, 1000 bytes in all, so the stream carries both data that
        // doesn't shrink and data that does.
        m_Input = RandomBytes(500, 3) + std::string(500, 'z');
        Block out = CompressOrFail(m_Input);
        ASSERT_NE(out.data, nullptr);
        m_Stream.assign(out.data.get(), out.data.get() + out.size);
    }

    char* Decompress(const std::vector<char>& stream, DWORD size)
    {
        return CCompression::Decompress(size, stream.data(), DWORD(stream.size()));
    }

    std::string m_Input;
    std::vector<char> m_Stream;
};

TEST_F(DamagedInputTest, FlippedBytesAreRejected)
{
    // Covers both header bytes, the compressed data and the last byte, which belongs to the
    // checksum that zlib puts at the end.
    const std::size_t positions[] = {0, 1, 10, m_Stream.size() / 2, m_Stream.size() - 1};
    for (std::size_t at : positions) {
        std::vector<char> damaged = m_Stream;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x55);
        std::unique_ptr<char[]> out(Decompress(damaged, 1000));
        EXPECT_EQ(out, nullptr) << "byte " << at;
    }
}

TEST_F(DamagedInputTest, TruncatedStreamIsRejected)
{
    // Even one missing byte must fail, although it only shortens the checksum and all the
    // compressed data is there.
    const std::size_t lengths[] = {0, 1, 2, m_Stream.size() / 2, m_Stream.size() - 1};
    for (std::size_t length : lengths) {
        std::vector<char> cut(m_Stream.begin(), m_Stream.begin() + length);
        std::unique_ptr<char[]> out(Decompress(cut, 1000));
        EXPECT_EQ(out, nullptr) << "length " << length;
    }
}

TEST_F(DamagedInputTest, WrongDeclaredSizeIsRejected)
{
    // The size has to match exactly: 999 leaves output over and 1001 leaves the block one byte
    // short, and both are refused.
    const DWORD sizes[] = {0, 1, 999, 1001, 5000};
    for (DWORD size : sizes) {
        std::unique_ptr<char[]> out(Decompress(m_Stream, size));
        EXPECT_EQ(out, nullptr) << "size " << size;
    }
    // The same stream unpacks at its true size, so the refusals above come from the size alone.
    std::unique_ptr<char[]> right(Decompress(m_Stream, 1000));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(std::string(right.get(), 1000), m_Input);
}

TEST(CompressionTest, DecompressRejectsNonZlibInput)
{
    // The first letter is 0x74, whose low four bits are 4; a zlib header needs 8 there, for
    // deflate.
    std::string garbage = "this is not a zlib stream at all";
    EXPECT_EQ(CCompression::Decompress(10, garbage.data(), DWORD(garbage.size())), nullptr);
    EXPECT_EQ(CCompression::Decompress(10, nullptr, 10), nullptr);
}

} // namespace
