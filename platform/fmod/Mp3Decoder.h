// MP3 (and MP2) through mpg123 from memory: gapless, scanned whole at open so that the length and
// every seek are exact.
#pragma once

#include "platform/fmod/MemoryFile.h"
#include "platform/fmod/StreamDecoder.h"

#include <memory>
#include <vector>

struct mpg123_handle_struct;

namespace OrvaneFmod {

class CMp3Decoder : public CStreamDecoder {
public:
    // Null when the bytes hold no MPEG audio.
    static std::unique_ptr<CMp3Decoder> Open(CMemoryFile file);
    ~CMp3Decoder() override;

    int Rate() const override { return m_Rate; }
    std::int64_t LengthFrames() const override { return m_Length; }
    unsigned int ByteLength() const override { return unsigned(m_File.Size()); }
    int Read(short* stereo, int frames) override;
    bool Seek(std::int64_t frame) override;

private:
    explicit CMp3Decoder(CMemoryFile file) : m_File(std::move(file)) {}
    bool Start();

    CMemoryFile m_File;
    mpg123_handle_struct* m_Handle = nullptr;
    int m_Rate = 0;
    std::int64_t m_Length = 0;
};

} // namespace OrvaneFmod
