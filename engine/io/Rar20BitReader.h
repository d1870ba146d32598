#pragma once

#include "platform/win32/win32.h"

#include <cstddef>
#include <cstdint>

namespace OrvaneEngine {

// Most-significant-bit-first reader over one member's packed bytes. The buffer must carry
// PADDING zero bytes after its size so that peeking past the end reads zeros; Overrun tells
// whether bits beyond the real end were consumed (corrupt or truncated data).
class CRar20BitReader {
public:
    // Zero bytes the caller appends after the data. The decoder checks Overrun at least once
    // per symbol; the most read between two checks is a table switch symbol and the start of a
    // table header (15 + 80 bits), plus the 3 bytes of a peek.
    static constexpr std::size_t PADDING = 32;

    void Start(const BYTE* data, std::size_t size)
    {
        m_Data = data;
        m_BitCount = std::uint64_t(size) * 8;
        m_BitPosition = 0;
    }

    // The next 16 bits, left-aligned in the low 16 bits of the result, without consuming them.
    DWORD Peek16() const
    {
        const BYTE* p = m_Data + (m_BitPosition >> 3);
        DWORD window = DWORD(p[0]) << 16 | DWORD(p[1]) << 8 | DWORD(p[2]);
        return (window >> (8 - (m_BitPosition & 7))) & 0xFFFF;
    }

    void Skip(int bits) { m_BitPosition += DWORD(bits); }

    // Reads 0 to 16 bits as an unsigned value.
    DWORD Read(int bits)
    {
        if (bits == 0)
            return 0;
        DWORD value = Peek16() >> (16 - bits);
        m_BitPosition += DWORD(bits);
        return value;
    }

    bool Overrun() const { return m_BitPosition > m_BitCount; }

    // Bytes left counting from the byte that holds the next unread bit.
    std::uint64_t BytesLeft() const
    {
        std::uint64_t byte = m_BitPosition >> 3;
        std::uint64_t size = m_BitCount >> 3;
        return byte < size ? size - byte : 0;
    }

private:
    const BYTE* m_Data = nullptr;
    std::uint64_t m_BitCount = 0;
    std::uint64_t m_BitPosition = 0;
};

} // namespace OrvaneEngine
