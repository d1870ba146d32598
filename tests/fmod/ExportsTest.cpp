// The library as the engine binds it: every entry point under its plain name.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// The engine's binding list, in its order.
const char* const kBoundNames[] = {
    "FSOUND_Init", "FSOUND_Close", "FSOUND_SetBufferSize", "FSOUND_SetDriver", "FSOUND_SetHWND",
    "FSOUND_SetMaxHardwareChannels", "FSOUND_SetMinHardwareChannels", "FSOUND_SetMixer", "FSOUND_SetOutput",
    "FSOUND_SetSFXMasterVolume", "FSOUND_SetPanSeperation", "FSOUND_GetDriver", "FSOUND_GetChannelsPlaying",
    "FSOUND_GetMaxSamples", "FSOUND_GetMaxChannels", "FSOUND_GetNumDrivers", "FSOUND_GetOutput",
    "FSOUND_GetOutputRate", "FSOUND_GetDriverName", "FSOUND_Sample_Alloc", "FSOUND_Sample_Free",
    "FSOUND_Sample_Get", "FSOUND_Sample_GetDefaults", "FSOUND_Sample_GetLength", "FSOUND_Sample_GetLoopPoints",
    "FSOUND_Sample_GetMode", "FSOUND_Sample_GetName", "FSOUND_Sample_Load", "FSOUND_Sample_Lock",
    "FSOUND_Sample_SetDefaults", "FSOUND_Sample_SetLoopMode", "FSOUND_Sample_SetLoopPoints",
    "FSOUND_Sample_SetMinMaxDistance", "FSOUND_Sample_Unlock", "FSOUND_Sample_Upload", "FSOUND_SetFrequency",
    "FSOUND_SetLoopMode", "FSOUND_SetMute", "FSOUND_SetPan", "FSOUND_SetPaused", "FSOUND_SetPriority",
    "FSOUND_SetReserved", "FSOUND_SetSurround", "FSOUND_SetVolume", "FSOUND_SetVolumeAbsolute",
    "FSOUND_StopSound", "FSOUND_PlaySound", "FSOUND_PlaySound3DAttrib", "FSOUND_GetVolume", "FSOUND_IsPlaying",
    "FSOUND_GetCurrentPosition", "FSOUND_GetCurrentSample", "FSOUND_GetCurrentVU", "FSOUND_GetFrequency",
    "FSOUND_GetMixer", "FSOUND_GetMute", "FSOUND_GetPan", "FSOUND_GetPaused", "FSOUND_GetPriority",
    "FSOUND_GetReserved", "FSOUND_GetSurround", "FSOUND_Stream_Close", "FSOUND_Stream_Create",
    "FSOUND_Stream_GetLength", "FSOUND_Stream_GetLengthMs", "FSOUND_Stream_GetPaused",
    "FSOUND_Stream_GetPosition", "FSOUND_Stream_GetSample", "FSOUND_Stream_GetTime", "FSOUND_Stream_OpenFile",
    "FSOUND_Stream_Play", "FSOUND_Stream_Play3DAttrib", "FSOUND_Stream_SetEndCallback",
    "FSOUND_Stream_SetPaused", "FSOUND_Stream_SetPosition", "FSOUND_Stream_SetTime", "FSOUND_Stream_Stop",
    "FSOUND_GetSFXMasterVolume", "FSOUND_GetVersion", "FSOUND_GetDriverCaps", "FSOUND_GetCPUUsage",
    "FSOUND_GetError", "FSOUND_GetNumHardwareChannels", "FMUSIC_FreeSong", "FMUSIC_LoadSong",
    "FMUSIC_LoadSongMemory", "FMUSIC_OptimizeChannels", "FMUSIC_PlaySong", "FMUSIC_SetMasterVolume",
    "FMUSIC_SetOrder", "FMUSIC_SetOrderCallback", "FMUSIC_SetPanSeperation", "FMUSIC_SetPaused",
    "FMUSIC_SetReverb", "FMUSIC_SetRowCallback", "FMUSIC_SetSample", "FMUSIC_SetZxxCallback",
    "FMUSIC_StopAllSongs", "FMUSIC_StopSong", "FMUSIC_GetBPM", "FMUSIC_GetGlobalVolume",
    "FMUSIC_GetMasterVolume", "FMUSIC_GetName", "FMUSIC_GetNumChannels", "FMUSIC_GetNumInstruments",
    "FMUSIC_GetNumOrders", "FMUSIC_GetNumPatterns", "FMUSIC_GetNumSamples", "FMUSIC_GetOrder",
    "FMUSIC_GetPattern", "FMUSIC_GetPatternLength", "FMUSIC_GetPaused", "FMUSIC_GetRow", "FMUSIC_GetSample",
    "FMUSIC_GetSpeed", "FMUSIC_GetTime", "FMUSIC_GetType", "FMUSIC_IsFinished", "FMUSIC_IsPlaying",
};

// The test opens the built shared library at run time and looks its symbols up by string, so a
// wrong or decorated export name shows up here and not as a link error in the test program.
TEST(SoundLibraryExports, EveryBoundNameTheOptionalOnesAndTheOfflineExtensionsAreExported)
{
    // Guards the list itself, since a name that dropped out would simply go unchecked. Two
    // adjacent string literals without a comma between them join into one: "FSOUND_Init"
    // "FSOUND_Close" would be a single entry, and the count would fall to 118.
    ASSERT_EQ(std::size(kBoundNames), 119u);
    std::string path = std::string(ORV_BIN_DIR) + "/libfmod.so";
    // RTLD_NOW resolves the library's undefined functions here, so an unmet dependency fails the
    // open instead of a later call. RTLD_LOCAL keeps its symbols out of the global scope.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Has to stop the test: glibc takes a null handle in dlsym as RTLD_DEFAULT and would search
    // the whole process instead of this library.
    ASSERT_NE(library, nullptr) << dlerror();
    // EXPECT keeps the loop going, so one run reports all the missing names.
    for (const char* name : kBoundNames)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Looked up apart from kBoundNames, so it does not enter the count of 119.
    EXPECT_NE(dlsym(library, "FMUSIC_SetMasterSpeed"), nullptr) << "bound where the library has it";
    EXPECT_NE(dlsym(library, "OrvFmod_SetOfflineOutput"), nullptr);
    EXPECT_NE(dlsym(library, "OrvFmod_Render"), nullptr);
    // The decorated form of 32-bit Windows stdcall: a leading underscore and the size of the
    // arguments, here three of 4 bytes. dlsym also searches the library's dependencies, so a null
    // result means that none of them exports it either.
    EXPECT_EQ(dlsym(library, "_FSOUND_Init@12"), nullptr) << "plain names only";
    EXPECT_EQ(dlsym(library, "FSOUND_Stream_Open"), nullptr) << "the 3.7x name is not part of it";
    // Reached whenever the open succeeded, as the checks after it are EXPECTs that do not return.
    dlclose(library);
}

} // namespace
