// A read cursor over a file image in memory, shared by the decoders' I/O callbacks. The image is
// the bytes as given, or a new header followed by a part of the given bytes and optional zero
// padding: a rebuilt file read in place, without copying the part.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace OrvaneFmod {

class CMemoryFile {
public:
    explicit CMemoryFile(std::vector<unsigned char> bytes)
        : m_Bytes(std::move(bytes)), m_BodySize(m_Bytes.size())
    {
    }

    // `head`, then bodySize bytes of `bytes` from bodyBegin (which must lie within them), then
    // padding zero bytes.
    CMemoryFile(std::vector<unsigned char> head, std::vector<unsigned char> bytes,
                std::size_t bodyBegin, std::size_t bodySize, std::size_t padding)
        : m_Head(std::move(head)), m_Bytes(std::move(bytes)), m_BodyBegin(bodyBegin),
          m_BodySize(bodySize), m_Padding(padding)
    {
    }

    std::size_t Size() const { return m_Head.size() + m_BodySize + m_Padding; }
    std::size_t Tell() const { return m_Pos; }

    std::size_t Read(void* dest, std::size_t count)
    {
        unsigned char* out = static_cast<unsigned char*>(dest);
        const std::size_t n = std::min(count, Size() - m_Pos);
        std::size_t done = 0;
        while (done < n) {
            const std::size_t at = m_Pos + done;
            std::size_t take;
            if (at < m_Head.size()) {
                take = std::min(n - done, m_Head.size() - at);
                std::memcpy(out + done, m_Head.data() + at, take);
            } else if (at - m_Head.size() < m_BodySize) {
                const std::size_t inBody = at - m_Head.size();
                take = std::min(n - done, m_BodySize - inBody);
                std::memcpy(out + done, m_Bytes.data() + m_BodyBegin + inBody, take);
            } else {
                take = n - done;
                std::memset(out + done, 0, take);
            }
            done += take;
        }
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
    std::vector<unsigned char> m_Head;
    std::vector<unsigned char> m_Bytes;
    std::size_t m_BodyBegin = 0;
    std::size_t m_BodySize = 0;
    std::size_t m_Padding = 0;
    std::size_t m_Pos = 0;
};

} // namespace OrvaneFmod
