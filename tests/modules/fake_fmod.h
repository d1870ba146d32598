// The test interface of the fake sound libraries (fake_fmod.so, fake_fmod_missing.so), looked up
// with GetProcAddress by the tests that load them as "fmod.dll".
#pragma once

extern "C" {

// What the fake answers; tests change it between calls.
struct FakeFmodSettings {
    int initResult;                // FSOUND_Init's result (default 1, or read at load from
                                   // "fake_fmod_init.txt" in the current directory)
    int driverCount;               // FSOUND_GetNumDrivers (default 2); names "Fake driver <i>"
    int maxChannels;               // FSOUND_GetMaxChannels (default 8, at most 64)
    unsigned long long busyChannels; // bit i: FSOUND_IsPlaying(i); Stream_Play sets the bit of its
                                     // channel, Stream_Stop and Stream_Close clear it
    int acceptData;                // FMUSIC_LoadSongMemory and FSOUND_Stream_OpenFile give a handle
    int streamLengthMs;            // FSOUND_Stream_GetLengthMs of the streams opened from now on
    int songTime;                  // FMUSIC_GetTime of the modules loaded from now on
    int badHandleUses;             // out: calls with a handle the fake never gave out or freed
};

typedef FakeFmodSettings* (*FakeFmodSettingsFunction)();
// The calls since the last reset, one line each: "FSOUND_Init(44000,64,0)", handles as "#<n>".
typedef const char* (*FakeFmodCallsFunction)();
// Forgets the calls (settings and objects stay).
typedef void (*FakeFmodResetCallsFunction)();
// A copy of the bytes handed in for handle #n and their count; -1 for an unknown handle.
typedef int (*FakeFmodDataFunction)(int handle, const char** bytes);
// 1 when the block that stream #n was opened on still holds the same bytes (it must stay valid
// while the stream is open), 0 when it changed, -1 for an unknown or closed stream.
typedef int (*FakeFmodStreamBlockIntactFunction)(int handle);

} // extern "C"
