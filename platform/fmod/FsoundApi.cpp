// The FSOUND_* entry points: system, channels, samples and streams, and the offline extensions.
// Samples are not supported: their entry points give FMOD's failure results.
#include "platform/fmod/SoundSystem.h"
#include "platform/fmod/fmod.h"

#include <algorithm>

using OrvaneFmod::CSoundSystem;
using OrvaneFmod::CStream;
using OrvaneFmod::SChannel;

namespace {

using Guard = std::lock_guard<std::mutex>;

// Typed as signed char on purpose: the helpers below deduce their Result type from the failure
// value, so passing kFalse makes them return signed char, where a plain 0 would deduce int.
constexpr signed char kTrue = 1;
constexpr signed char kFalse = 0;
constexpr float kVersion = 3.61f;

CSoundSystem& System() { return CSoundSystem::Instance(); }

// Records the error and yields FALSE, so a caller can write both as one return statement. It takes
// no lock itself; its callers already hold the Guard.
signed char Failed(CSoundSystem& system, int error)
{
    system.Fail(error);
    return kFalse;
}

// The same as Failed for calls that return a channel handle. The failure value is -1 because 0
// counts as a usable handle, as the `handle >= 0` test in FSOUND_Stream_Play3DAttrib shows.
int FailedHandle(CSoundSystem& system, int error)
{
    system.Fail(error);
    return -1;
}

// Runs `action(system, stream)` under the lock, or fails with an invalid-handle error.
template <typename Result, typename Action>
Result WithStream(FSOUND_STREAM* handle, Result failure, Action action)
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    CStream* stream = system.FindStream(handle);
    if (!stream) {
        system.Fail(FMOD_ERR_INVALID_PARAM);
        return failure;
    }
    return action(system, *stream);
}

// Runs `action(channel)` on the channel a handle addresses, or on every channel for FSOUND_ALL.
template <typename Action>
signed char ForChannels(int handle, Action action)
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    if (!system.m_Initialised)
        return Failed(system, FMOD_ERR_UNINITIALIZED);
    if (handle == FSOUND_ALL) {
        // This includes channels with no stream, so an action has to cope with a null m_Stream, as
        // the one in FSOUND_StopSound does. TRUE is returned even if nothing was playing.
        for (SChannel& channel : system.m_Channels)
            action(channel);
        return kTrue;
    }
    int index = system.ResolveChannel(handle);
    if (index < 0)
        return Failed(system, FMOD_ERR_INVALID_PARAM);
    action(system.m_Channels[size_t(index)]);
    return kTrue;
}

// Reads a value of the channel a handle addresses, or `failure` when there is none.
template <typename Result, typename Read>
Result ReadChannel(int handle, Result failure, Read read)
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    int index = system.ResolveChannel(handle);
    if (index < 0) {
        // One negative index covers both causes, so the initialised flag decides which error is
        // reported.
        system.Fail(system.m_Initialised ? FMOD_ERR_INVALID_PARAM : FMOD_ERR_UNINITIALIZED);
        return failure;
    }
    return read(system.m_Channels[size_t(index)]);
}

// The set-up calls that are only allowed before FSOUND_Init and have no effect here.
signed char BeforeInitOnly()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    if (system.m_Initialised)
        return Failed(system, FMOD_ERR_BUSY);
    return kTrue;
}

// Takes the lock itself, unlike Failed, so it must be called without a Guard in scope. Functions
// that return a pointer or an int call it for the error alone and ignore the FALSE.
signed char Unsupported(int error)
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    system.Fail(error);
    return kFalse;
}

