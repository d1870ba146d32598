// A decoder of one stream's file image into interleaved 16-bit stereo frames.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OrvaneFmod {

class CStreamDecoder {
public:
    virtual ~CStreamDecoder() = default;

    virtual int Rate() const = 0;
    virtual std::int64_t LengthFrames() const = 0;
    // Size of the sound data in bytes, as FSOUND_Stream_GetLength reports it.
    virtual unsigned int ByteLength() const = 0;
    // Decodes up to `frames` stereo frames into `stereo`; fewer only at the end (0 there).
    virtual int Read(short* stereo, int frames) = 0;
    virtual bool Seek(std::int64_t frame) = 0;
};

} // namespace OrvaneFmod
