// IDirect3DDevice8: the operations this layer does not provide (no engine code uses them).
// They fail with D3DERR_NOTAVAILABLE or do nothing, as described beside each.
#include "platform/d3d8/Device.h"

#include <cstring>

namespace OrvaneD3d8 {

HRESULT Device::SetCursorProperties(UINT, UINT, IDirect3DSurface8*)
{
    return D3DERR_NOTAVAILABLE; // the window layer shows the system cursor
}

// Ignored: the position is neither stored nor passed on.
void Device::SetCursorPosition(UINT, UINT, DWORD) {}

// Direct3D defines the result as the previous visibility, so the caller is told the cursor was
// hidden, whatever it asked for before.
BOOL Device::ShowCursor(BOOL)
{
    return FALSE;
}

HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS*, IDirect3DSwapChain8** chain)
{
    // The output is cleared even though the call fails, so a caller that tests only the pointer
    // sees null and not a stale value. The other Create methods here do the same.
    if (chain)
        *chain = nullptr;
    return D3DERR_NOTAVAILABLE;
}

// The ramp is dropped, so GetGammaRamp keeps reporting the identity afterwards.
void Device::SetGammaRamp(DWORD, const D3DGAMMARAMP*) {}

// The identity ramp: the display is never changed.
void Device::GetGammaRamp(D3DGAMMARAMP* ramp)
{
    if (!ramp)
        return;
    // Multiplying by 257 repeats the byte in both halves of the word and so reaches the full
    // 16-bit range: 0 gives 0, 128 gives 32896 and 255 gives 65535. A factor of 256 would stop at
    // 65280.
    for (int i = 0; i < 256; ++i)
        ramp->red[i] = ramp->green[i] = ramp->blue[i] = WORD(i * 257);
}

HRESULT Device::CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                                    IDirect3DVolumeTexture8** texture)
{
    if (texture)
        *texture = nullptr;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                                  IDirect3DCubeTexture8** texture)
{
    if (texture)
        *texture = nullptr;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::SetClipStatus(const D3DCLIPSTATUS8* clipStatus)
{
    // A valid pointer is accepted but its contents are not kept; GetClipStatus reports zeros
    // regardless.
    return clipStatus ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::GetClipStatus(D3DCLIPSTATUS8* clipStatus)
{
    if (!clipStatus)
        return D3DERR_INVALIDCALL;
    clipStatus->ClipUnion = 0;
    clipStatus->ClipIntersection = 0;
    return D3D_OK;
}

// Reports one pass without looking at the texture stage states, so success says nothing about the
// current combination.
HRESULT Device::ValidateDevice(DWORD* numPasses)
{
    if (!numPasses)
        return D3DERR_INVALIDCALL;
    *numPasses = 1;
    return D3D_OK;
}

// S_FALSE passes the SUCCEEDED test although the buffer is left unwritten; a caller has to compare
// with S_OK.
HRESULT Device::GetInfo(DWORD, void*, DWORD)
{
    return S_FALSE; // no device information is available
}

HRESULT Device::SetPaletteEntries(UINT, const PALETTEENTRY*)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::GetPaletteEntries(UINT, PALETTEENTRY*)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::SetCurrentTexturePalette(UINT)
{
    return D3DERR_NOTAVAILABLE;
}

// The output is not written, so the caller's variable keeps its old value.
HRESULT Device::GetCurrentTexturePalette(UINT*)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer8*, DWORD)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::CreateVertexShader(const DWORD*, const DWORD*, DWORD* handle, DWORD)
{
    if (handle)
        *handle = 0;
    return D3DERR_NOTAVAILABLE;
}

// CreateVertexShader never hands out a usable handle, so every handle passed here is an invalid
// one. The declaration and function queries fail with the same code for that reason.
HRESULT Device::DeleteVertexShader(DWORD)
{
    return D3DERR_INVALIDCALL;
}

HRESULT Device::SetVertexShaderConstant(DWORD, const void*, DWORD)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::GetVertexShaderConstant(DWORD, void*, DWORD)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::GetVertexShaderDeclaration(DWORD, void*, DWORD*)
{
    return D3DERR_INVALIDCALL;
}

HRESULT Device::GetVertexShaderFunction(DWORD, void*, DWORD*)
{
    return D3DERR_INVALIDCALL;
}

HRESULT Device::CreatePixelShader(const DWORD*, DWORD* handle)
{
    // 0 is also the handle SetPixelShader accepts, so a caller that ignores the failure and sets
    // it stays on the fixed-function pipeline.
    if (handle)
        *handle = 0;
    return D3DERR_NOTAVAILABLE;
}

// Handle 0 is the fixed-function pixel pipeline, the only one there is.
HRESULT Device::SetPixelShader(DWORD handle)
{
    return handle == 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

// Nothing needs storing, because 0 is the only handle SetPixelShader lets through.
HRESULT Device::GetPixelShader(DWORD* handle)
{
    if (!handle)
        return D3DERR_INVALIDCALL;
    *handle = 0;
    return D3D_OK;
}

// Fails for 0 as well: the fixed-function pipeline cannot be deleted.
HRESULT Device::DeletePixelShader(DWORD)
{
    return D3DERR_INVALIDCALL;
}

HRESULT Device::SetPixelShaderConstant(DWORD, const void*, DWORD)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::GetPixelShaderConstant(DWORD, void*, DWORD)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::GetPixelShaderFunction(DWORD, void*, DWORD*)
{
    return D3DERR_INVALIDCALL;
}

HRESULT Device::DrawRectPatch(UINT, const float*, const D3DRECTPATCH_INFO*)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::DrawTriPatch(UINT, const float*, const D3DTRIPATCH_INFO*)
{
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::DeletePatch(UINT)
{
    return D3DERR_NOTAVAILABLE;
}

} // namespace OrvaneD3d8
