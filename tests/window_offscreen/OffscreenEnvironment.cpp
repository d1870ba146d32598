// This test program has real SDL windows on SDL's offscreen video driver, whatever display its
// environment has: the variables are set before main, so before the window layer decides,
// once, whether there is a display. Without DISPLAY no X message box can appear either.
#include <cstdlib>

namespace {

const bool g_Offscreen = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    return true;
}();

} // namespace
