#pragma once

#include "engine/anim/Envelope.h"

namespace OrvaneEngine {

// A float animated by an optional envelope. A plain member of its owner; it holds one reference
// on its envelope, and a copy takes its own.
class CSingleEnvelope {
public:
    CSingleEnvelope();
    CSingleEnvelope(const CSingleEnvelope& other);
    CSingleEnvelope& operator=(const CSingleEnvelope& other);
    ~CSingleEnvelope();

    // Sets the current value (until the next evaluation with an envelope).
    CSingleEnvelope& operator=(float value);

    // With an envelope the value becomes its value at the time; without, it stays.
    float Eval(float time);
    operator float() const;

    CEnvelope* GetEnvelope() const;  // no reference added
    // Null clears the channel; the value stays as it is.
    void SetEnvelope(CEnvelope* envelope);

private:
    CEnvelope* m_Envelope;
    float m_Value;
};

} // namespace OrvaneEngine
