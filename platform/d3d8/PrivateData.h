// Internal to the Direct3D 8 layer: the private data of a resource or surface, kept by GUID.
// Data is copied byte for byte; with D3DSPD_IUNKNOWN it is an interface pointer on which the
// store holds a reference, and GetPrivateData hands out another.
#pragma once

#include "platform/win32/win32.h"

#include <vector>

namespace OrvaneD3d8 {

class PrivateData {
public:
    PrivateData() = default;
    ~PrivateData();
    PrivateData(const PrivateData&) = delete;
    PrivateData& operator=(const PrivateData&) = delete;

    HRESULT Set(REFGUID guid, const void* data, DWORD size, DWORD flags);
    HRESULT Get(REFGUID guid, void* data, DWORD* size) const;
    HRESULT Free(REFGUID guid);

private:
    struct Entry {
        GUID guid;
        std::vector<BYTE> bytes;
        IUnknown* object; // non-null for D3DSPD_IUNKNOWN data
    };
    Entry* Find(REFGUID guid);
    static void Clear(Entry& entry);

    std::vector<Entry> m_Entries;
};

} // namespace OrvaneD3d8
