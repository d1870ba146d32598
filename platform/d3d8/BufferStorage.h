// Internal to the Direct3D 8 layer: the memory of a vertex or index buffer — a CPU copy that
// Lock hands out and a GL buffer that Unlock updates with the locked range. DISCARD orphans the
// GL buffer first (the old contents may still be in use by earlier draws and are undefined
// afterwards, as in Direct3D); NOOVERWRITE uploads into the live buffer; READONLY uploads
// nothing.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <epoxy/gl.h>
#include <vector>

namespace OrvaneD3d8 {

class Device;

class BufferStorage {
public:
    // The longest buffer this layer makes (and the most a user-pointer draw may stream).
    static constexpr UINT kMaxSize = 256u << 20;

    BufferStorage(Device* device, UINT size);
    ~BufferStorage();
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    bool IsValid() const { return m_Buffer != 0; }
    GLuint GLName() const { return m_Buffer; }
    UINT Size() const { return static_cast<UINT>(m_Bytes.size()); }
    const BYTE* Bytes() const { return m_Bytes.data(); }
    bool IsLocked() const { return m_LockCount > 0; }

    // Size 0 locks from offset to the end. Locks nest; the ranges are joined and sent at the
    // last Unlock.
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT Unlock();

private:
    Device* m_Device;
    std::vector<BYTE> m_Bytes;
    GLuint m_Buffer = 0;
    int m_LockCount = 0;
    UINT m_DirtyBegin = 0;
    UINT m_DirtyEnd = 0;
    bool m_Discard = false;
};

} // namespace OrvaneD3d8
