#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// One point of a particle system's vertex buffer: position and a packed colour (alpha in the
// top byte, then red, green, blue), FVF D3DFVF_XYZ | D3DFVF_DIFFUSE.
class CParticleVertex {
public:
    static constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

    D3DXVECTOR3 m_Position;
    D3DCOLOR m_Color;
};

static_assert(sizeof(CParticleVertex) == 16, "a particle vertex is 16 bytes");
static_assert(CParticleVertex::FVF == 0x42, "XYZ | DIFFUSE");

} // namespace OrvaneEngine
