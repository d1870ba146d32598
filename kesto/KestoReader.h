// KestoReader: a bounded reader over one file buffer, shared by the object and scene readers.
// Every read is bounded by the buffer: bytes at or past the end read as 0 and the position never
// passes the size, so a loop "while position < end" always advances or stops. Multi-byte values are
// big-endian, named by their LWO2 types (U1, U2, I2, U4, ID4, F4, VX, S0).
#pragma once

#include <cstdint>
#include <cstring>

class KestoReader {
public:
    KestoReader(const void* data, std::uint32_t size)
        : m_Data(static_cast<const unsigned char*>(data)), m_Size(data ? size : 0)
    {
    }

    std::uint32_t Position() const { return m_Position; }
    std::uint32_t Size() const { return m_Size; }
    std::uint32_t Remaining() const { return m_Size - m_Position; }
    bool AtEnd() const { return m_Position >= m_Size; }
    const unsigned char* Here() const { return m_Data + m_Position; }
    const unsigned char* At(std::uint32_t position) const { return m_Data + position; }

    // Absolute seek, clamped to the size.
    void Seek(std::uint64_t position) { m_Position = position < m_Size ? std::uint32_t(position) : m_Size; }
    void Skip(std::uint64_t count) { Seek(std::uint64_t(m_Position) + count); }

    // The position `count` bytes ahead, clamped to the size: the end of a chunk of that length.
    std::uint32_t Limit(std::uint64_t count) const
    {
        std::uint64_t end = std::uint64_t(m_Position) + count;
        return end < m_Size ? std::uint32_t(end) : m_Size;
    }

    std::uint32_t U1()
    {
        if (m_Position >= m_Size)
            return 0;
        return m_Data[m_Position++];
    }
    std::uint32_t U2()
    {
        std::uint32_t high = U1();
        return high << 8 | U1();
    }
    std::int32_t I2() { return std::int16_t(std::uint16_t(U2())); }
    std::uint32_t U4()
    {
        std::uint32_t high = U2();
        return high << 16 | U2();
    }
    std::uint32_t ID4() { return U4(); }
    float F4()
    {
        std::uint32_t bits = U4();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // 0xFF first: four bytes, value = the low 24 bits; otherwise two bytes.
    std::int32_t VX()
    {
        if (m_Position < m_Size && m_Data[m_Position] == 0xFF)
            return std::int32_t(U4() & 0xFFFFFF);
        return std::int32_t(U2());
    }

    // Bytes up to and including the NUL, then one pad byte when the length without the NUL is even.
    // Copies at most maxLength characters into out (which holds maxLength + 1) and returns the
    // copied length; the rest of a longer string is skipped.
    std::uint32_t S0(char* out, std::uint32_t maxLength)
    {
        std::uint32_t length = 0, kept = 0;
        while (m_Position < m_Size) {
            char c = char(m_Data[m_Position++]);
            if (c == 0)
                break;
            if (kept < maxLength)
                out[kept++] = c;
            ++length;
        }
        out[kept] = 0;
        if (length % 2 == 0)
            Skip(1);
        return kept;
    }

    // Unchecked reads at p, for loops that have made sure beforehand that every byte they read
    // lies before the end (a VX takes at most 4 bytes). They give what the checked reads give.
    static std::uint32_t RawU2(const unsigned char* p) { return std::uint32_t(p[0]) << 8 | p[1]; }
    static std::uint32_t RawU4(const unsigned char* p) { return RawU2(p) << 16 | RawU2(p + 2); }
    static float RawF4(const unsigned char* p)
    {
        std::uint32_t bits = RawU4(p);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Advances p past the index.
    static std::int32_t RawVX(const unsigned char*& p)
    {
        if (p[0] == 0xFF) {
            std::int32_t value = std::int32_t(RawU4(p) & 0xFFFFFF);
            p += 4;
            return value;
        }
        std::int32_t value = std::int32_t(RawU2(p));
        p += 2;
        return value;
    }

private:
    const unsigned char* m_Data;
    std::uint32_t m_Size;
    std::uint32_t m_Position = 0;
};
