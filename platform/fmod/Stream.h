// An open stream (FSOUND_STREAM): its decoder, its read position and how it is being played.
// Everything but Open is called with the sound system's lock held.
#pragma once

#include "platform/fmod/StreamDecoder.h"
#include "platform/fmod/fmod.h"

#include <cstdint>
#include <memory>

namespace OrvaneFmod {

class CStream {
public:
    // Decodes nothing yet: checks the data and scans it. Null with an FMOD error code on failure.
    // With FSOUND_LOADMEMORY the stream reads the caller's bytes, which must stay valid and
    // unchanged until it is closed.
    static std::unique_ptr<CStream> Open(const char* nameOrData, unsigned int mode, int memlength, int& error);

    bool Loops() const { return m_Loops; }
    int Rate() const { return m_Decoder->Rate(); }
    unsigned int ByteLength() const { return m_Decoder->ByteLength(); }
    int LengthMs() const;
    int TimeMs() const;
    bool SetTimeMs(int ms);
    void Rewind();

    // Adds `frames` output frames at `outRate`, scaled by `gain`, to the interleaved stereo `mix`,
    // reading the file's frames at `frequency` per second (its own rate plays it as it is; twice
    // that plays it twice as fast, an octave higher). False once a stream that does not loop has
    // played its last frame (the rest stays silent).
    bool Mix(float* mix, int frames, float gain, int outRate, int frequency);

    // How the stream is being played (kept by the sound system).
    int m_Channel = -1;             // index of the channel playing it, -1 when it is not playing
    bool m_RewindOnPlay = false;    // stopped or ended: the next play starts from the beginning
    FSOUND_STREAMCALLBACK m_EndCallback = nullptr;
    void* m_EndUserData = nullptr;

private:
    static constexpr int kBufferFrames = 1024;

    CStream(std::unique_ptr<CStreamDecoder> decoder, bool loops);
    bool PullFrame(short* frame);
    bool Refill();
    void DropBuffered(std::int64_t position);

    std::unique_ptr<CStreamDecoder> m_Decoder;
    bool m_Loops;
    short m_Buffer[kBufferFrames * 2];
    int m_BufferCount = 0;
    int m_BufferPos = 0;
    std::int64_t m_Position = 0; // source frames handed to the mixer since the start of the file

    // Rate conversion (linear interpolation) when the frequency differs from the output's rate.
    bool m_Primed = false;
    double m_Phase = 0.0;
    short m_Current[2] = {};
    short m_Next[2] = {};
};

} // namespace OrvaneFmod
