/*
 * Registers ReadCounter with the object itself as context, so a reading follows the latest
 * SetFrame.
 */
#include "tools/orvcapture/FrameClock.h"

namespace OrvaneCapture {

CFrameClock::CFrameClock(const SFrameRate& rate) : m_Rate(rate)
{
    OrvSetCounterSource(&CFrameClock::ReadCounter, this, rate.numerator);
}

CFrameClock::~CFrameClock()
{
    OrvSetCounterSource(nullptr, nullptr, 0);
}

LONGLONG CFrameClock::ReadCounter(void* context)
{
    const CFrameClock* clock = static_cast<const CFrameClock*>(context);
    // At 30000/1001, frame 30 reads 30030 ticks, or 1.001 seconds.
    return clock->m_Frame * clock->m_Rate.denominator;
}

} // namespace OrvaneCapture
