#pragma once

#include "platform/win32/win32.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace OrvaneEngine {

// Most-significant-bit-first reader over one member's packed bytes. The buffer must carry
// PADDING zero bytes after its size so that reading ahead past the end reads zeros; Overrun
// tells whether bits beyond the real end were consumed (corrupt or truncated data).
//
// The next bits wait left-aligned in a 64-bit register, refilled by one unaligned 8-byte load
// (Refill tops it up to 56 to 63 bits: the loaded bytes go below the bits held, the bytes now
// wholly held are stepped over, one partly held is loaded again), so that decoding a symbol is
// a shift and a table lookup. Skip and Read refill when fewer than 16 bits are left.
class CRar20BitReader {
public:
    // Zero bytes the caller appends after the data. The decoder checks Overrun at least once
    // per two symbols; the most read between two checks is a literal, a table switch symbol and
    // the start of a table header (15 + 15 + 80 bits), while the register reads up to 63 bits
    // and one 8-byte load ahead of what was consumed.
    static constexpr std::size_t PADDING = 64;

    void Start(const BYTE* data, std::size_t size)
    {
        m_Data = data;
        m_Next = data;
        m_BitCount = std::uint64_t(size) * 8;
        // Below this the bytes wholly in the register all lie inside the data.
        m_SafeEnd = data + size;
        m_Bits = 0;
        m_Count = 0;
        Refill();
    }

    // The next 16 bits, left-aligned in the low 16 bits of the result, without consuming them.
    DWORD Peek16() const { return DWORD(m_Bits >> 48); }

    // Consumes 0 to 16 bits.
    void Skip(int bits)
    {
        m_Bits <<= bits;
        m_Count -= unsigned(bits);
        if (m_Count < 16)
            Refill();
    }

    // Reads 0 to 16 bits as an unsigned value.
    DWORD Read(int bits)
    {
        if (bits == 0)
            return 0;
        DWORD value = DWORD(m_Bits >> (64 - bits));
        Skip(bits);
        return value;
    }

    bool Overrun() const { return Consumed() > m_BitCount; }

    // For a decoding loop: Refill, then up to 56 bits of SkipHeld / ReadHeld,
    // which do not refill; FarFromEnd (cheaper than Overrun) says that no bit consumed so far
    // lies past the end.
    void Refill()
    {
        std::uint64_t word;
        std::memcpy(&word, m_Next, sizeof word);
        m_Bits |= __builtin_bswap64(word) >> m_Count;
        m_Next += (63 - m_Count) >> 3;
        m_Count |= 56;
    }
    void SkipHeld(unsigned bits)
    {
        m_Bits <<= bits;
        m_Count -= bits;
    }
    DWORD ReadHeld(int bits)
    {
        // Two shifts: a shift by 64 (for 0 bits) is undefined.
        DWORD value = DWORD((m_Bits >> 1) >> (63 - bits));
        SkipHeld(unsigned(bits));
        return value;
    }
    bool FarFromEnd() const { return m_Next < m_SafeEnd; }

    // Bytes left counting from the byte that holds the next unread bit.
    std::uint64_t BytesLeft() const
    {
        std::uint64_t byte = Consumed() >> 3;
        std::uint64_t size = m_BitCount >> 3;
        return byte < size ? size - byte : 0;
    }

private:
    std::uint64_t Consumed() const { return std::uint64_t(m_Next - m_Data) * 8 - m_Count; }

    const BYTE* m_Data = nullptr;
    const BYTE* m_Next = nullptr; // the first byte not wholly in the register
    std::uint64_t m_BitCount = 0;
    std::uint64_t m_Bits = 0;     // the next bits, left-aligned; the rest are zero
    unsigned m_Count = 0;         // bits held in m_Bits
    const BYTE* m_SafeEnd = nullptr;
};

} // namespace OrvaneEngine
