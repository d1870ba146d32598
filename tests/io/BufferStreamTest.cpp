/*
 * Drives a memory stream over a fixed block through seeking, reading, writing, loading and
 * closing. Most tests share a fixture that lends the stream ten digits without giving them away,
 * then compare return values, the position and the block itself. A closed stream or a null buffer
 * is told apart from an empty transfer by 0xFFFFFFFF against 0. The ownership tests allocate their
 * own blocks and use DeleteWatch to see whether the stream called delete[].
 */
#include "engine/io/BufferStream.h"

#include "tests/io/AllocationProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using namespace OrvaneEngine;

namespace {

constexpr DWORD ERROR_RESULT = 0xFFFFFFFFu;
constexpr char DIGITS[] = "0123456789";

// A stream over ten bytes "0123456789" that it does not own.
class BufferStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copies ten of the eleven bytes in DIGITS, leaving out the terminator; BlockText
        // therefore has to pass the length explicitly.
        std::memcpy(m_Block.data(), DIGITS, m_Block.size());
        ASSERT_TRUE(m_Stream.Create(m_Block.data(), DWORD(m_Block.size()), 0));
    }

    std::string BlockText() const { return std::string(m_Block.data(), m_Block.size()); }

    // Declared before the stream, so it is destroyed after it and the borrowed pointer stays valid
    // for the stream's whole life.
    std::array<char, 10> m_Block{};
    CBufferStream m_Stream;
};

// Origin 1 counts from the start, 2 from the current position and 3 from the end. The offset is
// unsigned, so a backward step is written as its two's complement.
struct SeekCase {
    DWORD start;
    DWORD offset;
    int origin;
    DWORD expected;
};

// The sum is taken in 32 bits and then cut to the size. From 5, 0xFFFFFFFE wraps round to 3, a
// valid step back. From 3, 0xFFFFFFFC gives 0xFFFFFFFF, which is above 10, so the position lands
// at the end and not at 0.
TEST_F(BufferStreamTest, SetPositionFollowsTheUnsignedClampRules)
{
    const SeekCase cases[] = {
        {0, 4, 1, 4},
        {0, 10, 1, 10},
        {0, 20, 1, 10},
        {5, 0xFFFFFFFFu, 1, 10},
        {5, 0, 1, 0},
        {5, 4, 2, 9},
        {5, 6, 2, 10},
        {5, 0xFFFFFFFEu, 2, 3},           // two back
        {3, 0xFFFFFFFDu, 2, 0},           // back exactly to the start
        {3, 0xFFFFFFF0u, 2, 10},          // past the start: wraps, ends at the size
        {3, 0xFFFFFFFCu, 2, 10},          // one past the start
        {3, 0, 3, 10},
        {3, 0xFFFFFFFEu, 3, 8},
        {3, 0xFFFFFFF6u, 3, 0},           // back by the whole size
        {3, 0xFFFFFFF5u, 3, 10},          // one past the start wraps to the end
        {3, 1, 3, 10},                    // forward from the end
        {3, 5, 0, 3},                     // unknown origins move nothing
        {3, 5, 4, 3},
        {3, 5, -1, 3},
    };
    for (const SeekCase& c : cases) {
        // All cases share one stream, so each begins with an absolute seek that wipes out the
        // previous position.
        m_Stream.SetPosition(c.start, 1);
        EXPECT_EQ(m_Stream.SetPosition(c.offset, c.origin), c.expected)
            << "start " << c.start << " offset " << c.offset << " origin " << c.origin;
        EXPECT_EQ(m_Stream.GetPosition(), c.expected);
    }
}

struct ReadCase {
    DWORD position;
    DWORD count;
    DWORD expected;
    const char* bytes;
};

// The limit has to come from the bytes left, not from position + count. At 4, a count of
// 0xFFFFFFFF would give an end of 3, which looks inside the block, while the right answer is 10 -
// 4 = 6 bytes.
TEST_F(BufferStreamTest, ReadIsCutAtTheEnd)
{
    const ReadCase cases[] = {
        {4, 10, 6, "456789"},
        {0, 10, 10, "0123456789"},
        {0, 3, 3, "012"},
        {9, 5, 1, "9"},
        {10, 1, 0, ""},
        {2, 0, 0, ""},
        {4, 0xFFFFFFFFu, 6, "456789"},    // position + count overflows 32 bits
        {4, 0xFFFFFFFDu, 6, "456789"},
    };
    for (const ReadCase& c : cases) {
        m_Stream.SetPosition(c.position, 1);
        // Sixteen zeroed bytes leave a terminator after the longest read of ten, so the string
        // built from the buffer ends where the read did.
        char out[16] = {};
        EXPECT_EQ(m_Stream.Read(out, c.count), c.expected) << "at " << c.position;
        EXPECT_EQ(std::string(out), c.bytes);
        EXPECT_EQ(m_Stream.GetPosition(), c.position + c.expected);
    }
}

