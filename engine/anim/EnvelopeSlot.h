// Internal to the envelope adapters: one channel's counted envelope pointer.
#pragma once

#include "engine/anim/Envelope.h"

namespace OrvaneEngine {

// Points the slot at the envelope, holding one reference on it and dropping the one on the old
// envelope. The new reference is taken first, so storing the envelope the slot already holds
// keeps it alive and leaves its count unchanged.
inline void SetEnvelopeSlot(CEnvelope*& slot, CEnvelope* envelope)
{
    if (envelope)
        envelope->AddRef();
    CEnvelope* old = slot;
    slot = envelope;
    if (old)
        old->Release();
}

} // namespace OrvaneEngine
