#pragma once

#include <cstdint>
#include <vector>

namespace OrvanePack {

// Writes bit fields most significant bit first, as RAR 2.0 packed data is read.
class CBitWriter {
public:
    // Appends the low count bits of value (count 0 to 24), first bit = bit count - 1.
    void Write(std::uint32_t value, int count)
    {
        m_Accumulator = (m_Accumulator << count) | (value & ((1u << count) - 1u));
        m_Pending += count;
        while (m_Pending >= 8) {
            m_Pending -= 8;
            m_Bytes.push_back(static_cast<std::uint8_t>(m_Accumulator >> m_Pending));
        }
    }

    // Pads the last byte with zero bits.
    void Flush()
    {
        if (m_Pending > 0)
            Write(0, 8 - m_Pending);
    }

    std::uint64_t BitCount() const { return m_Bytes.size() * 8u + static_cast<std::uint64_t>(m_Pending); }
    std::vector<std::uint8_t>& Bytes() { return m_Bytes; }
    void Clear()
    {
        m_Bytes.clear();
        m_Accumulator = 0;
        m_Pending = 0;
    }

private:
    std::vector<std::uint8_t> m_Bytes;
    std::uint64_t m_Accumulator = 0;
    int m_Pending = 0;
};

} // namespace OrvanePack
