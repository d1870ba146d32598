#pragma once

#include "tools/orvplay/overlay/OverlayInput.h"
#include "tools/orvplay/overlay/OverlayLayout.h"
#include "tools/orvplay/overlay/OverlayPanel.h"
#include "tools/orvplay/overlay/OverlayView.h"

#include "platform/win32/win32.h"

struct ImGuiContext;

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
//
// The overlay has its own ImGui context (the dialogs of the Win32 layer have theirs) and works
// in the GL context that is current when it is called: the device's.
class COverlay {
public:
    COverlay();
    ~COverlay();
    COverlay(const COverlay&) = delete;
    COverlay& operator=(const COverlay&) = delete;

    // Sets up the overlay over the current GL context for a back buffer of the given size;
    // false when it cannot (the session then plays without it).
    bool Init(int width, int height);
    // Releases the ImGui context and the GL objects; call it while the device's GL context
    // is still current.
    void Shutdown();

    // A window message (mouse and keys, in back-buffer pixels). Tab toggles the overlay. True
    // when the overlay used the message, so the player must not see it; F-keys and messages
    // outside the visible overlay are left to the player.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Draws the overlay, when visible, into the back buffer and tells what the user asked for;
    // the GL state is left as it was found. It draws into the framebuffer bound for drawing,
    // which after the demo's frame is the device's back buffer (the render target of the
    // frame's last draw or clear).
    void Draw(const SOverlayView& view, float deltaSeconds, SOverlayRequests& requests);

    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);

    // Where the overlay drew its controls in the last frame (empty while hidden).
    const SOverlayLayout& Layout() const { return m_Layout; }

private:
    bool HandleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleKey(UINT message, WPARAM wParam, LPARAM lParam);
    void LoadFont(float scale);
    void ReleaseInput();

    bool m_Visible = true;
    ImGuiContext* m_Context = nullptr;
    bool m_RendererReady = false;
    int m_Width = 0;
    int m_Height = 0;
    COverlayInput m_Input;
    COverlayPanel m_Panel;
    SOverlayLayout m_Layout;
    unsigned m_CapturedButtons = 0;  // buttons pressed over the overlay and not yet released
    bool m_WantsText = false;        // a field of the overlay takes typed text
    int m_MouseX = -1;
    int m_MouseY = -1;
};

} // namespace OrvanePlay
