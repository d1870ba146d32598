// CRC-32, the RAR 2.0 cipher and the Huffman decoder against the format's published values.
#include "engine/io/Crc32.h"
#include "engine/io/Rar20BitReader.h"
#include "engine/io/Rar20Cipher.h"
#include "engine/io/Rar20Huffman.h"
#include "tests/rar/RarFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace OrvaneEngine;

namespace {

// Works one bit at a time without a table, so it can serve as an independent reference. The
// register starts as all ones and is inverted at the end, which makes the CRC of empty input 0.
DWORD BitwiseCrc(const std::string& bytes)
{
    DWORD c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int i = 0; i < 8; ++i)
            c = (c & 1) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

// The fixed seed gives the same bytes in every run, so a failure can be repeated. The cast keeps
// the low eight bits of each number.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

TEST(Crc32Test, MatchesTheCheckValueAndABitwiseReference)
{
    EXPECT_EQ(CCrc32::Compute("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CCrc32::Compute("", 0), 0u);
    EXPECT_EQ(CCrc32::TableEntry(1), 0x77073096u);
    EXPECT_EQ(CCrc32::TableEntry(255), 0x2D02EF8Du);
    // The byte table: entry x is the register after shifting x through with no preset.
    for (int x = 0; x < 256; ++x) {
        DWORD c = DWORD(x);
        for (int i = 0; i < 8; ++i)
            c = (c & 1) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        ASSERT_EQ(CCrc32::TableEntry(BYTE(x)), c) << x;
    }
    // Null data leaves the CRC as it was, even with a length other than zero.
    EXPECT_EQ(CCrc32::Update(0x1234u, nullptr, 10), 0x1234u);
    // Every length around the 8-byte steps and every alignment of the start.
    const std::string data = RandomBytes(100, 7);
    for (std::size_t start = 0; start < 8; ++start) {
        // Steps of 3 still meet every remainder modulo 8, because 0, 3, 6, 9, 12, 15, 18 and 21
        // leave 0, 3, 6, 1, 4, 7, 2 and 5.
        for (std::size_t length = 0; start + length <= data.size(); length += 3) {
            std::string part = data.substr(start, length);
            ASSERT_EQ(CCrc32::Compute(part.data(), part.size()), BitwiseCrc(part))
                << start << " " << length;
        }
    }
}

TEST(Crc32Test, UpdateContinuesACrc)
{
    const std::string data = RandomBytes(1000, 3);
    // The splits at 0 and at the full size make one of the two parts empty, which must change
    // nothing.
    for (std::size_t split : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(500), data.size()}) {
        DWORD first = CCrc32::Compute(data.data(), split);
        // Update takes a finished CRC, as Compute returns it, and not the raw register, so the
        // caller does no inverting between the parts.
        EXPECT_EQ(CCrc32::Update(first, data.data() + split, data.size() - split),
                  CCrc32::Compute(data.data(), data.size()))
            << split;
    }
    // Zero is the CRC of no bytes, so it is the right value to start a chain of updates from.
    EXPECT_EQ(CCrc32::Update(0, data.data(), data.size()), CCrc32::Compute(data.data(), data.size()));
}

struct CipherVector {
    const char* password;
    const char* cipherText; // of the block 00 01 ... 0F, encrypted first after the key schedule
};

TEST(Rar20CipherTest, EncryptsTheFormatsTestBlocks)
{
    // The second password has 17 characters, one more than a 16-byte block.
    const CipherVector vectors[] = {
        {"test", "63d275b12f8f40b2286198b41ec04930"},
        {"0123456789abcdefg", "8ad70b727e949cbe3d619f5b57aa4fe2"},
    };
    for (const CipherVector& v : vectors) {
        // A new cipher for each vector, since encrypting a block changes the key and the expected
        // text holds only for the first block.
        CRar20Cipher cipher;
        cipher.SetPassword(v.password);
        BYTE block[16];
        for (int i = 0; i < 16; ++i)
            block[i] = BYTE(i);
        cipher.EncryptBlock(block);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 16), RarTest::FromHex(v.cipherText))
            << v.password;
    }
}

TEST(Rar20CipherTest, DecryptionUndoesEncryptionAcrossChangingKeys)
{
    // The lengths run from empty through exactly one 16-byte block to more than two blocks.
    const char* passwords[] = {"", "p", "password", "exactly16bytes!!", "a much longer password of 41 characters"};
    const std::string plain = RandomBytes(16 * 20, 11);
    for (const char* password : passwords) {
        CRar20Cipher encryptor;
        CRar20Cipher decryptor;
        encryptor.SetPassword(password);
        decryptor.SetPassword(password);
        std::string data = plain;
        // Encrypts in place, block by block. The keys move with each block, so the decryptor below
        // has to take the blocks in this same order to stay in step.
        for (std::size_t i = 0; i < data.size(); i += 16)
            encryptor.EncryptBlock(reinterpret_cast<BYTE*>(&data[i]));
        EXPECT_NE(data, plain) << password;
        // Equal plain blocks give different cipher blocks: the key moves on after each block.
        std::string blocks(32, 'x');
        CRar20Cipher again;
        again.SetPassword(password);
        // Both blocks hold sixteen times 'x' and go through one cipher object, so only the changed
        // key can make the results differ.
        again.EncryptBlock(reinterpret_cast<BYTE*>(&blocks[0]));
        again.EncryptBlock(reinterpret_cast<BYTE*>(&blocks[16]));
        EXPECT_NE(blocks.substr(0, 16), blocks.substr(16)) << password;

        for (std::size_t i = 0; i < data.size(); i += 16)
            decryptor.DecryptBlock(reinterpret_cast<BYTE*>(&data[i]));
        EXPECT_EQ(data, plain) << password;
    }
}

