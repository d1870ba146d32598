/*
 * Checks the performance counter and its frequency, with the default clock and with a callback
 * installed in its place, and that GetTickCount stays independent of that callback. The installed
 * source outlives a single call, so the fixture puts the default back after each test. A fake
 * clock passed as the callback's context hands out chosen ticks and counts its calls, which shows
 * whether a query reached it.
 */
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <time.h>

namespace {

LONGLONG MonotonicNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened before the multiplication: 2 s and 5 ns give 2000000005.
    return static_cast<LONGLONG>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

LONGLONG Counter()
{
    LARGE_INTEGER count;
    EXPECT_TRUE(QueryPerformanceCounter(&count));
    return count.QuadPart;
}

LONGLONG Frequency()
{
    LARGE_INTEGER frequency;
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    return frequency.QuadPart;
}

struct FakeClock {
    LONGLONG ticks = 0;
    int calls = 0;
};

LONGLONG ReadFakeClock(void* context)
{
    auto* clock = static_cast<FakeClock*>(context);
    ++clock->calls;
    return clock->ticks;
}

class CounterTest : public ::testing::Test {
protected:
    // This also runs after a failed test. The fake clocks live on the test's stack, so a source
    // left installed would keep a dangling context.
    void TearDown() override { OrvSetCounterSource(nullptr, nullptr, 0); }
};

TEST_F(CounterTest, TheDefaultCounterIsTheMonotonicClockInNanoseconds)
{
    EXPECT_EQ(Frequency(), 1000000000);
    LONGLONG before = MonotonicNow();
    LONGLONG count = Counter();
    LONGLONG after = MonotonicNow();
    EXPECT_LE(before, count);
    EXPECT_LE(count, after);

    Sleep(20);
    EXPECT_GE(Counter() - count, 20000000); // at least the time slept
}

TEST_F(CounterTest, AnInstalledSourceDrivesTheCounter)
{
    FakeClock clock;
    clock.ticks = 5;
    OrvSetCounterSource(ReadFakeClock, &clock, 60);
    EXPECT_EQ(Frequency(), 60);
    EXPECT_EQ(Counter(), 5);
    clock.ticks = 65;
    EXPECT_EQ(Counter(), 65);
    EXPECT_EQ(Counter(), 65); // a source that does not move keeps the counter still
    // Three counter reads made three calls; asking for the frequency made none.
    EXPECT_EQ(clock.calls, 3);

    FakeClock other;
    other.ticks = -7;
    OrvSetCounterSource(ReadFakeClock, &other, 1000);
    EXPECT_EQ(Counter(), -7);
    EXPECT_EQ(Frequency(), 1000);
    EXPECT_EQ(clock.calls, 3);
}

TEST_F(CounterTest, ANullSourceRestoresTheClock)
{
    FakeClock clock;
    OrvSetCounterSource(ReadFakeClock, &clock, 25);
    // The null callback alone selects the clock; the context and the 25 passed with it have no
    // effect.
    OrvSetCounterSource(nullptr, &clock, 25);
    EXPECT_EQ(Frequency(), 1000000000);
    LONGLONG before = MonotonicNow();
    EXPECT_GE(Counter(), before);
    EXPECT_EQ(clock.calls, 0);
}

TEST_F(CounterTest, ASourceWithoutAPositiveFrequencyIsRefused)
{
    FakeClock clock;
    clock.ticks = 3;
    OrvSetCounterSource(ReadFakeClock, &clock, 50);
    OrvSetCounterSource(ReadFakeClock, nullptr, 0);
    OrvSetCounterSource(ReadFakeClock, nullptr, -1);
    EXPECT_EQ(Frequency(), 50);
    EXPECT_EQ(Counter(), 3); // still the first source, with its context
}

TEST_F(CounterTest, NullResultsAreRefused)
{
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST_F(CounterTest, TickCountFollowsTheRealClockInMilliseconds)
{
    FakeClock clock;
    OrvSetCounterSource(ReadFakeClock, &clock, 1); // not used by GetTickCount
    DWORD before = GetTickCount();
    Sleep(30);
    // Unsigned subtraction stays right when the count wraps: 0x10 minus 0xFFFFFFF0 is 32.
    DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 30u);
    // The limit is loose enough for a busy machine, yet a count in nanoseconds, at least 30
    // million, would exceed it.
    EXPECT_LT(elapsed, 60000u);
    EXPECT_EQ(clock.calls, 0);
}

} // namespace
