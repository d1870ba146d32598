#include "platform/win32/HandleTable.h"

namespace OrvaneWin32 {

CHandleTable& CHandleTable::Instance()
{
    // Never destroyed: handles may still be closed by destructors of other static objects.
    static CHandleTable* table = new CHandleTable;
    return *table;
}

HANDLE CHandleTable::Add(std::shared_ptr<CHandleObject> object)
{
    std::lock_guard lock(m_Mutex);
    // Multiples of four, as Windows numbers its handles; 0 and -1 are never reached.
    std::uintptr_t key = m_NextKey;
    m_NextKey += 4;
    m_Objects.emplace(key, std::move(object));
    return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<CHandleObject> CHandleTable::FindObject(HANDLE handle)
{
    std::lock_guard lock(m_Mutex);
    auto found = m_Objects.find(Key(handle));
    return found == m_Objects.end() ? nullptr : found->second;
}

} // namespace OrvaneWin32
