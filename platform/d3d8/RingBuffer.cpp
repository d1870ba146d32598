/*
 * Streams short-lived vertex and index data into one GL buffer by appending at a moving position.
 * Write aligns that position, then grows the buffer or wraps to 0 when the data does not fit. With
 * persistent storage it copies through the mapping, and Enter and Wait use one fence per half to
 * hold back the CPU; otherwise glBufferData orphans the old storage at each wrap.
 */
#include "platform/d3d8/RingBuffer.h"

#include "platform/d3d8/GLStateCache.h"

#include <cstring>

namespace OrvaneD3d8 {

namespace {

constexpr GLbitfield kMapFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

} // namespace

RingBuffer::RingBuffer(GLStateCache& cache, UINT capacity) : m_Cache(cache), m_Capacity(capacity)
{
    m_Persistent = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_buffer_storage");
    Allocate();
}

RingBuffer::~RingBuffer()
{
    Release();
}

void RingBuffer::Allocate()
{
    glGenBuffers(1, &m_Buffer);
    // This target is used throughout so that the vertex and index buffer bindings stay as they
    // are.
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
    m_Cache.Count(2);
    m_Position = 0;
    m_Half = 0;
    if (m_Persistent) {
        glBufferStorage(GL_COPY_WRITE_BUFFER, m_Capacity, nullptr, kMapFlags);
        m_Mapped = static_cast<BYTE*>(glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, m_Capacity, kMapFlags));
        m_Cache.Count(2);
        if (m_Mapped)
            return;
        // No mapping after all: a fresh buffer of mutable storage, written by glBufferSubData.
        m_Persistent = false;
        glDeleteBuffers(1, &m_Buffer);
        glGenBuffers(1, &m_Buffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
        m_Cache.Count(3);
    }
    glBufferData(GL_COPY_WRITE_BUFFER, m_Capacity, nullptr, GL_STREAM_DRAW);
    m_Cache.Count();
}

void RingBuffer::Release()
{
    for (GLsync& fence : m_Fences) {
        if (fence) {
            glDeleteSync(fence);
            fence = nullptr;
        }
    }
    // GL may hand the deleted name out again, so the cache must not go on believing it is bound.
    m_Cache.ForgetBuffer(m_Buffer);
    // Deleting the buffer unmaps it; draws still queued keep its storage alive.
    glDeleteBuffers(1, &m_Buffer);
    m_Buffer = 0;
    m_Mapped = nullptr;
}

// Doubles until size fits: from 4 MiB, a 9 MiB write gives 16 MiB. Both paths leave m_Position at
// 0, which matches the offset Write then uses.
void RingBuffer::Grow(UINT size)
{
    while (size > m_Capacity)
        m_Capacity *= 2;
    if (!m_Persistent) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
        glBufferData(GL_COPY_WRITE_BUFFER, m_Capacity, nullptr, GL_STREAM_DRAW);
        m_Cache.Count(2);
        m_Position = 0;
        return;
    }
    // Immutable storage cannot change size: a new buffer under a new name.
    Release();
    Allocate();
}

// Starts again at 0. Wrapping from the first half itself (a write of more than half the
// buffer) waits for every draw so far.
void RingBuffer::Wrap()
{
    m_Position = 0;
    if (!m_Persistent) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
        glBufferData(GL_COPY_WRITE_BUFFER, m_Capacity, nullptr, GL_STREAM_DRAW);
        m_Cache.Count(2);
        return;
    }
    if (m_Half == 0) {
        GLsync all = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        m_Cache.Count();
        Wait(all);
        return;
    }
    Enter(0);
}

void RingBuffer::Enter(int half)
{
    if (half == m_Half)
        return;
    GLsync& left = m_Fences[m_Half];
    if (left)
        glDeleteSync(left);
    // Placed after the draws issued so far, so its signal means the GPU is done with them.
    left = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    m_Cache.Count();
    Wait(m_Fences[half]);
    m_Half = half;
}

void RingBuffer::Wait(GLsync& fence)
{
    if (!fence)
        return;
    // Each pass waits up to a second. A failed wait also ends the loop, since just a timeout
    // repeats it.
    while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(fence);
    fence = nullptr;
}

void RingBuffer::Reserve(UINT size)
{
    // Testing size first keeps m_Capacity - size from wrapping below 0.
    if (size > m_Capacity)
        Grow(size);
    else if (m_Position > m_Capacity - size)
        Wrap();
}

UINT RingBuffer::Write(const void* data, UINT size, UINT alignment)
{
    if (alignment == 0)
        alignment = 1;
    // Division, not a bit mask, as a stride need not be a power of two: position 100 with
    // alignment 24 gives 123 / 24 = 5, so offset 120.
    UINT offset = (m_Position + alignment - 1) / alignment * alignment;
    if (size > m_Capacity) {
        Grow(size);
        offset = 0;
    } else if (offset > m_Capacity - size) {
        Wrap();
        offset = 0;
    }
    m_Position = offset + size;
    if (!m_Persistent) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
        glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data);
        m_Cache.Count(2);
        return offset;
    }
    // The last byte picks the half. An empty write is skipped because offset + size - 1 would wrap
    // at offset 0.
    if (size > 0)
        Enter(offset + size - 1 < m_Capacity / 2 ? 0 : 1);
    std::memcpy(m_Mapped + offset, data, size);
    return offset;
}

} // namespace OrvaneD3d8
