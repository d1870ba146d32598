// A loaded tracker module (FMUSIC_MODULE) played by libopenmpt. Everything but Load is called with
// the sound system's lock held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct openmpt_module;

namespace OrvaneFmod {

class CModule {
public:
    // Null with an FMOD error code when libopenmpt cannot read the data.
    static std::unique_ptr<CModule> Load(const void* data, std::size_t size, int& error);
    ~CModule();

    void Play();                 // from the start, time 0
    void Stop();                 // stays where it is; the song counts as finished
    bool IsPlaying() const { return m_Playing; }
    bool IsFinished() const { return m_Finished; }
    bool m_Paused = false;
    int m_MasterVolume = 256;    // 0..256, 256 full

    // The song's tempo factor, 0..10 (1 as written). Pitch stays; 0 holds the song where it is.
    // Factors above kMaxRenderedSpeed play at kMaxRenderedSpeed, the most libopenmpt renders.
    static constexpr float kMaxRenderedSpeed = 4.0f;
    void SetMasterSpeed(float speed);
    float MasterSpeed() const { return m_MasterSpeed; }

    int TimeMs(int outRate) const;
    int Type() const { return m_Type; }
    const char* Name() const { return m_Name.c_str(); }
    openmpt_module* Handle() const { return m_Module; }

    // Renders `frames` frames at `outRate` through `scratch` (2 × frames shorts) and adds them to
    // `mix`, scaled by the master volume. At the song's end it stops and counts as finished.
    void Mix(float* mix, short* scratch, int frames, int outRate);

private:
    explicit CModule(openmpt_module* module);

    openmpt_module* m_Module;
    bool m_Playing = false;
    bool m_Finished = false;
    std::int64_t m_Frames = 0; // frames rendered since the last Play
    float m_MasterSpeed = 1.0f;
    int m_Type = 0;
    std::string m_Name;
};

} // namespace OrvaneFmod