TEST_F(BufferStreamTest, SequentialReadsAdvanceAndReachTheEnd)
{
    char out[4] = {};
    EXPECT_EQ(m_Stream.Read(out, 4), 4u);
    EXPECT_EQ(m_Stream.Read(out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "4567");
    EXPECT_FALSE(m_Stream.Eof());
    EXPECT_EQ(m_Stream.Read(out, 4), 2u);
    EXPECT_TRUE(m_Stream.Eof());
    EXPECT_EQ(m_Stream.Read(out, 4), 0u);
}

TEST_F(BufferStreamTest, WriteStopsAtTheEndAndNeverGrows)
{
    m_Stream.SetPosition(7, 1);
    EXPECT_EQ(m_Stream.Write("abcdef", 6), 3u);
    EXPECT_EQ(BlockText(), "0123456abc");
    EXPECT_EQ(m_Stream.GetPosition(), 10u);
    EXPECT_EQ(m_Stream.GetSize(), 10u);

    EXPECT_EQ(m_Stream.Write("xyz", 3), 0u);
    // From position 10 this count wraps to 9 in 32 bits, so a check on the sum alone would let the
    // write through.
    EXPECT_EQ(m_Stream.Write("xyz", 0xFFFFFFFFu), 0u);
    EXPECT_EQ(BlockText(), "0123456abc");
    EXPECT_EQ(m_Stream.GetSize(), 10u);
}

TEST_F(BufferStreamTest, WriteThenReadBackThroughTheInterface)
{
    CDataStream& stream = m_Stream;
    stream.SetPosition(2, 1);
    EXPECT_EQ(stream.Write("AB", 2), 2u);
    // A count of zero with a real buffer gives 0 and not the error value, and the position stays
    // at 4.
    EXPECT_EQ(stream.Write("C", 0), 0u);
    EXPECT_EQ(stream.GetPosition(), 4u);
    char out[10] = {};
    stream.SetPosition(0, 1);
    EXPECT_EQ(stream.Read(out, 10), 10u);
    EXPECT_EQ(std::string(out, 10), "01AB456789");
    EXPECT_EQ(m_Stream.GetData(), m_Block.data());
}

TEST_F(BufferStreamTest, NullBufferTransfersNothing)
{
    m_Stream.SetPosition(2, 1);
    EXPECT_EQ(m_Stream.Read(nullptr, 4), ERROR_RESULT);
    EXPECT_EQ(m_Stream.Write(nullptr, 4), ERROR_RESULT);
    EXPECT_EQ(m_Stream.GetPosition(), 2u);
}

TEST_F(BufferStreamTest, EofComparesThePositionWithTheSize)
{
    m_Stream.SetPosition(9, 1);
    EXPECT_FALSE(m_Stream.Eof());
    m_Stream.SetPosition(0, 3);
    EXPECT_TRUE(m_Stream.Eof());
}

TEST_F(BufferStreamTest, LoadCopiesTheWholeBlockAndKeepsThePosition)
{
    m_Stream.SetPosition(4, 1);
    DWORD size = 0;
    // The copy belongs to the caller and is released with delete[]; changing it must not reach the
    // stream's own block.
    char* copy = static_cast<char*>(m_Stream.Load(&size));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, m_Block.data());
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::string(copy, size), DIGITS);
    EXPECT_EQ(m_Stream.GetPosition(), 4u);

    copy[0] = 'X';
    EXPECT_EQ(BlockText(), DIGITS);
    delete[] copy;
}

TEST_F(BufferStreamTest, CreateAgainClosesTheFirstBlock)
{
    char other[3] = {'a', 'b', 'c'};
    m_Stream.SetPosition(5, 1);
    ASSERT_TRUE(m_Stream.Create(other, 3, 0));
    EXPECT_EQ(m_Stream.GetSize(), 3u);
    EXPECT_EQ(m_Stream.GetPosition(), 0u);
    EXPECT_EQ(m_Stream.GetData(), other);
}

