// The window layer as the Direct3D 8 layer sees it: the SDL window behind a window handle.
#pragma once

#include "platform/win32/win32.h"

struct SDL_Window;

// The SDL window of a top-level window (created hidden, with SDL_WINDOW_OPENGL, client area
// of the size asked); null for a headless window, a child window or an invalid handle.
SDL_Window* OrvWindowSdlHandle(HWND window);

// Whether windows are SDL windows on a display: the environment names one (DISPLAY or
// WAYLAND_DISPLAY, or SDL_VIDEODRIVER set to a driver other than "dummy", e.g. offscreen or
// x11) and SDL video started on it. Decided at the first call of this or of any window
// function, and fixed for the process. When false, render without a window (EGL surfaceless).
bool OrvHasDisplay();
