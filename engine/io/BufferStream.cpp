/*
 * Serves reads and writes straight from one block of memory, held by pointer and not copied on
 * opening. Create stores the block, its size and the ownership flag. Read and Write both ask
 * ClampCount how much fits, copy that much and advance through SetPosition, which keeps the
 * position between 0 and the size. Close returns the stream to the null-block state that GetSize,
 * ClampCount and Load test for.
 */
#include "engine/io/BufferStream.h"

#include <cstring>
#include <new>

namespace OrvaneEngine {

CBufferStream::CBufferStream() : m_Data(nullptr), m_Size(0), m_Position(0), m_Owns(0) {}

CBufferStream::CBufferStream(void* data, DWORD size, int owns) : CBufferStream()
{
    Create(data, size, owns);
}

CBufferStream::~CBufferStream()
{
    Close();
}

bool CBufferStream::Create(void* data, DWORD size, int owns)
{
    // Must run before the fields are overwritten, since it needs the old pointer and flag to free
    // an owned block. A block refused below is not taken over and stays the caller's.
    Close();
    if (data == nullptr || size == 0)
        return false;
    m_Data = static_cast<char*>(data);
    m_Size = size;
    m_Position = 0;
    m_Owns = owns;
    return true;
}

void CBufferStream::Close()
{
    if (m_Data != nullptr && (m_Owns & 1) != 0)
        delete[] m_Data;
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
}

char* CBufferStream::GetData()
{
    return m_Data;
}

DWORD CBufferStream::GetSize()
{
    return m_Data != nullptr ? m_Size : STREAM_ERROR;
}

bool CBufferStream::Eof()
{
    return GetPosition() >= GetSize();
}

DWORD CBufferStream::ClampCount(const void* buffer, DWORD count) const
{
    if (m_Data == nullptr || buffer == nullptr)
        return STREAM_ERROR;
    // Cannot wrap, because the position never exceeds the size. With size 100 and position 90, a
    // count of 20 becomes 10; at position 100 it becomes 0.
    DWORD remaining = m_Size - m_Position;
    return count < remaining ? count : remaining;
}

DWORD CBufferStream::Read(void* buffer, DWORD count)
{
    DWORD n = ClampCount(buffer, count);
    if (n == STREAM_ERROR || n == 0)
        return n;
    std::memcpy(buffer, m_Data + m_Position, n);
    SetPosition(n, 2);
    return n;
}

DWORD CBufferStream::Write(const void* buffer, DWORD count)
{
    DWORD n = ClampCount(buffer, count);
    if (n == STREAM_ERROR || n == 0)
        return n;
    std::memcpy(m_Data + m_Position, buffer, n);
    SetPosition(n, 2);
    return n;
}

DWORD CBufferStream::GetPosition()
{
    return m_Position;
}

// All arithmetic is unsigned 32-bit: a backward move past the start wraps to a large value and
// is clamped to the size, exactly as stored scripts and loaders expect.
DWORD CBufferStream::SetPosition(DWORD offset, int origin)
{
    switch (origin) {
    case 1:
        m_Position = offset < m_Size ? offset : m_Size;
        break;
    case 2: {
        // From position 10, an offset of 0xFFFFFFFC (4 back) wraps to 6.
        DWORD moved = m_Position + offset;
        m_Position = moved < m_Size ? moved : m_Size;
        break;
    }
    case 3: {
        DWORD end = m_Size + offset;
        m_Position = end > m_Size ? m_Size : end;
        break;
    }
    default:
        break;
    }
    return GetPosition();
}

void* CBufferStream::Load(DWORD* size)
{
    if (m_Data == nullptr || m_Size == 0)
        return nullptr;
    // The copy is independent of m_Owns, and the position does not move.
    char* copy = new (std::nothrow) char[m_Size];
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, m_Data, m_Size);
    if (size != nullptr)
        *size = m_Size;
    return copy;
}

} // namespace OrvaneEngine
