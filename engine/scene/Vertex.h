#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstddef>
#include <type_traits>

namespace OrvaneEngine {

// The engine's mesh vertex: position, normal, diffuse colour and two texture-coordinate pairs,
// 44 bytes in the vertex format FVF. Construction initialises nothing; assignment copies all
// 44 bytes.
struct CVertex {
    static constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;
    static constexpr UINT SIZE = 44;

    D3DVECTOR m_Position;
    D3DVECTOR m_Normal;
    D3DCOLOR m_Diffuse; // alpha in the top byte, then red, green, blue
    float m_U;          // first texture coordinates
    float m_V;
    float m_U2;         // second texture coordinates
    float m_V2;
};

static_assert(sizeof(CVertex) == CVertex::SIZE);
static_assert(CVertex::FVF == 0x252);
static_assert(std::is_trivial_v<CVertex>);
static_assert(offsetof(CVertex, m_Normal) == 12 && offsetof(CVertex, m_Diffuse) == 24 &&
              offsetof(CVertex, m_U) == 28 && offsetof(CVertex, m_U2) == 36);

} // namespace OrvaneEngine
