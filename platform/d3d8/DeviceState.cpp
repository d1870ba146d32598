/*
 * Puts a DeviceState into the condition of a newly created Direct3D 8 device. Render and stage
 * states are first zeroed and then given their nonzero defaults, after which transforms, lights,
 * clip planes and bindings are reset. Only the structure is written: no GL call is made and no
 * dirty flag is set, so a device that resets its state must also mark its derived state as out of
 * date.
 */
#include "platform/d3d8/DeviceState.h"

namespace {

// The inverse of AsFloat in the draw code: 1.0f is stored as 0x3F800000, not as the integer 1.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

void ResetRenderStates(DWORD* rs, bool depthEnabled)
{
    // Switches not listed below, such as alpha blending and the stencil test, stay at 0 and so
    // start disabled.
    for (int i = 0; i < D3DRS_SLOT_COUNT; ++i)
        rs[i] = 0;
    rs[D3DRS_ZENABLE] = depthEnabled ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_VERTEXBLEND] = D3DVBF_DISABLE;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_B] = FloatBits(0.0f);
    rs[D3DRS_POINTSCALE_C] = FloatBits(0.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_PATCHEDGESTYLE] = D3DPATCHEDGE_DISCRETE;
    rs[D3DRS_PATCHSEGMENTS] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    // One bit for each of red, green, blue and alpha, so all channels are written.
    rs[D3DRS_COLORWRITEENABLE] = 0x0000000Fu;
    rs[D3DRS_TWEENFACTOR] = FloatBits(0.0f);
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONORDER] = D3DORDER_CUBIC;
    rs[D3DRS_NORMALORDER] = D3DORDER_LINEAR;
}

void ResetStageStates(DWORD* tss, DWORD stage)
{
    for (int i = 0; i < D3DTSS_SLOT_COUNT; ++i)
        tss[i] = 0;
    // Only stage 0 is active at first; the rest stay off until a colour operation is set.
    tss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    tss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    tss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    tss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    tss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    tss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    tss[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    tss[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    tss[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    // Each stage starts with the coordinate set of its own number, so stage 1 reads set 1.
    tss[D3DTSS_TEXCOORDINDEX] = stage;
    tss[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    tss[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    tss[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    tss[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
    tss[D3DTSS_BORDERCOLOR] = 0;
    tss[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    tss[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    tss[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    tss[D3DTSS_MAXANISOTROPY] = 1;
}

} // namespace

void ResetDeviceState(DeviceState& state, bool depthEnabled, UINT width, UINT height)
{
    ResetRenderStates(state.renderStates, depthEnabled);
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage)
        ResetStageStates(state.textureStageStates[stage], stage);

    for (D3DMATRIX& m : state.world)
        m = Identity();
    state.view = Identity();
    state.projection = Identity();
    for (D3DMATRIX& m : state.texture)
        m = Identity();

    state.material = D3DMATERIAL8{};
    state.lights.clear();
    std::memset(state.clipPlanes, 0, sizeof state.clipPlanes);

    // The pointers are overwritten without a Release, so references held through them must be
    // dropped before this call.
    for (IDirect3DBaseTexture8*& texture : state.textures)
        texture = nullptr;
    for (StreamSource& stream : state.streams)
        stream = StreamSource{nullptr, 0};
    state.indices = nullptr;
    state.baseVertexIndex = 0;
    // With no FVF and, below, no render target, PrepareDraw refuses to draw until both have been
    // set.
    state.vertexShader = 0;
    // Covers the whole target of the given size, with the full depth range of 0 to 1.
    state.viewport = D3DVIEWPORT8{0, 0, width, height, 0.0f, 1.0f};
    state.renderTarget = nullptr;
    state.depthStencil = nullptr;
}
