// D3DX 8 font: ID3DXFont draws text on a Direct3D 8 device with a face that fontconfig finds
// for a LOGFONT, rasterised with FreeType into a texture.
#pragma once

#include "platform/d3d8/d3d8.h"

// ---- ID3DXFont --------------------------------------------------------------------------
extern const IID IID_ID3DXFont;

// Text is laid out in lines (CR, LF or CR LF break them unless DT_SINGLELINE) from the
// rectangle's top, DT_WORDBREAK breaks lines between words when a word would pass the right
// edge (a word wider than the rectangle stays whole), DT_EXPANDTABS sets tab stops every
// eight average character widths, and text is clipped to the rectangle unless DT_NOCLIP.
// DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE text. DT_CALCRECT only measures: right
// becomes left plus the widest line, bottom top plus the text height. DrawTextA reads
// Windows-1252 text, DrawTextW UTF-16. Both return the height of the text (with DT_VCENTER or
// DT_BOTTOM, from the rectangle's top to the bottom of the text), 0 on failure.
class ID3DXFont : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT GetLogFont(LOGFONTA* logFont) = 0;
    // Saves the device state and sets what text drawing needs; End restores it. DrawText
    // outside Begin and End does both itself.
    virtual HRESULT Begin() = 0;
    virtual INT DrawTextA(LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color) = 0;
    virtual INT DrawTextW(const char16_t* text, INT count, RECT* rect, DWORD format,
                          D3DCOLOR color) = 0;
    virtual HRESULT End() = 0;
    // Release and re-create what a device reset loses (the saved state block).
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

    // The name Windows code uses through its DrawText macro.
    INT DrawText(LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color)
    {
        return DrawTextA(text, count, rect, format, color);
    }
};
typedef ID3DXFont* LPD3DXFONT;

// A font for the description: the face fontconfig finds for lfFaceName (a name that is not
// installed gets the closest face, "Arial" for instance Liberation Sans or DejaVu Sans),
// lfWeight and lfItalic. lfEscapement and lfOrientation must be 0.
HRESULT D3DXCreateFontIndirect(IDirect3DDevice8* device, const LOGFONTA* logFont,
                               ID3DXFont** font);

// GDI font objects do not exist in this layer: always D3DERR_INVALIDCALL.
HRESULT D3DXCreateFont(IDirect3DDevice8* device, HFONT font, ID3DXFont** result);
