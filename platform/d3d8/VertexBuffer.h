// Internal to the Direct3D 8 layer: IDirect3DVertexBuffer8 over a BufferStorage.
#pragma once

#include "platform/d3d8/BufferStorage.h"
#include "platform/d3d8/Resource.h"

namespace OrvaneD3d8 {

class VertexBuffer final : public Resource<IDirect3DVertexBuffer8> {
public:
    static HRESULT Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                          IDirect3DVertexBuffer8** buffer);

    const BufferStorage& Storage() const { return m_Storage; }

    HRESULT QueryInterface(REFIID riid, void** object) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override = default;

    BufferStorage m_Storage;
    D3DVERTEXBUFFER_DESC m_Desc;
};

inline VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer8* buffer)
{
    return static_cast<VertexBuffer*>(buffer);
}

} // namespace OrvaneD3d8
