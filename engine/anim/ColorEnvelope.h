#pragma once

#include "engine/anim/Envelope.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// A colour whose components (r, g, b, a) are each animated by an optional envelope; the value
// starts as (0, 0, 0, 1). A plain member of its owner; it holds one reference on each envelope it
// uses, and a copy takes its own. The colour is not clamped.
class CColorEnvelope {
public:
    static constexpr int kChannels = 4;

    CColorEnvelope();
    CColorEnvelope(const CColorEnvelope& other);
    CColorEnvelope& operator=(const CColorEnvelope& other);
    ~CColorEnvelope();

    // Each component with an envelope becomes its envelope's value at the time; the others
    // keep theirs.
    D3DXCOLOR& Eval(float time);

    // The value's address: read it, or write it to set components.
    operator D3DXCOLOR*();
    operator const D3DXCOLOR*() const;

    // Channel 0..3; another channel has no envelope and cannot be given one.
    CEnvelope* GetEnvelope(int channel) const;  // no reference added
    // Null clears the channel; its component stays as it is.
    void SetEnvelope(int channel, CEnvelope* envelope);

private:
    CEnvelope* m_Envelope[kChannels];
    D3DXCOLOR m_Value;
};

} // namespace OrvaneEngine
