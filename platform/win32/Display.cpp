#include "platform/win32/Display.h"

#include <SDL.h>

#include <cstdlib>
#include <strings.h>

namespace {

bool IsSet(const char* value)
{
    return value && *value;
}

} // namespace

namespace OrvaneWin32 {

bool EnvironmentNamesDisplay(const char* display, const char* waylandDisplay, const char* videoDriver)
{
    if (IsSet(videoDriver))
        return ::strcasecmp(videoDriver, "dummy") != 0;
    return IsSet(display) || IsSet(waylandDisplay);
}

CDisplay& CDisplay::Instance()
{
    static CDisplay* display = new CDisplay;
    return *display;
}

bool CDisplay::HasDisplay()
{
    if (m_Decided)
        return m_HasDisplay;
    m_Decided = true;
    if (!EnvironmentNamesDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                 std::getenv("SDL_VIDEODRIVER")))
        return false;
    // Ctrl+C keeps ending the process as usual, and closing the last window is a WM_CLOSE
    // for the program to handle, not a quit of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    m_HasDisplay = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return m_HasDisplay;
}

SIZE CDisplay::ScreenSize()
{
    SDL_Rect bounds;
    if (HasDisplay() && SDL_GetDisplayBounds(0, &bounds) == 0)
        return SIZE{bounds.w, bounds.h};
    return SIZE{1920, 1080};
}

} // namespace OrvaneWin32
