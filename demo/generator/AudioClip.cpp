/*
 * Sums stereo sound into a looping buffer of interleaved float samples, with no limit on level
 * until conversion to 16-bit scales the whole clip to a chosen peak.
 */
#include "demo/generator/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace OrvaneDemo {

CAudioClip::CAudioClip(int rate, int frames)
    : m_Rate(rate), m_Frames(frames), m_Samples(std::size_t(frames) * 2, 0.0f)
{
}

void CAudioClip::Add(long long frame, float left, float right)
{
    if (m_Frames <= 0)
        return;
    long long index = frame % m_Frames;
    // The remainder keeps the sign of frame: with 100 frames, -1 becomes 99, while 250 wraps to
    // 50.
    if (index < 0)
        index += m_Frames;
    m_Samples[std::size_t(index) * 2] += left;
    m_Samples[std::size_t(index) * 2 + 1] += right;
}

float CAudioClip::GetPeak() const
{
    float peak = 0.0f;
    for (float sample : m_Samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

std::vector<std::int16_t> CAudioClip::ToPcm16(float peak) const
{
    const float current = GetPeak();
    // Silence gets scale 0 instead of a division by zero.
    const float scale = current > 0.0f ? peak * 32767.0f / current : 0.0f;
    std::vector<std::int16_t> pcm(m_Samples.size());
    for (std::size_t i = 0; i < m_Samples.size(); ++i) {
        // A peak above 1 would overflow the 16-bit cast without the clamp.
        const float value = std::clamp(std::round(m_Samples[i] * scale), -32768.0f, 32767.0f);
        pcm[i] = static_cast<std::int16_t>(value);
    }
    return pcm;
}

} // namespace OrvaneDemo
