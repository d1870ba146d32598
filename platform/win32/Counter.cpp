// The high-resolution counter, GetTickCount and Sleep. The counter is CLOCK_MONOTONIC in
// nanoseconds unless a program installed its own source (a capture tool stepping frames, a test
// driving the clock). GetTickCount and Sleep always use the real clock.
#include "platform/win32/win32.h"

#include <cerrno>
#include <mutex>
#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr LONGLONG kNanosecondsPerSecond = 1000000000;

struct SCounter {
    std::mutex mutex;
    OrvCounterSource source = nullptr;
    void* context = nullptr;
    LONGLONG frequency = kNanosecondsPerSecond;
};

SCounter& Counter()
{
    static SCounter* counter = new SCounter;
    return *counter;
}

LONGLONG MonotonicNanoseconds()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<LONGLONG>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

} // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    OrvCounterSource source;
    void* context;
    {
        std::lock_guard lock(Counter().mutex);
        source = Counter().source;
        context = Counter().context;
    }
    // Called outside the lock, so that a source may itself read the real counter.
    count->QuadPart = source ? source(context) : MonotonicNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(Counter().mutex);
    frequency->QuadPart = Counter().frequency;
    return TRUE;
}

void OrvSetCounterSource(OrvCounterSource source, void* context, LONGLONG frequency)
{
    if (source && frequency < 1)
        return;
    std::lock_guard lock(Counter().mutex);
    Counter().source = source;
    Counter().context = source ? context : nullptr;
    Counter().frequency = source ? frequency : kNanosecondsPerSecond;
}

DWORD GetTickCount()
{
    // Milliseconds, wrapping after 49.7 days as on Windows.
    return static_cast<DWORD>(static_cast<std::uint64_t>(MonotonicNanoseconds() / 1000000));
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        ::sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            ::pause();
    }
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}
