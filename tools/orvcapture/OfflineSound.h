#pragma once

#include "platform/win32/win32.h"

#include <cstdint>
#include <string>

namespace OrvaneCapture {

// The sound library of the demo directory ("fmod.dll"), loaded by the tool itself before the
// player binds it and switched to its offline output: the player's sound device then opens no
// audio device, and the music moves on only as far as Render mixes it. The tool's own handle
// keeps the library, and that setting, loaded while the player's device loads and unloads it.
class COfflineSound {
public:
    COfflineSound() = default;
    ~COfflineSound();
    COfflineSound(const COfflineSound&) = delete;
    COfflineSound& operator=(const COfflineSound&) = delete;

    // Loads the library from the current directory (as the player's device does) and turns
    // the offline output on. False with a message when the library or its offline entry points
    // are missing.
    bool Load(std::string& error);
    bool IsLoaded() const { return m_Render != nullptr; }

    // The mixing rate of the initialised library, 44000 when it does not say.
    int GetRate() const;
    // Mixes the next frames into interleaved stereo; what the library does not mix is silence.
    void Render(std::int16_t* stereo, int frames);

private:
    HMODULE m_Module = nullptr;
    signed char (*m_SetOfflineOutput)(signed char enable) = nullptr;
    int (*m_Render)(short* stereo, int frames) = nullptr;
    int (*m_GetOutputRate)() = nullptr;
};

} // namespace OrvaneCapture