TEST(Rar20CipherTest, PasswordsDifferingOnlyPastTheUsedLengthAreEqual)
{
    const std::string base(127, 'k');
    CRar20Cipher a;
    CRar20Cipher b;
    // The two passwords have 128 characters and differ only in the last one. Equal output means
    // that at most the first 127 count.
    a.SetPassword((base + "A").c_str());
    b.SetPassword((base + "B").c_str());
    BYTE x[16] = {};
    BYTE y[16] = {};
    a.EncryptBlock(x);
    b.EncryptBlock(y);
    EXPECT_EQ(std::memcmp(x, y, 16), 0);
}

// Reads symbols from bits given as a string of '0' and '1'.
std::vector<int> DecodeAll(CRar20Huffman& code, const std::string& bits, int count)
{
    // The zero bytes after the data let the reader look ahead past the last bit without leaving
    // the buffer.
    std::vector<BYTE> bytes(bits.size() / 8 + 1 + CRar20BitReader::PADDING, 0);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[i] == '1')
            bytes[i / 8] |= BYTE(0x80 >> (i % 8));
    }
    CRar20BitReader input;
    // The size passed here leaves the padding out, so the reader knows where the real data ends.
    input.Start(bytes.data(), bits.size() / 8 + 1);
    std::vector<int> symbols;
    for (int i = 0; i < count; ++i)
        symbols.push_back(code.Decode(input));
    return symbols;
}

TEST(Rar20HuffmanTest, AssignsCanonicalCodes)
{
    CRar20Huffman code;
    // Symbol 1 has the shortest code, 0. Symbol 0 follows with 10, and symbols 2 and 3 share
    // length 3 as 110 and 111, in symbol order.
    const BYTE lengths[] = {2, 1, 3, 3};
    ASSERT_TRUE(code.Build(lengths, 4));
    EXPECT_EQ(DecodeAll(code, "0" "10" "110" "111" "0", 5), (std::vector<int>{1, 0, 2, 3, 1}));
}

TEST(Rar20HuffmanTest, DecodesCodesLongerThanTheQuickTable)
{
    // Symbol k has length k + 1 (k < 14) and the last two share length 15: a complete code.
    std::vector<BYTE> lengths;
    // Each length from 1 to 15 ends up used once, which leaves a single 15-bit code free. Build
    // has to accept that gap.
    for (int k = 0; k < 14; ++k)
        lengths.push_back(BYTE(k + 1));
    lengths.push_back(15);
    lengths.push_back(0); // unused
    CRar20Huffman code;
    ASSERT_TRUE(code.Build(lengths.data(), int(lengths.size())));
    std::string bits;
    // Symbol k is k ones and a zero, for example 1110 for symbol 3.
    for (int k = 0; k < 14; ++k)
        bits += std::string(std::size_t(k), '1') + "0";
    bits += std::string(14, '1') + "0"; // symbol 14: fourteen ones and a zero
    std::vector<int> expected;
    for (int k = 0; k < 15; ++k)
        expected.push_back(k);
    EXPECT_EQ(DecodeAll(code, bits, 15), expected);
    // The all-ones 15-bit code is not assigned.
    EXPECT_EQ(DecodeAll(code, std::string(15, '1'), 1), std::vector<int>{-1});
}

TEST(Rar20HuffmanTest, RejectsOverSubscribedAndReportsUnassignedCodes)
{
    CRar20Huffman code;
    // Only two codes of one bit exist, so a third cannot be placed and Build refuses.
    const BYTE tooMany[] = {1, 1, 1};
    EXPECT_FALSE(code.Build(tooMany, 3));
    // After a failed Build, decoding reports -1 instead of giving a symbol.
    EXPECT_EQ(DecodeAll(code, "0000", 1), std::vector<int>{-1});

    // One symbol alone is accepted although its code is incomplete: bit 0 decodes to symbol 2, and
    // bit 1 has no owner and gives -1.
    const BYTE single[] = {0, 0, 1};
    ASSERT_TRUE(code.Build(single, 3));
    EXPECT_EQ(DecodeAll(code, "01", 2), (std::vector<int>{2, -1}));

    // A code with no symbols also builds; it is the decoding that fails.
    const BYTE none[] = {0, 0, 0};
    ASSERT_TRUE(code.Build(none, 3));
    EXPECT_EQ(DecodeAll(code, "0", 1), std::vector<int>{-1});
}

TEST(Rar20BitReaderTest, ReadsMostSignificantBitFirstAndNoticesOverrun)
{
    const BYTE data[2 + CRar20BitReader::PADDING] = {0xA5, 0x0F};
    CRar20BitReader input;
    input.Start(data, 2);
    EXPECT_EQ(input.Read(3), 5u);  // 101
    EXPECT_EQ(input.Read(9), 0x50u); // 0 0101 0000
    // Twelve of the sixteen bits are gone, and the half-read second byte still counts as left.
    EXPECT_EQ(input.BytesLeft(), 1u);
    EXPECT_EQ(input.Read(4), 0xFu);
    EXPECT_FALSE(input.Overrun()); // ending on the last bit is fine
    EXPECT_EQ(input.Read(16), 0u);  // zeros past the end
    EXPECT_TRUE(input.Overrun());
}

} // namespace
