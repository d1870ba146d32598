// A fake sound library for the engine's sound tests, loaded as "fmod.dll": it exports every entry
// point the engine binds, records each call, and answers from simple state the tests control
// (fake_fmod.h). fake_fmod_missing.cpp builds the same library without its last entry point,
// fake_fmod_nospeed.cpp without the optional FMUSIC_SetMasterSpeed.
#include "tests/modules/fake_fmod.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

// Stands in for a sound library by keeping its state in file-level globals. Each FSOUND and FMUSIC
// function first appends a line to g_Calls, and those that take a handle then look it up with Find
// and read or change the object behind it. Handles are the addresses of elements in g_Objects,
// which are marked freed but never erased, so ids and addresses hold until unload. Streams also
// share the per-channel arrays and the busy bits in g_Settings. The FakeFmod functions let a test
// reach the same settings, log and objects directly.
constexpr int CHANNEL_COUNT = 64;

// One record serves both modules and streams. The stream flag decides which family of calls
// accepts it, since Find compares the flag as well as the address.
struct SObject {
    int id;
    bool stream;
    std::string copy;          // the bytes handed in
    // Not owned. The caller keeps this memory alive while the stream is open, because
    // FakeFmod_StreamBlockIntact reads it again to compare it with copy.
    const char* block;         // where a stream reads them from
    unsigned int mode;
    bool paused = false;
    // Never advances by itself: it changes only through FMUSIC_PlaySong and FSOUND_Stream_SetTime,
    // so tests get repeatable times.
    int time = 0;
    int lengthMs = 0;
    int masterVolume = 256;
    // Stays -1 until FSOUND_Stream_Play succeeds. SetBusy ignores that value, so a stream that
    // never played can be stopped or closed without touching a busy bit.
    int channel = -1;
    int order = 0;
    // Set instead of erasing the object, because ids are positions in g_Objects and removing one
    // would shift those after it.
    bool freed = false;
};

// The frequency a stream channel starts at.
constexpr int STREAM_FREQUENCY = 44100;

// The values follow the field order of FakeFmodSettings, so a field added or moved there must be
// matched here.
FakeFmodSettings g_Settings = {1, 2, 8, 0, 1, 5000, 0, 0};
// Declared before g_Lifetime on purpose: globals of one source file are destroyed in reverse
// order, so the log still exists when the destructor of SLifetime writes it out.
std::string g_Calls;
// A deque because push_back leaves existing elements where they are. A vector could move them when
// it grows, and every handle already given out would stop matching.
std::deque<SObject> g_Objects;
int g_SfxVolume = 255;
int g_ChannelVolume[CHANNEL_COUNT];
// Zero for a channel until a stream is played on it or FSOUND_SetFrequency sets it.
int g_ChannelFrequency[CHANNEL_COUNT];
// Keeps the text alive after FSOUND_GetDriverName returns. The next successful call overwrites it,
// so a caller that needs two names must copy the first.
std::string g_DriverName;

// At load the channels start at full volume, and FSOUND_Init's result is read from
// "fake_fmod_init.txt" in the current directory when it is there. At unload the calls are written
// to "fake_fmod_calls.txt" there, ending with "unloaded". So a test can set up and see what
// happens to a library it holds no handle of.
struct SLifetime {
    SLifetime()
    {
        std::fill(std::begin(g_ChannelVolume), std::end(g_ChannelVolume), 255);
        if (std::FILE* file = std::fopen("fake_fmod_init.txt", "rb")) {
            // A file that holds no leading number counts as success, the same as having no file.
            if (std::fscanf(file, "%d", &g_Settings.initResult) != 1)
                g_Settings.initResult = 1;
            std::fclose(file);
        }
    }
    ~SLifetime()
    {
        // Holds only the calls made since the last FakeFmod_ResetCalls, and replaces a file left
        // by an earlier load.
        if (std::FILE* file = std::fopen("fake_fmod_calls.txt", "wb")) {
            std::fputs(g_Calls.c_str(), file);
            std::fputs("unloaded\n", file);
            std::fclose(file);
        }
    }
} g_Lifetime;

