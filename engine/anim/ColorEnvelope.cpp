/*
 * Keeps a colour together with one optional envelope per component. Construction, copying and
 * destruction all go through SetEnvelope, so the slots change in one place, and Eval writes the
 * envelopes' values into the stored colour.
 */
#include "engine/anim/ColorEnvelope.h"

#include "engine/anim/EnvelopeSlot.h"

namespace OrvaneEngine {

static bool IsChannel(int channel)
{
    return channel >= 0 && channel < CColorEnvelope::kChannels;
}

CColorEnvelope::CColorEnvelope() : m_Envelope{}, m_Value(D3DXCOLOR(0.0f, 0.0f, 0.0f, 1.0f)) {}

// The slots start as null so that SetEnvelope never meets an uninitialised pointer.
CColorEnvelope::CColorEnvelope(const CColorEnvelope& other) : m_Envelope{}, m_Value(other.m_Value)
{
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, other.m_Envelope[channel]);
}

CColorEnvelope& CColorEnvelope::operator=(const CColorEnvelope& other)
{
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, other.m_Envelope[channel]);
    m_Value = other.m_Value;
    return *this;
}

CColorEnvelope::~CColorEnvelope()
{
    for (int channel = 0; channel < kChannels; ++channel)
        SetEnvelope(channel, nullptr);
}

// A component without an envelope keeps its stored value: with only channel 3 animated, r, g and b
// stay and alpha follows the curve. The returned reference is to the member itself, so the next
// Eval can change it.
D3DXCOLOR& CColorEnvelope::Eval(float time)
{
    float* components = m_Value;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (m_Envelope[channel])
            components[channel] = m_Envelope[channel]->Eval(time);
    }
    return m_Value;
}

CColorEnvelope::operator D3DXCOLOR*()
{
    return &m_Value;
}

CColorEnvelope::operator const D3DXCOLOR*() const
{
    return &m_Value;
}

CEnvelope* CColorEnvelope::GetEnvelope(int channel) const
{
    return IsChannel(channel) ? m_Envelope[channel] : nullptr;
}

void CColorEnvelope::SetEnvelope(int channel, CEnvelope* envelope)
{
    if (IsChannel(channel))
        SetEnvelopeSlot(m_Envelope[channel], envelope);
}

} // namespace OrvaneEngine
