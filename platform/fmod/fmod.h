// The sound library's C interface: the FMOD 3 (3.6x generation) entry points the engine binds, and
// three extensions of this library: two for offline rendering, one that tells why there is no
// sound. Every function has C linkage and is exported under its plain name (FSOUND_Init); the
// engine's decorated lookup (_FSOUND_Init@12) is undecorated by GetProcAddress.
#pragma once

// The library is built with hidden visibility; these are its exports.
#define ORV_FMOD_API __attribute__((visibility("default")))

extern "C" {

// Handles (opaque). Channels are int handles: bits 0-11 channel index, bits 12-30 a reference count
// that changes on every new play; a plain index (reference 0) addresses the channel as it is.
typedef struct FSOUND_SAMPLE FSOUND_SAMPLE;
typedef struct FSOUND_STREAM FSOUND_STREAM;
typedef struct FMUSIC_MODULE FMUSIC_MODULE;

// Stream callback (end of stream: buff null, len 0); the result is ignored.
typedef signed char (*FSOUND_STREAMCALLBACK)(FSOUND_STREAM* stream, void* buff, int len, void* userdata);
// Module row/order/Zxx/instrument callback.
typedef void (*FMUSIC_CALLBACK)(FMUSIC_MODULE* mod, unsigned char param);

// Error codes (FSOUND_GetError). The code is sticky: successful calls do not reset it.
enum {
    FMOD_ERR_NONE = 0,
    FMOD_ERR_BUSY = 1,
    FMOD_ERR_UNINITIALIZED = 2,
    FMOD_ERR_INIT = 3,
    FMOD_ERR_ALLOCATED = 4,
    FMOD_ERR_PLAY = 5,
    FMOD_ERR_OUTPUT_FORMAT = 6,
    FMOD_ERR_COOPERATIVELEVEL = 7,
    FMOD_ERR_CREATEBUFFER = 8,
    FMOD_ERR_FILE_NOTFOUND = 9,
    FMOD_ERR_FILE_FORMAT = 10,
    FMOD_ERR_FILE_BAD = 11,
    FMOD_ERR_MEMORY = 12,
    FMOD_ERR_VERSION = 13,
    FMOD_ERR_INVALID_PARAM = 14,
    FMOD_ERR_NO_EAX = 15,
    FMOD_ERR_CHANNEL_ALLOC = 16,
    FMOD_ERR_RECORD = 17,
    FMOD_ERR_MEDIAPLAYER = 18,
    FMOD_ERR_CDDEVICE = 19
};

// Output types (FSOUND_SetOutput). NOSOUND_NONREALTIME moved between releases (11, 12, 13); all
// three select the silent output here.
enum {
    FSOUND_OUTPUT_NOSOUND = 0,
    FSOUND_OUTPUT_WINMM = 1,
    FSOUND_OUTPUT_DSOUND = 2,
    FSOUND_OUTPUT_A3D = 3,
    FSOUND_OUTPUT_OSS = 4,
    FSOUND_OUTPUT_ESD = 5,
    FSOUND_OUTPUT_ALSA = 6,
    FSOUND_OUTPUT_ASIO = 7,
    FSOUND_OUTPUT_XBOX = 8,
    FSOUND_OUTPUT_PS2 = 9,
    FSOUND_OUTPUT_MAC = 10,
    FSOUND_OUTPUT_GC = 11,
    FSOUND_OUTPUT_PSP = 12,
    FSOUND_OUTPUT_NOSOUND_NONREALTIME = 13
};

// Mode flags (sample, stream and module loading).
enum : unsigned int {
    FSOUND_LOOP_OFF = 0x00000001,
    FSOUND_LOOP_NORMAL = 0x00000002,
    FSOUND_LOOP_BIDI = 0x00000004,
    FSOUND_8BITS = 0x00000008,
    FSOUND_16BITS = 0x00000010,
    FSOUND_MONO = 0x00000020,
    FSOUND_STEREO = 0x00000040,
    FSOUND_UNSIGNED = 0x00000080,
    FSOUND_SIGNED = 0x00000100,
    FSOUND_DELTA = 0x00000200,
    FSOUND_IT214 = 0x00000400,
    FSOUND_IT215 = 0x00000800,
    FSOUND_HW3D = 0x00001000,
    FSOUND_2D = 0x00002000,
    FSOUND_STREAMABLE = 0x00004000,
    FSOUND_LOADMEMORY = 0x00008000,
    FSOUND_LOADRAW = 0x00010000,
    FSOUND_MPEGACCURATE = 0x00020000,
    FSOUND_FORCEMONO = 0x00040000,
    FSOUND_HW2D = 0x00080000,
    FSOUND_ENABLEFX = 0x00100000,
    FSOUND_NONBLOCKING = 0x01000000,
    FSOUND_NORMAL = 0x00000130
};

// FSOUND_Init flags.
enum : unsigned int {
    FSOUND_INIT_USEDEFAULTMIDISYNTH = 0x0001,
    FSOUND_INIT_GLOBALFOCUS = 0x0002,
    FSOUND_INIT_ENABLEOUTPUTFX = 0x0004,
    FSOUND_INIT_ACCURATEVULEVELS = 0x0008,
    FSOUND_INIT_DONTLATENCYADJUST = 0x0080,
    FSOUND_INIT_STREAM_FROM_MAIN_THREAD = 0x0200
};

// Special channel / sample / pan values.
enum {
    FSOUND_FREE = -1,
    FSOUND_UNMANAGED = -2,
    FSOUND_ALL = -3,
    FSOUND_STEREOPAN = -1,
    FSOUND_SYSTEMCHANNEL = -1000,
    FSOUND_SYSTEMSAMPLE = -1000
};

// Module types (FMUSIC_GetType).
enum {
    FMUSIC_TYPE_NONE = 0,
    FMUSIC_TYPE_MOD = 1,
    FMUSIC_TYPE_S3M = 2,
    FMUSIC_TYPE_XM = 3,
    FMUSIC_TYPE_IT = 4,
    FMUSIC_TYPE_MIDI = 5,
    FMUSIC_TYPE_FSB = 6
};

// ---- System -------------------------------------------------------------------------------------
ORV_FMOD_API signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
ORV_FMOD_API void FSOUND_Close();
ORV_FMOD_API signed char FSOUND_SetBufferSize(int len_ms);
ORV_FMOD_API signed char FSOUND_SetDriver(int driver);
ORV_FMOD_API signed char FSOUND_SetHWND(void* hwnd);
ORV_FMOD_API signed char FSOUND_SetMaxHardwareChannels(int max);
ORV_FMOD_API signed char FSOUND_SetMinHardwareChannels(int min);
ORV_FMOD_API signed char FSOUND_SetMixer(int mixer);
ORV_FMOD_API signed char FSOUND_SetOutput(int outputtype);
ORV_FMOD_API void FSOUND_SetSFXMasterVolume(int volume);
ORV_FMOD_API void FSOUND_SetPanSeperation(float pansep);
ORV_FMOD_API int FSOUND_GetDriver();
ORV_FMOD_API int FSOUND_GetChannelsPlaying();
ORV_FMOD_API int FSOUND_GetMaxSamples();
ORV_FMOD_API int FSOUND_GetMaxChannels();
ORV_FMOD_API int FSOUND_GetNumDrivers();
ORV_FMOD_API int FSOUND_GetOutput();
ORV_FMOD_API int FSOUND_GetOutputRate();
ORV_FMOD_API const char* FSOUND_GetDriverName(int id);
ORV_FMOD_API int FSOUND_GetSFXMasterVolume();
ORV_FMOD_API float FSOUND_GetVersion();
ORV_FMOD_API signed char FSOUND_GetDriverCaps(int id, unsigned int* caps);
ORV_FMOD_API float FSOUND_GetCPUUsage();
ORV_FMOD_API int FSOUND_GetError();
ORV_FMOD_API int FSOUND_GetNumHardwareChannels();

// ---- Samples ------------------------------------------------------------------------------------
ORV_FMOD_API FSOUND_SAMPLE* FSOUND_Sample_Alloc(int index, int length, unsigned int mode, int deffreq,
                                                int defvol, int defpan, int defpri);
ORV_FMOD_API void FSOUND_Sample_Free(FSOUND_SAMPLE* sptr);
ORV_FMOD_API FSOUND_SAMPLE* FSOUND_Sample_Get(int sampno);
ORV_FMOD_API signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sptr, int* deffreq, int* defvol,
                                                   int* defpan, int* defpri);
