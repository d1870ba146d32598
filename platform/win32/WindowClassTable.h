// Internal to the Win32 layer: the registered window classes.
#pragma once

#include "platform/win32/WindowClass.h"
#include "platform/win32/win32.h"

#include <memory>
#include <vector>

namespace OrvaneWin32 {

class CWindowClassTable {
public:
    // The new class's atom (0xC000 and up); 0 with the last error set when the description is
    // incomplete or the name is taken (ignoring letter case).
    ATOM Register(const WNDCLASSEXA& description);

    // False with the last error set when there is no such class or windows of it still exist.
    bool Unregister(LPCSTR nameOrAtom);

    // The class named so (ignoring letter case) or with that atom (MAKEINTATOM); null if none.
    std::shared_ptr<CWindowClass> Find(LPCSTR nameOrAtom) const;

private:
    ATOM FreeAtom() const;

    std::vector<std::shared_ptr<CWindowClass>> m_Classes;
};

} // namespace OrvaneWin32
