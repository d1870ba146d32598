// Internal to the Win32 layer: a registered window class.
#pragma once

#include "platform/win32/win32.h"

#include <string>

namespace OrvaneWin32 {

class CWindowClass {
public:
    std::string m_Name;
    ATOM m_Atom = 0;
    UINT m_Style = 0;
    WNDPROC m_Procedure = nullptr;
    int m_ClassExtraBytes = 0;
    int m_WindowExtraBytes = 0;
    HINSTANCE m_Instance = nullptr;
    HICON m_Icon = nullptr;
    HICON m_SmallIcon = nullptr;
    HCURSOR m_Cursor = nullptr;
    HBRUSH m_Background = nullptr;
    int m_WindowCount = 0; // windows of this class that exist; the class cannot go while > 0
};

} // namespace OrvaneWin32
