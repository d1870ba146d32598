#pragma once

#include "tools/orvcapture/FrameRate.h"
#include "tools/orvcapture/WavWriter.h"

#include <cstdint>
#include <string>

namespace OrvaneCapture {

class COfflineSound;

// The music of a capture, mixed offline in step with the frames and written to a WAV file:
// after video frame k (counted from 0) the file holds round((k + 1) / fps x rate) sample
// frames, so picture and sound never drift apart.
class CSoundtrackRecorder {
public:
    CSoundtrackRecorder(COfflineSound& sound, const SFrameRate& fps);

    // Starts the WAV file at the library's rate. False with a message when it cannot be made.
    bool Open(const std::string& path, std::string& error);
    // Mixes and appends the sound up to the end of the given number of video frames. False
    // when the file takes no more.
    bool RenderThrough(std::int64_t videoFrames);
    bool Finish(std::string& error);

    int GetRate() const { return m_Rate; }
    std::int64_t GetFrames() const { return m_Wav.GetFrames(); }

    // round(videoFrames / fps x rate).
    static std::int64_t SampleFramesAt(std::int64_t videoFrames, const SFrameRate& fps, int rate);

private:
    static constexpr int kChunkFrames = 4096;

    COfflineSound& m_Sound;
    SFrameRate m_Fps;
    int m_Rate = 0;
    CWavWriter m_Wav;
    std::int16_t m_Chunk[kChunkFrames * 2] = {};
};

} // namespace OrvaneCapture
