/*
 * Drives CTimer with a counter that the test moves by hand, so elapsed times are exact and no test
 * but the last has to sleep. Wait advances the counter, and the timer's calls turn ticks into
 * seconds through the frequency given with the source. The tests cover the reported time, the
 * previous time and the delta across Start, Stop, Continue, Update and SetTime. The counter source
 * is global: it must be set before a timer is created and put back before the data it reads goes
 * away.
 */
#include "engine/core/Timer.h"

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using OrvaneEngine::CTimer;

namespace {

// The performance counter replaced by a number the test moves by hand. It starts far from 0
// and beyond 32 bits, so a timer that forgets its base or narrows ticks shows it.
class TimerTest : public ::testing::Test {
protected:
    static constexpr LONGLONG kFrequency = 10'000'000;

    void SetUp() override
    {
        // Set before the timer is created, because the timer takes the frequency in its
        // constructor.
        OrvSetCounterSource(&TimerTest::ReadCounter, this, kFrequency);
        timer = new CTimer();
    }

    void TearDown() override
    {
        timer->Release();
        // Restores the real counter. Otherwise the source would keep pointing at this fixture
        // after its destruction.
        OrvSetCounterSource(nullptr, nullptr, 0);
    }

    // Static, so it fits a plain function pointer; the fixture comes in through the context.
    static LONGLONG ReadCounter(void* context) { return static_cast<TimerTest*>(context)->ticks; }

    // The cast drops any part of a tick. The waits used here are whole ticks, such as 0.25 s for
    // 2,500,000, so nothing is lost.
    void Wait(double seconds) { ticks += static_cast<LONGLONG>(seconds * kFrequency); }

    LONGLONG ticks = 123'456'789'000;
    CTimer* timer = nullptr;
};

TEST_F(TimerTest, ANewTimerIsStoppedAtZero)
{
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(timer->GetPreviousTime(), 0.0);
    EXPECT_EQ(timer->GetDelta(), 0.0);
    Wait(3.0);
    EXPECT_EQ(timer->GetTime(), 0.0);
}

TEST_F(TimerTest, UpdateMeasuresTimeAndDeltaSinceStart)
{
    timer->Start();
    EXPECT_TRUE(timer->IsRunning());
    Wait(1.0);
    timer->Update();
    // Update moves the old time into the previous time and stores the difference: first 0 and 1.0,
    // then 1.0 and 0.25.
    EXPECT_DOUBLE_EQ(timer->GetPreviousTime(), 0.0);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 1.0);
    Wait(0.25);
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetPreviousTime(), 1.0);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 0.25);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 1.25);
}

TEST_F(TimerTest, TwoUpdatesWithoutTimeBetweenGiveNoDelta)
{
    timer->Start();
    Wait(2.0);
    timer->Update();
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 0.0);
    EXPECT_DOUBLE_EQ(timer->GetPreviousTime(), 2.0);
}

TEST_F(TimerTest, TheStoppedIntervalDoesNotCount)
{
    timer->Start();
    Wait(1.0);
    timer->Update();
    timer->Stop();
    EXPECT_FALSE(timer->IsRunning());
    Wait(5.0);
    timer->Continue();
    EXPECT_TRUE(timer->IsRunning());
    Wait(1.0);
    timer->Update();
    // One second before the stop and one after Continue make 2.0; the 5 seconds between are left
    // out of both the time and the delta.
    EXPECT_DOUBLE_EQ(timer->GetTime(), 2.0);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 1.0);
}

TEST_F(TimerTest, GetTimeIsFrozenWhileStopped)
{
    timer->Start();
    Wait(1.5);
    timer->Stop();
    for (int i = 0; i < 3; ++i) {
        Wait(2.0);
        EXPECT_DOUBLE_EQ(timer->GetTime(), 1.5);
    }
}

TEST_F(TimerTest, StopTwiceKeepsTheFirstStopMoment)
{
    timer->Start();
    Wait(1.0);
    timer->Stop();
    Wait(2.0);
    // Had this second Stop moved the stop moment, the time would read 3.0. Continue then leaves
    // out all 5 seconds since the first Stop.
    timer->Stop();
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_DOUBLE_EQ(timer->GetTime(), 1.0);
    Wait(3.0);
    timer->Continue();
    Wait(1.0);
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetTime(), 2.0);
}

TEST_F(TimerTest, ContinueWhileRunningChangesNothing)
{
    timer->Start();
    Wait(1.0);
    timer->Continue();
    Wait(1.0);
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetTime(), 2.0);
    EXPECT_TRUE(timer->IsRunning());
}

// GetTime stores the time it reports, so the next delta is measured from it.
TEST_F(TimerTest, GetTimeMovesTheStartOfTheNextDelta)
{
    timer->Start();
    Wait(1.0);
    // This check is also the call under test: without it the Update below would give a delta of
    // 1.5.
    EXPECT_DOUBLE_EQ(timer->GetTime(), 1.0);
    Wait(0.5);
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetPreviousTime(), 1.0);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 0.5);
}

