#pragma once

#include "engine/core/Base.h"
#include "platform/fmod/fmod.h"
#include "platform/win32/win32.h"

// The sound library's entry points that the engine binds, in binding order: the function name and
// the byte count of its arguments. Each is looked up under its decorated export name, an underscore,
// the name, an at sign and the byte count ("_FSOUND_Init@12").
#define ORV_SOUND_BINDING_LIST(X) \
    X(FSOUND_Init, 12) \
    X(FSOUND_Close, 0) \
    X(FSOUND_SetBufferSize, 4) \
    X(FSOUND_SetDriver, 4) \
    X(FSOUND_SetHWND, 4) \
    X(FSOUND_SetMaxHardwareChannels, 4) \
    X(FSOUND_SetMinHardwareChannels, 4) \
    X(FSOUND_SetMixer, 4) \
    X(FSOUND_SetOutput, 4) \
    X(FSOUND_SetSFXMasterVolume, 4) \
    X(FSOUND_SetPanSeperation, 4) \
    X(FSOUND_GetDriver, 0) \
    X(FSOUND_GetChannelsPlaying, 0) \
    X(FSOUND_GetMaxSamples, 0) \
    X(FSOUND_GetMaxChannels, 0) \
    X(FSOUND_GetNumDrivers, 0) \
    X(FSOUND_GetOutput, 0) \
    X(FSOUND_GetOutputRate, 0) \
    X(FSOUND_GetDriverName, 4) \
    X(FSOUND_Sample_Alloc, 28) \
    X(FSOUND_Sample_Free, 4) \
    X(FSOUND_Sample_Get, 4) \
    X(FSOUND_Sample_GetDefaults, 20) \
    X(FSOUND_Sample_GetLength, 4) \
    X(FSOUND_Sample_GetLoopPoints, 12) \
    X(FSOUND_Sample_GetMode, 4) \
    X(FSOUND_Sample_GetName, 4) \
    X(FSOUND_Sample_Load, 16) \
    X(FSOUND_Sample_Lock, 28) \
    X(FSOUND_Sample_SetDefaults, 20) \
    X(FSOUND_Sample_SetLoopMode, 8) \
    X(FSOUND_Sample_SetLoopPoints, 12) \
    X(FSOUND_Sample_SetMinMaxDistance, 12) \
    X(FSOUND_Sample_Unlock, 20) \
    X(FSOUND_Sample_Upload, 12) \
    X(FSOUND_SetFrequency, 8) \
    X(FSOUND_SetLoopMode, 8) \
    X(FSOUND_SetMute, 8) \
    X(FSOUND_SetPan, 8) \
    X(FSOUND_SetPaused, 8) \
    X(FSOUND_SetPriority, 8) \
    X(FSOUND_SetReserved, 8) \
    X(FSOUND_SetSurround, 8) \
    X(FSOUND_SetVolume, 8) \
    X(FSOUND_SetVolumeAbsolute, 8) \
    X(FSOUND_StopSound, 4) \
    X(FSOUND_PlaySound, 8) \
    X(FSOUND_PlaySound3DAttrib, 28) \
    X(FSOUND_GetVolume, 4) \
    X(FSOUND_IsPlaying, 4) \
    X(FSOUND_GetCurrentPosition, 4) \
    X(FSOUND_GetCurrentSample, 4) \
    X(FSOUND_GetCurrentVU, 4) \
    X(FSOUND_GetFrequency, 4) \
    X(FSOUND_GetMixer, 0) \
    X(FSOUND_GetMute, 4) \
    X(FSOUND_GetPan, 4) \
    X(FSOUND_GetPaused, 4) \
    X(FSOUND_GetPriority, 4) \
    X(FSOUND_GetReserved, 4) \
    X(FSOUND_GetSurround, 4) \
    X(FSOUND_Stream_Close, 4) \
    X(FSOUND_Stream_Create, 20) \
    X(FSOUND_Stream_GetLength, 4) \
    X(FSOUND_Stream_GetLengthMs, 4) \
    X(FSOUND_Stream_GetPaused, 4) \
    X(FSOUND_Stream_GetPosition, 4) \
    X(FSOUND_Stream_GetSample, 4) \
    X(FSOUND_Stream_GetTime, 4) \
    X(FSOUND_Stream_OpenFile, 12) \
    X(FSOUND_Stream_Play, 8) \
    X(FSOUND_Stream_Play3DAttrib, 28) \
    X(FSOUND_Stream_SetEndCallback, 12) \
    X(FSOUND_Stream_SetPaused, 8) \
    X(FSOUND_Stream_SetPosition, 8) \
    X(FSOUND_Stream_SetTime, 8) \
    X(FSOUND_Stream_Stop, 4) \
    X(FSOUND_GetSFXMasterVolume, 0) \
    X(FSOUND_GetVersion, 0) \
    X(FSOUND_GetDriverCaps, 8) \
    X(FSOUND_GetCPUUsage, 0) \
    X(FSOUND_GetError, 0) \
    X(FSOUND_GetNumHardwareChannels, 0) \
    X(FMUSIC_FreeSong, 4) \
    X(FMUSIC_LoadSong, 4) \
    X(FMUSIC_LoadSongMemory, 8) \
    X(FMUSIC_OptimizeChannels, 12) \
    X(FMUSIC_PlaySong, 4) \
    X(FMUSIC_SetMasterVolume, 8) \
    X(FMUSIC_SetOrder, 8) \
    X(FMUSIC_SetOrderCallback, 12) \
    X(FMUSIC_SetPanSeperation, 8) \
    X(FMUSIC_SetPaused, 8) \
    X(FMUSIC_SetReverb, 4) \
    X(FMUSIC_SetRowCallback, 12) \
    X(FMUSIC_SetSample, 12) \
    X(FMUSIC_SetZxxCallback, 8) \
    X(FMUSIC_StopAllSongs, 0) \
    X(FMUSIC_StopSong, 4) \
    X(FMUSIC_GetBPM, 4) \
    X(FMUSIC_GetGlobalVolume, 4) \
    X(FMUSIC_GetMasterVolume, 4) \
    X(FMUSIC_GetName, 4) \
    X(FMUSIC_GetNumChannels, 4) \
    X(FMUSIC_GetNumInstruments, 4) \
    X(FMUSIC_GetNumOrders, 4) \
    X(FMUSIC_GetNumPatterns, 4) \
    X(FMUSIC_GetNumSamples, 4) \
    X(FMUSIC_GetOrder, 4) \
    X(FMUSIC_GetPattern, 4) \
    X(FMUSIC_GetPatternLength, 8) \
    X(FMUSIC_GetPaused, 4) \
    X(FMUSIC_GetRow, 4) \
    X(FMUSIC_GetSample, 8) \
    X(FMUSIC_GetSpeed, 4) \
    X(FMUSIC_GetTime, 4) \
    X(FMUSIC_GetType, 4) \
    X(FMUSIC_IsFinished, 4) \
    X(FMUSIC_IsPlaying, 4)

