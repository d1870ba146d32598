#pragma once

#include "engine/anim/ChannelEnvelopes.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// A D3DXQUATERNION whose components (x, y, z, w) are each animated by an optional envelope; the value
// starts as (0, 0, 0, 1).
class CQuaternionEnvelope : public TChannelEnvelopes<D3DXQUATERNION, 4> {
public:
    CQuaternionEnvelope() : TChannelEnvelopes(D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f)) {}
};

} // namespace OrvaneEngine
