/*
 * Checks the arguments for a new index buffer and packs them into the descriptor that the shared
 * buffer code is built from.
 */
#include "platform/d3d8/IndexBuffer.h"

namespace OrvaneD3d8 {

HRESULT IndexBuffer::Create(Device* device, UINT length, DWORD usage, D3DFORMAT format,
                            D3DPOOL pool, IDirect3DIndexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The output is already null here, so a rejected call leaves no stale pointer.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    return Make<IndexBuffer>(
        device, D3DINDEXBUFFER_DESC{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}, buffer);
}

} // namespace OrvaneD3d8
