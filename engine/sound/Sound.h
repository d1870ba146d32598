#pragma once

#include "engine/core/Base.h"
#include "platform/win32/win32.h"

namespace OrvaneEngine {

class CSoundDeviceApi;

// A playable sound: a tracker module, an MP3 stream or a WAV stream. Times are milliseconds,
// volumes fractions from 0 (silent) to 1 (full).
//
// Every operation works through the active sound device (CSoundDevice::GetInstance) on a loaded
// sound. Without them the bool operations return false, the float operations 0, and the sound
// library is not called; an empty sound is therefore harmless to play, pause or seek.
class CSound : public CBase {
public:
    // Drops what was loaded, then reads the whole file through CFile (so it may come from the
    // installed archive) and hands its bytes to the sound library. False when the file cannot be
    // read or the library rejects it; the sound is then empty.
    virtual bool Load(const char* name) = 0;
    // Resumes a paused sound, otherwise starts it.
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual bool Pause() = 0;
    virtual float GetPosition() = 0;
    // Returns the position after the call.
    virtual float SetPosition(float milliseconds) = 0;
    // The length in milliseconds.
    virtual float GetSize() = 0;
    virtual float GetVolume() = 0;
    // Returns the volume after the call.
    virtual float SetVolume(float volume) = 0;
    // The play speed, 1 as recorded: a stream plays at its frequency times the speed (its pitch
    // follows), a module at that master speed (its pitch stays). Returns the speed after the
    // call, 1 for a sound whose speed the library cannot change.
    virtual float SetSpeed(float speed);
    // A module's order playing now, -1 for the other kinds.
    virtual int GetOrder();
    // Moves a playing module to the start of an order; false for the other kinds.
    virtual bool SetOrder(int order);

    // A fraction as the library's volume 0..255: volume x 255, truncated.
    static int ToLibraryVolume(float volume);
    // The library's volume as a fraction: value x 0.003921569 (1 / 255).
    static float FromLibraryVolume(int value);
    // Milliseconds as the library's integer milliseconds, truncated.
    static int ToLibraryTime(float milliseconds);
    // Hertz as the library's integer Hertz, truncated.
    static int ToLibraryFrequency(float hertz);

protected:
    CSound();
    ~CSound() override;

    // The active device's binding; null without an active device.
    static CSoundDeviceApi* ActiveApi();
    // The active device's binding when the handle is set and was loaded in the active device's
    // session; null otherwise.
    CSoundDeviceApi* ApiFor(const void* handle);
    // Marks the handles as belonging to the active device's session.
    void RememberSession();
    // True when the handle was loaded in the active session (and may be freed in it).
    bool InActiveSession();

    // The whole file read through CFile (mode 5), null when it cannot be read. The caller frees
    // it with delete[].
    static char* ReadWholeFile(const char* name, DWORD* size);

private:
    int m_Session;
};

} // namespace OrvaneEngine
