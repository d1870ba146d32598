// The library's one sound system: the output (an SDL2 audio device, a silent real-time clock or
// offline rendering), the software channels, the open streams and modules, and the mixer.
//
// Threads: the entry points run on the caller's thread; the mixing runs on the output's thread (SDL's
// audio callback or the silent clock) or inside OrvFmod_Render. One mutex guards all state. The
// caller's thread holds it only for short bookkeeping: files are read, scanned and decoders opened or
// destroyed outside it. The mixer holds it for one block of at most kBlockFrames frames, decoding into
// buffers made beforehand, and allocates nothing.
#pragma once

#include "platform/fmod/Module.h"
#include "platform/fmod/Stream.h"
#include "platform/fmod/fmod.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneFmod {

// A software channel. Channel handles carry the index in bits 0-11 and `m_Ref` in bits 12-30.
struct SChannel {
    CStream* m_Stream = nullptr; // playing (or paused) when set
    int m_Volume = 255;
    int m_Frequency = 0;         // Hz the stream is played at; its own rate when started
    bool m_Paused = false;
    int m_Ref = 0;
};

class CSoundSystem {
public:
    static constexpr int kBlockFrames = 1024;
    static constexpr int kMaxChannels = 1024;

    static CSoundSystem& Instance();
    ~CSoundSystem();

    std::mutex& Lock() { return m_Lock; }

    // ---- Set-up (caller's thread, lock not held) ----
    bool Init(int rate, int channels);
    void Close();
    int NumDrivers();
    const char* DriverName(int id);
    void SetOffline(bool enable) { m_OfflineRequested = enable; }
    // Mixes `frames` frames into `out` (interleaved stereo 16-bit); takes the lock itself.
    void Mix(short* out, int frames);
    bool IsOffline() const { return m_Output == Output::Offline; }
    // Why the last Init plays silently although a device was asked for; empty otherwise.
    const std::string& OutputError() const { return m_OutputError; }

    // ---- State; the lock must be held ----
    bool m_Initialised = false;
    int m_Rate = 0;
    int m_Driver = 0;
    int m_RequestedOutput = -1;
    int m_SfxVolume = 255;
    int m_Error = FMOD_ERR_NONE;
    std::vector<SChannel> m_Channels;
    std::vector<std::unique_ptr<CStream>> m_Streams;
    std::vector<std::unique_ptr<CModule>> m_Modules;

    int Fail(int error) { m_Error = error; return 0; }
    CStream* FindStream(FSOUND_STREAM* handle);
    CModule* FindModule(FMUSIC_MODULE* handle);
    // The channel index a handle or plain index addresses, -1 when it is out of range or stale.
    int ResolveChannel(int handle) const;
    int HandleOf(int index) const { return index | (m_Channels[size_t(index)].m_Ref << 12); }
    int StartStream(int index, CStream* stream);
    void StopStream(CStream* stream);
    int OutputType() const;

private:
    enum class Output { None, Device, Silent, Offline };
    struct SPendingCallback {
        FSOUND_STREAMCALLBACK m_Callback;
        FSOUND_STREAM* m_Stream;
        void* m_UserData;
    };

    CSoundSystem() = default;
    bool OpenDevice();
    bool TryOpenDevice();
    void StartSilentClock();
    void SilentClockLoop();
    void MixBlock(int frames);
    void RunPendingCallbacks();
    void RefreshDriverNames();

    std::mutex m_Lock;
    bool m_OfflineRequested = false;
    Output m_Output = Output::None;
    std::uint32_t m_Device = 0;
    // SDL's audio kept initialised after a device failed to open, until Close: quitting it
    // waits for SDL's ALSA hot-plug thread, which looks for devices every 100 ms.
    bool m_AudioHeld = false;
    std::vector<std::string> m_DriverNames;
    std::string m_OutputError;

    std::thread m_SilentThread;
    std::mutex m_ClockLock;
    std::condition_variable m_ClockWake;
    bool m_ClockStop = false;

    // Mixer buffers, made once; used only by the thread that mixes, under the lock.
    float m_MixBuffer[kBlockFrames * 2] = {};
    short m_ModuleScratch[kBlockFrames * 2] = {};
    std::vector<SPendingCallback> m_Pending;
    std::vector<SPendingCallback> m_Running;
};

} // namespace OrvaneFmod
