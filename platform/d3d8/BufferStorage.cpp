/*
 * Keeps a CPU copy of a buffer's bytes and a GL buffer in step. Lock hands out pointers into the
 * CPU copy and widens one dirty range; the Unlock that balances the outermost Lock sends that
 * range to GL, while read-only locks leave the range alone. GL work here binds to
 * GL_COPY_WRITE_BUFFER, so the vertex and index bindings used for drawing are not disturbed.
 */
#include "platform/d3d8/BufferStorage.h"

#include "platform/d3d8/Device.h"

#include <algorithm>

namespace OrvaneD3d8 {

BufferStorage::BufferStorage(Device* device, UINT size) : m_Device(device), m_Bytes(size, 0)
{
    m_Device->MakeCurrent();
    glGenBuffers(1, &m_Buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, size, m_Bytes.data(), GL_DYNAMIC_DRAW);
    m_Device->Cache().Count(3);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &m_Buffer);
        m_Buffer = 0;
    }
}

BufferStorage::~BufferStorage()
{
    if (!m_Buffer)
        return;
    m_Device->MakeCurrent();
    // GL may give a deleted name to the next buffer, so both records of it must go first.
    m_Device->Cache().ForgetBuffer(m_Buffer);
    m_Device->ForgetVertexBuffer(m_Buffer);
    glDeleteBuffers(1, &m_Buffer);
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    const UINT total = Size();
    // Comparing with total - offset avoids a wrapping sum: total 100, offset 60, size 50 fails
    // because 50 > 40.
    if (offset > total || (size != 0 && size > total - offset))
        return D3DERR_INVALIDCALL;
    const UINT end = size == 0 ? total : offset + size;

    if (!(flags & D3DLOCK_READONLY)) {
        if (m_DirtyBegin == m_DirtyEnd) {
            m_DirtyBegin = offset;
            m_DirtyEnd = end;
        } else {
            // Ranges [0, 16) and [64, 80) join to [0, 80); the bytes between are resent unchanged
            // from the CPU copy.
            m_DirtyBegin = std::min(m_DirtyBegin, offset);
            m_DirtyEnd = std::max(m_DirtyEnd, end);
        }
        if (flags & D3DLOCK_DISCARD)
            m_Discard = true;
    }
    ++m_LockCount;
    m_Device->CountBufferLock(flags);
    *data = m_Bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock()
{
    if (m_LockCount == 0)
        return D3DERR_INVALIDCALL;
    if (--m_LockCount > 0 || m_DirtyBegin == m_DirtyEnd)
        return D3D_OK;

    m_Device->MakeCurrent();
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_Buffer);
    if (m_Discard && m_DirtyBegin == 0 && m_DirtyEnd == Size()) {
        // A whole new content: one upload into fresh storage (orphaning first would make the
        // driver clear storage that is overwritten at once).
        glBufferData(GL_COPY_WRITE_BUFFER, Size(), m_Bytes.data(), GL_DYNAMIC_DRAW);
        m_Device->Cache().Count(2);
    } else {
        if (m_Discard) {
            glBufferData(GL_COPY_WRITE_BUFFER, Size(), nullptr, GL_DYNAMIC_DRAW);
            m_Device->Cache().Count();
        }
        glBufferSubData(GL_COPY_WRITE_BUFFER, m_DirtyBegin, m_DirtyEnd - m_DirtyBegin,
                        m_Bytes.data() + m_DirtyBegin);
        m_Device->Cache().Count(2);
    }
    m_DirtyBegin = m_DirtyEnd = 0;
    m_Discard = false;
    return D3D_OK;
}

} // namespace OrvaneD3d8
