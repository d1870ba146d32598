/*
 * Owns the existing windows in a map ordered by the number behind each handle. Add gives out
 * rising numbers, so walking the map visits windows in creation order, which the list methods rely
 * on. Those methods return copies of the shared pointers, so a caller may add or remove windows
 * while going through a result.
 */
#include "platform/win32/WindowTable.h"

namespace {

std::uintptr_t Key(HWND window)
{
    return reinterpret_cast<std::uintptr_t>(window);
}

} // namespace

namespace OrvaneWin32 {

HWND CWindowTable::Add(std::shared_ptr<CWindow> window)
{
    // Even numbers, as Windows hands out window handles; 0 and -1 are never reached.
    HWND handle = reinterpret_cast<HWND>(m_NextKey);
    m_NextKey += 2;
    // Must come before the move below, which leaves the local pointer empty.
    window->m_Handle = handle;
    m_Windows.emplace(Key(handle), std::move(window));
    return handle;
}

void CWindowTable::Remove(HWND window)
{
    m_Windows.erase(Key(window));
}

std::shared_ptr<CWindow> CWindowTable::Find(HWND window) const
{
    auto found = m_Windows.find(Key(window));
    return found == m_Windows.end() ? nullptr : found->second;
}

std::shared_ptr<CWindow> CWindowTable::FindBySdlId(std::uint32_t sdlWindowId) const
{
    // SDL uses 0 for no window, so it must not match an entry whose id is 0.
    if (sdlWindowId == 0)
        return nullptr;
    for (const auto& [key, window] : m_Windows) {
        if (window->m_SdlWindowId == sdlWindowId)
            return window;
    }
    return nullptr;
}

std::vector<std::shared_ptr<CWindow>> CWindowTable::All() const
{
    std::vector<std::shared_ptr<CWindow>> windows;
    for (const auto& [key, window] : m_Windows)
        windows.push_back(window);
    return windows;
}

std::vector<std::shared_ptr<CWindow>> CWindowTable::ChildrenOf(HWND parent) const
{
    std::vector<std::shared_ptr<CWindow>> children;
    for (const auto& [key, window] : m_Windows) {
        // m_Parent holds the parent of a child window but the owner of any other, and IsChild
        // tells them apart. Only direct children are listed.
        if (window->m_Parent == parent && window->IsChild())
            children.push_back(window);
    }
    return children;
}

std::vector<std::shared_ptr<CWindow>> CWindowTable::OwnedBy(HWND owner) const
{
    std::vector<std::shared_ptr<CWindow>> owned;
    for (const auto& [key, window] : m_Windows) {
        if (window->m_Parent == owner && !window->IsChild())
            owned.push_back(window);
    }
    return owned;
}

bool CWindowTable::IsSelfOrDescendant(HWND ancestor, HWND window) const
{
    // Parents exist as long as their children do, so the walk ends at a top-level window.
    for (std::shared_ptr<CWindow> current = Find(window); current;) {
        if (current->m_Handle == ancestor)
            return true;
        // Stops here because m_Parent would now lead to an owner, which is not an ancestor.
        if (!current->IsChild())
            return false;
        current = Find(current->m_Parent);
    }
    return false;
}

} // namespace OrvaneWin32
