#pragma once

#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

// A corner of a sky-box face: position and texture coordinates, FVF D3DFVF_XYZ | D3DFVF_TEX1.
struct SkyBoxVertex {
    static constexpr DWORD FVF = D3DFVF_XYZ | D3DFVF_TEX1;

    float x, y, z;
    float u, v;
};

static_assert(sizeof(SkyBoxVertex) == 20, "a sky-box vertex is 20 bytes");

} // namespace OrvaneEngine
