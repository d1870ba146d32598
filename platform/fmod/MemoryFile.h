// A read cursor over a file image in memory, shared by the decoders' I/O callbacks. The bytes
// are owned, or borrowed from a caller who keeps them (a stream opened from memory reads the
// caller's bytes for as long as it is open, as FMOD's streams do). The image is the bytes as
// they are, or a new header followed by a part of them and optional zero padding: a rebuilt
// file read in place, without copying the part.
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
        : m_Owned(std::move(bytes)), m_Bytes(m_Owned.data()), m_ByteCount(m_Owned.size()),
          m_BodySize(m_ByteCount)
    {
    }

    // Bytes that stay alive and unchanged while the file is read.
    CMemoryFile(const unsigned char* bytes, std::size_t count)
        : m_Bytes(bytes), m_ByteCount(count), m_BodySize(count)
    {
    }

    CMemoryFile(CMemoryFile&&) = default;
    CMemoryFile& operator=(CMemoryFile&&) = default;
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    // The bytes as given, whatever the image is.
    const unsigned char* Bytes() const { return m_Bytes; }
    std::size_t ByteCount() const { return m_ByteCount; }

    // From now on the image is `head`, then bodySize of the given bytes from bodyBegin (which
    // must lie within them), then padding zero bytes; the cursor goes to its start.
    void Rebuild(std::vector<unsigned char> head, std::size_t bodyBegin, std::size_t bodySize,
                 std::size_t padding)
    {
        m_Head = std::move(head);
        m_BodyBegin = bodyBegin;
        m_BodySize = bodySize;
        m_Padding = padding;
        m_Pos = 0;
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
                std::memcpy(out + done, m_Bytes + m_BodyBegin + inBody, take);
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
    std::vector<unsigned char> m_Owned; // empty when the bytes are borrowed
    const unsigned char* m_Bytes;       // into m_Owned (a move keeps its buffer) or the caller's
    std::size_t m_ByteCount;
    std::vector<unsigned char> m_Head;
    std::size_t m_BodyBegin = 0;
    std::size_t m_BodySize;
    std::size_t m_Padding = 0;
    std::size_t m_Pos = 0;
};

} // namespace OrvaneFmod
