/*
 * Checks the arguments, fills in the buffer description and leaves construction to Make; a zero
 * length is refused, with *buffer already set to null.
 */
#include "platform/d3d8/VertexBuffer.h"

namespace OrvaneD3d8 {

HRESULT VertexBuffer::Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0)
        return D3DERR_INVALIDCALL;
    return Make<VertexBuffer>(
        device, D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf},
        buffer);
}

} // namespace OrvaneD3d8
