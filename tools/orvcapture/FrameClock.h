#pragma once

#include "tools/orvcapture/FrameRate.h"

#include "platform/win32/win32.h"

#include <cstdint>

namespace OrvaneCapture {

// The performance counter of the process, replaced while the object lives by one that stands
// still at a frame number: it reads frame x denominator at numerator ticks per second, so the
// demo clock sees exactly frame / fps seconds whatever the real time. Install it before the
// player makes its clock (the clock reads the frequency once).
class CFrameClock {
public:
    explicit CFrameClock(const SFrameRate& rate);
    ~CFrameClock();
    CFrameClock(const CFrameClock&) = delete;
    CFrameClock& operator=(const CFrameClock&) = delete;

    void SetFrame(std::int64_t frame) { m_Frame = frame; }
    std::int64_t GetFrame() const { return m_Frame; }

private:
    static LONGLONG ReadCounter(void* context);

    SFrameRate m_Rate;
    std::int64_t m_Frame = 0;
};

} // namespace OrvaneCapture
