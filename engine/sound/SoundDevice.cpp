/*
 * Binds the sound library, starts it on an output driver and publishes the device through a static
 * pointer that the sounds use. Create closes what this object had open, and only after the library
 * has started does it take a new session number and become the active instance. The session
 * counter is shared by all devices, so a sound can tell whether its handles belong to the running
 * library. EnumDevices works on a separate, temporary binding and leaves the active instance
 * alone.
 */
#include "engine/sound/SoundDevice.h"

#include "engine/sound/SoundDeviceApi.h"
#include "engine/sound/SoundDeviceDesc.h"
#include "engine/sound/SoundDeviceList.h"
#include "engine/sound/SoundMod.h"
#include "engine/sound/SoundMp3.h"
#include "engine/sound/SoundWav.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace OrvaneEngine {

namespace {

constexpr int MIX_RATE = 44000;
constexpr int SOFTWARE_CHANNELS = 64;

// The extension of the file name of a path, from its last dot; "" when it has none.
const char* FileExtension(const char* path)
{
    const char* fileName = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\' || *c == ':')
            fileName = c + 1;
    }
    // Searching from the file name on keeps a dot in a directory out: "music.old/theme" has no
    // extension.
    const char* dot = std::strrchr(fileName, '.');
    return dot != nullptr ? dot : "";
}

} // namespace

CSoundDevice* CSoundDevice::m_ActiveInstance = nullptr;
int CSoundDevice::m_SessionCount = 0;

CSoundDevice::CSoundDevice() : m_Api(nullptr), m_Session(0) {}

CSoundDevice::CSoundDevice(int driver, int ignored) : CSoundDevice()
{
    Create(driver, ignored);
}

CSoundDevice::~CSoundDevice()
{
    Close();
}

int CSoundDevice::Create(int driver, int /*ignored*/)
{
    Close();
    CSoundDeviceApi* api = new (std::nothrow) CSoundDeviceApi();
    if (api == nullptr)
        return 0;
    // m_Api is still null here, so a binding that fails validation is released directly, without a
    // call to FSOUND_Close.
    if (!api->Validate()) {
        api->Release();
        return 0;
    }
    m_Api = api;
    // The driver has to be chosen before FSOUND_Init, which opens the output on it.
    m_Api->FSOUND_SetDriver(driver);
    if (!m_Api->FSOUND_Init(MIX_RATE, SOFTWARE_CHANNELS, 0)) {
        Close();
        return 0;
    }
    // Counting up before the assignment makes the first session 1, which leaves 0 to mean closed.
    m_Session = ++m_SessionCount;
    m_ActiveInstance = this;
    return 1;
}

// The library is shut down before it is unloaded, so that none of its code (its mixing threads
// among it) runs once it is gone.
void CSoundDevice::Close()
{
    if (m_Api != nullptr) {
        m_Api->FSOUND_Close();
        m_Api->Release();
        m_Api = nullptr;
    }
    m_Session = 0;
    m_ActiveInstance = nullptr;
}

CSoundDevice* CSoundDevice::GetInstance()
{
    return m_ActiveInstance;
}

void* CSoundDevice::GetApi()
{
    return m_Api;
}

int CSoundDevice::GetSession()
{
    return m_Session;
}

float CSoundDevice::GetVolume()
{
    if (m_Api == nullptr)
        return 0.0f;
    return CSound::FromLibraryVolume(m_Api->FSOUND_GetSFXMasterVolume());
}

float CSoundDevice::SetVolume(float volume)
{
    if (m_Api == nullptr)
        return 0.0f;
    m_Api->FSOUND_SetSFXMasterVolume(CSound::ToLibraryVolume(volume));
    // Reading the volume back returns what the library holds: 0.5 is sent as 127, which reads back
    // as about 0.498.
    return GetVolume();
}

CSound* CSoundDevice::Load(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* extension = FileExtension(name);
    CSound* sound;
    if (strcasecmp(extension, ".mp3") == 0)
        sound = CreateMp3();
    else if (strcasecmp(extension, ".wav") == 0)
        sound = CreateWav();
    else
        sound = CreateMod();
    if (sound != nullptr)
        sound->Load(name);
    return sound;
}

CSound* CSoundDevice::CreateMp3()
{
    return new (std::nothrow) CSoundMp3();
}

CSound* CSoundDevice::CreateWav()
{
    return new (std::nothrow) CSoundWav();
}

CSound* CSoundDevice::CreateMod()
{
    return new (std::nothrow) CSoundMod();
}

CSoundDeviceList* CSoundDevice::EnumDevices()
{
    CSoundDeviceApi* api = new (std::nothrow) CSoundDeviceApi();
    if (api == nullptr)
        return nullptr;
    CSoundDeviceList* list = nullptr;
    if (api->Validate())
        list = new (std::nothrow) CSoundDeviceList();
    if (list != nullptr) {
        for (int i = 0; i < api->FSOUND_GetNumDrivers(); ++i) {
            // The description gets the driver's own index, so the number stays right even if an
            // earlier entry could not be allocated and was left out.
            CSoundDeviceDesc* desc = new (std::nothrow) CSoundDeviceDesc(api->FSOUND_GetDriverName(i), i);
            if (desc != nullptr)
                list->AddDeviceDesc(desc);
        }
    }
    api->Release();
    return list;
}

} // namespace OrvaneEngine
