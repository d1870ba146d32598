// Internal to the Direct3D 8 layer: IDirect3DVertexBuffer8 over a BufferStorage.
#pragma once

#include "platform/d3d8/BufferResource.h"

namespace OrvaneD3d8 {

class VertexBuffer final : public BufferResource<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC,
                                                  IID_IDirect3DVertexBuffer8> {
public:
    static HRESULT Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                          IDirect3DVertexBuffer8** buffer);

private:
    // Gives the shared base access to the private constructor and destructor, so callers have to
    // go through Create.
    friend class BufferResource;
    VertexBuffer(Device* device, const D3DVERTEXBUFFER_DESC& desc) : BufferResource(device, desc) {}
    ~VertexBuffer() override = default;
};

// The cast is unchecked: the pointer must come from this layer. Null stays null.
inline VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer8* buffer)
{
    return static_cast<VertexBuffer*>(buffer);
}

} // namespace OrvaneD3d8
