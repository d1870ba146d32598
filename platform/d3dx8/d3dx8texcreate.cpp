// D3DXCheckTextureRequirements and D3DXCreateTexture.
#include "platform/d3dx8/d3dx8tex.h"

#include "platform/d3dx8/TextureRequirements.h"

using namespace OrvaneD3dx;

namespace {

// The first candidate format the device can make a texture of; D3DFMT_UNKNOWN when none.
// Without a Direct3D object to ask, the first candidate is taken.
D3DFORMAT SupportedFormat(IDirect3DDevice8* device, D3DFORMAT requested, DWORD usage)
{
    // Room for eight entries, so FormatCandidates may write no more than that. Both fallback
    // returns below read candidates[0] without looking at count, so the list needs at least one
    // entry.
    D3DFORMAT candidates[8];
    UINT count = FormatCandidates(requested, candidates);

    IDirect3D8* direct3d = nullptr;
    D3DDEVICE_CREATION_PARAMETERS creation = {};
    D3DDISPLAYMODE mode = {};
    if (FAILED(device->GetDirect3D(&direct3d)) || !direct3d)
        return candidates[0];
    if (FAILED(device->GetCreationParameters(&creation)) ||
        FAILED(device->GetDisplayMode(&mode))) {
        // GetDirect3D added a reference for this function, so each way out from here on has to
        // release it.
        direct3d->Release();
        return candidates[0];
    }
    D3DFORMAT chosen = D3DFMT_UNKNOWN;
    // Candidates are tried in order of preference, and the loop ends once chosen is set. Each is
    // tested against the current display format and with the caller's usage, so the same format
    // can pass for a plain texture and fail for a render target.
    for (UINT i = 0; i < count && chosen == D3DFMT_UNKNOWN; ++i)
        if (SUCCEEDED(direct3d->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType,
                                                   mode.Format, usage, D3DRTYPE_TEXTURE,
                                                   candidates[i])))
            chosen = candidates[i];
    direct3d->Release();
    return chosen;
}

} // namespace

HRESULT D3DXCheckTextureRequirements(IDirect3DDevice8* device, UINT* width, UINT* height,
                                     UINT* mipLevels, DWORD usage, D3DFORMAT* format, D3DPOOL)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    // A missing pointer counts as D3DX_DEFAULT, so that side takes the other one's value: width 64
    // with a null height is worked out as 64 by 64.
    UINT w = width ? *width : D3DX_DEFAULT;
    UINT h = height ? *height : D3DX_DEFAULT;
    CorrectTextureSize(&w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
    // The full chain depends on the corrected size, so this has to follow CorrectTextureSize: 256
    // by 64 gives at most 9 levels.
    if (mipLevels)
        *mipLevels = CorrectMipLevels(*mipLevels, w, h);
    if (format) {
        D3DFORMAT chosen = SupportedFormat(device, *format, usage);
        // On this failure the corrected size and level count have already been stored; only the
        // format keeps the caller's value.
        if (chosen == D3DFMT_UNKNOWN)
            return D3DERR_NOTAVAILABLE;
        *format = chosen;
    }
    return D3D_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture)
{
    // Cleared before the checks, so the caller finds null after a rejected request.
    if (texture)
        *texture = nullptr;
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    // The parameters are this function's own copies, so the corrections reach CreateTexture but
    // not the caller's variables.
    HRESULT result = D3DXCheckTextureRequirements(device, &width, &height, &mipLevels, usage,
                                                  &format, pool);
    if (FAILED(result))
        return result;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture);
}
