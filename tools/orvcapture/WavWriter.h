#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace OrvaneCapture {

// A RIFF WAVE file of 16-bit stereo PCM written as it comes: the header goes first with empty
// sizes, frames are appended, Finish fills the sizes in.
class CWavWriter {
public:
    CWavWriter() = default;
    ~CWavWriter();  // an unfinished file is closed as it is
    CWavWriter(const CWavWriter&) = delete;
    CWavWriter& operator=(const CWavWriter&) = delete;

    // Creates (or overwrites) the file. False with a message when it cannot be written.
    bool Open(const std::string& path, int rate, std::string& error);
    // Appends frames of interleaved left and right samples. False when the disk refuses them
    // or the file would pass the 4 GiB that a WAV file can describe.
    bool Append(const std::int16_t* stereo, int frames);
    // Writes the sizes and closes the file. False when that fails.
    bool Finish(std::string& error);

    std::int64_t GetFrames() const { return m_Frames; }

private:
    std::FILE* m_File = nullptr;
    std::int64_t m_Frames = 0;
};

} // namespace OrvaneCapture
