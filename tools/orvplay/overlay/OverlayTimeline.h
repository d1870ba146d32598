#pragma once

#include "tools/orvplay/overlay/OverlayLayout.h"
#include "tools/orvplay/overlay/OverlayView.h"

struct ImDrawList;

namespace OrvanePlay {

// The overlay's timeline, drawn with Dear ImGui in the current window: a ruler in seconds,
// one row per layer with its span as a dim bar and its effects as bars (in up to three lanes
// where they overlap; the name inside when it fits, on hover otherwise), the loop range
// shaded and the play head. A click or a drag seeks; a drag with Shift held marks a new loop
// range and switches looping on.
class COverlayTimeline {
public:
    // The height of the ruler and rows for a number of layers.
    static float Height(int layerCount);

    // Draws the timeline at the cursor across width pixels; what the user did goes to
    // requests, where it was drawn to layout.
    void Draw(const SOverlayView& view, float width, SOverlayRequests& requests, SOverlayLayout& layout);

private:
    static float RowHeight(int layerCount);
    float XAt(float time) const;
    float TimeAt(float x) const;
    float PixelX(float time) const;

    void HandleMouse(SOverlayRequests& requests);
    void DrawRuler(ImDrawList& list, float top, float bottom) const;
    void DrawRows(ImDrawList& list, const SOverlayView& view, float labelLeft) const;
    void DrawLayer(ImDrawList& list, const SOverlayLayer& layer, float top, float bottom) const;
    void DrawLoop(ImDrawList& list, const SOverlayView& view, bool edges) const;
    void DrawHover(const SOverlayView& view) const;

    float m_Duration = 1.0f;
    float m_AxisLeft = 0.0f;
    float m_AxisRight = 1.0f;
    float m_Top = 0.0f;
    float m_RowsTop = 0.0f;
    float m_RowHeight = 0.0f;
    float m_Bottom = 0.0f;
    bool m_Hovered = false;
    bool m_LoopDrag = false;
    float m_LoopAnchor = 0.0f;
    float m_LoopHead = 0.0f;
    float m_LastSeekX = -1.0f;
};

} // namespace OrvanePlay
