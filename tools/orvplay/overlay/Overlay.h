#pragma once

#include "tools/orvplay/overlay/OverlayView.h"

#include "platform/win32/win32.h"

namespace OrvanePlay {

// The live player's on-screen controls, drawn with Dear ImGui over the demo in the device's GL
// context: the timeline with its layers and effects as bars and the play head (click or drag
// to seek), pause, play speed, frame step, loop range, the frame-time graph, the problems of
// the current script and the last reload's status. Tab hides and shows it.
//
//     COverlay overlay;
//     overlay.Init(width, height);                 // after the device exists
//     ...window messages go to overlay.HandleMessage first...
//     overlay.Draw(view, delta, requests);         // after the demo's frame, before Present
class COverlay {
public:
    COverlay();
    ~COverlay();
    COverlay(const COverlay&) = delete;
    COverlay& operator=(const COverlay&) = delete;

    // Sets up the overlay over the current GL context for a back buffer of the given size;
    // false when it cannot (the session then plays without it).
    bool Init(int width, int height);
    void Shutdown();

    // A window message (mouse and keys, in back-buffer pixels). Tab toggles the overlay. True
    // when the overlay used the message, so the player must not see it; F-keys and messages
    // outside the visible overlay are left to the player.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Draws the overlay, when visible, into the back buffer and tells what the user asked for;
    // the GL state is left as it was found.
    void Draw(const SOverlayView& view, float deltaSeconds, SOverlayRequests& requests);

    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }

private:
    bool m_Visible = true;
};

} // namespace OrvanePlay
