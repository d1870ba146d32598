// Fuzzes the sound library's loaders with arbitrary files: the bytes are offered as a tracker module
// and as a stream from memory, in offline output, and whatever opens is played, seeked and rendered
// a little. Times must stay within the reported lengths.
#include "platform/fmod/fmod.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 2048;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Start()
{
    static bool started = false;
    if (started)
        return;
    OrvFmod_SetOfflineOutput(1);
    Check(FSOUND_Init(kRate, 8, 0));
    started = true;
}

void PlayModule(const std::uint8_t* data, size_t size)
{
    FMUSIC_MODULE* module = FMUSIC_LoadSongMemory(const_cast<std::uint8_t*>(data), int(size));
    if (!module)
        return;
    static short buffer[kFrames * 2];
    Check(FMUSIC_PlaySong(module));
    OrvFmod_Render(buffer, kFrames);
    Check(FMUSIC_GetTime(module) <= kFrames * 1000 / kRate);
    FMUSIC_SetOrder(module, 1);
    FMUSIC_GetPatternLength(module, 0);
    OrvFmod_Render(buffer, kFrames);
    Check(FMUSIC_FreeSong(module));
}

void PlayStream(const std::uint8_t* data, size_t size)
{
    unsigned int loop = (size & 1) ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF;
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(reinterpret_cast<const char*>(data),
                                                   FSOUND_LOADMEMORY | FSOUND_MPEGACCURATE | loop, int(size));
    if (!stream)
        return;
    static short buffer[kFrames * 2];
    int length = FSOUND_Stream_GetLengthMs(stream);
    Check(length >= 0);
    Check(FSOUND_Stream_Play(FSOUND_FREE, stream) >= 0);
    OrvFmod_Render(buffer, kFrames);
    Check(FSOUND_Stream_GetTime(stream) <= length);
    FSOUND_Stream_SetTime(stream, length / 2);
    OrvFmod_Render(buffer, kFrames);
    Check(FSOUND_Stream_GetTime(stream) <= length);
    Check(FSOUND_Stream_Close(stream));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    Start();
    if (size == 0 || size > (1u << 20))
        return 0;
    // A copy of exactly `size` bytes, so that reading past the input is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    PlayModule(bytes.data(), bytes.size());
    PlayStream(bytes.data(), bytes.size());
    return 0;
}
