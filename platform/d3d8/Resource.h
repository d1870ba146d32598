// Internal to the Direct3D 8 layer: what every IDirect3DResource8 of the device shares — the
// device it belongs to, private data and priority. A resource holds a public reference on its
// device while the application holds it (so the device's count shows its live resources, as in
// Direct3D 8) and keeps the device object alive until the resource itself is gone.
#pragma once

#include "platform/d3d8/Device.h"
#include "platform/d3d8/PrivateData.h"
#include "platform/d3d8/RefCounted.h"

namespace OrvaneD3d8 {

template <class Interface>
class Resource : public RefCounted<Interface> {
public:
    HRESULT GetDevice(IDirect3DDevice8** device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        m_Device->AddRef();
        *device = m_Device;
        return D3D_OK;
    }
    HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size, DWORD flags) override
    {
        return m_PrivateData.Set(guid, data, size, flags);
    }
    HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size) override
    {
        return m_PrivateData.Get(guid, data, size);
    }
    HRESULT FreePrivateData(REFGUID guid) override { return m_PrivateData.Free(guid); }
    DWORD SetPriority(DWORD priority) override
    {
        const DWORD old = m_Priority;
        m_Priority = priority;
        return old;
    }
    DWORD GetPriority() override { return m_Priority; }
    void PreLoad() override {}

    Device* OwnerDevice() const { return m_Device; }

protected:
    explicit Resource(Device* device) : m_Device(device)
    {
        m_Device->AddRef();
        m_Device->AddChild();
    }
    ~Resource() override { m_Device->ReleaseChild(); }
    void OnFinalPublicRelease() override { m_Device->Release(); }
    void OnPublicRevived() override { m_Device->AddRef(); }

    Device* m_Device;

private:
    PrivateData m_PrivateData;
    DWORD m_Priority = 0;
};

} // namespace OrvaneD3d8
