/*
 * Animates a quaternion by giving each component its own optional, reference-counted envelope.
 * SetEnvelope is the one place that changes a slot, so copying, assignment and destruction all go
 * through it to keep the counts balanced. Eval writes envelope results into the stored value,
 * which the pointer conversions then expose without evaluating again.
 */
#include "engine/anim/QuaternionEnvelope.h"

#include "engine/anim/EnvelopeSlot.h"

namespace OrvaneEngine {

static bool IsChannel(int channel)
{
    return channel >= 0 && channel < CQuaternionEnvelope::kChannels;
}

CQuaternionEnvelope::CQuaternionEnvelope() : m_Envelope{}, m_Value(D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f)) {}

// The slots must start null, because SetEnvelope releases whatever a slot held before. The copy
// shares the envelopes with the original but has its own value.
CQuaternionEnvelope::CQuaternionEnvelope(const CQuaternionEnvelope& other) : m_Envelope{}, m_Value(other.m_Value)
{
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, other.m_Envelope[channel]);
}

CQuaternionEnvelope& CQuaternionEnvelope::operator=(const CQuaternionEnvelope& other)
{
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, other.m_Envelope[channel]);
    m_Value = other.m_Value;
    return *this;
}

CQuaternionEnvelope::~CQuaternionEnvelope()
{
    // Storing null drops the reference each filled slot holds.
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, nullptr);
}

D3DXQUATERNION& CQuaternionEnvelope::Eval(float time)
{
    // Viewed as a float array, the value has x at index 0 and w at index 3, matching the channel
    // numbers.
    float* components = m_Value;
    for (int channel = 0; channel < kChannels; ++channel) {
        // A channel without an envelope keeps the component it had.
        if (m_Envelope[channel])
            components[channel] = m_Envelope[channel]->Eval(time);
    }
    return m_Value;
}

CQuaternionEnvelope::operator D3DXQUATERNION*()
{
    return &m_Value;
}

CQuaternionEnvelope::operator const D3DXQUATERNION*() const
{
    return &m_Value;
}

CEnvelope* CQuaternionEnvelope::GetEnvelope(int channel) const
{
    return IsChannel(channel) ? m_Envelope[channel] : nullptr;
}

void CQuaternionEnvelope::SetEnvelope(int channel, CEnvelope* envelope)
{
    if (IsChannel(channel))
        SetEnvelopeSlot(m_Envelope[channel], envelope);
}

} // namespace OrvaneEngine
