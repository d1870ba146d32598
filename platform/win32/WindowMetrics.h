// Internal to the Win32 layer: the frame that a window style puts around the client area.
#pragma once

#include "platform/win32/win32.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace OrvaneWin32 {

// Window coordinates are summed in 64 bits and clamped to a LONG: extreme positions and sizes
// saturate instead of overflowing.
inline LONG ClampToLong(std::int64_t value)
{
    return LONG(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(),
                                         std::numeric_limits<LONG>::max()));
}

// The frame's extent around a client rectangle: left and top are 0 or negative, right and
// bottom 0 or positive (AdjustWindowRectEx of an empty rectangle at the origin).
RECT FrameOf(DWORD style, DWORD exStyle, bool menu);

} // namespace OrvaneWin32
