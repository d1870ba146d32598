// Internal to the Direct3D 8 layer: IDirect3DIndexBuffer8 (16- or 32-bit indices) over a
// BufferStorage.
#pragma once

#include "platform/d3d8/BufferResource.h"

namespace OrvaneD3d8 {

class IndexBuffer final : public BufferResource<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC,
                                                  IID_IDirect3DIndexBuffer8> {
public:
    static HRESULT Create(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DIndexBuffer8** buffer);

    // Bytes per index: 4 for D3DFMT_INDEX32, else 2, as Create admits just the two formats.
    UINT IndexSize() const { return m_Desc.Format == D3DFMT_INDEX32 ? 4u : 2u; }

private:
    // The constructor and destructor are private, so the base template needs this to reach them.
    friend class BufferResource;
    IndexBuffer(Device* device, const D3DINDEXBUFFER_DESC& desc) : BufferResource(device, desc) {}
    ~IndexBuffer() override = default;
};

// The cast is unchecked: the pointer must come from this layer's own Create.
inline IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer8* buffer)
{
    return static_cast<IndexBuffer*>(buffer);
}

} // namespace OrvaneD3d8
