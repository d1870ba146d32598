/*
 * Keeps the WAV file's length tied to the number of video frames. Open must come first, as it
 * fixes the rate that RenderThrough uses to work out how many sample frames are due.
 */
#include "tools/orvcapture/SoundtrackRecorder.h"

#include "tools/orvcapture/OfflineSound.h"

#include <algorithm>
#include <cmath>

namespace OrvaneCapture {

CSoundtrackRecorder::CSoundtrackRecorder(COfflineSound& sound, const SFrameRate& fps)
    : m_Sound(sound), m_Fps(fps)
{
}

bool CSoundtrackRecorder::Open(const std::string& path, std::string& error)
{
    m_Rate = m_Sound.GetRate();
    return m_Wav.Open(path, m_Rate, error);
}

bool CSoundtrackRecorder::RenderThrough(std::int64_t videoFrames)
{
    // Taken from the running total, so rounding never adds up: at 60 fps and 44000 Hz, frame one
    // ends at 733 and frame two at 1467, adding 733 and then 734.
    std::int64_t left = SampleFramesAt(videoFrames, m_Fps, m_Rate) - m_Wav.GetFrames();
    while (left > 0) {
        const int frames = int(std::min<std::int64_t>(left, kChunkFrames));
        m_Sound.Render(m_Chunk, frames);
        if (!m_Wav.Append(m_Chunk, frames))
            return false;
        left -= frames;
    }
    return true;
}

bool CSoundtrackRecorder::Finish(std::string& error)
{
    return m_Wav.Finish(error);
}

std::int64_t CSoundtrackRecorder::SampleFramesAt(std::int64_t videoFrames, const SFrameRate& fps, int rate)
{
    // In long double: frames x denominator x rate may pass 64 bits.
    const long double exact = static_cast<long double>(videoFrames) * fps.denominator * rate / fps.numerator;
    return std::llround(exact);
}

} // namespace OrvaneCapture