// Plays `stream` on `channel` (an index, or FSOUND_FREE for the lowest free one); the handle or -1.
int PlayStream(int channel, FSOUND_STREAM* handle)
{
    // The two leading checks come before the channel argument is examined. A stream that is
    // already on a channel therefore returns its current handle even when another channel, or an
    // invalid one, is asked for.
    return WithStream(handle, -1, [channel](CSoundSystem& system, CStream& stream) {
        if (!system.m_Initialised)
            return FailedHandle(system, FMOD_ERR_UNINITIALIZED);
        if (stream.m_Channel >= 0)
            return system.HandleOf(stream.m_Channel); // already playing: no restart
        int index = -1;
        if (channel == FSOUND_FREE) {
            // A channel is free when it has no stream; a paused one still has its stream and is
            // skipped. With streams on channels 0, 1 and 3, the search picks 2.
            auto free = std::find_if(system.m_Channels.begin(), system.m_Channels.end(),
                                     [](const SChannel& c) { return c.m_Stream == nullptr; });
            if (free == system.m_Channels.end())
                return FailedHandle(system, FMOD_ERR_CHANNEL_ALLOC);
            index = int(free - system.m_Channels.begin());
        } else if (channel < 0) {
            return FailedHandle(system, FMOD_ERR_INVALID_PARAM);
        } else {
            // The low 12 bits are the channel index, so a full handle is accepted as well as a
            // bare index: 0x1003 gives 3. The bound check after it is still needed, since the mask
            // lets through up to 4095, usually far more than there are channels.
            index = channel & 0xFFF;
            if (index >= int(system.m_Channels.size()))
                return FailedHandle(system, FMOD_ERR_PLAY);
        }
        return system.StartStream(index, &stream);
    });
}

} // namespace

extern "C" {

// ---- System -------------------------------------------------------------------------------------

signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int)
{
    return System().Init(mixrate, maxsoftwarechannels) ? kTrue : kFalse;
}

void FSOUND_Close()
{
    System().Close();
}

// This and the four setters after it drop their argument. They return TRUE before FSOUND_Init, and
// FALSE with FMOD_ERR_BUSY once the system is initialised.
signed char FSOUND_SetBufferSize(int) { return BeforeInitOnly(); }
signed char FSOUND_SetHWND(void*) { return BeforeInitOnly(); }
signed char FSOUND_SetMaxHardwareChannels(int) { return BeforeInitOnly(); }
signed char FSOUND_SetMinHardwareChannels(int) { return BeforeInitOnly(); }
signed char FSOUND_SetMixer(int) { return BeforeInitOnly(); }

signed char FSOUND_SetDriver(int driver)
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    if (system.m_Initialised)
        return Failed(system, FMOD_ERR_BUSY);
    // Stored as given, with no range check at this point. The busy check above keeps the value
    // from changing under a running output.
    system.m_Driver = driver;
    return kTrue;
}

signed char FSOUND_SetOutput(int outputtype)
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    if (system.m_Initialised)
        return Failed(system, FMOD_ERR_BUSY);
    // Kept apart from the output in use: FSOUND_GetOutput answers from OutputType(), not from this
    // field.
    system.m_RequestedOutput = outputtype;
    return kTrue;
}

void FSOUND_SetSFXMasterVolume(int volume)
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    // Out-of-range values are pulled to the nearest end and not rejected: 300 is stored as 255 and
    // -5 as 0. It works before FSOUND_Init as well.
    system.m_SfxVolume = std::clamp(volume, 0, 255);
}

int FSOUND_GetSFXMasterVolume()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    return system.m_SfxVolume;
}

void FSOUND_SetPanSeperation(float) {}

int FSOUND_GetDriver()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    return system.m_Driver;
}

int FSOUND_GetChannelsPlaying()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    // Counts channels that hold a stream, so paused ones are included.
    return int(std::count_if(system.m_Channels.begin(), system.m_Channels.end(),
                             [](const SChannel& c) { return c.m_Stream != nullptr; }));
}

int FSOUND_GetMaxSamples() { return 0; }

int FSOUND_GetMaxChannels()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    return int(system.m_Channels.size());
}

int FSOUND_GetNumDrivers() { return System().NumDrivers(); }