TEST_F(BufferStreamTest, FailedCreateLeavesTheStreamClosed)
{
    char other[3] = {};
    // The fixture's stream is open at this point. A refused Create still closes it, so callers
    // can't fall back on the earlier block.
    EXPECT_FALSE(m_Stream.Create(other, 0, 0));
    EXPECT_EQ(m_Stream.GetData(), nullptr);
    EXPECT_EQ(m_Stream.GetSize(), ERROR_RESULT);

    ASSERT_TRUE(m_Stream.Create(m_Block.data(), 10, 0));
    EXPECT_FALSE(m_Stream.Create(nullptr, 10, 0));
    EXPECT_EQ(m_Stream.GetSize(), ERROR_RESULT);
}

TEST(BufferStreamClosedTest, ReportsTheClosedResults)
{
    char block[4] = {'w', 'x', 'y', 'z'};
    CBufferStream opened(block, 4, 0);
    // Moves off 0 first, so that the later check for position 0 shows Close resetting it.
    opened.SetPosition(2, 1);
    opened.Close();

    CBufferStream never;
    for (CBufferStream* stream : {&opened, &never}) {
        char out[4] = {};
        EXPECT_EQ(stream->GetData(), nullptr);
        EXPECT_EQ(stream->GetSize(), ERROR_RESULT);
        EXPECT_EQ(stream->Read(out, 4), ERROR_RESULT);
        EXPECT_EQ(stream->Write(out, 4), ERROR_RESULT);
        EXPECT_EQ(stream->GetPosition(), 0u);
        EXPECT_EQ(stream->SetPosition(3, 1), 0u);
        EXPECT_EQ(stream->SetPosition(3, 3), 0u);
        EXPECT_FALSE(stream->Eof()); // position 0 against 0xFFFFFFFF
        DWORD size = 1234;
        EXPECT_EQ(stream->Load(&size), nullptr);
        EXPECT_EQ(size, 1234u);
    }
    EXPECT_EQ(std::string(block, 4), "wxyz");
}

// Only the lowest bit of owns counts: 2 is binary 10 and keeps the block alive, while 3 and -1
// both have bit zero set and free it.
struct OwnsCase {
    int owns;
    bool freedByClose;
};

TEST(BufferStreamOwnershipTest, CloseFreesTheBlockOnlyWithBitZeroOfOwns)
{
    const OwnsCase cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {-1, true}};
    for (const OwnsCase& c : cases) {
        char* block = new char[8];
        OrvaneTest::DeleteWatch watch(block);
        CBufferStream stream(block, 8, c.owns);
        stream.Close();
        EXPECT_EQ(watch.Freed(), c.freedByClose) << "owns " << c.owns;
        // The block is deleted here just when the stream left it alone; otherwise it would be
        // freed twice.
        if (!watch.Freed())
            delete[] block;
    }
}

TEST(BufferStreamOwnershipTest, OwnedBlockIsFreedOnceWhenTheLastReferenceGoes)
{
    char* block = new char[8];
    OrvaneTest::DeleteWatch watch(block);
    CBufferStream* stream = new CBufferStream(block, 8, 1);
    // The object starts with one reference, so this makes two. The first Release leaves one and
    // the block alive, the second destroys the stream and the block with it.
    stream->AddRef();
    stream->Release();
    EXPECT_FALSE(watch.Freed());
    stream->Release();
    EXPECT_TRUE(watch.Freed());
}

TEST(BufferStreamOwnershipTest, CreateAgainFreesThePreviousOwnedBlock)
{
    char* first = new char[8];
    // Lives on the stack, so it is handed over with owns 0; the stream must not call delete[] on
    // it when it goes out of scope.
    char second[2] = {};
    CBufferStream stream(first, 8, 1);
    OrvaneTest::DeleteWatch watch(first);
    ASSERT_TRUE(stream.Create(second, 2, 0));
    EXPECT_TRUE(watch.Freed());
}

TEST(BufferStreamOwnershipTest, RejectedBlockIsLeftToTheCaller)
{
    char* block = new char[8];
    OrvaneTest::DeleteWatch watch(block);
    CBufferStream stream;
    // Owns is 1, but a refused Create takes nothing over. If Close freed the block, the delete[]
    // below would be a second one.
    EXPECT_FALSE(stream.Create(block, 0, 1));
    stream.Close();
    EXPECT_FALSE(watch.Freed());
    delete[] block;
}

} // namespace
