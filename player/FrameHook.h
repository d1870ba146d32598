#pragma once

#include "platform/win32/win32.h"

namespace OrvaneEngine {

// A live tool's say in the player's frames (CPlayer::SetFrameHook): it sees the window messages
// before the player's keys, moves the demo time itself after each frame, and draws over the
// frame before it is presented. Without a hook the player runs as it always does.
class CFrameHook {
public:
    virtual ~CFrameHook() = default;

    // Every window message, before the player's own handling. True: the hook took it, result
    // goes back to the window and the player does not see the message.
    virtual bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                           LRESULT& result) = 0;
    // The clock moved by clockDelta seconds since the frame shown at time: sets the demo time
    // of the next frame and the frame delta its effects get.
    virtual void Advance(float& time, float& frameDelta, double clockDelta) = 0;
    // The demo's frame and the player's own overlay are drawn; Present follows.
    virtual void BeforePresent() = 0;
};

} // namespace OrvaneEngine