// Called before arguments are checked, so refused calls show up in the log too.
void Record(const std::string& call)
{
    g_Calls += call;
    g_Calls += '\n';
}

// Names a handle for the log without counting a bad use. A freed object still prints as its
// number, such as "#1", while "#?" means an address that was never given out.
std::string Handle(const void* handle)
{
    for (const SObject& object : g_Objects) {
        if (&object == handle)
            return "#" + std::to_string(object.id);
    }
    return handle == nullptr ? "null" : "#?";
}

// The live object of a handle; null (and a bad use counted) for anything else.
SObject* Find(const void* handle, bool stream)
{
    for (SObject& object : g_Objects) {
        // Only the address is compared and the handle itself is never dereferenced, so a stray
        // pointer does no harm. A stream passed to a module call fails here just like a freed one.
        if (&object == handle && object.stream == stream && !object.freed)
            return &object;
    }
    ++g_Settings.badHandleUses;
    return nullptr;
}

SObject* Add(bool stream, const char* data, int size, unsigned int mode)
{
    SObject object{};
    // Ids start at 1 and object n sits at index n - 1, which FakeFmod_Data and
    // FakeFmod_StreamBlockIntact rely on.
    object.id = static_cast<int>(g_Objects.size()) + 1;
    object.stream = stream;
    if (data != nullptr && size > 0)
        object.copy.assign(data, static_cast<std::size_t>(size));
    object.block = data;
    object.mode = mode;
    // Length and time are taken from the settings at this moment, so changing the settings later
    // affects only objects added afterwards.
    object.lengthMs = g_Settings.streamLengthMs;
    object.time = stream ? 0 : g_Settings.songTime;
    g_Objects.push_back(object);
    // The handle must be the address of the stored element, not of the local object that was
    // copied into the deque.
    return &g_Objects.back();
}

bool ValidChannel(int channel)
{
    return channel >= 0 && channel < CHANNEL_COUNT;
}

void SetBusy(int channel, bool busy)
{
    if (!ValidChannel(channel))
        return;
    // The constant has to be 64 bits wide, as channels go up to 63. Channel 3 gives 8: with busy
    // bits 10 (channels 1 and 3), clearing it leaves 2, which is channel 1 alone.
    unsigned long long bit = 1ull << channel;
    g_Settings.busyChannels = busy ? (g_Settings.busyChannels | bit) : (g_Settings.busyChannels & ~bit);
}

std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

} // namespace

