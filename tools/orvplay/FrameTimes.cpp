#include "tools/orvplay/FrameTimes.h"

namespace OrvanePlay {

// Value k is stored at k and k + CAPACITY: the window [next, next + CAPACITY) of the doubled
// array holds the ring in order, and its last count values are the latest.
void CFrameTimes::Add(float milliseconds)
{
    m_Values[m_Next] = milliseconds;
    m_Values[m_Next + CAPACITY] = milliseconds;
    m_Next = (m_Next + 1) % CAPACITY;
    if (m_Count < CAPACITY)
        ++m_Count;
}

float CFrameTimes::GetLatest() const
{
    return m_Count > 0 ? m_Values[m_Next + CAPACITY - 1] : 0.0f;
}

} // namespace OrvanePlay
