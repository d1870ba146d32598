// The display a test program runs with. The window layer decides once, at its first window or
// display question, whether there is a display, so a program chooses before main, from a
// namespace-scope initialiser:
//     const bool g_Headless = (OrvaneTest::UseNoDisplay(), true);
#pragma once

namespace OrvaneTest {

// No display whatever the environment has: windows are headless, message boxes go to
// standard error and devices render with EGL surfaceless.
void UseNoDisplay();

// Real SDL windows with OpenGL on SDL's offscreen video driver, shown nowhere. There is no X
// or Wayland display, so no dialog of SDL's own can appear either.
void UseOffscreenDisplay();

} // namespace OrvaneTest
