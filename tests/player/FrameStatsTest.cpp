// ORV_STATS: the frame-time figures the player prints at the end of its loop.
#include "player/FrameStats.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using OrvaneEngine::CFrameStats;

// Feeds CFrameStats known frame times and checks its percentiles, slowest frame and summary line,
// then the empty case and the environment variable that asks for the figures. The times are chosen
// so that each checked percentile falls on a known frame.
TEST(FrameStatsTest, PercentilesAndSlowestOfKnownFrameTimes)
{
    CFrameStats stats;
    for (int i = 0; i < 97; ++i)
        stats.Add(0.010);
    stats.Add(0.020);
    stats.Add(0.0333);
    stats.Add(2.5); // beyond the histogram: still the slowest, exactly
    EXPECT_EQ(stats.GetFrames(), 100);
    EXPECT_NEAR(stats.Percentile(0.5), 0.010, 1e-9);
    // In order of length, frames 1 to 97 take 10 ms, the 98th 20 ms, the 99th 33.3 ms and the
    // 100th 2.5 s.
    EXPECT_NEAR(stats.Percentile(0.98), 0.020, 1e-9);
    EXPECT_NEAR(stats.Percentile(0.99), 0.0333, 1e-9);
    EXPECT_NEAR(stats.Percentile(1.0), 2.5, 1e-9);
    EXPECT_DOUBLE_EQ(stats.GetSlowest(), 2.5);
    // 100 frames in 0.97 + 0.02 + 0.0333 + 2.5 s.
    EXPECT_EQ(stats.Summary(), "100 frames in 3.52 s, 28.4 frames/s; frame times 50% 10.0 ms, "
                               "99% 33.3 ms, slowest 2500.0 ms");
}

TEST(FrameStatsTest, NoFramesGiveZeros)
{
    // With no frames both the count and the total time are zero, so the rate must not come from a
    // plain division.
    const CFrameStats stats;
    EXPECT_EQ(stats.Summary(),
              "0 frames in 0.00 s, 0.0 frames/s; frame times 50% 0.0 ms, 99% 0.0 ms, slowest 0.0 ms");
}

TEST(FrameStatsTest, WantedWhenTheVariableIsSetToSomethingButZero)
{
    const char* before = std::getenv("ORV_STATS");
    // A copy, since setenv and unsetenv may invalidate the pointer from getenv.
    const std::string kept = before ? before : "";
    const struct {
        const char* value; // null: unset
        bool wanted;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        if (c.value)
            ::setenv("ORV_STATS", c.value, 1);
        else
            ::unsetenv("ORV_STATS");
        EXPECT_EQ(CFrameStats::Wanted(), c.wanted) << (c.value ? c.value : "unset");
    }
    if (before)
        ::setenv("ORV_STATS", kept.c_str(), 1);
    else
        ::unsetenv("ORV_STATS");
}

} // namespace
