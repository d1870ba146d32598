// Internal to the Win32 layer: whether windows are SDL windows on a display or headless.
#pragma once

#include "platform/win32/win32.h"

namespace OrvaneWin32 {

// Whether the environment names a display SDL can open windows on: SDL_VIDEODRIVER names a
// driver other than "dummy" (which has no OpenGL), or, without SDL_VIDEODRIVER, DISPLAY or
// WAYLAND_DISPLAY is set. Null and empty values count as unset.
bool EnvironmentNamesDisplay(const char* display, const char* waylandDisplay, const char* videoDriver);

// Decided once, at the first question, and fixed for the process: a display is there when
// the environment names one and SDL video starts on it. Headless, SDL video is never started.
class CDisplay {
public:
    static CDisplay& Instance();

    bool HasDisplay();

    // The primary display's size; 1920 x 1080 headless (a common desktop size, so that windows
    // centred on the screen get the same coordinates as on a typical Windows machine).
    SIZE ScreenSize();

private:
    bool m_Decided = false;
    bool m_HasDisplay = false;
};

} // namespace OrvaneWin32
