#pragma once

namespace OrvaneEngine {

// A point in integer coordinates (dialog units for CDialog).
class CPoint {
public:
    CPoint() = default;
    CPoint(int x, int y);

    int m_X = 0;
    int m_Y = 0;
};

} // namespace OrvaneEngine
