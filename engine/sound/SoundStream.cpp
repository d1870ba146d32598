/*
 * Streams a sound from a memory copy of its file. Load opens the stream, Play picks a channel for
 * it, and the volume and speed methods then act on that channel, while pause, stop and time go
 * through the stream handle. The handle, the bytes and the channel are shared state: the bytes
 * must outlive the handle, and Drop ends both together.
 */
#include "engine/sound/SoundStream.h"

#include "engine/sound/SoundDeviceApi.h"

namespace OrvaneEngine {

CSoundStream::CSoundStream(unsigned int openMode, bool resetChannelOnLoad)
    : m_Stream(nullptr), m_Bytes(nullptr), m_Channel(-1), m_Frequency(0), m_Speed(1.0f),
      m_OpenMode(openMode),
      m_ResetChannelOnLoad(resetChannelOnLoad)
{
}

CSoundStream::~CSoundStream()
{
    Drop();
}

void CSoundStream::Drop()
{
    if (CSoundDeviceApi* api = ApiFor(m_Stream)) {
        Stop();
        api->FSOUND_Stream_Close(m_Stream);
    }
    m_Stream = nullptr;
    // The bytes go only after the stream is closed, because the library decodes from this buffer
    // while the stream is open.
    delete[] m_Bytes;
    m_Bytes = nullptr;
}

bool CSoundStream::Load(const char* name)
{
    CSoundDeviceApi* api = ActiveApi();
    if (api == nullptr)
        return false;
    Drop();
    DWORD size = 0;
    char* bytes = ReadWholeFile(name, &size);
    if (bytes == nullptr)
        return false;
    // With FSOUND_LOADMEMORY in the open mode, the library takes the first argument as the data
    // itself, not as a file name, and needs its size.
    m_Stream = api->FSOUND_Stream_OpenFile(bytes, m_OpenMode, static_cast<int>(size));
    RememberSession();
    // On failure the buffer is still local and is freed here; m_Bytes is set only once a stream
    // depends on it.
    if (m_Stream == nullptr) {
        delete[] bytes;
        return false;
    }
    m_Bytes = bytes;
    if (m_ResetChannelOnLoad)
        m_Channel = -1;
    return true;
}

// A paused stream resumes on its channel; otherwise it starts on the lowest channel that is not
// playing, and nothing starts when every channel is busy.
bool CSoundStream::Play()
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return false;
    // The channel test keeps a stream that has never been started from being treated as paused.
    if (m_Channel != -1 && api->FSOUND_Stream_GetPaused(m_Stream)) {
        api->FSOUND_Stream_SetPaused(m_Stream, false);
        return true;
    }
    int channelCount = api->FSOUND_GetMaxChannels();
    for (int channel = 0; channel < channelCount; ++channel) {
        if (!api->FSOUND_IsPlaying(channel)) {
            m_Channel = channel;
            api->FSOUND_Stream_Play(channel, m_Stream);
            // A new start plays at the stream's own frequency.
            m_Frequency = 0;
            // The speed can be applied only after the start, since it is set on the channel and
            // scales the frequency found there.
            if (m_Speed != 1.0f)
                ApplySpeed(api);
            break;
        }
    }
    // The result is true even when no channel was free, so it does not prove that the stream
    // started.
    return true;
}

bool CSoundStream::Stop()
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return false;
    api->FSOUND_Stream_Stop(m_Stream);
    return true;
}

bool CSoundStream::Pause()
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return false;
    api->FSOUND_Stream_SetPaused(m_Stream, true);
    return true;
}

float CSoundStream::GetPosition()
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return 0.0f;
    return static_cast<float>(api->FSOUND_Stream_GetTime(m_Stream));
}

float CSoundStream::SetPosition(float milliseconds)
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return 0.0f;
    api->FSOUND_Stream_SetTime(m_Stream, ToLibraryTime(milliseconds));
    return GetPosition();
}

float CSoundStream::GetSize()
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return 0.0f;
    return static_cast<float>(api->FSOUND_Stream_GetLengthMs(m_Stream));
}

float CSoundStream::GetVolume()
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return 0.0f;
    return FromLibraryVolume(api->FSOUND_GetVolume(m_Channel));
}

float CSoundStream::SetVolume(float volume)
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return 0.0f;
    api->FSOUND_SetVolume(m_Channel, ToLibraryVolume(volume));
    return GetVolume();
}

// Before the first start the speed waits for it; it holds for every start after.
float CSoundStream::SetSpeed(float speed)
{
    CSoundDeviceApi* api = ApiFor(m_Stream);
    if (api == nullptr)
        return 1.0f;
    m_Speed = speed;
    if (m_Channel == -1)
        return m_Speed;
    ApplySpeed(api);
    // Without a known base frequency no ratio can be formed, so normal speed is reported.
    if (m_Frequency <= 0)
        return 1.0f;
    // The result is the speed in force, read back from the channel: 66150 over a base of 44100
    // gives 1.5.
    return static_cast<float>(api->FSOUND_GetFrequency(m_Channel)) / static_cast<float>(m_Frequency);
}

void CSoundStream::ApplySpeed(CSoundDeviceApi* api)
{
    // The base is read once per start and kept, so speeds do not multiply. With a base of 44100,
    // speed 2 asks for 88200 and a later 0.5 asks for 22050, not 44100.
    if (m_Frequency == 0)
        m_Frequency = api->FSOUND_GetFrequency(m_Channel);
    if (m_Frequency > 0)
        api->FSOUND_SetFrequency(m_Channel, ToLibraryFrequency(static_cast<float>(m_Frequency) * m_Speed));
}

} // namespace OrvaneEngine
