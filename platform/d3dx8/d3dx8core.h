// D3DX 8 font: ID3DXFont draws text on a Direct3D 8 device with a face that fontconfig finds
// for a LOGFONT, rasterised with FreeType into a texture.
#pragma once

#include "platform/d3d8/d3d8.h"

// ---- GDI font description ---------------------------------------------------------------
// This layer has no GDI: these are the values a LOGFONT is written with.
#ifndef LF_FACESIZE
#define LF_FACESIZE 32

struct LOGFONTA {
    LONG lfHeight;      // < 0: character (em) height in pixels; > 0: cell height; 0: default
    LONG lfWidth;       // average character width; 0: the face's own aspect
    LONG lfEscapement;  // tenths of degrees; must be 0 for ID3DXFont
    LONG lfOrientation; // tenths of degrees; must be 0 for ID3DXFont
    LONG lfWeight;      // 0..1000, FW_*
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily; // pitch in bits 0-1, family in bits 4-7
    CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONTA;
typedef LOGFONTA* LPLOGFONT;
static_assert(sizeof(LOGFONTA) == 60);

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

#define CLIP_DEFAULT_PRECIS 0

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2

#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
#endif

// ---- DrawText formats -------------------------------------------------------------------
#ifndef DT_TOP
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_EXPANDTABS 0x00000040u
#define DT_TABSTOP 0x00000080u
#define DT_NOCLIP 0x00000100u
#define DT_EXTERNALLEADING 0x00000200u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define DT_INTERNAL 0x00001000u
#define DT_EDITCONTROL 0x00002000u
#define DT_PATH_ELLIPSIS 0x00004000u
#define DT_END_ELLIPSIS 0x00008000u
#define DT_MODIFYSTRING 0x00010000u
#define DT_RTLREADING 0x00020000u
#define DT_WORD_ELLIPSIS 0x00040000u
#endif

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
