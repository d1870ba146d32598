// D3DXCreateFontIndirect and D3DXCreateFont.
#include "platform/d3dx8/d3dx8core.h"

#include "platform/d3dx8/Font.h"

// This layer's own identifier: nothing outside compares its bits.
const IID IID_ID3DXFont = {0x4F7A1C3Eu, 0x2B61, 0x4D8E, {0x9A, 0x15, 0x6C, 0x3D, 0x80, 0x27, 0xE4, 0xB9}};

HRESULT D3DXCreateFontIndirect(IDirect3DDevice8* device, const LOGFONTA* logFont,
                               ID3DXFont** font)
{
    // The result pointer is cleared before the other arguments are checked, so a caller that
    // ignores the return code finds null rather than a stale pointer when they are refused.
    if (!font)
        return D3DERR_INVALIDCALL;
    *font = nullptr;
    if (!device || !logFont || logFont->lfEscapement != 0 || logFont->lfOrientation != 0)
        return D3DERR_INVALIDCALL;
    return OrvaneD3dx::CFont::Create(device, *logFont, font);
}

HRESULT D3DXCreateFont(IDirect3DDevice8*, HFONT, ID3DXFont** font)
{
    // A null result pointer is tolerated because the call fails either way.
    if (font)
        *font = nullptr;
    return D3DERR_INVALIDCALL;
}
