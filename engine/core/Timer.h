#pragma once

#include "engine/core/Base.h"

#include <cstdint>

namespace OrvaneEngine {

// The demo clock: a pausable stopwatch on the high-resolution performance counter. It reports
// the seconds since Start without the stopped intervals, and the time between its last two
// updates. Times are tick counts divided by the counter frequency in double precision.
class CTimer : public CBase {
public:
    CTimer();  // reads the counter frequency; stopped, every time 0

    void Start();     // running from time 0; the delta is left as it was
    void Stop();      // freezes the time; does nothing when already stopped
    void Continue();  // runs on without counting the stopped interval; nothing when running

    // Takes the counter now, whether running or not: time becomes the seconds since Start and
    // delta the difference to the previous time.
    void Update();

    // The time now (running) or at the stop (stopped). It is stored, so a later Update measures
    // its delta from this value.
    double GetTime();
    double GetPreviousTime() const;
    double GetDelta() const;
    bool IsRunning() const;

    // Time and previous time become the given seconds, and the clock moves its base so that
    // later Update and GetTime calls continue from them: running, it counts on from now;
    // stopped, GetTime returns the seconds and Continue counts on from them.
    void SetTime(double seconds);

private:
    std::int64_t ReadCounter() const;
    double ToSeconds(std::int64_t ticks) const;
    std::int64_t SecondsToTicks(double seconds) const;

    double m_Time;
    double m_PreviousTime;
    double m_Delta;
    std::int64_t m_Frequency;
    std::int64_t m_PreviousCount;
    std::int64_t m_CurrentCount;
    std::int64_t m_BaseCount;
    bool m_Running;
    std::int64_t m_StopCount;
};

} // namespace OrvaneEngine
