#include "platform/d3d8/VertexBuffer.h"

#include <new>

namespace OrvaneD3d8 {

HRESULT VertexBuffer::Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0)
        return D3DERR_INVALIDCALL;
    VertexBuffer* made = new (std::nothrow) VertexBuffer(device, length, usage, fvf, pool);
    if (!made)
        return E_OUTOFMEMORY;
    if (!made->m_Storage.IsValid()) {
        made->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *buffer = made;
    return D3D_OK;
}

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Resource(device), m_Storage(device, length),
      m_Desc{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}
{
}

HRESULT VertexBuffer::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource8 ||
        riid == IID_IDirect3DVertexBuffer8) {
        AddRef();
        *object = static_cast<IDirect3DVertexBuffer8*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT VertexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags)
{
    return m_Storage.Lock(offsetToLock, sizeToLock, data, flags);
}

HRESULT VertexBuffer::Unlock()
{
    return m_Storage.Unlock();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

} // namespace OrvaneD3d8