extern "C" {

// ---- The test interface ---------------------------------------------------------------------
FakeFmodSettings* FakeFmod_Settings()
{
    // Hands out the live settings, so a value written through the pointer counts from the next
    // call on.
    return &g_Settings;
}

const char* FakeFmod_Calls()
{
    // The pointer is good only until the next recorded call or reset, since either may change or
    // move the text.
    return g_Calls.c_str();
}

void FakeFmod_ResetCalls()
{
    g_Calls.clear();
}

int FakeFmod_Data(int handle, const char** bytes)
{
    // On an unknown handle the caller's pointer is left unset. Freed objects are still answered,
    // so a test can check the bytes after the engine has let go of them.
    if (handle < 1 || handle > static_cast<int>(g_Objects.size()))
        return -1;
    const SObject& object = g_Objects[static_cast<std::size_t>(handle - 1)];
    *bytes = object.copy.data();
    return static_cast<int>(object.copy.size());
}

int FakeFmod_StreamBlockIntact(int handle)
{
    if (handle < 1 || handle > static_cast<int>(g_Objects.size()))
        return -1;
    const SObject& object = g_Objects[static_cast<std::size_t>(handle - 1)];
    // Checked before the comparison because the owner may release the block once the stream is
    // closed. A module handle gives -1 as well.
    if (!object.stream || object.freed)
        return -1;
    return std::memcmp(object.block, object.copy.data(), object.copy.size()) == 0 ? 1 : 0;
}

// ---- System ---------------------------------------------------------------------------------
signed char FSOUND_Init(int mixRate, int channels, unsigned int flags)
{
    Record("FSOUND_Init(" + std::to_string(mixRate) + "," + std::to_string(channels) + "," +
           std::to_string(flags) + ")");
    // The result changes nothing else: the other functions answer the same whether or not this one
    // was called or succeeded.
    return static_cast<signed char>(g_Settings.initResult);
}

void FSOUND_Close()
{
    // Objects, volumes and busy bits all survive closing, and open handles stay valid.
    Record("FSOUND_Close()");
}

signed char FSOUND_SetDriver(int driver)
{
    Record("FSOUND_SetDriver(" + std::to_string(driver) + ")");
    return 1;
}

void FSOUND_SetSFXMasterVolume(int volume)
{
    Record("FSOUND_SetSFXMasterVolume(" + std::to_string(volume) + ")");
    // The log keeps the value asked for while the stored one is limited: 300 is recorded as 300
    // but read back as 255.
    g_SfxVolume = std::clamp(volume, 0, 255);
}

int FSOUND_GetSFXMasterVolume()
{
    Record("FSOUND_GetSFXMasterVolume()");
    return g_SfxVolume;
}

int FSOUND_GetNumDrivers()
{
    Record("FSOUND_GetNumDrivers()");
    return g_Settings.driverCount;
}

const char* FSOUND_GetDriverName(int id)
{
    Record("FSOUND_GetDriverName(" + std::to_string(id) + ")");
    // With the default of two drivers, ids 0 and 1 have names and id 2 gives null.
    if (id < 0 || id >= g_Settings.driverCount)
        return nullptr;
    g_DriverName = "Fake driver " + std::to_string(id);
    return g_DriverName.c_str();
}

int FSOUND_GetMaxChannels()
{
    Record("FSOUND_GetMaxChannels()");
    return g_Settings.maxChannels;
}

// ---- Channels -------------------------------------------------------------------------------
signed char FSOUND_IsPlaying(int channel)
{
    Record("FSOUND_IsPlaying(" + std::to_string(channel) + ")");
    // The range check must come first, as shifting by 64 or more is undefined. The shift binds
    // tighter than the mask: busy bits 5 give 1 for channel 2 and 0 for channel 1.
    return ValidChannel(channel) && (g_Settings.busyChannels >> channel & 1) != 0;
}

int FSOUND_GetVolume(int channel)
{
    Record("FSOUND_GetVolume(" + std::to_string(channel) + ")");
    return ValidChannel(channel) ? g_ChannelVolume[channel] : 0;
}

signed char FSOUND_SetVolume(int channel, int volume)
{
    Record("FSOUND_SetVolume(" + std::to_string(channel) + "," + std::to_string(volume) + ")");
    if (!ValidChannel(channel))
        return 0;
    // A volume out of range is limited, not refused, so -5 stores 0 and still reports success.
    g_ChannelVolume[channel] = std::clamp(volume, 0, 255);
    return 1;
}

int FSOUND_GetFrequency(int channel)
{
    Record("FSOUND_GetFrequency(" + std::to_string(channel) + ")");
    return ValidChannel(channel) ? g_ChannelFrequency[channel] : 0;
}

signed char FSOUND_SetFrequency(int channel, int frequency)
{
    Record("FSOUND_SetFrequency(" + std::to_string(channel) + "," + std::to_string(frequency) + ")");
    // Unlike a volume, a frequency of zero or less is refused and the old one stays.
    if (!ValidChannel(channel) || frequency <= 0)
        return 0;
    g_ChannelFrequency[channel] = frequency;
    return 1;
}

// ---- Modules --------------------------------------------------------------------------------
void* FMUSIC_LoadSongMemory(void* data, int length)
{
    Record("FMUSIC_LoadSongMemory(" + std::to_string(length) + ")");
    // Setting acceptData to 0 lets a test see how the engine handles a load that fails with good
    // data.
    if (!g_Settings.acceptData || data == nullptr || length <= 0)
        return nullptr;
    return Add(false, static_cast<const char*>(data), length, 0);
}

signed char FMUSIC_FreeSong(void* song)
{
    Record("FMUSIC_FreeSong(" + Handle(song) + ")");
    SObject* object = Find(song, false);
    if (object == nullptr)
        return 0;
    // From here on Find rejects the handle, so freeing the same song twice returns 0 and adds one
    // to badHandleUses.
    object->freed = true;
    return 1;
}

signed char FMUSIC_PlaySong(void* song)
{
    Record("FMUSIC_PlaySong(" + Handle(song) + ")");
    SObject* object = Find(song, false);
    if (object == nullptr)
        return 0;
    // Playing starts over, replacing the songTime taken at load. The busy bits are left alone,
    // since modules have no channel here.
    object->time = 0;
    object->order = 0;
    object->paused = false;
    return 1;
}

signed char FMUSIC_StopSong(void* song)
{
    Record("FMUSIC_StopSong(" + Handle(song) + ")");
    // Only checks the handle: time, order and the paused flag keep their values.
    return Find(song, false) != nullptr;
}

signed char FMUSIC_GetPaused(void* song)
{
    Record("FMUSIC_GetPaused(" + Handle(song) + ")");
    SObject* object = Find(song, false);
    return object != nullptr && object->paused;
}

signed char FMUSIC_SetPaused(void* song, signed char paused)
{
    // std::to_string turns the signed char into an int, so the log shows "1" and not a raw
    // character.
    Record("FMUSIC_SetPaused(" + Handle(song) + "," + std::to_string(paused) + ")");
    SObject* object = Find(song, false);
    if (object == nullptr)
        return 0;
    object->paused = paused != 0;
    return 1;
}

int FMUSIC_GetTime(void* song)
{
    Record("FMUSIC_GetTime(" + Handle(song) + ")");
    SObject* object = Find(song, false);
    // A bad module handle answers -1, where FSOUND_Stream_GetTime answers 0.
    return object != nullptr ? object->time : -1;
}

int FMUSIC_GetMasterVolume(void* song)
{
    Record("FMUSIC_GetMasterVolume(" + Handle(song) + ")");
    SObject* object = Find(song, false);
    return object != nullptr ? object->masterVolume : -1;
}

int FMUSIC_GetOrder(void* song)
{
    Record("FMUSIC_GetOrder(" + Handle(song) + ")");
    SObject* object = Find(song, false);
    return object != nullptr ? object->order : -1;
}

signed char FMUSIC_SetOrder(void* song, int order)
{
    Record("FMUSIC_SetOrder(" + Handle(song) + "," + std::to_string(order) + ")");
    SObject* object = Find(song, false);
    // There is no upper limit, as the fake does not know how many orders a module has. A negative
    // order is refused without counting as a bad handle.
    if (object == nullptr || order < 0)
        return 0;
    object->order = order;
    return 1;
}

// Bound only where the library has it (fake_fmod_nospeed.cpp leaves it out); the speed as "%g".
#ifndef FAKE_FMOD_WITHOUT_MASTER_SPEED
signed char FMUSIC_SetMasterSpeed(void* song, float speed)
{
    char text[32];
    // The speed is only logged, not stored. 1.5 appears as "1.5" and 1.0 as "1".
    std::snprintf(text, sizeof text, "%g", speed);
    Record("FMUSIC_SetMasterSpeed(" + Handle(song) + "," + text + ")");
    return Find(song, false) != nullptr ? 1 : 0;
}
#endif

signed char FMUSIC_SetMasterVolume(void* song, int volume)
{
    Record("FMUSIC_SetMasterVolume(" + Handle(song) + "," + std::to_string(volume) + ")");
    SObject* object = Find(song, false);
    if (object == nullptr)
        return 0;
    // The range here is 0 to 256, one step more than the 0 to 255 of the channel and effect
    // volumes.
    object->masterVolume = std::clamp(volume, 0, 256);
    return 1;
}

// ---- Streams --------------------------------------------------------------------------------
void* FSOUND_Stream_OpenFile(const char* data, unsigned int mode, int length)
{
    Record("FSOUND_Stream_OpenFile(" + std::to_string(length) + "," + Hex(mode) + ")");
    if (!g_Settings.acceptData || data == nullptr || length <= 0)
        return nullptr;
    // Keeps both a copy of the bytes and the caller's pointer, which is what makes the later
    // comparison possible.
    return Add(true, data, length, mode);
}

signed char FSOUND_Stream_Close(void* stream)
{
    Record("FSOUND_Stream_Close(" + Handle(stream) + ")");
    SObject* object = Find(stream, true);
    if (object == nullptr)
        return 0;
    // Frees the channel as well, so closing a playing stream without stopping it first leaves its
    // channel idle.
    SetBusy(object->channel, false);
    object->freed = true;
    return 1;
}

int FSOUND_Stream_Play(int channel, void* stream)
{
    Record("FSOUND_Stream_Play(" + std::to_string(channel) + "," + Handle(stream) + ")");
    SObject* object = Find(stream, true);
    // The limit is the maxChannels setting, not CHANNEL_COUNT, so the setting must stay within 64
    // for the array index below. A negative channel is refused; no free one is picked.
    if (object == nullptr || channel < 0 || channel >= g_Settings.maxChannels)
        return -1;
    object->channel = channel;
    object->paused = false;
    // Drops a frequency set earlier on this channel, whereas the channel's volume carries over to
    // the new stream.
    g_ChannelFrequency[channel] = STREAM_FREQUENCY;
    SetBusy(channel, true);
    return channel;
}

signed char FSOUND_Stream_Stop(void* stream)
{
    Record("FSOUND_Stream_Stop(" + Handle(stream) + ")");
    SObject* object = Find(stream, true);
    if (object == nullptr)
        return 0;
    // The stream stays open with its time and channel unchanged, so it can be played again.
    SetBusy(object->channel, false);
    return 1;
}

signed char FSOUND_Stream_GetPaused(void* stream)
{
    Record("FSOUND_Stream_GetPaused(" + Handle(stream) + ")");
    SObject* object = Find(stream, true);
    return object != nullptr && object->paused;
}

signed char FSOUND_Stream_SetPaused(void* stream, signed char paused)
{
    Record("FSOUND_Stream_SetPaused(" + Handle(stream) + "," + std::to_string(paused) + ")");
    SObject* object = Find(stream, true);
    if (object == nullptr)
        return 0;
    object->paused = paused != 0;
    return 1;
}

int FSOUND_Stream_GetTime(void* stream)
{
    Record("FSOUND_Stream_GetTime(" + Handle(stream) + ")");
    SObject* object = Find(stream, true);
    return object != nullptr ? object->time : 0;
}

signed char FSOUND_Stream_SetTime(void* stream, int ms)
{
    Record("FSOUND_Stream_SetTime(" + Handle(stream) + "," + std::to_string(ms) + ")");
    SObject* object = Find(stream, true);
    // The end itself is a valid position: for a 5000 ms stream, 5000 is accepted and 5001 returns
    // 0.
    if (object == nullptr || ms < 0 || ms > object->lengthMs)
        return 0;
    object->time = ms;
    return 1;
}

int FSOUND_Stream_GetLengthMs(void* stream)
{
    Record("FSOUND_Stream_GetLengthMs(" + Handle(stream) + ")");
    SObject* object = Find(stream, true);
    return object != nullptr ? object->lengthMs : 0;
}

// ---- The entry points the engine binds but never calls: recorded, answering 0 -------------
#define FAKE_FMOD_STUB(name) \
    int name()               \
    {                        \
        Record(#name "()");  \
        return 0;            \
    }
// Names only, with X standing for the macro applied to each. A function that has its own body
// above must not be listed too, or it would be defined twice.
#define FAKE_FMOD_STUB_LIST(X) \
    X(FSOUND_SetBufferSize) \
    X(FSOUND_SetHWND) \
    X(FSOUND_SetMaxHardwareChannels) \
    X(FSOUND_SetMinHardwareChannels) \
    X(FSOUND_SetMixer) \
    X(FSOUND_SetOutput) \
    X(FSOUND_SetPanSeperation) \
    X(FSOUND_GetDriver) \
    X(FSOUND_GetChannelsPlaying) \
    X(FSOUND_GetMaxSamples) \
    X(FSOUND_GetOutput) \
    X(FSOUND_GetOutputRate) \
    X(FSOUND_Sample_Alloc) \
    X(FSOUND_Sample_Free) \
    X(FSOUND_Sample_Get) \
    X(FSOUND_Sample_GetDefaults) \
    X(FSOUND_Sample_GetLength) \
    X(FSOUND_Sample_GetLoopPoints) \
    X(FSOUND_Sample_GetMode) \
    X(FSOUND_Sample_GetName) \
    X(FSOUND_Sample_Load) \
    X(FSOUND_Sample_Lock) \
    X(FSOUND_Sample_SetDefaults) \
    X(FSOUND_Sample_SetLoopMode) \
    X(FSOUND_Sample_SetLoopPoints) \
    X(FSOUND_Sample_SetMinMaxDistance) \
    X(FSOUND_Sample_Unlock) \
    X(FSOUND_Sample_Upload) \
    X(FSOUND_SetLoopMode) \
    X(FSOUND_SetMute) \
    X(FSOUND_SetPan) \
    X(FSOUND_SetPaused) \
    X(FSOUND_SetPriority) \
    X(FSOUND_SetReserved) \
    X(FSOUND_SetSurround) \
    X(FSOUND_SetVolumeAbsolute) \
    X(FSOUND_StopSound) \
    X(FSOUND_PlaySound) \
    X(FSOUND_PlaySound3DAttrib) \
    X(FSOUND_GetCurrentPosition) \
    X(FSOUND_GetCurrentSample) \
    X(FSOUND_GetCurrentVU) \
    X(FSOUND_GetMixer) \
    X(FSOUND_GetMute) \
    X(FSOUND_GetPan) \
    X(FSOUND_GetPaused) \
    X(FSOUND_GetPriority) \
    X(FSOUND_GetReserved) \
    X(FSOUND_GetSurround) \
    X(FSOUND_Stream_Create) \
    X(FSOUND_Stream_GetLength) \
    X(FSOUND_Stream_GetPosition) \
    X(FSOUND_Stream_GetSample) \
    X(FSOUND_Stream_Play3DAttrib) \
    X(FSOUND_Stream_SetEndCallback) \
    X(FSOUND_Stream_SetPosition) \
    X(FSOUND_GetVersion) \
    X(FSOUND_GetDriverCaps) \
    X(FSOUND_GetCPUUsage) \
    X(FSOUND_GetError) \
    X(FSOUND_GetNumHardwareChannels) \
    X(FMUSIC_LoadSong) \
    X(FMUSIC_OptimizeChannels) \
    X(FMUSIC_SetOrderCallback) \
    X(FMUSIC_SetPanSeperation) \
    X(FMUSIC_SetReverb) \
    X(FMUSIC_SetRowCallback) \
    X(FMUSIC_SetSample) \
    X(FMUSIC_SetZxxCallback) \
    X(FMUSIC_StopAllSongs) \
    X(FMUSIC_GetBPM) \
    X(FMUSIC_GetGlobalVolume) \
    X(FMUSIC_GetName) \
    X(FMUSIC_GetNumChannels) \
    X(FMUSIC_GetNumInstruments) \
    X(FMUSIC_GetNumOrders) \
    X(FMUSIC_GetNumPatterns) \
    X(FMUSIC_GetNumSamples) \
    X(FMUSIC_GetPattern) \
    X(FMUSIC_GetPatternLength) \
    X(FMUSIC_GetRow) \
    X(FMUSIC_GetSample) \
    X(FMUSIC_GetSpeed) \
    X(FMUSIC_GetType) \
    X(FMUSIC_IsFinished)

// Expands into one function per name. The stubs take no parameters, so their log lines show empty
// brackets, such as "FSOUND_SetPan()", whatever the caller passed.
FAKE_FMOD_STUB_LIST(FAKE_FMOD_STUB)

// The last entry point of the binding list; fake_fmod_missing.cpp leaves it out.
#ifndef FAKE_FMOD_WITHOUT_LAST_ENTRY_POINT
FAKE_FMOD_STUB(FMUSIC_IsPlaying)
#endif

} // extern "C"