const char* FSOUND_GetDriverName(int id)
{
    const char* name = System().DriverName(id);
    // The name lookup runs without a Guard here, which leaves Unsupported free to take the lock.
    // Its FALSE is dropped; the caller gets the null pointer.
    if (!name)
        Unsupported(FMOD_ERR_INVALID_PARAM);
    return name;
}

int FSOUND_GetOutput()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    return system.OutputType();
}

int FSOUND_GetOutputRate()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    // An uninitialised system reports 0, whatever m_Rate holds.
    return system.m_Initialised ? system.m_Rate : 0;
}

float FSOUND_GetVersion() { return kVersion; }

signed char FSOUND_GetDriverCaps(int, unsigned int* caps)
{
    // The caller's variable is cleared although the call fails, so code that ignores the result
    // reads no capabilities and not an uninitialised value.
    if (caps)
        *caps = 0;
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

float FSOUND_GetCPUUsage() { return 0.0f; }

int FSOUND_GetError()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    // Reading does not clear the code, so a second call gives the same error unless something has
    // set another in between.
    return system.m_Error;
}

int FSOUND_GetNumHardwareChannels() { return 0; }

// ---- Samples (not supported) ---------------------------------------------------------------------

FSOUND_SAMPLE* FSOUND_Sample_Alloc(int, int, unsigned int, int, int, int, int)
{
    Unsupported(FMOD_ERR_MEMORY);
    return nullptr;
}

// Nothing to release, as FSOUND_Sample_Alloc and FSOUND_Sample_Load give out only null.
void FSOUND_Sample_Free(FSOUND_SAMPLE*) {}
FSOUND_SAMPLE* FSOUND_Sample_Get(int) { return nullptr; }

signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE*, int*, int*, int*, int*)
{
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE*) { return 0; }

signed char FSOUND_Sample_GetLoopPoints(FSOUND_SAMPLE*, int*, int*)
{
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE*) { return 0; }
const char* FSOUND_Sample_GetName(FSOUND_SAMPLE*) { return nullptr; }

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char*, unsigned int, int)
{
    Unsupported(FMOD_ERR_FILE_FORMAT);
    return nullptr;
}

