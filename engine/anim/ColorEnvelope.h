#pragma once

#include "engine/anim/ChannelEnvelopes.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// A D3DXCOLOR whose components (r, g, b, a) are each animated by an optional envelope; the value
// starts as (0, 0, 0, 1).
class CColorEnvelope : public TChannelEnvelopes<D3DXCOLOR, 4> {
public:
    CColorEnvelope() : TChannelEnvelopes(D3DXCOLOR(0.0f, 0.0f, 0.0f, 1.0f)) {}
};

} // namespace OrvaneEngine
