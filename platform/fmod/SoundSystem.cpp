#include "platform/fmod/SoundSystem.h"

#include "platform/fmod/AlsaMessages.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace OrvaneFmod {

namespace {

const char* const kDefaultDriverName = "Default audio output";

void AudioCallback(void* user, Uint8* stream, int len)
{
    static_cast<CSoundSystem*>(user)->Mix(reinterpret_cast<short*>(stream), len / 4);
}

short ToSample(float value)
{
    return short(std::lrint(std::clamp(value, -32768.0f, 32767.0f)));
}

bool IsSilentOutputType(int type)
{
    return type == FSOUND_OUTPUT_NOSOUND || type == FSOUND_OUTPUT_GC || type == FSOUND_OUTPUT_PSP ||
           type == FSOUND_OUTPUT_NOSOUND_NONREALTIME;
}

} // namespace

CSoundSystem& CSoundSystem::Instance()
{
    static CSoundSystem system;
    return system;
}

// Unloading the library (or leaving the process) without FSOUND_Close must not leave an audio
// thread running in code that is gone.
CSoundSystem::~CSoundSystem()
{
    Close();
}

bool CSoundSystem::Init(int rate, int channels)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Initialised)
            return true;
        if (rate < 4000 || rate > 65535 || channels < 0 || channels > kMaxChannels)
            return Fail(FMOD_ERR_INVALID_PARAM);
        m_Rate = rate;
        m_Channels.assign(size_t(channels), SChannel{});
        m_Pending.clear();
        m_Pending.reserve(size_t(channels) + 1);
        m_Running.clear();
        m_Running.reserve(size_t(channels) + 1);
        m_Initialised = true;
    }
    m_OutputError.clear();
    if (m_OfflineRequested)
        m_Output = Output::Offline;
    else if (m_Driver >= 0 && !IsSilentOutputType(m_RequestedOutput) && OpenDevice())
        m_Output = Output::Device;
    else
        StartSilentClock();
    return true;
}

// ALSA's messages are held while the device opens: on a machine without a sound card they are
// dozens of lines about the missing card, summed up in the output error instead (SDL's reason,
// and whether ALSA found no card). When the device opens they are written out after all.
bool CSoundSystem::OpenDevice()
{
    CAlsaMessages alsa;
    if (!TryOpenDevice()) {
        m_OutputError = SDL_GetError();
        if (m_OutputError.empty())
            m_OutputError = "no audio device opens";
        if (alsa.Mentions("cannot find card"))
            m_OutputError += "; ALSA finds no sound card";
        return false;
    }
    alsa.WriteOut();
    return true;
}

bool CSoundSystem::TryOpenDevice()
{
    if (!m_AudioHeld && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_AudioHeld = false;
    RefreshDriverNames();
    const char* name = nullptr; // driver 0: the system's default device
    if (m_Driver > 0 && m_Driver < SDL_GetNumAudioDevices(0))
        name = SDL_GetAudioDeviceName(m_Driver, 0);
    SDL_AudioSpec want = {};
    want.freq = m_Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have = {};
    m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (m_Device == 0) {
        // Quit at Close, not now: on a machine without a sound card quitting here would hold
        // up the start of every program that plays music by up to 100 ms.
        m_AudioHeld = true;
        return false;
    }
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void CSoundSystem::StartSilentClock()
{
    m_Output = Output::Silent;
    m_ClockStop = false;
    m_SilentThread = std::thread([this] { SilentClockLoop(); });
}

// Consumes the frames a device would have played by now, so that time runs as with sound.
void CSoundSystem::SilentClockLoop()
{
    using Clock = std::chrono::steady_clock;
    static short discard[kBlockFrames * 2];
    const Clock::time_point start = Clock::now();
    std::int64_t mixed = 0;
    std::unique_lock<std::mutex> clockLock(m_ClockLock);
    while (!m_ClockStop) {
        m_ClockWake.wait_for(clockLock, std::chrono::milliseconds(5));
        clockLock.unlock();
        auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        std::int64_t due = std::int64_t(double(elapsed) * m_Rate / 1e9);
        while (mixed < due) {
            int frames = int(std::min<std::int64_t>(due - mixed, kBlockFrames));
            Mix(discard, frames);
            mixed += frames;
        }
        clockLock.lock();
    }
}

void CSoundSystem::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Initialised)
            return;
        m_Initialised = false;
    }
    if (m_AudioHeld) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_AudioHeld = false;
    }
    if (m_Output == Output::Device) {
        SDL_CloseAudioDevice(m_Device); // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_Device = 0;
    } else if (m_Output == Output::Silent) {
        {
            std::lock_guard<std::mutex> clockLock(m_ClockLock);
            m_ClockStop = true;
        }
        m_ClockWake.notify_all();
        m_SilentThread.join();
    }
    m_Output = Output::None;

    // Everything still open goes with the system: handles kept by callers are then simply unknown.
    std::vector<std::unique_ptr<CStream>> streams;
    std::vector<std::unique_ptr<CModule>> modules;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        streams.swap(m_Streams);
        modules.swap(m_Modules);
        m_Channels.clear();
        m_Pending.clear();
    }
}

