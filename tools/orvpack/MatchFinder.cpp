#include "tools/orvpack/MatchFinder.h"

#include "engine/io/Rar20Format.h"

#include <algorithm>

namespace OrvanePack {

using namespace OrvaneEngine;

namespace {

// Four-byte hash bits for the full window; a shorter reach uses fewer (a smaller, cached table).
constexpr int HASH_BITS = 20;
constexpr int HASH3_BITS = 14;
constexpr std::uint32_t CHAIN_SIZE = Rar20::WINDOW_SIZE;  // a power of two above every distance
constexpr std::uint32_t SHORT_MATCH_REACH = 256;
// How many positions ahead of the insertion point the hash buckets are prefetched.
constexpr size_t PREFETCH_AHEAD = 16;

} // namespace

CMatchFinder::CMatchFinder()
    : m_Head(size_t{1} << HASH_BITS, 0), m_Prev(CHAIN_SIZE, 0), m_Head3(size_t{1} << HASH3_BITS, 0),
      m_Head2(size_t{1} << 16, 0)
{
}

void CMatchFinder::Reset(const std::uint8_t* data, size_t size, std::uint32_t maxDistance)
{
    m_Data = data;
    m_Size = size;
    m_Inserted = 0;
    m_MaxDistance = std::min(maxDistance, CHAIN_SIZE - 1);
    m_ChainMask = CHAIN_SIZE - 1;
    m_HashBits = HASH_BITS;
    while (m_ChainMask / 2 >= m_MaxDistance && m_HashBits > 12) {
        m_ChainMask /= 2;
        --m_HashBits;
    }
    std::fill(m_Head.begin(), m_Head.begin() + (std::ptrdiff_t{1} << m_HashBits), 0);
    std::fill(m_Head3.begin(), m_Head3.end(), 0);
    std::fill(m_Head2.begin(), m_Head2.end(), 0);
    // m_Prev needs no clearing: a link is only followed from a head written after the reset,
    // and links older than the reach are cut by the distance test.
}

std::uint32_t CMatchFinder::Hash3(const std::uint8_t* p)
{
    const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    return (v * 2654435761u) >> (32 - HASH3_BITS);
}

std::uint32_t CMatchFinder::Hash4(const std::uint8_t* p) const
{
    const std::uint32_t v = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    return (v * 2654435761u) >> (32 - m_HashBits);
}

int CMatchFinder::MinimumLength(std::uint32_t distance)
{
    return Rar20::NEW_MATCH_MIN_LENGTH + (distance >= Rar20::LENGTH_BONUS_1 ? 1 : 0) +
           (distance >= Rar20::LENGTH_BONUS_2 ? 1 : 0);
}

void CMatchFinder::InsertUpTo(size_t end)
{
    end = std::min(end, m_Size);
    for (; m_Inserted < end; ++m_Inserted) {
        const size_t pos = m_Inserted;
        // The tables are far larger than the caches: the buckets of a position a little ahead
        // are fetched now, so that they are at hand when it is looked up and inserted.
        if (pos + PREFETCH_AHEAD + 4 <= m_Size) {
            __builtin_prefetch(&m_Head[Hash4(m_Data + pos + PREFETCH_AHEAD)], 1);
            __builtin_prefetch(&m_Head3[Hash3(m_Data + pos + PREFETCH_AHEAD)], 1);
        }
        if (pos + 1 < m_Size)
            m_Head2[(std::uint32_t{m_Data[pos]} << 8) | m_Data[pos + 1]] = static_cast<std::uint32_t>(pos + 1);
        if (pos + 3 > m_Size)
            continue;
        m_Head3[Hash3(m_Data + pos)] = static_cast<std::uint32_t>(pos + 1);
        if (pos + 4 > m_Size)
            continue;
        std::uint32_t& head = m_Head[Hash4(m_Data + pos)];
        m_Prev[pos & m_ChainMask] = head;
        head = static_cast<std::uint32_t>(pos + 1);
    }
}

int CMatchFinder::MatchLength(size_t pos, std::uint32_t distance, int maxLength) const
{
    if (distance == 0 || distance > pos)
        return 0;
    const size_t limit = std::min<size_t>(static_cast<size_t>(maxLength), m_Size - pos);
    const std::uint8_t* a = m_Data + pos;
    const std::uint8_t* b = a - distance;
    size_t length = 0;
    while (length < limit && a[length] == b[length])
        ++length;
    return static_cast<int>(length);
}

SMatch CMatchFinder::FindLongest(size_t pos, int maxLength, int maxChain, int goodLength, int niceLength,
                                 std::uint32_t shortReach) const
{
    SMatch best;
    maxLength = static_cast<int>(std::min<size_t>(static_cast<size_t>(maxLength), m_Size - pos));
    if (maxLength < Rar20::NEW_MATCH_MIN_LENGTH)
        return best;
    const std::uint8_t* current = m_Data + pos;
    // The nearest three-byte match first: four-byte chains do not see it.
    const std::uint32_t near = m_Head3[Hash3(current)];
    if (near != 0 && near - 1 < pos && pos - (near - 1) <= shortReach) {
        const auto distance = static_cast<std::uint32_t>(pos - (near - 1));
        const int length = MatchLength(pos, distance, maxLength);
        if (length >= MinimumLength(distance)) {
            best.length = length;
            best.distance = distance;
        }
    }
    if (maxLength < 4 || best.length >= niceLength || best.length >= maxLength)
        return best;
    std::uint32_t link = m_Head[Hash4(current)];
    for (int steps = 0; link != 0 && steps < maxChain; ++steps) {
        const size_t candidate = link - 1;
        link = m_Prev[candidate & m_ChainMask];
        if (candidate >= pos)
            continue;  // not behind us (never happens with ordered inserts)
        const size_t distance = pos - candidate;
        if (distance > m_MaxDistance)
            break;
        // Only a candidate that beats the best so far at its last byte is worth comparing.
        const std::uint8_t* other = m_Data + candidate;
        if (other[best.length] != current[best.length] || other[0] != current[0] || other[1] != current[1])
            continue;
        const int length = MatchLength(pos, static_cast<std::uint32_t>(distance), maxLength);
        if (length > best.length && length >= MinimumLength(static_cast<std::uint32_t>(distance))) {
            best.length = length;
            best.distance = static_cast<std::uint32_t>(distance);
            if (length >= niceLength || length >= maxLength)
                break;
            if (length >= goodLength)
                maxChain = steps + (maxChain - steps) / 4;
        }
    }
    return best;
}

SMatch CMatchFinder::FindShort(size_t pos) const
{
    SMatch match;
    if (pos + 2 > m_Size)
        return match;
    const std::uint32_t last = m_Head2[(std::uint32_t{m_Data[pos]} << 8) | m_Data[pos + 1]];
    if (last == 0 || last - 1 >= pos)
        return match;
    const size_t distance = pos - (last - 1);
    if (distance <= SHORT_MATCH_REACH) {
        match.length = 2;
        match.distance = static_cast<std::uint32_t>(distance);
    }
    return match;
}

} // namespace OrvanePack
