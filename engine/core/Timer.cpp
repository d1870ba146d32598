#include "engine/core/Timer.h"

#include "platform/win32/win32.h"

#include <algorithm>
#include <cmath>

namespace OrvaneEngine {

CTimer::CTimer()
    : m_Time(0.0), m_PreviousTime(0.0), m_Delta(0.0), m_Frequency(0), m_PreviousCount(0),
      m_CurrentCount(0), m_BaseCount(0), m_Running(false), m_StopCount(0)
{
    LARGE_INTEGER frequency;
    frequency.QuadPart = 0;
    QueryPerformanceFrequency(&frequency);
    m_Frequency = frequency.QuadPart;
}

void CTimer::Start()
{
    m_Running = true;
    m_BaseCount = ReadCounter();
    m_Time = 0.0;
    m_PreviousTime = 0.0;
    m_PreviousCount = 0;
    m_CurrentCount = 0;
    m_StopCount = 0;
}

void CTimer::Stop()
{
    if (!m_Running)
        return;
    m_StopCount = ReadCounter();
    m_Running = false;
}

void CTimer::Continue()
{
    if (m_Running)
        return;
    m_BaseCount += ReadCounter() - m_StopCount;
    m_Running = true;
}

void CTimer::Update()
{
    m_PreviousCount = m_CurrentCount;
    m_CurrentCount = ReadCounter() - m_BaseCount;
    m_PreviousTime = m_Time;
    m_Time = ToSeconds(m_CurrentCount);
    m_Delta = m_Time - m_PreviousTime;
}

double CTimer::GetTime()
{
    std::int64_t reference = m_Running ? ReadCounter() : m_StopCount;
    m_Time = ToSeconds(reference - m_BaseCount);
    return m_Time;
}

double CTimer::GetPreviousTime() const
{
    return m_PreviousTime;
}

double CTimer::GetDelta() const
{
    return m_Delta;
}

bool CTimer::IsRunning() const
{
    return m_Running;
}

void CTimer::SetTime(double seconds)
{
    m_Time = seconds;
    m_PreviousTime = seconds;
    m_StopCount = 0;

    // Elapsed ticks are counted up to the counter now when running and up to the stop count
    // (0 from here on) when stopped; the base goes that many ticks before it.
    std::int64_t elapsed = SecondsToTicks(seconds);
    std::int64_t reference = m_Running ? ReadCounter() : m_StopCount;
    m_BaseCount = reference - elapsed;
    m_PreviousCount = elapsed;
    m_CurrentCount = elapsed;
}

std::int64_t CTimer::ReadCounter() const
{
    LARGE_INTEGER count;
    count.QuadPart = 0;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

// Rounded to whole ticks and held well inside the 64-bit range, so that moving the base by them
// cannot overflow; NaN counts as 0.
std::int64_t CTimer::SecondsToTicks(double seconds) const
{
    constexpr double kLimit = 2.0e18;
    double ticks = seconds * static_cast<double>(m_Frequency);
    if (std::isnan(ticks))
        return 0;
    return std::llround(std::clamp(ticks, -kLimit, kLimit));
}

// A counter that reports no frequency would make every time infinite; it reads as 0 instead.
double CTimer::ToSeconds(std::int64_t ticks) const
{
    if (m_Frequency <= 0)
        return 0.0;
    return static_cast<double>(ticks) / static_cast<double>(m_Frequency);
}

} // namespace OrvaneEngine
