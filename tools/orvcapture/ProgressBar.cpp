/*
 * Reports capture progress in one of two styles, chosen once in the constructor by whether the
 * stream is a terminal. Update either redraws the bar, limited by time, or prints a line when a
 * new tenth is reached. Finish adds a newline only if a bar was drawn, so later output starts on
 * its own line.
 */
#include "tools/orvcapture/ProgressBar.h"

#include <string>
#include <unistd.h>

namespace OrvaneCapture {

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

} // namespace

// A total of zero or less becomes 1, which keeps the divisions by m_Total valid.
CProgressBar::CProgressBar(std::FILE* stream, std::int64_t total, bool enabled)
    : m_Stream(stream), m_Total(total > 0 ? total : 1), m_Enabled(enabled),
      m_Terminal(::isatty(::fileno(stream)) == 1), m_Begin(Clock::now()), m_LastDraw(m_Begin)
{
}

void CProgressBar::Update(std::int64_t done, double demoTime)
{
    if (!m_Enabled)
        return;
    if (m_Terminal) {
        const Clock::time_point now = Clock::now();
        // The first draw and the final one skip the time limit, so the bar appears at once and
        // ends complete.
        if (done < m_Total && m_Drawn && now - m_LastDraw < kRedrawInterval)
            return;
        m_LastDraw = now;
        DrawBar(done, demoTime);
        return;
    }
    // Rounds down: 60 of 250 frames gives 2, printed as 20%. Nothing is printed below 10%.
    const int tenth = int(done * 10 / m_Total);
    if (tenth > m_LastTenth) {
        m_LastTenth = tenth;
        std::fprintf(m_Stream, "orvcapture: %3d%%  frame %lld of %lld  (demo time %.2f s)\n",
                     tenth * 10, static_cast<long long>(done), static_cast<long long>(m_Total),
                     demoTime);
        std::fflush(m_Stream);
    }
}

void CProgressBar::DrawBar(std::int64_t done, double demoTime)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - m_Begin).count();
    const double rate = seconds > 0.0 ? double(done) / seconds : 0.0;
    const double remaining = rate > 0.0 ? double(m_Total - done) / rate : 0.0;
    // For example, 100 of 240 frames fills 12 of 30 cells. done must not exceed m_Total, or the
    // count of dashes turns negative.
    const int filled = int(done * kBarWidth / m_Total);
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '-');
    // \r back to the line's start; \033[K clears what a longer earlier line left.
    std::fprintf(m_Stream, "\r[%s] %3d%%  frame %lld/%lld  t=%.2f s  %.1f frames/s  %.0f s left\033[K",
                 bar.c_str(), int(done * 100 / m_Total), static_cast<long long>(done),
                 static_cast<long long>(m_Total), demoTime, rate, remaining);
    std::fflush(m_Stream);
    m_Drawn = true;
}

void CProgressBar::Finish()
{
    if (m_Enabled && m_Terminal && m_Drawn) {
        std::fputc('\n', m_Stream);
        std::fflush(m_Stream);
    }
}

} // namespace OrvaneCapture