ORV_FMOD_API unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sptr);
ORV_FMOD_API signed char FSOUND_Sample_GetLoopPoints(FSOUND_SAMPLE* sptr, int* loopstart, int* loopend);
ORV_FMOD_API unsigned int FSOUND_Sample_GetMode(FSOUND_SAMPLE* sptr);
ORV_FMOD_API const char* FSOUND_Sample_GetName(FSOUND_SAMPLE* sptr);
ORV_FMOD_API FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name_or_data, unsigned int mode,
                                               int memlength);
ORV_FMOD_API signed char FSOUND_Sample_Lock(FSOUND_SAMPLE* sptr, int offset, int length, void** ptr1,
                                            void** ptr2, unsigned int* len1, unsigned int* len2);
ORV_FMOD_API signed char FSOUND_Sample_SetDefaults(FSOUND_SAMPLE* sptr, int deffreq, int defvol,
                                                   int defpan, int defpri);
ORV_FMOD_API signed char FSOUND_Sample_SetLoopMode(FSOUND_SAMPLE* sptr, unsigned int loopmode);
ORV_FMOD_API signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sptr, int loopstart, int loopend);
ORV_FMOD_API signed char FSOUND_Sample_SetMinMaxDistance(FSOUND_SAMPLE* sptr, float min, float max);
ORV_FMOD_API signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE* sptr, void* ptr1, void* ptr2,
                                              unsigned int len1, unsigned int len2);
