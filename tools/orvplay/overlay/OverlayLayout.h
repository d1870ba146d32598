#pragma once

namespace OrvanePlay {

// A rectangle in back-buffer pixels (right and bottom excluded).
struct SOverlayRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool Contains(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
    float CentreX() const { return (left + right) * 0.5f; }
    float CentreY() const { return (top + bottom) * 0.5f; }
};

// Where the overlay drew its parts in the last frame, for tools and tests that drive it with
// window messages. All empty before the first frame and while the overlay is hidden.
struct SOverlayLayout {
    SOverlayRect panel;
    SOverlayRect stepBack;
    SOverlayRect pause;
    SOverlayRect stepForward;
    SOverlayRect slower;
    SOverlayRect faster;
    SOverlayRect loop;        // the loop on/off box
    SOverlayRect loopStart;   // the fields of the loop range
    SOverlayRect loopEnd;
    SOverlayRect timeline;    // the ruler and the layers' rows: click or drag to seek
    SOverlayRect rows;        // the layers' rows, rowHeight each, from the top
    float rowHeight = 0.0f;
    float axisLeft = 0.0f;    // the x of time 0 and of the view's duration
    float axisRight = 0.0f;
    SOverlayRect graph;
    SOverlayRect problems;
    SOverlayRect status;
};

} // namespace OrvanePlay
