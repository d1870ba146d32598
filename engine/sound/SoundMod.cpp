/*
 * Plays tracker music through the library's module player, with m_Module as the one handle that
 * the methods share. Load must succeed first. The playback methods then ask ApiFor for the library
 * with that handle, and when it answers null they make no library call and return a fixed fallback
 * value.
 */
#include "engine/sound/SoundMod.h"

#include "engine/sound/SoundDeviceApi.h"

namespace OrvaneEngine {

CSoundMod::CSoundMod() : m_Module(nullptr) {}

CSoundMod::~CSoundMod()
{
    if (ApiFor(m_Module) != nullptr)
        Drop();
}

void CSoundMod::Drop()
{
    if (CSoundDeviceApi* api = ApiFor(m_Module)) {
        Stop();
        api->FMUSIC_FreeSong(m_Module);
    }
    m_Module = nullptr;
}

bool CSoundMod::Load(const char* name)
{
    CSoundDeviceApi* api = ActiveApi();
    if (api == nullptr)
        return false;
    // The previous module goes before the file is read, so a failed read or load leaves this
    // object with no module.
    Drop();
    DWORD size = 0;
    char* bytes = ReadWholeFile(name, &size);
    if (bytes == nullptr)
        return false;
    m_Module = api->FMUSIC_LoadSongMemory(bytes, static_cast<int>(size));
    // The file's bytes are needed only during the load call, unlike in CSoundStream, which keeps
    // them while its stream is open.
    delete[] bytes;
    RememberSession();
    return m_Module != nullptr;
}

bool CSoundMod::Play()
{
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr)
        return false;
    // Starting a song plays it from the beginning, so a paused module has its pause lifted instead
    // and continues where it was.
    if (api->FMUSIC_GetPaused(m_Module))
        api->FMUSIC_SetPaused(m_Module, false);
    else
        api->FMUSIC_PlaySong(m_Module);
    return true;
}

bool CSoundMod::Stop()
{
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr)
        return false;
    api->FMUSIC_StopSong(m_Module);
    return true;
}

bool CSoundMod::Pause()
{
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr)
        return false;
    api->FMUSIC_SetPaused(m_Module, true);
    return true;
}

float CSoundMod::GetPosition()
{
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr)
        return 0.0f;
    return static_cast<float>(api->FMUSIC_GetTime(m_Module));
}

// Modules do not seek: the player's jumps in time leave the music where it is.
float CSoundMod::SetPosition(float /*milliseconds*/)
{
    return GetPosition();
}

float CSoundMod::GetSize()
{
    return 0.0f;
}

float CSoundMod::GetVolume()
{
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr)
        return 0.0f;
    return FromLibraryVolume(api->FMUSIC_GetMasterVolume(m_Module));
}

float CSoundMod::SetVolume(float volume)
{
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr)
        return 0.0f;
    api->FMUSIC_SetMasterVolume(m_Module, ToLibraryVolume(volume));
    // Reading the volume back returns what the library now holds, which can differ from the
    // argument after conversion to its scale.
    return GetVolume();
}

// The library's master speed, 0..10; 1 when the library has no master speed.
float CSoundMod::SetSpeed(float speed)
{
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr || api->FMUSIC_SetMasterSpeed == nullptr)
        return 1.0f;
    // A request of 12 becomes 10 and one of -1 becomes 0. The clamped value is returned if the
    // library accepts it, otherwise 1.
    const float clamped = speed < 0.0f ? 0.0f : (speed > 10.0f ? 10.0f : speed);
    return api->FMUSIC_SetMasterSpeed(m_Module, clamped) ? clamped : 1.0f;
}

int CSoundMod::GetOrder()
{
    // The fallback is -1 because 0 is a real order, the first.
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr)
        return -1;
    return api->FMUSIC_GetOrder(m_Module);
}

bool CSoundMod::SetOrder(int order)
{
    CSoundDeviceApi* api = ApiFor(m_Module);
    if (api == nullptr)
        return false;
    return api->FMUSIC_SetOrder(m_Module, order) != 0;
}

} // namespace OrvaneEngine
