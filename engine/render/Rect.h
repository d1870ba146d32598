#pragma once

#include "engine/render/Point.h"

namespace OrvaneEngine {

// A rectangle in integer coordinates: left and top are inside it, right and bottom just past
// it (as Windows' RECT).
class CRect {
public:
    CRect() = default;
    CRect(int left, int top, int right, int bottom);

    int Width() const { return m_Right - m_Left; }
    int Height() const { return m_Bottom - m_Top; }
    // No area: a width or a height of 0 or less.
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }

    // Moves the edges inward by positive amounts: left and top grow, right and bottom shrink.
    // A coordinate that would fall below 0 becomes 0.
    void InflateRect(int left, int top, int right, int bottom);
    // Moves the edges outward by positive amounts: left and top shrink, right and bottom
    // grow. A coordinate that would fall below 0 becomes 0.
    void DeflateRect(int left, int top, int right, int bottom);

    // Whether the point lies in the rectangle (left and top edges in, right and bottom out).
    bool Intersect(const CPoint* point) const;
    // Makes this the smallest rectangle that holds both rectangles; an empty one adds
    // nothing. Returns this rectangle.
    CRect& CombineRect(const CRect* other);
    CRect& CombineRect(int left, int top, int right, int bottom);

    int m_Left = 0;
    int m_Top = 0;
    int m_Right = 0;
    int m_Bottom = 0;
};

} // namespace OrvaneEngine
