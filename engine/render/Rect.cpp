/*
 * Moves, tests and merges the edges of an integer rectangle; resizing clamps coordinates at 0,
 * while the constructor stores them unchecked.
 */
#include "engine/render/Rect.h"

#include <algorithm>

namespace OrvaneEngine {

namespace {

int NotBelowZero(int value)
{
    return value < 0 ? 0 : value;
}

} // namespace

CRect::CRect(int left, int top, int right, int bottom) : m_Left(left), m_Top(top), m_Right(right), m_Bottom(bottom)
{
}

void CRect::InflateRect(int left, int top, int right, int bottom)
{
    m_Left = NotBelowZero(m_Left + left);
    m_Top = NotBelowZero(m_Top + top);
    // Clamping does not keep the edges in order: shrinking a right edge of 50 by 60 gives 0, which
    // can leave the rectangle empty.
    m_Right = NotBelowZero(m_Right - right);
    m_Bottom = NotBelowZero(m_Bottom - bottom);
}

void CRect::DeflateRect(int left, int top, int right, int bottom)
{
    m_Left = NotBelowZero(m_Left - left);
    m_Top = NotBelowZero(m_Top - top);
    m_Right = NotBelowZero(m_Right + right);
    m_Bottom = NotBelowZero(m_Bottom + bottom);
}

bool CRect::Intersect(const CPoint* point) const
{
    return point && point->m_X >= m_Left && point->m_X < m_Right && point->m_Y >= m_Top && point->m_Y < m_Bottom;
}

CRect& CRect::CombineRect(const CRect* other)
{
    if (!other || other->IsEmpty())
        return *this;
    // An empty rectangle is replaced, not merged: a default one joined with (10, 10, 20, 20) would
    // otherwise become (0, 0, 20, 20).
    if (IsEmpty()) {
        *this = *other;
        return *this;
    }
    m_Left = std::min(m_Left, other->m_Left);
    m_Top = std::min(m_Top, other->m_Top);
    m_Right = std::max(m_Right, other->m_Right);
    m_Bottom = std::max(m_Bottom, other->m_Bottom);
    return *this;
}

CRect& CRect::CombineRect(int left, int top, int right, int bottom)
{
    CRect other(left, top, right, bottom);
    return CombineRect(&other);
}

} // namespace OrvaneEngine
