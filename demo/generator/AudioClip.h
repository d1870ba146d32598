#pragma once

#include <cstdint>
#include <vector>

namespace OrvaneDemo {

// A stereo piece of sound in floats, a fixed number of frames long, that loops: what is added
// past its end comes round to its start, so a note ringing over the end is heard at the start
// and the clip plays on seamlessly when a player repeats it.
class CAudioClip {
public:
    CAudioClip(int rate, int frames);

    int GetRate() const { return m_Rate; }
    int GetFrames() const { return m_Frames; }

    // Adds to one frame; frames outside 0 .. frames - 1 wrap round.
    void Add(long long frame, float left, float right);
    float GetLeft(int frame) const { return m_Samples[std::size_t(frame) * 2]; }
    float GetRight(int frame) const { return m_Samples[std::size_t(frame) * 2 + 1]; }

    // The largest absolute sample value, 0 for silence.
    float GetPeak() const;
    // Interleaved 16-bit samples (left, right), scaled so that the peak becomes peak x 32767.
    std::vector<std::int16_t> ToPcm16(float peak) const;

private:
    int m_Rate;
    int m_Frames;
    std::vector<float> m_Samples;  // left, right interleaved
};

} // namespace OrvaneDemo
