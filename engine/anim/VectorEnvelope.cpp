/*
 * Animates a 3-D vector by giving each component its own optional, reference-counted envelope.
 * Copying, assignment and destruction change the slots through SetEnvelope, which keeps the counts
 * balanced. Eval updates the stored value in place, and the pointer conversions expose that same
 * value.
 */
#include "engine/anim/VectorEnvelope.h"

#include "engine/anim/EnvelopeSlot.h"

namespace OrvaneEngine {

static bool IsChannel(int channel)
{
    return channel >= 0 && channel < CVectorEnvelope::kChannels;
}

CVectorEnvelope::CVectorEnvelope() : m_Envelope{}, m_Value(D3DXVECTOR3(0.0f, 0.0f, 0.0f)) {}

// Slots start null so that SetEnvelope finds nothing to release; each envelope copied from the
// other object then gains one reference.
CVectorEnvelope::CVectorEnvelope(const CVectorEnvelope& other) : m_Envelope{}, m_Value(other.m_Value)
{
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, other.m_Envelope[channel]);
}

CVectorEnvelope& CVectorEnvelope::operator=(const CVectorEnvelope& other)
{
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, other.m_Envelope[channel]);
    m_Value = other.m_Value;
    return *this;
}

CVectorEnvelope::~CVectorEnvelope()
{
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, nullptr);
}

D3DXVECTOR3& CVectorEnvelope::Eval(float time)
{
    float* components = m_Value;
    // Only components with an envelope are overwritten: with one on channel 1 alone, y follows the
    // time while x and z stay.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (m_Envelope[channel])
            components[channel] = m_Envelope[channel]->Eval(time);
    }
    return m_Value;
}

CVectorEnvelope::operator D3DXVECTOR3*()
{
    return &m_Value;
}

CVectorEnvelope::operator const D3DXVECTOR3*() const
{
    return &m_Value;
}

CEnvelope* CVectorEnvelope::GetEnvelope(int channel) const
{
    return IsChannel(channel) ? m_Envelope[channel] : nullptr;
}

// An index outside the channels is ignored, and no reference is taken on the envelope.
void CVectorEnvelope::SetEnvelope(int channel, CEnvelope* envelope)
{
    if (IsChannel(channel))
        SetEnvelopeSlot(m_Envelope[channel], envelope);
}

} // namespace OrvaneEngine
