#pragma once

#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// What a particle system hands out for one particle slot: where the particle is and its colour
// (r, g, b, a in 0..1; values outside are clamped when the particle is drawn). A plain value.
class CParticle {
public:
    D3DXVECTOR3 m_Position;
    D3DXCOLOR m_Color;
};

} // namespace OrvaneEngine
