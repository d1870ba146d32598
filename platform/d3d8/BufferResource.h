// Internal to the Direct3D 8 layer: what a vertex buffer and an index buffer share — a
// BufferStorage behind Lock and Unlock, the description GetDesc returns, and the interfaces
// QueryInterface answers for.
#pragma once

#include "platform/d3d8/BufferStorage.h"
#include "platform/d3d8/Resource.h"

#include <new>

namespace OrvaneD3d8 {

template <class Interface, class Desc, const IID& InterfaceId>
class BufferResource : public Resource<Interface> {
public:
    const BufferStorage& Storage() const { return m_Storage; }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDirect3DResource8 || riid == InterfaceId) {
            this->AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    D3DRESOURCETYPE GetType() override { return m_Desc.Type; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) override
    {
        const HRESULT result = m_Storage.Lock(offsetToLock, sizeToLock, data, flags);
        if (SUCCEEDED(result))
            this->m_Device->Record(JournalEntry{JournalEntry::BufferLock, AsInterface(),
                                                offsetToLock, sizeToLock, flags});
        return result;
    }
    HRESULT Unlock() override
    {
        const HRESULT result = m_Storage.Unlock();
        if (SUCCEEDED(result))
            this->m_Device->Record(JournalEntry{JournalEntry::BufferUnlock, AsInterface()});
        return result;
    }
    HRESULT GetDesc(Desc* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = m_Desc;
        return D3D_OK;
    }

protected:
    const Interface* AsInterface() const { return this; }

    BufferResource(Device* device, const Desc& desc)
        : Resource<Interface>(device), m_Storage(device, desc.Size), m_Desc(desc)
    {
    }
    ~BufferResource() override = default;

    // Makes a buffer of the derived class for the description and hands it to the caller.
    template <class Buffer>
    static HRESULT Make(Device* device, const Desc& desc, Interface** buffer)
    {
        if (desc.Size > BufferStorage::kMaxSize)
            return D3DERR_OUTOFVIDEOMEMORY;
        Buffer* made = new (std::nothrow) Buffer(device, desc);
        if (!made)
            return E_OUTOFMEMORY;
        if (!made->m_Storage.IsValid()) {
            made->Release();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        *buffer = made;
        return D3D_OK;
    }

    BufferStorage m_Storage;
    Desc m_Desc;
};

} // namespace OrvaneD3d8
