#include "platform/d3d8/IndexBuffer.h"

#include <new>

namespace OrvaneD3d8 {

HRESULT IndexBuffer::Create(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                            D3DPOOL pool, IDirect3DIndexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    IndexBuffer* made = new (std::nothrow) IndexBuffer(device, length, usage, format, pool);
    if (!made)
        return E_OUTOFMEMORY;
    if (!made->m_Storage.IsValid()) {
        made->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *buffer = made;
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool)
    : Resource(device), m_Storage(device, length),
      m_Desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}
{
}

HRESULT IndexBuffer::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource8 ||
        riid == IID_IDirect3DIndexBuffer8) {
        AddRef();
        *object = static_cast<IDirect3DIndexBuffer8*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT IndexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags)
{
    return m_Storage.Lock(offsetToLock, sizeToLock, data, flags);
}

HRESULT IndexBuffer::Unlock()
{
    return m_Storage.Unlock();
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

} // namespace OrvaneD3d8
