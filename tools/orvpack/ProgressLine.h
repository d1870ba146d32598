#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace OrvanePack {

// One self-overwriting line on standard error: percentage, bytes done and the current member.
// Shown only when enabled (a terminal or --progress) and the input is large enough to wait for.
class CProgressLine {
public:
    CProgressLine(bool enabled, std::uint64_t total);
    ~CProgressLine();

    void Update(std::uint64_t done, const std::string& name);
    // Clears the line (on a terminal) or ends it (elsewhere).
    void Finish();

private:
    bool m_Enabled;
    bool m_Shown = false;
    std::uint64_t m_Total;
    int m_LastPercent = -1;
    std::chrono::steady_clock::time_point m_LastTime;
};

} // namespace OrvanePack
