// An envelope for the property tests: constant, counting its destruction, and showing whether
// it was evaluated.
#pragma once

#include "engine/anim/Envelope.h"
#include "engine/anim/EnvelopeKey.h"

namespace OrvaneTest {

class CProbeEnvelope : public OrvaneEngine::CEnvelope {
public:
    CProbeEnvelope(float value, int* destructions) : m_Destructions(destructions)
    {
        OrvaneEngine::CEnvelopeKey* key = new OrvaneEngine::CEnvelopeKey();
        key->SetChannel(value);
        AddKey(key);
    }
    ~CProbeEnvelope() override { ++*m_Destructions; }
    float LastValue() const { return m_LastValue; } // 0 until the first Eval

private:
    int* m_Destructions;
};

} // namespace OrvaneTest