ORV_FMOD_API signed char FSOUND_Sample_Upload(FSOUND_SAMPLE* sptr, void* srcdata, unsigned int mode);

// ---- Channels -----------------------------------------------------------------------------------
ORV_FMOD_API signed char FSOUND_SetFrequency(int channel, int freq);
ORV_FMOD_API signed char FSOUND_SetLoopMode(int channel, unsigned int loopmode);
ORV_FMOD_API signed char FSOUND_SetMute(int channel, signed char mute);
ORV_FMOD_API signed char FSOUND_SetPan(int channel, int pan);
ORV_FMOD_API signed char FSOUND_SetPaused(int channel, signed char paused);
ORV_FMOD_API signed char FSOUND_SetPriority(int channel, int priority);
ORV_FMOD_API signed char FSOUND_SetReserved(int channel, signed char reserved);
ORV_FMOD_API signed char FSOUND_SetSurround(int channel, signed char surround);
ORV_FMOD_API signed char FSOUND_SetVolume(int channel, int vol);
ORV_FMOD_API signed char FSOUND_SetVolumeAbsolute(int channel, int vol);
ORV_FMOD_API signed char FSOUND_StopSound(int channel);
ORV_FMOD_API int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sptr);
ORV_FMOD_API int FSOUND_PlaySound3DAttrib(int channel, FSOUND_SAMPLE* sptr, int freq, int vol, int pan,
                                          float* pos, float* vel);
ORV_FMOD_API int FSOUND_GetVolume(int channel);
ORV_FMOD_API signed char FSOUND_IsPlaying(int channel);
ORV_FMOD_API unsigned int FSOUND_GetCurrentPosition(int channel);
ORV_FMOD_API FSOUND_SAMPLE* FSOUND_GetCurrentSample(int channel);
ORV_FMOD_API float FSOUND_GetCurrentVU(int channel);
ORV_FMOD_API int FSOUND_GetFrequency(int channel);
ORV_FMOD_API int FSOUND_GetMixer();
ORV_FMOD_API signed char FSOUND_GetMute(int channel);
ORV_FMOD_API int FSOUND_GetPan(int channel);
ORV_FMOD_API signed char FSOUND_GetPaused(int channel);
ORV_FMOD_API int FSOUND_GetPriority(int channel);
ORV_FMOD_API signed char FSOUND_GetReserved(int channel);
ORV_FMOD_API signed char FSOUND_GetSurround(int channel);

// ---- Streams ------------------------------------------------------------------------------------
ORV_FMOD_API signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
ORV_FMOD_API FSOUND_STREAM* FSOUND_Stream_Create(FSOUND_STREAMCALLBACK callback, int length,
                                                 unsigned int mode, int samplerate, void* userdata);
ORV_FMOD_API int FSOUND_Stream_GetLength(FSOUND_STREAM* stream);
ORV_FMOD_API int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream);
ORV_FMOD_API signed char FSOUND_Stream_GetPaused(FSOUND_STREAM* stream);
ORV_FMOD_API unsigned int FSOUND_Stream_GetPosition(FSOUND_STREAM* stream);
ORV_FMOD_API FSOUND_SAMPLE* FSOUND_Stream_GetSample(FSOUND_STREAM* stream);
ORV_FMOD_API int FSOUND_Stream_GetTime(FSOUND_STREAM* stream);
// With FSOUND_LOADMEMORY `filename` points at the file's bytes and `memlength` is their count.
ORV_FMOD_API FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* filename, unsigned int mode, int memlength);
ORV_FMOD_API int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
ORV_FMOD_API int FSOUND_Stream_Play3DAttrib(int channel, FSOUND_STREAM* stream, int freq, int vol, int pan,
                                            float* pos, float* vel);
