#pragma once

#include <vector>

namespace OrvaneEngine {
class CSound;
}

namespace OrvanePlay {

// Keeps the demo's music with the live player's clock, as far as the sound library can.
//
// A stream (MP3, WAV) is moved to every new demo time and plays at the demo's speed by its
// channel's frequency (so its pitch follows the speed).
//
// A module plays at the demo's speed as its master speed (its pitch stays). It cannot be moved
// to a time, only to the start of an order: while it plays, the follower writes down the song
// time at which each order begins (looking at the order every frame), and on a jump it starts
// the module again at the latest order known to begin at or before the new time (order 0 when
// none is known yet). The song then lags the demo by the time between that order's start and
// the jump, which is kept as the offset between demo and song time, so that the orders seen
// afterwards are written down at their song times and later jumps stay right.
class CMusicFollower {
public:
    // The music to follow (borrowed; null for none), started now at the time and speed (paused
    // when not running). What was learnt of an earlier music is forgotten.
    void Start(OrvaneEngine::CSound* music, bool isModule, float time, bool running, float speed);
    // The demo time jumped (a seek, a loop, a frame step, a reload).
    void Jump(float time);
    // Whether the demo runs (not paused); running again, a stream goes on at the demo time.
    void SetRunning(bool running, float time);
    void SetSpeed(float speed);
    // After each frame, at the demo time now: notes a module's order changes.
    void Update(float time);

    bool IsPlaying() const { return m_Playing; }
    // The song time at which the module's order playing at a demo time begins, and that order
    // (0 and 0 when none is known).
    float OrderStartFor(float time, int& order) const;
    // Demo time minus the module's song time.
    float GetOffset() const { return m_Offset; }

private:
    struct SOrderStart {
        float songTime;
        int order;
    };

    void RestartModule(float time);

    OrvaneEngine::CSound* m_Music = nullptr;
    bool m_IsModule = false;
    bool m_Playing = false;
    float m_Speed = 1.0f;
    float m_Offset = 0.0f;
    int m_LastOrder = -1;
    std::vector<SOrderStart> m_Orders; // by song time, each later than the one before
};

} // namespace OrvanePlay
