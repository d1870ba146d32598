#pragma once

#include "engine/anim/ChannelEnvelopes.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// A D3DXVECTOR3 whose components (x, y, z) are each animated by an optional envelope; the value
// starts as (0, 0, 0).
class CVectorEnvelope : public TChannelEnvelopes<D3DXVECTOR3, 3> {
public:
    CVectorEnvelope() : TChannelEnvelopes(D3DXVECTOR3(0.0f, 0.0f, 0.0f)) {}
};

} // namespace OrvaneEngine
