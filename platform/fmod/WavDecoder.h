// WAV (and the other containers libsndfile reads, except MPEG) from memory through libsndfile's
// virtual I/O. A WAV file reaches libsndfile only as the RIFF walk rebuilds it (its samples read in place).
#pragma once

#include "platform/fmod/MemoryFile.h"
#include "platform/fmod/StreamDecoder.h"

#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;

namespace OrvaneFmod {

class CWavDecoder : public CStreamDecoder {
public:
    // Null when libsndfile cannot read the bytes, or they are MPEG audio (the MP3 decoder's);
    // `error` then says why when the RIFF walk refused a WAV file.
    static std::unique_ptr<CWavDecoder> Open(CMemoryFile file, std::string& error);
    ~CWavDecoder() override;

    int Rate() const override { return m_Rate; }
    std::int64_t LengthFrames() const override { return m_Length; }
    unsigned int ByteLength() const override { return m_ByteLength; }
    int Read(short* stereo, int frames) override;
    bool Seek(std::int64_t frame) override;

private:
    explicit CWavDecoder(CMemoryFile file) : m_File(std::move(file)) {}
    bool Start();

    CMemoryFile m_File;
    sf_private_tag* m_Sound = nullptr;
    int m_Rate = 0;
    int m_Channels = 0;
    std::int64_t m_Length = 0;
    unsigned int m_ByteLength = 0;
    std::vector<short> m_Interleaved; // one read's frames in the file's channel count
};

} // namespace OrvaneFmod
