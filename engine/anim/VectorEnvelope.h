#pragma once

#include "engine/anim/Envelope.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// A vector whose components (x, y, z) are each animated by an optional envelope; the value starts
// as (0, 0, 0). A plain member of its owner; it holds one reference on each envelope it uses, and
// a copy takes its own.
class CVectorEnvelope {
public:
    static constexpr int kChannels = 3;

    CVectorEnvelope();
    CVectorEnvelope(const CVectorEnvelope& other);
    CVectorEnvelope& operator=(const CVectorEnvelope& other);
    ~CVectorEnvelope();

    // Each component with an envelope becomes its envelope's value at the time; the others
    // keep theirs.
    D3DXVECTOR3& Eval(float time);

    // The value's address: read it, or write it to set components.
    operator D3DXVECTOR3*();
    operator const D3DXVECTOR3*() const;

    // Channel 0..2; another channel has no envelope and cannot be given one.
    CEnvelope* GetEnvelope(int channel) const;  // no reference added
    // Null clears the channel; its component stays as it is.
    void SetEnvelope(int channel, CEnvelope* envelope);

private:
    CEnvelope* m_Envelope[kChannels];
    D3DXVECTOR3 m_Value;
};

} // namespace OrvaneEngine