signed char FSOUND_Sample_Lock(FSOUND_SAMPLE*, int, int, void** ptr1, void** ptr2, unsigned int* len1,
                               unsigned int* len2)
{
    // All the outputs are cleared before failing, so a caller that skips the result check sees
    // null pointers with zero lengths. Each pointer may itself be null.
    if (ptr1)
        *ptr1 = nullptr;
    if (ptr2)
        *ptr2 = nullptr;
    if (len1)
        *len1 = 0;
    if (len2)
        *len2 = 0;
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

signed char FSOUND_Sample_SetDefaults(FSOUND_SAMPLE*, int, int, int, int)
{
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

signed char FSOUND_Sample_SetLoopMode(FSOUND_SAMPLE*, unsigned int)
{
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE*, int, int)
{
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

signed char FSOUND_Sample_SetMinMaxDistance(FSOUND_SAMPLE*, float, float)
{
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE*, void*, void*, unsigned int, unsigned int)
{
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

signed char FSOUND_Sample_Upload(FSOUND_SAMPLE*, void*, unsigned int)
{
    return Unsupported(FMOD_ERR_INVALID_PARAM);
}

int FSOUND_PlaySound(int, FSOUND_SAMPLE*)
{
    Unsupported(FMOD_ERR_INVALID_PARAM);
    return -1;
}

int FSOUND_PlaySound3DAttrib(int, FSOUND_SAMPLE*, int, int, int, float*, float*)
{
    Unsupported(FMOD_ERR_INVALID_PARAM);
    return -1;
}

// ---- Channels -----------------------------------------------------------------------------------

signed char FSOUND_SetVolume(int channel, int vol)
{
    // Clamped once before the lock is taken, so for FSOUND_ALL the same value goes to each
    // channel: 400 becomes 255, -1 becomes 0.
    int volume = std::clamp(vol, 0, 255);
    return ForChannels(channel, [volume](SChannel& c) { c.m_Volume = volume; });
}

signed char FSOUND_SetVolumeAbsolute(int channel, int vol) { return FSOUND_SetVolume(channel, vol); }

int FSOUND_GetVolume(int channel)
{
    return ReadChannel(channel, 0, [](const SChannel& c) { return c.m_Volume; });
}

signed char FSOUND_SetPaused(int channel, signed char paused)
{
    return ForChannels(channel, [paused](SChannel& c) { c.m_Paused = paused != 0; });
}

signed char FSOUND_GetPaused(int channel)
{
    return ReadChannel(channel, kFalse, [](const SChannel& c) { return c.m_Paused ? kTrue : kFalse; });
}

signed char FSOUND_IsPlaying(int channel)
{
    // Tests for a stream and not for movement, so a paused channel still counts as playing.
    return ReadChannel(channel, kFalse, [](const SChannel& c) { return c.m_Stream ? kTrue : kFalse; });
}

signed char FSOUND_StopSound(int channel)
{
    CSoundSystem& system = System();
    // ForChannels already holds the lock here, so StopStream is called directly. The null check
    // matters for FSOUND_ALL, which also visits idle channels.
    return ForChannels(channel, [&system](SChannel& c) {
        if (c.m_Stream)
            system.StopStream(c.m_Stream);
    });
}

int FSOUND_GetFrequency(int channel)
{
    // An idle channel gives 0 even if FSOUND_SetFrequency has stored a value in it.
    return ReadChannel(channel, 0, [](const SChannel& c) { return c.m_Stream ? c.m_Frequency : 0; });
}

// 100..705600 Hz (clamped). A stream starts at its own rate, and starts so again on every play
// on a new channel. Negative frequencies (playing backwards) are not supported: FALSE.
signed char FSOUND_SetFrequency(int channel, int freq)
{
    // Zero is refused along with the negatives, before the clamp could turn it into 100. This path
    // never looks at the channel handle, so it takes the lock and picks the error by itself.
    // Positive values are clamped instead: 50 becomes 100 and 800000 becomes 705600.
    if (freq <= 0) {
        CSoundSystem& system = System();
        Guard lock(system.Lock());
        return Failed(system, system.m_Initialised ? FMOD_ERR_INVALID_PARAM : FMOD_ERR_UNINITIALIZED);
    }
    const int frequency = std::clamp(freq, 100, 705600);
    return ForChannels(channel, [frequency](SChannel& c) { c.m_Frequency = frequency; });
}

int FSOUND_GetPan(int channel)
{
    // The answer is the same constant for any valid channel, as FSOUND_SetPan changes nothing.
    // Going through ReadChannel still makes a bad handle give 0 and set an error.
    return ReadChannel(channel, 0, [](const SChannel&) { return int(FSOUND_STEREOPAN); });
}

int FSOUND_GetPriority(int channel)
{
    return ReadChannel(channel, 0, [](const SChannel& c) { return c.m_Stream ? 256 : 0; });
}

signed char FSOUND_SetLoopMode(int, unsigned int) { return Unsupported(FMOD_ERR_INVALID_PARAM); }
signed char FSOUND_SetMute(int, signed char) { return Unsupported(FMOD_ERR_INVALID_PARAM); }
signed char FSOUND_SetPan(int, int) { return Unsupported(FMOD_ERR_INVALID_PARAM); }
signed char FSOUND_SetPriority(int, int) { return Unsupported(FMOD_ERR_INVALID_PARAM); }
signed char FSOUND_SetReserved(int, signed char) { return Unsupported(FMOD_ERR_INVALID_PARAM); }
signed char FSOUND_SetSurround(int, signed char) { return Unsupported(FMOD_ERR_INVALID_PARAM); }
unsigned int FSOUND_GetCurrentPosition(int) { return 0; }
FSOUND_SAMPLE* FSOUND_GetCurrentSample(int) { return nullptr; }
float FSOUND_GetCurrentVU(int) { return 0.0f; }
int FSOUND_GetMixer() { return 0; }
signed char FSOUND_GetMute(int) { return kFalse; }
signed char FSOUND_GetReserved(int) { return kFalse; }
signed char FSOUND_GetSurround(int) { return kFalse; }

// ---- Streams ------------------------------------------------------------------------------------

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* filename, unsigned int mode, int memlength)
{
    CSoundSystem& system = System();
    {
        // An early check that avoids opening a file for nothing. Its inner scope releases the lock
        // before the slow open, so other sound calls are not held up meanwhile.
        Guard lock(system.Lock());
        if (!system.m_Initialised) {
            system.Fail(FMOD_ERR_UNINITIALIZED);
            return nullptr;
        }
    }
    int error = FMOD_ERR_NONE;
    std::unique_ptr<CStream> stream = CStream::Open(filename, mode, memlength, error); // outside the lock
    Guard lock(system.Lock());
    // The initialised flag is tested again because another thread may have closed the system while
    // the lock was free. A stream opened in vain is destroyed on return, after the lock is
    // released, since `lock` is declared later than `stream`.
    if (!stream || !system.m_Initialised) {
        system.Fail(stream ? FMOD_ERR_UNINITIALIZED : error);
        return nullptr;
    }
    system.m_Streams.push_back(std::move(stream));
    // The handle is the address of the CStream itself. m_Streams owns the object through a
    // unique_ptr, so adding or erasing other entries does not move it and handles stay valid until
    // the stream is closed.
    return reinterpret_cast<FSOUND_STREAM*>(system.m_Streams.back().get());
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* handle)
{
    CSoundSystem& system = System();
    // Must be declared before the Guard: locals are destroyed in reverse order, so the lock is
    // released first and the stream's destructor runs after it.
    std::unique_ptr<CStream> closed; // destroyed outside the lock
    Guard lock(system.Lock());
    auto found = std::find_if(system.m_Streams.begin(), system.m_Streams.end(), [handle](const auto& s) {
        return reinterpret_cast<FSOUND_STREAM*>(s.get()) == handle;
    });
    if (found == system.m_Streams.end())
        return Failed(system, FMOD_ERR_INVALID_PARAM);
    // Stopping has to come before the move, because afterwards found->get() would be null. The
    // stream is still alive and owned by the list at this point.
    system.StopStream(found->get());
    closed = std::move(*found);
    system.m_Streams.erase(found);
    return kTrue;
}

FSOUND_STREAM* FSOUND_Stream_Create(FSOUND_STREAMCALLBACK, int, unsigned int, int, void*)
{
    Unsupported(FMOD_ERR_INVALID_PARAM);
    return nullptr;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    return PlayStream(channel, stream);
}

int FSOUND_Stream_Play3DAttrib(int channel, FSOUND_STREAM* stream, int, int vol, int, float*, float*)
{
    int handle = PlayStream(channel, stream);
    // A negative volume leaves the channel's volume as PlayStream set it up. PlayStream has
    // released the lock by now, which FSOUND_SetVolume needs, and the latter clamps values above
    // 255. The unnamed arguments are ignored.
    if (handle >= 0 && vol >= 0)
        FSOUND_SetVolume(handle, vol);
    return handle;
}

signed char FSOUND_Stream_Stop(FSOUND_STREAM* handle)
{
    return WithStream(handle, kFalse, [](CSoundSystem& system, CStream& stream) {
        system.StopStream(&stream);
        return kTrue;
    });
}

signed char FSOUND_Stream_SetPaused(FSOUND_STREAM* handle, signed char paused)
{
    return WithStream(handle, kFalse, [paused](CSoundSystem& system, CStream& stream) {
        // The pause flag belongs to the channel, not the stream, so a stream that is not on a
        // channel has nowhere to keep it and the call fails.
        if (stream.m_Channel < 0)
            return Failed(system, FMOD_ERR_PLAY);
        system.m_Channels[size_t(stream.m_Channel)].m_Paused = paused != 0;
        return kTrue;
    });
}

signed char FSOUND_Stream_GetPaused(FSOUND_STREAM* handle)
{
    return WithStream(handle, kFalse, [](CSoundSystem& system, CStream& stream) {
        // The channel test comes first because it guards the index. A valid stream that is not
        // playing gives FALSE without setting an error.
        return stream.m_Channel >= 0 && system.m_Channels[size_t(stream.m_Channel)].m_Paused ? kTrue : kFalse;
    });
}

int FSOUND_Stream_GetTime(FSOUND_STREAM* handle)
{
    return WithStream(handle, 0, [](CSoundSystem&, CStream& stream) { return stream.TimeMs(); });
}

signed char FSOUND_Stream_SetTime(FSOUND_STREAM* handle, int ms)
{
    return WithStream(handle, kFalse, [ms](CSoundSystem& system, CStream& stream) {
        if (!stream.SetTimeMs(ms))
            return Failed(system, FMOD_ERR_INVALID_PARAM);
        // Cleared only once the seek has succeeded; a refused time leaves the flag as it was.
        stream.m_RewindOnPlay = false;
        return kTrue;
    });
}

int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* handle)
{
    return WithStream(handle, 0, [](CSoundSystem&, CStream& stream) { return stream.LengthMs(); });
}

int FSOUND_Stream_GetLength(FSOUND_STREAM* handle)
{
    return WithStream(handle, 0, [](CSoundSystem&, CStream& stream) { return int(stream.ByteLength()); });
}

unsigned int FSOUND_Stream_GetPosition(FSOUND_STREAM* handle)
{
    // The result is 0 for a valid handle and a bad one alike; the lookup only adds the error for
    // the bad one.
    return WithStream(handle, 0u, [](CSoundSystem&, CStream&) { return 0u; });
}

signed char FSOUND_Stream_SetPosition(FSOUND_STREAM*, unsigned int) { return Unsupported(FMOD_ERR_INVALID_PARAM); }
FSOUND_SAMPLE* FSOUND_Stream_GetSample(FSOUND_STREAM*) { return nullptr; }

signed char FSOUND_Stream_SetEndCallback(FSOUND_STREAM* handle, FSOUND_STREAMCALLBACK callback, void* userdata)
{
    return WithStream(handle, kFalse, [callback, userdata](CSoundSystem&, CStream& stream) {
        // Callback and user data change together under the lock, so code that reads them under the
        // same lock never sees one without the other.
        stream.m_EndCallback = callback;
        stream.m_EndUserData = userdata;
        return kTrue;
    });
}

// ---- Offline rendering --------------------------------------------------------------------------

signed char OrvFmod_SetOfflineOutput(signed char enable)
{
    CSoundSystem& system = System();
    {
        // The inner scope lets go of the lock before SetOffline is called. The mode can only be
        // switched while the system is not initialised.
        Guard lock(system.Lock());
        if (system.m_Initialised)
            return Failed(system, FMOD_ERR_BUSY);
    }
    system.SetOffline(enable != 0);
    return kTrue;
}

const char* OrvFmod_GetOutputError()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    // Null has two meanings here: the system is not initialised, or it is and has no output error
    // to report.
    if (!system.m_Initialised || system.OutputError().empty())
        return nullptr;
    return system.OutputError().c_str();
}

int OrvFmod_Render(short* stereo, int frames)
{
    CSoundSystem& system = System();
    {
        Guard lock(system.Lock());
        // A refused call returns 0 without recording an error and leaves the buffer untouched. On
        // success the return value is the frame count that was asked for. The lock is released
        // before Mix is called.
        if (!system.m_Initialised || !system.IsOffline() || !stereo || frames <= 0)
            return 0;
    }
    system.Mix(stereo, frames);
    return frames;
}

} // extern "C"
