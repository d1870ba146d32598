/*
 * Sets Direct3D 8 render states straight on the device for flat screen-space draws. Nothing is
 * saved or restored here, so a caller brackets its calls itself, as the fade effect does with
 * PushState and PopState. The two public functions touch different states and can be called in
 * either order.
 */
#include "stdfx/DrawStates.h"

namespace OrvaneStdFx {

namespace {

void SetBlendFactors(IDirect3DDevice8* device, D3DBLEND source, D3DBLEND destination)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
}

// The device keeps its blend operation from draw to draw, so modes 1 to 3 set it explicitly; one
// left by an earlier draw would otherwise combine the two terms differently.
void SetAddedBlend(IDirect3DDevice8* device, D3DBLEND source, D3DBLEND destination)
{
    SetBlendFactors(device, source, destination);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
}

} // namespace

void SetPlainDrawStates(IDirect3DDevice8* device)
{
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

void SetBlendMode(IDirect3DDevice8* device, int blend)
{
    switch (blend) {
    case 0:
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        break;
    case 1:
        SetAddedBlend(device, D3DBLEND_ONE, D3DBLEND_ONE);
        break;
    case 2:
        SetAddedBlend(device, D3DBLEND_SRCCOLOR, D3DBLEND_ONE);
        break;
    case 3:
        // The source only darkens: a source of 0.25 over a destination of 0.8 gives 0.8 x 0.75 =
        // 0.6, and black leaves the destination unchanged.
        SetAddedBlend(device, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
        break;
    case 4:
        SetBlendFactors(device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        break;
    case 5:
        SetBlendFactors(device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        // SELECTARG1 passes the texture's alpha through alone, so the alpha of the vertex colour
        // has no effect in this mode.
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        break;
    default:
        break;
    }
}

} // namespace OrvaneStdFx
