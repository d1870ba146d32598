/*
 * Gathers frame durations in a histogram and derives percentiles and a one-line summary from it.
 * Start has to come before the first Frame, which measures from the time point left by the call
 * before; Add works without the clock. Only Add changes the counts, so the buckets sum to the
 * frame total.
 */
#include "player/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace OrvaneEngine {

namespace {

constexpr double STEP_SECONDS = 0.0001;

} // namespace

// One extra bucket, index STEPS, takes the slow frames; the trailing parentheses zero the array.
CFrameStats::CFrameStats() : m_Steps(new std::uint32_t[STEPS + 1]())
{
}

bool CFrameStats::Wanted()
{
    const char* value = std::getenv("ORV_STATS");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

void CFrameStats::Start()
{
    m_Last = Clock::now();
}

void CFrameStats::Frame()
{
    const Clock::time_point now = Clock::now();
    Add(std::chrono::duration<double>(now - m_Last).count());
    m_Last = now;
}

void CFrameStats::Add(double seconds)
{
    seconds = std::max(seconds, 0.0);
    // Rounds to the nearest step: 0.01666 s is 166.6 steps and lands in bucket 167.
    const double step = std::floor(seconds / STEP_SECONDS + 0.5);
    // The limit is applied while the value is still a double, so a huge duration cannot overflow
    // the index.
    ++m_Steps[std::size_t(std::min(step, double(STEPS)))];
    ++m_Frames;
    m_Total += seconds;
    m_Slowest = std::max(m_Slowest, seconds);
}

double CFrameStats::Percentile(double fraction) const
{
    if (m_Frames == 0)
        return 0.0;
    const auto wanted = std::int64_t(std::ceil(std::clamp(fraction, 0.0, 1.0) * double(m_Frames)));
    std::int64_t counted = 0;
    for (int step = 0; step < STEPS; ++step) {
        counted += m_Steps[std::size_t(step)];
        // At least one frame must be counted, or fraction 0 would stop at an empty bucket 0. The
        // cap undoes rounding up: a lone 0.01666 s frame reports that, not 0.0167.
        if (counted >= std::max<std::int64_t>(wanted, 1))
            return std::min(step * STEP_SECONDS, m_Slowest);
    }
    return m_Slowest;
}

std::string CFrameStats::Summary() const
{
    const double rate = m_Total > 0.0 ? double(m_Frames) / m_Total : 0.0;
    char text[200];
    std::snprintf(text, sizeof(text),
                  "%lld frames in %.2f s, %.1f frames/s; frame times 50%% %.1f ms, 99%% %.1f ms, "
                  "slowest %.1f ms",
                  static_cast<long long>(m_Frames), m_Total, rate, Percentile(0.5) * 1000.0,
                  Percentile(0.99) * 1000.0, m_Slowest * 1000.0);
    return text;
}

} // namespace OrvaneEngine
