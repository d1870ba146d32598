// Internal to the Win32 layer: the frame that a window style puts around the client area.
#pragma once

#include "platform/win32/win32.h"

namespace OrvaneWin32 {

// The frame's extent around a client rectangle: left and top are 0 or negative, right and
// bottom 0 or positive (AdjustWindowRectEx of an empty rectangle at the origin).
RECT FrameOf(DWORD style, DWORD exStyle, bool menu);

} // namespace OrvaneWin32
