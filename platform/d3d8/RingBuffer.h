// Internal to the Direct3D 8 layer: the GL buffer that DrawPrimitiveUP and
// DrawIndexedPrimitiveUP stream their vertices (and indices) through. Data is appended, at
// offsets aligned to the vertex stride (draws then address it by first vertex with one fixed
// attribute layout); data that earlier draws still read is never overwritten.
//
// Where the context has buffer storage (OpenGL 4.4, ARB_buffer_storage), the buffer stays
// mapped (persistent, coherent) and a write is a copy into memory, without a GL call. The
// buffer is used in two halves: leaving a half places a fence behind its draws, and entering
// it again waits for that fence (at once signalled unless the draws of a whole half are still
// queued). Elsewhere each write is a glBufferSubData and the end of the buffer orphans it.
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

    // The buffer's name changes when a write larger than the buffer grows it.
    GLuint GLName() const { return m_Buffer; }
    bool IsMapped() const { return m_Mapped != nullptr; }
    // Copies size bytes into the buffer at a multiple of alignment and returns that offset.
    // Grows the buffer (to the next power of two) when size exceeds it.
    UINT Write(const void* data, UINT size, UINT alignment);
    // Makes room for size bytes of writes that follow, so that they all land in the same
    // generation of the buffer (none of them wraps).
    void Reserve(UINT size);

private:
    void Allocate();
    void Release();
    void Grow(UINT size);
    void Wrap();
    void Enter(int half);
    static void Wait(GLsync& fence);

    GLStateCache& m_Cache;
    GLuint m_Buffer = 0;
    UINT m_Capacity;
    UINT m_Position = 0;
    bool m_Persistent = false;
    BYTE* m_Mapped = nullptr;
    int m_Half = 0;            // the half the last write ended in
    GLsync m_Fences[2] = {};   // behind the draws that read each half, once it was left
};

} // namespace OrvaneD3d8
