#pragma once

#include "engine/core/Base.h"

namespace OrvaneEngine {

class CSound;
class CSoundDeviceApi;
class CSoundDeviceList;

// The sound output: one binding of the sound library, initialised on an output driver. The device
// created last (and not closed) is the active instance through which the sounds reach the library.
// Without the library, or when it lacks an entry point, the device cannot be created and every
// sound stays silent.
class CSoundDevice : public CBase {
public:
    CSoundDevice();
    CSoundDevice(int driver, int ignored);
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // 1 when the library is bound and initialised on the driver (mix rate 44000 Hz, 64 software
    // channels), 0 otherwise. The second argument has no effect.
    int Create(int driver, int ignored);
    // Shuts the library down, unloads it and clears the active instance.
    void Close();

    static CSoundDevice* GetInstance();
    // The CSoundDeviceApi binding, null when closed.
    void* GetApi();
    // Changes with every successful Create of any device. A sound keeps the session it was loaded
    // in and never hands its library handles to a later session, whose library knows nothing of
    // them. 0 when closed.
    int GetSession();

    // The master sound-effect volume as a fraction, 0 silent to 1 full; 0 when closed.
    float GetVolume();
    // Sets the master volume to trunc(volume x 255) and returns GetVolume; 0 when closed.
    float SetVolume(float volume);

    // A new sound of the kind the file extension names (".mp3", ".wav", anything else a tracker
    // module; letter case ignored) with the file loaded into it. The sound is returned even when
    // the load failed; it then plays nothing. Null for a null name. The caller owns the reference.
    CSound* Load(const char* name);
    CSound* CreateMp3();
    CSound* CreateWav();
    CSound* CreateMod();

    // The output drivers, found with a binding of its own; null without a valid library. The caller
    // owns the list.
    CSoundDeviceList* EnumDevices();

    static CSoundDevice* m_ActiveInstance;

protected:
    ~CSoundDevice() override;

private:
    CSoundDeviceApi* m_Api;
    int m_Session;

    static int m_SessionCount;
};

} // namespace OrvaneEngine
