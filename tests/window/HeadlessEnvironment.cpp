// This test program runs headless whatever display its environment has: the variables go
// before main, so before the window layer decides, once, whether there is a display.
#include <cstdlib>

namespace {

const bool g_Headless = [] {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    return true;
}();

} // namespace
