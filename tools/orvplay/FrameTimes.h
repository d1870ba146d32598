#pragma once

namespace OrvanePlay {

// The durations of the latest frames, for the overlay's graph: a fixed ring kept twice over,
// so that the latest CAPACITY values always lie side by side, oldest first, without copying
// or allocating per frame.
class CFrameTimes {
public:
    static constexpr int CAPACITY = 240;

    void Add(float milliseconds);
    // The latest GetCount() times, oldest first.
    const float* GetTimes() const { return m_Values + m_Next + CAPACITY - m_Count; }
    int GetCount() const { return m_Count; }
    float GetLatest() const;

private:
    float m_Values[2 * CAPACITY] = {};
    int m_Next = 0;   // where the next value goes, 0 .. CAPACITY - 1
    int m_Count = 0;  // up to CAPACITY
};

} // namespace OrvanePlay
