#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OrvanePack {

struct SMatch {
    int length = 0;           // 0: none
    std::uint32_t distance = 0;
};

// Hash chains over one contiguous buffer: every position is linked to the previous position
// with the same four bytes; the last position of every three-byte and two-byte value is kept
// too, for the short matches that only pay off near by. Positions must be inserted in increasing order; lookups see only
// positions inserted before them and no further back than the largest distance.
class CMatchFinder {
public:
    CMatchFinder();

    // Starts over on data[0, size); nothing inserted yet.
    void Reset(const std::uint8_t* data, size_t size, std::uint32_t maxDistance);
    // Inserts every position below end that is not inserted yet.
    void InsertUpTo(size_t end);

    // The longest match at pos of at most maxLength bytes, walking at most maxChain links and
    // stopping early at niceLength and walking a quarter of the rest once goodLength is
    // reached. Only matches the RAR 2.0 new-match code can express count: at least 3 bytes
    // (within shortReach), 4 from distance 0x2000, 5 from 0x40000.
    SMatch FindLongest(size_t pos, int maxLength, int maxChain, int goodLength, int niceLength,
                       std::uint32_t shortReach) const;
    // A two-byte match within 256 bytes (the short-match code), or none.
    SMatch FindShort(size_t pos) const;
    // Bytes equal at pos and pos - distance, at most maxLength.
    int MatchLength(size_t pos, std::uint32_t distance, int maxLength) const;

private:
    static std::uint32_t Hash3(const std::uint8_t* p);
    std::uint32_t Hash4(const std::uint8_t* p) const;
    static int MinimumLength(std::uint32_t distance);

    const std::uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Inserted = 0;
    std::uint32_t m_MaxDistance = 0;
    std::uint32_t m_ChainMask = 0;
    int m_HashBits = 0;       // chain slots in use - 1: a power of two above the reach
    std::vector<std::uint32_t> m_Head;   // per four-byte hash: last position + 1 (0 = none)
    std::vector<std::uint32_t> m_Prev;   // per position modulo the window: previous position + 1
    std::vector<std::uint32_t> m_Head3;  // per three-byte hash: last position + 1
    std::vector<std::uint32_t> m_Head2;  // per two-byte value: last position + 1
};

} // namespace OrvanePack