void CSoundSystem::Mix(short* out, int frames)
{
    while (frames > 0) {
        int block = std::min(frames, int(kBlockFrames));
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            MixBlock(block);
            m_Running.assign(m_Pending.begin(), m_Pending.end()); // within the reserved capacity
            m_Pending.clear();
        }
        for (int i = 0; i < 2 * block; ++i)
            out[i] = ToSample(m_MixBuffer[i]);
        RunPendingCallbacks();
        out += 2 * block;
        frames -= block;
    }
}

void CSoundSystem::MixBlock(int frames)
{
    std::fill(m_MixBuffer, m_MixBuffer + 2 * frames, 0.0f);
    if (!m_Initialised)
        return;
    for (auto& module : m_Modules) {
        if (module->IsPlaying() && !module->m_Paused && module->MasterSpeed() > 0.0f)
            module->Mix(m_MixBuffer, m_ModuleScratch, frames, m_Rate);
    }
    for (SChannel& channel : m_Channels) {
        CStream* stream = channel.m_Stream;
        if (!stream || channel.m_Paused)
            continue;
        float gain = float(channel.m_Volume * m_SfxVolume) / (255.0f * 255.0f);
        if (stream->Mix(m_MixBuffer, frames, gain, m_Rate, channel.m_Frequency))
            continue;
        // A stream that does not loop has played to its end.
        channel.m_Stream = nullptr;
        stream->m_Channel = -1;
        stream->m_RewindOnPlay = true;
        if (stream->m_EndCallback && m_Pending.size() < m_Pending.capacity())
            m_Pending.push_back({stream->m_EndCallback, reinterpret_cast<FSOUND_STREAM*>(stream),
                                 stream->m_EndUserData});
    }
}

void CSoundSystem::RunPendingCallbacks()
{
    for (const SPendingCallback& pending : m_Running)
        pending.m_Callback(pending.m_Stream, nullptr, 0, pending.m_UserData);
    m_Running.clear();
}

CStream* CSoundSystem::FindStream(FSOUND_STREAM* handle)
{
    for (auto& stream : m_Streams) {
        if (reinterpret_cast<FSOUND_STREAM*>(stream.get()) == handle)
            return stream.get();
    }
    return nullptr;
}

CModule* CSoundSystem::FindModule(FMUSIC_MODULE* handle)
{
    for (auto& module : m_Modules) {
        if (reinterpret_cast<FMUSIC_MODULE*>(module.get()) == handle)
            return module.get();
    }
    return nullptr;
}

int CSoundSystem::ResolveChannel(int handle) const
{
    if (handle < 0)
        return -1;
    int index = handle & 0xFFF;
    int ref = handle >> 12;
    if (index >= int(m_Channels.size()))
        return -1;
    if (ref != 0 && ref != m_Channels[size_t(index)].m_Ref)
        return -1;
    return index;
}

int CSoundSystem::StartStream(int index, CStream* stream)
{
    SChannel& channel = m_Channels[size_t(index)];
    if (channel.m_Stream && channel.m_Stream != stream)
        StopStream(channel.m_Stream);
    if (stream->m_RewindOnPlay)
        stream->Rewind();
    stream->m_RewindOnPlay = false;
    stream->m_Channel = index;
    channel.m_Stream = stream;
    channel.m_Volume = 255;
    channel.m_Frequency = stream->Rate();
    channel.m_Paused = false;
    channel.m_Ref = channel.m_Ref % 0x7FFFF + 1;
    return HandleOf(index);
}

void CSoundSystem::StopStream(CStream* stream)
{
    if (stream->m_Channel >= 0)
        m_Channels[size_t(stream->m_Channel)].m_Stream = nullptr;
    stream->m_Channel = -1;
    stream->m_RewindOnPlay = true;
}

int CSoundSystem::OutputType() const
{
    if (m_RequestedOutput >= 0)
        return m_RequestedOutput;
    switch (m_Output) {
    case Output::Device:
        return FSOUND_OUTPUT_ALSA;
    case Output::Silent:
    case Output::Offline:
        return FSOUND_OUTPUT_NOSOUND;
    default:
        return -1;
    }
}

int CSoundSystem::NumDrivers()
{
    if (m_DriverNames.empty()) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            RefreshDriverNames();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            m_DriverNames.assign(1, kDefaultDriverName);
        }
    }
    return int(m_DriverNames.size());
}

const char* CSoundSystem::DriverName(int id)
{
    if (id < 0 || id >= NumDrivers())
        return nullptr;
    return m_DriverNames[size_t(id)].c_str();
}

// SDL's playback devices, or one default driver when it reports none. The list is replaced only
// when it changed, so names handed out earlier stay valid.
void CSoundSystem::RefreshDriverNames()
{
    std::vector<std::string> names;
    int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        names.push_back(name ? name : kDefaultDriverName);
    }
    if (names.empty())
        names.push_back(kDefaultDriverName);
    if (names != m_DriverNames)
        m_DriverNames = std::move(names);
}

} // namespace OrvaneFmod
