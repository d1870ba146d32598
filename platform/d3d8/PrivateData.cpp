/*
 * Stores byte blobs under GUIDs in a vector that is searched from front to back. Set replaces or
 * appends an entry, Get copies it out and Free removes it. An interface pointer is kept twice, as
 * raw bytes for Get to copy and as an object whose reference Clear drops, so an entry must pass
 * through Clear before it goes away.
 */
#include "platform/d3d8/PrivateData.h"

#include "platform/d3d8/d3d8.h"

#include <cstring>

namespace OrvaneD3d8 {

// Entry has no destructor of its own, so held references must be dropped here.
PrivateData::~PrivateData()
{
    for (Entry& entry : m_Entries)
        Clear(entry);
}

PrivateData::Entry* PrivateData::Find(REFGUID guid)
{
    for (Entry& entry : m_Entries)
        if (entry.guid == guid)
            return &entry;
    return nullptr;
}

void PrivateData::Clear(Entry& entry)
{
    if (entry.object)
        entry.object->Release();
    entry.object = nullptr;
    entry.bytes.clear();
}

HRESULT PrivateData::Set(REFGUID guid, const void* data, DWORD size, DWORD flags)
{
    const bool isObject = (flags & D3DSPD_IUNKNOWN) != 0;
    if (!data && size != 0)
        return D3DERR_INVALIDCALL;
    if (isObject && (size != sizeof(IUnknown*) || !data))
        return D3DERR_INVALIDCALL;

    Entry* entry = Find(guid);
    if (!entry) {
        m_Entries.push_back(Entry{guid, {}, nullptr});
        entry = &m_Entries.back();
    } else {
        Clear(*entry);
    }
    if (isObject) {
        IUnknown* object = nullptr;
        std::memcpy(&object, data, sizeof object);
        if (object)
            object->AddRef();
        entry->object = object;
        entry->bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    } else {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        // Null data with size 0 gets this far and stores an empty entry, which Get then finds with
        // size 0.
        entry->bytes.assign(bytes, bytes + size);
    }
    return D3D_OK;
}

HRESULT PrivateData::Get(REFGUID guid, void* data, DWORD* size) const
{
    if (!size)
        return D3DERR_INVALIDCALL;
    const Entry* entry = const_cast<PrivateData*>(this)->Find(guid);
    if (!entry)
        return D3DERR_NOTFOUND;
    const DWORD needed = static_cast<DWORD>(entry->bytes.size());
    if (!data) {
        *size = needed;
        return D3D_OK;
    }
    // A short buffer gets nothing copied and no reference added, just the needed size.
    if (*size < needed) {
        *size = needed;
        return D3DERR_MOREDATA;
    }
    if (needed)
        std::memcpy(data, entry->bytes.data(), needed);
    if (entry->object)
        entry->object->AddRef();
    *size = needed;
    return D3D_OK;
}

HRESULT PrivateData::Free(REFGUID guid)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
        if (it->guid == guid) {
            // Clear comes first, as erase alone would leak the reference.
            Clear(*it);
            m_Entries.erase(it);
            return D3D_OK;
        }
    }
    return D3DERR_NOTFOUND;
}

} // namespace OrvaneD3d8
