#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace OrvaneEngine {

// The frame times of one run of the main loop, for ORV_STATS: a fixed histogram of 0.1 ms
// steps up to one second (slower frames share the last step), so that a frame costs no
// allocation; the slowest time is kept exactly.
class CFrameStats {
public:
    static constexpr int STEPS = 10000; // 0.1 ms each

    CFrameStats();

    // Whether the environment asks for the figures: ORV_STATS set, and not to "" or "0".
    static bool Wanted();

    // The loop starts now; Frame then counts a frame ending now, Add one of that many seconds.
    void Start();
    void Frame();
    void Add(double seconds);

    std::int64_t GetFrames() const { return m_Frames; }
    // The time under which that fraction (0 to 1) of the frames took, to the 0.1 ms step (the
    // slowest time for a fraction that falls among the frames of a second or more).
    double Percentile(double fraction) const;
    double GetSlowest() const { return m_Slowest; }

    // "N frames in T s, F frames/s; frame times 50% A ms, 99% B ms, slowest C ms".
    std::string Summary() const;

private:
    using Clock = std::chrono::steady_clock;

    std::unique_ptr<std::uint32_t[]> m_Steps;
    std::int64_t m_Frames = 0;
    double m_Total = 0.0;
    double m_Slowest = 0.0;
    Clock::time_point m_Last;
};

} // namespace OrvaneEngine
