// Internal to the Win32 layer: the process-wide table behind every kernel HANDLE it hands out.
#pragma once

#include "platform/win32/win32.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace OrvaneWin32 {

// What a handle refers to (an open file, a directory search...). Kinds derive from it.
class CHandleObject {
public:
    virtual ~CHandleObject() = default;

    // False for kinds that have a closing function of their own (FindClose).
    virtual bool ClosesWithCloseHandle() const { return true; }
};

// Handles are numbers that are never handed out twice, so a closed, forged or garbage handle
// is simply not found: no call ever dereferences a HANDLE value. Lookups return shared
// ownership, so an object stays alive for a call in progress while another thread closes it.
class CHandleTable {
public:
    static CHandleTable& Instance();

    HANDLE Add(std::shared_ptr<CHandleObject> object);

    // The object of that handle when it is of kind T, else null.
    template <class T>
    std::shared_ptr<T> Find(HANDLE handle)
    {
        return std::dynamic_pointer_cast<T>(FindObject(handle));
    }

    // Removes the handle when it refers to a T; false when it does not.
    template <class T>
    bool Remove(HANDLE handle)
    {
        std::lock_guard lock(m_Mutex);
        auto found = m_Objects.find(Key(handle));
        if (found == m_Objects.end() || !dynamic_cast<T*>(found->second.get()))
            return false;
        m_Objects.erase(found);
        return true;
    }

private:
    static std::uintptr_t Key(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }
    std::shared_ptr<CHandleObject> FindObject(HANDLE handle);

    std::mutex m_Mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<CHandleObject>> m_Objects;
    std::uintptr_t m_NextKey = 0x1000;
};

} // namespace OrvaneWin32
