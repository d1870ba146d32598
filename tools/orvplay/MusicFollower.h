#pragma once

namespace OrvaneEngine {
class CSound;
}

namespace OrvanePlay {

// Keeps the demo's music with the live player's clock, as far as the sound library can: a
// stream (MP3, WAV) is moved to every new demo time; a module cannot be moved (the library
// sets no position in it) and starts again from its beginning only when the demo jumps back
// to its start. The library cannot change a channel's frequency, so at any speed but 1x, and
// while paused, the music pauses; it goes on at the demo time when the speed is 1x again.
class CMusicFollower {
public:
    // The music to follow (borrowed; null for none), started now at the time (paused when not running).
    void Start(OrvaneEngine::CSound* music, bool isModule, float time, bool running);
    // The demo time jumped (a seek, a loop, a frame step, a reload).
    void Jump(float time);
    // Whether the music should play now: running at 1x.
    void SetRunning(bool running, float time);

    bool IsPlaying() const { return m_Playing; }

private:
    OrvaneEngine::CSound* m_Music = nullptr;
    bool m_IsModule = false;
    bool m_Playing = false;
};

} // namespace OrvanePlay
