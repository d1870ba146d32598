#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace OrvaneCapture {

// Capture progress on a stream (standard error): on a terminal one bar redrawn in place a few
// times a second; otherwise a plain line at every tenth of the way.
class CProgressBar {
public:
    CProgressBar(std::FILE* stream, std::int64_t total, bool enabled);

    // frames done so far, and the demo time of the last one
    void Update(std::int64_t done, double demoTime);
    // Ends the bar's line on a terminal.
    void Finish();

private:
    void DrawBar(std::int64_t done, double demoTime);

    using Clock = std::chrono::steady_clock;

    std::FILE* m_Stream;
    std::int64_t m_Total;
    bool m_Enabled;
    bool m_Terminal;
    bool m_Drawn = false;
    int m_LastTenth = 0;
    Clock::time_point m_Begin;
    Clock::time_point m_LastDraw;
};

} // namespace OrvaneCapture
