/*
 * Stores the two coordinates as given, without a range check.
 */
#include "engine/render/Point.h"

namespace OrvaneEngine {

CPoint::CPoint(int x, int y) : m_X(x), m_Y(y)
{
}

} // namespace OrvaneEngine
