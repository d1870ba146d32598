// Building envelopes from compact key descriptions, and a probe that opens the envelope's
// protected operations and state to the tests.
#pragma once

#include "engine/anim/Envelope.h"

#include <vector>

namespace OrvaneTest {

enum { kTcb = 0, kHermite = 1, kBezier = 2, kLinear = 3, kStepped = 4, kBezier2D = 5 };
enum { kReset = 0, kConstant = 1, kRepeat = 2, kOscillate = 3, kOffsetRepeat = 4, kExtrapolate = 5 };

struct KeyDesc {
    float time = 0.0f;
    float value = 0.0f;
    int code = kTcb;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float param[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

inline OrvaneEngine::CEnvelopeKey* MakeKey(const KeyDesc& desc)
{
    auto* key = new OrvaneEngine::CEnvelopeKey();
    key->SetTime(desc.time);
    key->SetChannel(desc.value);
    key->SetInterpolation(desc.code);
    key->SetTension(desc.tension);
    key->SetContinuity(desc.continuity);
    key->SetBias(desc.bias);
    for (int i = 0; i < 4; ++i)
        key->SetParam(i, desc.param[i]);
    return key;
}

// Adds the keys in the order given (the envelope takes over each new key's reference).
inline void AddKeys(OrvaneEngine::CEnvelope& envelope, const std::vector<KeyDesc>& keys,
                    int pre = kReset, int post = kReset)
{
    for (const KeyDesc& desc : keys)
        envelope.AddKey(MakeKey(desc));
    envelope.SetPreBehavior(pre);
    envelope.SetPostBehavior(post);
}

// The n-th key of the list (0 is the first), null past the end.
inline OrvaneEngine::CEnvelopeKey* KeyAt(const OrvaneEngine::CEnvelope& envelope, int n)
{
    OrvaneEngine::CEnvelopeKey* key = envelope.GetKey();
    while (key && n-- > 0)
        key = key->Next();
    return key;
}

class EnvelopeProbe : public OrvaneEngine::CEnvelope {
public:
    using CEnvelope::Range;
    using CEnvelope::Hermite;
    using CEnvelope::Bezier;
    using CEnvelope::Bez2Time;
    using CEnvelope::Bez2;
    using CEnvelope::Outgoing;
    using CEnvelope::Incoming;

    float LastValue() const { return m_LastValue; }
    float RepeatOffset() const { return m_RepeatOffset; }
};

} // namespace OrvaneTest
