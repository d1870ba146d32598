// Interface identifiers. IID_IUnknown is COM's; the Direct3D ones are this layer's own values
// (only code built against these headers compares them).
#include "platform/d3d8/d3d8.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

#define ORV_D3D8_IID(name, n)                                                            \
    const IID name = {0x4F525644, 0x3338, n, {'O', 'R', 'V', 'A', 'N', 'E', 0x00, n}}

ORV_D3D8_IID(IID_IDirect3D8, 1);
ORV_D3D8_IID(IID_IDirect3DDevice8, 2);
ORV_D3D8_IID(IID_IDirect3DResource8, 3);
ORV_D3D8_IID(IID_IDirect3DBaseTexture8, 4);
ORV_D3D8_IID(IID_IDirect3DTexture8, 5);
ORV_D3D8_IID(IID_IDirect3DSurface8, 6);
ORV_D3D8_IID(IID_IDirect3DVertexBuffer8, 7);
ORV_D3D8_IID(IID_IDirect3DIndexBuffer8, 8);
