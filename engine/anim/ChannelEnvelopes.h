#pragma once

#include "engine/anim/Envelope.h"
#include "engine/anim/EnvelopeSlot.h"

namespace OrvaneEngine {

// A value of N float components (a vector, colour or quaternion), each animated by an optional
// envelope. A plain member of its owner: it holds one reference on each envelope it uses, and a
// copy takes its own. Components are exactly their envelopes' values: nothing is clamped or
// normalised.
template <typename Value, int N>
class TChannelEnvelopes {
public:
    static constexpr int kChannels = N;

    TChannelEnvelopes(const TChannelEnvelopes& other) : m_Envelope{}, m_Value(other.m_Value)
    {
        for (int channel = 0; channel < N; ++channel)
            SetEnvelope(channel, other.m_Envelope[channel]);
    }

    TChannelEnvelopes& operator=(const TChannelEnvelopes& other)
    {
        for (int channel = 0; channel < N; ++channel)
            SetEnvelope(channel, other.m_Envelope[channel]);
        m_Value = other.m_Value;
        return *this;
    }

    ~TChannelEnvelopes()
    {
        for (int channel = 0; channel < N; ++channel)
            SetEnvelope(channel, nullptr);
    }

    // Each component with an envelope becomes its envelope's value at the time; the others keep
    // theirs.
    Value& Eval(float time)
    {
        float* components = m_Value;
        for (int channel = 0; channel < N; ++channel) {
            if (m_Envelope[channel])
                components[channel] = m_Envelope[channel]->Eval(time);
        }
        return m_Value;
    }

    // The value's address: read it, or write it to set components.
    operator Value*() { return &m_Value; }
    operator const Value*() const { return &m_Value; }

    // Channel 0..N-1; another channel has no envelope and cannot be given one.
    CEnvelope* GetEnvelope(int channel) const  // no reference added
    {
        return IsChannel(channel) ? m_Envelope[channel] : nullptr;
    }

    // Null clears the channel; its component stays as it is.
    void SetEnvelope(int channel, CEnvelope* envelope)
    {
        if (IsChannel(channel))
            SetEnvelopeSlot(m_Envelope[channel], envelope);
    }

protected:
    explicit TChannelEnvelopes(const Value& initial) : m_Envelope{}, m_Value(initial) {}

private:
    static bool IsChannel(int channel) { return channel >= 0 && channel < N; }

    CEnvelope* m_Envelope[N];
    Value m_Value;
};

} // namespace OrvaneEngine