// Callers update only while running; an Update while stopped still reads the counter.
TEST_F(TimerTest, UpdateDoesNotLookAtTheStoppedState)
{
    timer->Start();
    Wait(1.0);
    timer->Stop();
    Wait(2.0);
    timer->Update();
    // Stop stores no previous time, so the delta runs from 0 across the stop: 1 + 2 seconds.
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 3.0);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 1.0);  // GetTime reads the stop moment
}

TEST_F(TimerTest, StartAgainRestartsFromZeroAndKeepsTheDelta)
{
    timer->Start();
    Wait(1.0);
    timer->Update();
    Wait(2.0);
    timer->Start();
    EXPECT_DOUBLE_EQ(timer->GetPreviousTime(), 0.0);
    // Start resets the time and the previous time only; the old delta stays until the next Update
    // replaces it.
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 1.0);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 0.0);
    Wait(0.25);
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetTime(), 0.25);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 0.25);
}

TEST_F(TimerTest, StartAfterStopRuns)
{
    timer->Start();
    Wait(1.0);
    timer->Stop();
    Wait(1.0);
    timer->Start();
    EXPECT_TRUE(timer->IsRunning());
    Wait(1.0);
    // Only the second after the new Start counts, and no Continue is needed.
    EXPECT_DOUBLE_EQ(timer->GetTime(), 1.0);
}

// More ticks than 32 bits hold: 500 s at 10 MHz.
TEST_F(TimerTest, LongRunsKeepEveryTick)
{
    // 500 s make 5,000,000,000 ticks, above the 32-bit limit of 4,294,967,296. One more tick must
    // still show as 0.0000001 s; the tolerance covers the rounding of times near 500.
    timer->Start();
    Wait(500.0);
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetTime(), 500.0);
    ticks += 1;
    timer->Update();
    EXPECT_NEAR(timer->GetDelta(), 1.0 / kFrequency, 1e-12);
}

TEST_F(TimerTest, SetTimeWhileRunningContinuesFromTheSetTime)
{
    timer->Start();
    Wait(4.0);
    timer->Update();
    // SetTime moves the base, so the clock runs on from 10, and it sets the previous time too, so
    // the jump does not appear in the next delta.
    timer->SetTime(10.0);
    EXPECT_DOUBLE_EQ(timer->GetPreviousTime(), 10.0);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 4.0);  // left as it was
    EXPECT_DOUBLE_EQ(timer->GetTime(), 10.0);
    Wait(1.0);
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetTime(), 11.0);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 1.0);
}

TEST_F(TimerTest, SetTimeWhileStoppedHoldsUntilContinue)
{
    timer->Start();
    Wait(4.0);
    timer->Stop();
    // While stopped, the set time replaces the frozen 4.0. The 3 seconds before Continue do not
    // count, so 2.5 + 1 gives 3.5.
    timer->SetTime(2.5);
    Wait(3.0);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 2.5);
    timer->Continue();
    Wait(1.0);
    timer->Update();
    EXPECT_DOUBLE_EQ(timer->GetTime(), 3.5);
    EXPECT_DOUBLE_EQ(timer->GetDelta(), 1.0);
}

TEST_F(TimerTest, SetTimeBackwardsAndThenStartFromZero)
{
    timer->Start();
    Wait(8.0);
    // Negative times are accepted: -1 plus 3 seconds reads 2. The next Start discards that shift
    // and counts from 0 again.
    timer->SetTime(-1.0);
    Wait(3.0);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 2.0);
    timer->Start();
    Wait(0.5);
    EXPECT_DOUBLE_EQ(timer->GetTime(), 0.5);
}

TEST(TimerFrequency, IsReadAtConstruction)
{
    LONGLONG ticks = 1000;
    auto read = [](void* context) { return *static_cast<LONGLONG*>(context); };
    OrvSetCounterSource(read, &ticks, 1000);
    CTimer* timer = new CTimer();
    OrvSetCounterSource(read, &ticks, 4000);  // a later frequency is not seen
    timer->Start();
    ticks += 2000;
    // 2000 ticks at the first frequency of 1000 make 2 seconds; the later 4000 would give 0.5.
    EXPECT_DOUBLE_EQ(timer->GetTime(), 2.0);
    timer->Release();
    OrvSetCounterSource(nullptr, nullptr, 0);
}

TEST(TimerRealClock, MeasuresASleepOnTheMonotonicCounter)
{
    OrvSetCounterSource(nullptr, nullptr, 0);
    CTimer* timer = new CTimer();
    timer->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    timer->Update();
    // The lower bound sits slightly under the 20 ms sleep to allow for differences between clocks.
    // The upper one is wide enough for a busy machine yet still catches a wrong unit.
    EXPECT_GE(timer->GetTime(), 0.019);
    EXPECT_LT(timer->GetTime(), 60.0);
    timer->Release();
}

} // namespace
