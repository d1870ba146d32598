#pragma once

#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

// A vertex of the sky dome: position and texture coordinates, FVF D3DFVF_XYZ | D3DFVF_TEX1
// (the layout of SkyBoxVertex).
struct SkyDomeVertex {
    static constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_TEX1;

    float x, y, z;
    float u, v;
};

static_assert(sizeof(SkyDomeVertex) == 20, "a sky-dome vertex is 20 bytes");

} // namespace OrvaneEngine
