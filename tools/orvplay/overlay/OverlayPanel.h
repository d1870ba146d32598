#pragma once

#include "tools/orvplay/overlay/OverlayLayout.h"
#include "tools/orvplay/overlay/OverlayTimeline.h"
#include "tools/orvplay/overlay/OverlayView.h"

namespace OrvanePlay {

// The overlay's panel along the bottom of the screen, drawn with Dear ImGui between NewFrame
// and Render: the play controls (frame step, pause, speed, loop and its range, the time), the
// timeline, the frame-time graph, the problems of the script and the status line.
class COverlayPanel {
public:
    void Draw(const SOverlayView& view, SOverlayRequests& requests, SOverlayLayout& layout);

private:
    float Height(const SOverlayView& view) const;
    void DrawControls(const SOverlayView& view, SOverlayRequests& requests, SOverlayLayout& layout);
    void DrawSpeed(const SOverlayView& view, SOverlayRequests& requests, SOverlayLayout& layout);
    void DrawLoop(const SOverlayView& view, SOverlayRequests& requests, SOverlayLayout& layout);
    void DrawGraph(const SOverlayView& view, float width, float height, SOverlayLayout& layout);
    void DrawProblems(const SOverlayView& view, float width, float height, SOverlayLayout& layout);
    void DrawStatus(const SOverlayView& view, SOverlayLayout& layout);

    COverlayTimeline m_Timeline;
};

} // namespace OrvanePlay
