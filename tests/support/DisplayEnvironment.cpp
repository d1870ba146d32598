/*
 * Picks the display by editing process environment variables, replacing or removing whatever
 * values the program was started with.
 */
#include "tests/support/DisplayEnvironment.h"

#include <cstdlib>

namespace OrvaneTest {

void UseNoDisplay()
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
}

void UseOffscreenDisplay()
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
}

} // namespace OrvaneTest
