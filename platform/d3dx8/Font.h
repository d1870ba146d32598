// Internal to D3DX: the ID3DXFont that D3DXCreateFontIndirect makes.
#pragma once

#include "platform/d3dx8/GlyphCache.h"
#include "platform/d3dx8/TextLayout.h"
#include "platform/d3dx8/d3dx8core.h"

#include <vector>

namespace OrvaneD3dx {

// Text is drawn as pre-transformed textured quads (XYZRHW | DIFFUSE | TEX1) from the glyph
// atlas, uploaded to an A8R8G8B8 texture (white, coverage in alpha), with alpha blending.
// Begin saves the whole device state in a state block and End applies it again.
class CFont : public ID3DXFont {
public:
    // A font for the description on the device; E_FAIL when no face can be opened.
    static HRESULT Create(IDirect3DDevice8* device, const LOGFONTA& logFont, ID3DXFont** font);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetLogFont(LOGFONTA* logFont) override;
    HRESULT Begin() override;
    INT DrawTextA(LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color) override;
    INT DrawTextW(const char16_t* text, INT count, RECT* rect, DWORD format,
                  D3DCOLOR color) override;
    HRESULT End() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

    // Line height in pixels (ascent + descent).
    int LineHeight() const { return m_Face.Height(); }

private:
    struct CVertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };

    CFont(IDirect3DDevice8* device, const LOGFONTA& logFont);
    ~CFont() override;

    INT DrawCharacters(RECT* rect, DWORD format, D3DCOLOR color);
    void DrawLines(const RECT& rect, int top, DWORD format, D3DCOLOR color);
    void DrawLine(const CTextLine& line, int x, int baseline, const RECT& clip, D3DCOLOR color);
    void AddQuad(int x, int y, int width, int height, float u, float v, bool stretch,
                 const RECT& clip, D3DCOLOR color);
    void AddRule(int x, int y, int width, const RECT& clip, D3DCOLOR color);
    void Flush();
    bool UploadAtlas();
    void SetDrawingState();

    ULONG m_References = 1;
    IDirect3DDevice8* m_Device;
    LOGFONTA m_LogFont;
    CFontFace m_Face;
    CGlyphCache m_Glyphs;
    CTextLayout m_Layout;
    std::vector<char32_t> m_Text;
    std::vector<CVertex> m_Vertices;
    IDirect3DTexture8* m_Texture = nullptr;
    UINT m_TextureWidth = 0;
    UINT m_TextureHeight = 0;
    DWORD m_StateBlock = 0;
    bool m_HasStateBlock = false;
    bool m_InBegin = false;
};

} // namespace OrvaneD3dx
