// A read cursor over a file image in memory, shared by the decoders' I/O callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace OrvaneFmod {

class CMemoryFile {
public:
    explicit CMemoryFile(std::vector<unsigned char> bytes) : m_Bytes(std::move(bytes)) {}

    std::size_t Size() const { return m_Bytes.size(); }
    std::size_t Tell() const { return m_Pos; }
    const unsigned char* Data() const { return m_Bytes.data(); }

    std::size_t Read(void* dest, std::size_t count)
    {
        std::size_t n = count < Size() - m_Pos ? count : Size() - m_Pos;
        if (n > 0)
            std::memcpy(dest, m_Bytes.data() + m_Pos, n);
        m_Pos += n;
        return n;
    }

    // whence as in stdio; the new position must lie within the file. Returns it, or -1.
    std::int64_t Seek(std::int64_t offset, int whence)
    {
        std::int64_t base = whence == 1 ? std::int64_t(m_Pos) : whence == 2 ? std::int64_t(Size()) : 0;
        if (whence < 0 || whence > 2 || offset < -base || offset > std::int64_t(Size()) - base)
            return -1;
        m_Pos = std::size_t(base + offset);
        return std::int64_t(m_Pos);
    }

private:
    std::vector<unsigned char> m_Bytes;
    std::size_t m_Pos = 0;
};

} // namespace OrvaneFmod
