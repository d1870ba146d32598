#include "platform/d3d8/RingBuffer.h"

#include "platform/d3d8/GLStateCache.h"

namespace OrvaneD3d8 {

RingBuffer::RingBuffer(GLStateCache& cache, UINT capacity) : m_Cache(cache), m_Capacity(capacity)
{
    glGenBuffers(1, &m_Buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, m_Capacity, nullptr, GL_STREAM_DRAW);
    m_Cache.Count(3);
}

RingBuffer::~RingBuffer()
{
    m_Cache.ForgetBuffer(m_Buffer);
    glDeleteBuffers(1, &m_Buffer);
}

void RingBuffer::Reserve(UINT size)
{
    if (size <= m_Capacity && m_Position <= m_Capacity - size)
        return;
    while (size > m_Capacity)
        m_Capacity *= 2;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, m_Capacity, nullptr, GL_STREAM_DRAW);
    m_Cache.Count(2);
    m_Position = 0;
}

UINT RingBuffer::Write(const void* data, UINT size, UINT alignment)
{
    if (alignment == 0)
        alignment = 1;
    UINT offset = (m_Position + alignment - 1) / alignment * alignment;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
    m_Cache.Count();
    if (size > m_Capacity || offset > m_Capacity - size) {
        while (size > m_Capacity)
            m_Capacity *= 2;
        glBufferData(GL_COPY_WRITE_BUFFER, m_Capacity, nullptr, GL_STREAM_DRAW);
        m_Cache.Count();
        offset = 0;
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data);
    m_Cache.Count();
    m_Position = offset + size;
    return offset;
}

} // namespace OrvaneD3d8
