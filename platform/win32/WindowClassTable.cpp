/*
 * Keeps the registered window classes in one vector, where Register adds, Unregister removes and
 * Find searches by name or atom. A string pointer whose value fits in 16 bits is an atom, not
 * text, so each lookup first decides which of the two it holds. The entries themselves show which
 * atoms are taken, so erasing a class also frees its atom. Failures set the last error, except in
 * Find, which just returns null.
 */
#include "platform/win32/WindowClassTable.h"

#include "platform/win32/NativePath.h"

#include <algorithm>

namespace {

// Window classes may ask for this many extra bytes at most; the limit only guards against
// garbage sizes.
const int kMaxExtraBytes = 4096;

bool IsAtom(LPCSTR nameOrAtom)
{
    return IS_INTRESOURCE(nameOrAtom);
}

ATOM AtomOf(LPCSTR nameOrAtom)
{
    // Loses nothing once IsAtom has answered true, since the bits above the low 16 are then zero.
    return static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
}

} // namespace

namespace OrvaneWin32 {

ATOM CWindowClassTable::Register(const WNDCLASSEXA& description)
{
    // The order matters: the atom test comes before the dereference, because an atom such as
    // 0xC001 is not a readable address.
    if (!description.lpszClassName || IsAtom(description.lpszClassName) || !*description.lpszClassName ||
        !description.lpfnWndProc || description.cbWndExtra < 0 || description.cbClsExtra < 0 ||
        description.cbWndExtra > kMaxExtraBytes || description.cbClsExtra > kMaxExtraBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (Find(description.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ATOM atom = FreeAtom();
    if (atom == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto windowClass = std::make_shared<CWindowClass>();
    windowClass->m_Name = description.lpszClassName;
    windowClass->m_Atom = atom;
    windowClass->m_Style = description.style;
    windowClass->m_Procedure = description.lpfnWndProc;
    windowClass->m_ClassExtraBytes = description.cbClsExtra;
    windowClass->m_WindowExtraBytes = description.cbWndExtra;
    windowClass->m_Instance = description.hInstance;
    windowClass->m_Icon = description.hIcon;
    windowClass->m_SmallIcon = description.hIconSm;
    windowClass->m_Cursor = description.hCursor;
    windowClass->m_Background = description.hbrBackground;
    m_Classes.push_back(std::move(windowClass));
    return atom;
}

bool CWindowClassTable::Unregister(LPCSTR nameOrAtom)
{
    std::shared_ptr<CWindowClass> windowClass = Find(nameOrAtom);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    if (windowClass->m_WindowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return false;
    }
    // The search cannot miss, as Find took the pointer from this same vector.
    m_Classes.erase(std::find(m_Classes.begin(), m_Classes.end(), windowClass));
    return true;
}

std::shared_ptr<CWindowClass> CWindowClassTable::Find(LPCSTR nameOrAtom) const
{
    if (!nameOrAtom)
        return nullptr;
    for (const std::shared_ptr<CWindowClass>& windowClass : m_Classes) {
        bool matches = IsAtom(nameOrAtom) ? windowClass->m_Atom == AtomOf(nameOrAtom)
                                          : EqualIgnoringCase(windowClass->m_Name, nameOrAtom);
        if (matches)
            return windowClass;
    }
    return nullptr;
}

// The lowest string atom no class has, as Windows hands atoms out again once freed.
ATOM CWindowClassTable::FreeAtom() const
{
    // The counter is wider than ATOM, which would wrap from 0xFFFF to 0 and never end the loop.
    // With 0xC000 and 0xC002 in use the result is 0xC001.
    for (unsigned atom = 0xC000; atom <= 0xFFFF; ++atom) {
        bool used = std::any_of(m_Classes.begin(), m_Classes.end(),
                                [atom](const auto& windowClass) { return windowClass->m_Atom == atom; });
        if (!used)
            return static_cast<ATOM>(atom);
    }
    return 0;
}

} // namespace OrvaneWin32
