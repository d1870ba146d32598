// Internal to the Win32 layer: one window.
#pragma once

#include "platform/win32/WindowClass.h"
#include "platform/win32/win32.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace OrvaneWin32 {

class CWindow {
public:
    // A value of `size` bytes at `offset` of the extra window bytes; false when it does not
    // lie wholly inside them.
    bool ReadExtra(int offset, void* value, std::size_t size) const;
    bool WriteExtra(int offset, const void* value, std::size_t size);

    bool IsChild() const { return (m_Style & WS_CHILD) != 0; }
    bool IsVisible() const { return (m_Style & WS_VISIBLE) != 0; }

    HWND m_Handle = nullptr;
    std::shared_ptr<CWindowClass> m_Class;
    WNDPROC m_Procedure = nullptr;
    DWORD m_Style = 0;
    DWORD m_ExStyle = 0;
    HINSTANCE m_Instance = nullptr;
    LONG_PTR m_Id = 0; // a child's identifier; a top-level window's menu handle
    LONG_PTR m_UserData = 0;
    HWND m_Parent = nullptr; // the parent of a child window, the owner of a top-level one
    std::string m_Title;
    POINT m_ClientOrigin{}; // top-level: on the screen; child: in the parent's client area
    SIZE m_ClientSize{};
    std::vector<BYTE> m_ExtraBytes;
    SDL_Window* m_SdlWindow = nullptr;
    std::uint32_t m_SdlWindowId = 0;
    bool m_NeedsPaint = false;
    bool m_Destroying = false; // DestroyWindow has begun: no second destruction
};

} // namespace OrvaneWin32
