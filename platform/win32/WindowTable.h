// Internal to the Win32 layer: every window that exists, by handle.
#pragma once

#include "platform/win32/Window.h"
#include "platform/win32/win32.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace OrvaneWin32 {

// Handles are numbers that are never handed out twice, so a destroyed or forged handle is
// simply not found. Lookups return shared ownership: a window stays alive for a call of its
// procedure in progress while the procedure destroys it.
class CWindowTable {
public:
    HWND Add(std::shared_ptr<CWindow> window);
    void Remove(HWND window);
    std::shared_ptr<CWindow> Find(HWND window) const;
    std::shared_ptr<CWindow> FindBySdlId(std::uint32_t sdlWindowId) const;

    // In the order they were created.
    std::vector<std::shared_ptr<CWindow>> All() const;
    std::vector<std::shared_ptr<CWindow>> ChildrenOf(HWND parent) const;
    std::vector<std::shared_ptr<CWindow>> OwnedBy(HWND owner) const;

    // Whether window is ancestor or one of its descendants (child windows only).
    bool IsSelfOrDescendant(HWND ancestor, HWND window) const;

private:
    std::map<std::uintptr_t, std::shared_ptr<CWindow>> m_Windows;
    std::uintptr_t m_NextKey = 0x10002;
};

} // namespace OrvaneWin32
