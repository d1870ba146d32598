// Internal to the Direct3D 8 layer: the GL buffer that DrawPrimitiveUP and
// DrawIndexedPrimitiveUP stream their vertices (and indices) through. Data is appended; when
// the end is reached the buffer is orphaned and writing starts again at 0, so data that
// earlier draws still read is never overwritten. Offsets of a write are aligned to the vertex
// stride, which lets draws address the data by first vertex with one fixed attribute layout.
#pragma once

#include "platform/win32/win32.h"

#include <epoxy/gl.h>

namespace OrvaneD3d8 {

class GLStateCache;

class RingBuffer {
public:
    explicit RingBuffer(GLStateCache& cache, UINT capacity = 4u << 20);
    ~RingBuffer();
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    GLuint GLName() const { return m_Buffer; }
    // Copies size bytes into the buffer at a multiple of alignment and returns that offset.
    // Grows the buffer (once, to the next power of two) when size exceeds it.
    UINT Write(const void* data, UINT size, UINT alignment);
    // Makes room for size bytes of writes that follow, so that they all land in the same
    // generation of the buffer (none of them wraps).
    void Reserve(UINT size);

private:
    GLStateCache& m_Cache;
    GLuint m_Buffer = 0;
    UINT m_Capacity;
    UINT m_Position = 0;
};

} // namespace OrvaneD3d8
