// Internal to the Direct3D 8 layer: IDirect3DIndexBuffer8 (16- or 32-bit indices) over a
// BufferStorage.
#pragma once

#include "platform/d3d8/BufferStorage.h"
#include "platform/d3d8/Resource.h"

namespace OrvaneD3d8 {

class IndexBuffer final : public Resource<IDirect3DIndexBuffer8> {
public:
    static HRESULT Create(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DIndexBuffer8** buffer);

    const BufferStorage& Storage() const { return m_Storage; }
    UINT IndexSize() const { return m_Desc.Format == D3DFMT_INDEX32 ? 4u : 2u; }

    HRESULT QueryInterface(REFIID riid, void** object) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

private:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override = default;

    BufferStorage m_Storage;
    D3DINDEXBUFFER_DESC m_Desc;
};

inline IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer8* buffer)
{
    return static_cast<IndexBuffer*>(buffer);
}

} // namespace OrvaneD3d8