ORV_FMOD_API signed char FSOUND_Stream_SetEndCallback(FSOUND_STREAM* stream, FSOUND_STREAMCALLBACK callback,
                                                      void* userdata);
ORV_FMOD_API signed char FSOUND_Stream_SetPaused(FSOUND_STREAM* stream, signed char paused);
ORV_FMOD_API signed char FSOUND_Stream_SetPosition(FSOUND_STREAM* stream, unsigned int position);
ORV_FMOD_API signed char FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms);
ORV_FMOD_API signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream);

// ---- Modules ------------------------------------------------------------------------------------
ORV_FMOD_API signed char FMUSIC_FreeSong(FMUSIC_MODULE* mod);
ORV_FMOD_API FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
ORV_FMOD_API FMUSIC_MODULE* FMUSIC_LoadSongMemory(void* data, int length);
ORV_FMOD_API signed char FMUSIC_OptimizeChannels(FMUSIC_MODULE* mod, int maxchannels, int minvolume);
ORV_FMOD_API signed char FMUSIC_PlaySong(FMUSIC_MODULE* mod);
ORV_FMOD_API signed char FMUSIC_SetMasterSpeed(FMUSIC_MODULE* mod, float speed);
ORV_FMOD_API signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume);
ORV_FMOD_API signed char FMUSIC_SetOrder(FMUSIC_MODULE* mod, int order);
ORV_FMOD_API signed char FMUSIC_SetOrderCallback(FMUSIC_MODULE* mod, FMUSIC_CALLBACK callback, int orderstep);
ORV_FMOD_API signed char FMUSIC_SetPanSeperation(FMUSIC_MODULE* mod, float pansep);
ORV_FMOD_API signed char FMUSIC_SetPaused(FMUSIC_MODULE* mod, signed char pause);
ORV_FMOD_API signed char FMUSIC_SetReverb(signed char reverb);
ORV_FMOD_API signed char FMUSIC_SetRowCallback(FMUSIC_MODULE* mod, FMUSIC_CALLBACK callback, int rowstep);
ORV_FMOD_API signed char FMUSIC_SetSample(FMUSIC_MODULE* mod, int sampno, FSOUND_SAMPLE* sptr);
ORV_FMOD_API signed char FMUSIC_SetZxxCallback(FMUSIC_MODULE* mod, FMUSIC_CALLBACK callback);
ORV_FMOD_API void FMUSIC_StopAllSongs();
ORV_FMOD_API signed char FMUSIC_StopSong(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetBPM(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetGlobalVolume(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetMasterVolume(FMUSIC_MODULE* mod);
ORV_FMOD_API const char* FMUSIC_GetName(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetNumChannels(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetNumInstruments(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetNumOrders(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetNumPatterns(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetNumSamples(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetOrder(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetPattern(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetPatternLength(FMUSIC_MODULE* mod, int orderno);
ORV_FMOD_API signed char FMUSIC_GetPaused(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetRow(FMUSIC_MODULE* mod);
ORV_FMOD_API FSOUND_SAMPLE* FMUSIC_GetSample(FMUSIC_MODULE* mod, int sampno);
ORV_FMOD_API int FMUSIC_GetSpeed(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetTime(FMUSIC_MODULE* mod);
ORV_FMOD_API int FMUSIC_GetType(FMUSIC_MODULE* mod);
ORV_FMOD_API signed char FMUSIC_IsFinished(FMUSIC_MODULE* mod);
ORV_FMOD_API signed char FMUSIC_IsPlaying(FMUSIC_MODULE* mod);

// ---- Extensions of this library (not FMOD 3): offline rendering ---------------------------------
// Before FSOUND_Init: 1 makes the next FSOUND_Init open no device; mixing then happens only
// inside OrvFmod_Render, and music and stream time advance only with the samples rendered.
// TRUE when taken, FALSE (error FMOD_ERR_BUSY) after FSOUND_Init.
ORV_FMOD_API signed char OrvFmod_SetOfflineOutput(signed char enable);
// Mixes the next `frames` stereo frames at the output rate into interleaved 16-bit samples.
// Returns the frames written (0 when not initialised in offline output).
ORV_FMOD_API int OrvFmod_Render(short* stereo, int frames);

// ---- Extension of this library (not FMOD 3): why there is no sound -------------------------------
// After an FSOUND_Init that asked for a device but found none to open (and so plays on the
// silent output): the audio system's own words, one line. Null otherwise (a device plays, the
// silent or offline output was asked for, or the library is not initialised).
ORV_FMOD_API const char* OrvFmod_GetOutputError();

} // extern "C"