// Entry points bound when the library has them; without them the binding is valid all the same
// and the member stays null.
#define ORV_SOUND_OPTIONAL_BINDING_LIST(X) \
    X(FMUSIC_SetMasterSpeed, 8)

namespace OrvaneEngine {

// The sound library "fmod.dll", loaded at construction and bound by name. The binding is valid only
// when the library loaded and every one of the 119 entry points was found; the engine calls about
// thirty of them, the others are bound so that their absence makes the binding invalid.
//
// Each entry point is a member named after it, with the type the library declares:
//     api->FSOUND_Init(44000, 64, 0);
class CSoundDeviceApi : public CBase {
public:
    static constexpr int ENTRY_POINT_COUNT = 119;

    CSoundDeviceApi();
    CSoundDeviceApi(const CSoundDeviceApi&) = delete;
    CSoundDeviceApi& operator=(const CSoundDeviceApi&) = delete;

    bool Validate();

    HMODULE m_Module; // null when the library could not be loaded
    bool m_Valid;

#define ORV_SOUND_BINDING_SLOT(name, bytes) decltype(&::name) name = nullptr;
    ORV_SOUND_BINDING_LIST(ORV_SOUND_BINDING_SLOT)
    ORV_SOUND_OPTIONAL_BINDING_LIST(ORV_SOUND_BINDING_SLOT)
#undef ORV_SOUND_BINDING_SLOT

protected:
    // Unloads the library, if it was loaded. Shutting the library down is the device's business.
    ~CSoundDeviceApi() override;

private:
    // Looks the entry points up in list order and stops at the first one missing; then the
    // optional ones.
    bool BindEntryPoints();

    template <typename Function>
    bool Bind(Function& slot, const char* exportName)
    {
        FARPROC proc = GetProcAddress(m_Module, exportName);
        if (proc == nullptr)
            return false;
        slot = OrvProcCast<Function>(proc);
        return true;
    }
};

} // namespace OrvaneEngine
