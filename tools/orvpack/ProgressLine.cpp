/*
 * Redraws a progress line in place by starting each write with a carriage return, at a limited
 * rate, until Finish or the destructor blanks it.
 */
#include "tools/orvpack/ProgressLine.h"

#include <cstdio>

namespace OrvanePack {

namespace {

constexpr auto MIN_INTERVAL = std::chrono::milliseconds(100);

double Megabytes(std::uint64_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

CProgressLine::CProgressLine(bool enabled, std::uint64_t total) : m_Enabled(enabled), m_Total(total) {}

CProgressLine::~CProgressLine()
{
    Finish();
}

void CProgressLine::Update(std::uint64_t done, const std::string& name)
{
    if (!m_Enabled || m_Total == 0)
        return;
    const int percent = static_cast<int>(done * 100 / m_Total);
    const auto now = std::chrono::steady_clock::now();
    const bool finished = done >= m_Total;
    // The first call draws at once, as m_LastTime is not set yet; later ones need a new percentage
    // and 100 ms since the last, unless all is done.
    if (!finished && (percent == m_LastPercent || (m_Shown && now - m_LastTime < MIN_INTERVAL)))
        return;
    m_LastPercent = percent;
    m_LastTime = now;
    m_Shown = true;
    // Keeps the end of a long name: "..." and 37 characters fill the 40-column field.
    std::string shown = name.size() > 40 ? "..." + name.substr(name.size() - 37) : name;
    std::fprintf(stderr, "\rorvpack: %3d%% %8.1f of %.1f MB  %-40s", percent, Megabytes(done), Megabytes(m_Total),
                 shown.c_str());
    std::fflush(stderr);
}

void CProgressLine::Finish()
{
    if (!m_Shown)
        return;
    m_Shown = false;
    std::fprintf(stderr, "\r%*s\r", 79, "");
    std::fflush(stderr);
}

} // namespace OrvanePack
