/*
 * Links window handles to their SDL windows and reports whether a display exists, by asking the
 * CDesktop and CDisplay instances.
 */
#include "platform/win32/WindowSystem.h"

#include "platform/win32/Desktop.h"
#include "platform/win32/Display.h"

SDL_Window* OrvWindowSdlHandle(HWND window)
{
    std::shared_ptr<OrvaneWin32::CWindow> found = OrvaneWin32::CDesktop::Instance().m_Windows.Find(window);
    return found ? found->m_SdlWindow : nullptr;
}

bool OrvHasDisplay()
{
    return OrvaneWin32::CDisplay::Instance().HasDisplay();
}
