// Vertex sizes of flexible vertex formats.
#include "platform/d3dx8/d3dx8.h"

namespace {

const UINT kMaxTextureSets = 8;

UINT PositionSize(DWORD fvf)
{
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: return 3 * sizeof(float);
    case D3DFVF_XYZRHW: return 4 * sizeof(float);
    case D3DFVF_XYZB1: return 4 * sizeof(float);
    case D3DFVF_XYZB2: return 5 * sizeof(float);
    case D3DFVF_XYZB3: return 6 * sizeof(float);
    case D3DFVF_XYZB4: return 7 * sizeof(float);
    case D3DFVF_XYZB5: return 8 * sizeof(float);
    default: return 0;
    }
}

// The two size bits of set i: 0 two floats, 1 three, 2 four, 3 one.
UINT TextureSetSize(DWORD fvf, UINT set)
{
    static const UINT kFloats[4] = {2, 3, 4, 1};
    return kFloats[(fvf >> (16 + 2 * set)) & 3u] * sizeof(float);
}

} // namespace

UINT D3DXGetFVFVertexSize(DWORD fvf)
{
    UINT size = PositionSize(fvf);
    if (fvf & D3DFVF_NORMAL)
        size += 3 * sizeof(float);
    if (fvf & D3DFVF_PSIZE)
        size += sizeof(float);
    if (fvf & D3DFVF_DIFFUSE)
        size += sizeof(D3DCOLOR);
    if (fvf & D3DFVF_SPECULAR)
        size += sizeof(D3DCOLOR);

    // Counts 9..15 do not exist in Direct3D 8 (their size bits would lie past bit 31): only
    // the first eight sets are counted.
    UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > kMaxTextureSets)
        sets = kMaxTextureSets;
    for (UINT set = 0; set < sets; ++set)
        size += TextureSetSize(fvf, set);
    return size;
}
