// The decoders' in-memory file: the given bytes, owned or borrowed, or a rebuilt image of them
// (new header, a part of them, zero padding) that reads and seeks exactly as the same bytes laid
// out in one piece.
#include "platform/fmod/MemoryFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using OrvaneFmod::CMemoryFile;
using Bytes = std::vector<unsigned char>;

// Reads the rest of the file in pieces of `step` bytes.
Bytes ReadAll(CMemoryFile& file, std::size_t step)
{
    // Starts at the file's current position, not at byte 0, and leaves the file at its end.
    Bytes out;
    Bytes piece(step);
    // A read may come back shorter than `step`. Only the first `got` bytes of `piece` are new
    // then, the rest is left over from the read before. A count of 0 ends the loop.
    while (std::size_t got = file.Read(piece.data(), step))
        out.insert(out.end(), piece.begin(), piece.begin() + std::ptrdiff_t(got));
    return out;
}

// An image of 5 head bytes, 21 body bytes and 1 zero: 27 bytes, with the seams at offsets 5 and
// 26.
struct SPartsFile {
    Bytes head{'H', 'E', 'A', 'D', '!'};
    // Parentheses make 40 bytes; braces would make one byte of value 40.
    Bytes given = Bytes(40);
    std::size_t bodyBegin = 7;
    std::size_t bodySize = 21;
    std::size_t padding = 1;

    // Bytes 100 to 139, all distinct, so a shifted body shows. The body is given[7] to given[27],
    // values 107 to 127.
    SPartsFile() { std::iota(given.begin(), given.end(), 100); }
    // The expected image is joined by plain vector operations, independently of CMemoryFile.
    Bytes Whole() const
    {
        Bytes whole = head;
        whole.insert(whole.end(), given.begin() + std::ptrdiff_t(bodyBegin),
                     given.begin() + std::ptrdiff_t(bodyBegin + bodySize));
        whole.resize(whole.size() + padding, 0);
        return whole;
    }
    // Over the given bytes, borrowed.
    CMemoryFile Make() const
    {
        // The file refers to `given`, so this object must outlive what is returned.
        CMemoryFile file(given.data(), given.size());
        file.Rebuild(head, bodyBegin, bodySize, padding);
        return file;
    }
};

TEST(MemoryFile, PartsReadAsOneImageInPiecesOfAnySize)
{
    const SPartsFile parts;
    const Bytes whole = parts.Whole();
    // Step 3 crosses from head to body in its second piece, 5 ends its first piece on that seam, 8
    // crosses both seams, 27 takes all at once and 1000 asks for more than there is.
    for (std::size_t step : {std::size_t(1), std::size_t(3), std::size_t(5), std::size_t(8),
                             std::size_t(27), std::size_t(1000)}) {
        CMemoryFile file = parts.Make();
        EXPECT_EQ(file.Size(), whole.size());
        EXPECT_EQ(ReadAll(file, step), whole) << "pieces of " << step;
        EXPECT_EQ(file.Tell(), whole.size());
    }
}

TEST(MemoryFile, SeeksWithinThePartsAndRefusesOutside)
{
    const SPartsFile parts;
    const Bytes whole = parts.Whole();
    CMemoryFile file = parts.Make();
    const std::int64_t size = std::int64_t(whole.size());
    // The last head byte, the first body byte, one inside the body, the padding byte (26) and the
    // end (27), which is a valid position that reads nothing.
    for (std::int64_t at : {std::int64_t(0), std::int64_t(4), std::int64_t(5), std::int64_t(17),
                            size - 1, size}) {
        ASSERT_EQ(file.Seek(at, 0), at);
        EXPECT_EQ(ReadAll(file, 4), Bytes(whole.begin() + at, whole.end())) << "from " << at;
    }
    // From the end, 27 - 3 = 24; then from there back to 23. The byte read is body byte 18, value
    // 125, and the position is 24 again.
    ASSERT_EQ(file.Seek(-3, 2), size - 3);
    ASSERT_EQ(file.Seek(-1, 1), size - 4);
    unsigned char byte = 0;
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, whole[whole.size() - 4]);
    // The refused seeks must leave the position alone, which the Tell check proves: still 24.
    EXPECT_EQ(file.Seek(size + 1, 0), -1);
    EXPECT_EQ(file.Seek(-1, 0), -1);
    EXPECT_EQ(file.Seek(1, 2), -1);
    EXPECT_EQ(file.Tell(), whole.size() - 3);
}

TEST(MemoryFile, GivenBytesAloneAreTheImageOwnedOrBorrowed)
{
    const Bytes given = {1, 2, 3, 4, 5, 6, 7};
    CMemoryFile owned(given);
    CMemoryFile borrowed(given.data(), given.size());
    for (CMemoryFile* file : {&owned, &borrowed}) {
        EXPECT_EQ(file->Size(), given.size());
        EXPECT_EQ(Bytes(file->Bytes(), file->Bytes() + file->ByteCount()), given);
        EXPECT_EQ(ReadAll(*file, 2), given);
    }
}

TEST(MemoryFile, MovedOwnedBytesStayReadable)
{
    CMemoryFile first(Bytes{9, 8, 7, 6});
    // Takes bytes 8 and 7 between a new head and a zero. Rebuilding before the move checks that
    // the parts still find their bytes in the new object.
    first.Rebuild(Bytes{1}, 1, 2, 1);
    CMemoryFile moved(std::move(first));
    EXPECT_EQ(ReadAll(moved, 3), (Bytes{1, 8, 7, 0}));
}

} // namespace
