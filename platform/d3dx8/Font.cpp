/*
 * Draws text on a Direct3D 8 device as textured quads and measures it through the same path.
 * Create matches a font file and opens the face; each draw call then decodes the string into
 * m_Text, lays it out into m_Layout, and either returns the size or draws the lines. Drawing goes
 * from DrawLines through DrawLine, AddRule and AddQuad into m_Vertices, which Flush submits in one
 * call. Begin captures the device state and End puts it back; DrawLines makes that pair itself
 * when the caller has not. UploadAtlas must succeed before any quad is built, because texture
 * coordinates are divided by the texture size it records.
 */
#include "platform/d3dx8/Font.h"

#include "platform/d3dx8/TextDecoding.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace OrvaneD3dx {

namespace {

// Must agree with the order in which AddQuad fills CVertex: x, y, z, rhw, colour, then one pair of
// texture coordinates.
const DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Stands in for the clip rectangle under DT_NOCLIP, so AddQuad needs no separate unclipped path.
const RECT kNoClip = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// high - low, kept within what int arithmetic on pixel positions can carry.
int Span(LONG low, LONG high)
{
    // Subtracting in 64 bits avoids overflow: LONG_MIN to LONG_MAX spans 4294967295, which is then
    // cut to 536870911.
    long long span = static_cast<long long>(high) - low;
    return static_cast<int>(std::clamp<long long>(span, INT_MIN / 4, INT_MAX / 4));
}

// Turns one coverage byte into a white texel with that alpha: 0x80 gives 0x80FFFFFF. White leaves
// the vertex colour unchanged when the texture stage multiplies the two.
DWORD Opaque(BYTE coverage)
{
    return (static_cast<DWORD>(coverage) << 24) | 0x00FFFFFFu;
}

} // namespace

HRESULT CFont::Create(IDirect3DDevice8* device, const LOGFONTA& logFont, ID3DXFont** font)
{
    // Nothing is allocated until a file has matched, and *font is written only on success.
    CFontFile file;
    if (!MatchFont(logFont, &file))
        return E_FAIL;
    auto* created = new CFont(device, logFont);
    if (!created->m_Face.Open(file, logFont)) {
        created->Release();
        return E_FAIL;
    }
    *font = created;
    return D3D_OK;
}

CFont::CFont(IDirect3DDevice8* device, const LOGFONTA& logFont)
    : m_Device(device), m_LogFont(logFont), m_Glyphs(m_Face)
{
    // Held for the font's whole life and given back last in the destructor, after the state block
    // and texture that belong to the device.
    m_Device->AddRef();
}

CFont::~CFont()
{
    if (m_HasStateBlock)
        m_Device->DeleteStateBlock(m_StateBlock);
    if (m_Texture)
        m_Texture->Release();
    m_Device->Release();
}

// ---- IUnknown ---------------------------------------------------------------------------
HRESULT CFont::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_ID3DXFont) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The caller receives its own reference and must release it.
    AddRef();
    *object = static_cast<ID3DXFont*>(this);
    return S_OK;
}

ULONG CFont::AddRef()
{
    return ++m_References;
}

ULONG CFont::Release()
{
    // The count is kept in a local because the member no longer exists after delete this.
    ULONG left = --m_References;
    if (left == 0)
        delete this;
    return left;
}

// ---- ID3DXFont --------------------------------------------------------------------------
HRESULT CFont::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    // The returned pointer carries a reference the caller must release.
    m_Device->AddRef();
    *device = m_Device;
    return D3D_OK;
}

HRESULT CFont::GetLogFont(LOGFONTA* logFont)
{
    if (!logFont)
        return D3DERR_INVALIDCALL;
    *logFont = m_LogFont;
    return D3D_OK;
}

HRESULT CFont::Begin()
{
    // A repeated Begin does not capture again, since that would overwrite the caller's saved state
    // with the font's own. Calls are not counted, so a single End closes them.
    if (m_InBegin)
        return D3D_OK;
    // An existing block is refreshed with the current state; creating a block captures the state
    // as well, so both branches leave the caller's settings saved.
    if (m_HasStateBlock) {
        if (FAILED(m_Device->CaptureStateBlock(m_StateBlock)))
            return D3DERR_INVALIDCALL;
    } else {
        if (FAILED(m_Device->CreateStateBlock(D3DSBT_ALL, &m_StateBlock)))
            return D3DERR_INVALIDCALL;
        m_HasStateBlock = true;
    }
    SetDrawingState();
    m_InBegin = true;
    return D3D_OK;
}

HRESULT CFont::End()
{
    if (!m_InBegin)
        return D3DERR_INVALIDCALL;
    // Cleared first, so the font leaves the Begin state even if applying the block fails.
    m_InBegin = false;
    return m_Device->ApplyStateBlock(m_StateBlock);
}

HRESULT CFont::OnLostDevice()
{
    // End needs the state block, so it runs before the deletion. The texture is kept because it
    // lives in the managed pool, which survives a device reset.
    if (m_InBegin)
        End();
    if (m_HasStateBlock)
        m_Device->DeleteStateBlock(m_StateBlock);
    m_HasStateBlock = false;
    return D3D_OK;
}

HRESULT CFont::OnResetDevice()
{
    return D3D_OK; // the state block is made again by the next Begin
}

INT CFont::DrawTextA(LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color)
{
    if (!text || !rect)
        return 0;
    DecodeAnsi(text, count, m_Text);
    return DrawCharacters(rect, format, color);
}

INT CFont::DrawTextW(const char16_t* text, INT count, RECT* rect, DWORD format,
                     D3DCOLOR color)
{
    if (!text || !rect)
        return 0;
    DecodeUtf16(text, count, m_Text);
    return DrawCharacters(rect, format, color);
}

// ---- Layout and drawing -----------------------------------------------------------------
INT CFont::DrawCharacters(RECT* rect, DWORD format, D3DCOLOR color)
{
    // Lines, widths and pen positions all refer to indices in m_Text, so the text must stay
    // unchanged until drawing is done.
    m_Layout.Layout(m_Text.data(), static_cast<UINT>(m_Text.size()),
                    Span(rect->left, rect->right), format, 8 * m_Face.AverageWidth(), m_Glyphs);
    const int height = static_cast<int>(m_Layout.Lines().size()) * LineHeight();
    // Measuring only: the right and bottom edges are rewritten to fit the text and nothing is
    // drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + m_Layout.Width();
        rect->bottom = rect->top + height;
        return height;
    }
    int top = rect->top;
    // Vertical alignment applies to single-line text only, and DT_VCENTER wins over DT_BOTTOM.
    // With top 10, bottom 50 and height 16, centring starts at 10 + (40 - 16) / 2 = 22 and bottom
    // alignment at 34.
    bool aligned = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
    if (aligned && (format & DT_VCENTER))
        top = rect->top + (Span(rect->top, rect->bottom) - height) / 2;
    else if (aligned)
        top = rect->bottom - height;
    if (height > 0)
        DrawLines(*rect, top, format, color);
    // Aligned text reports the distance from the rectangle's top to the text's bottom: 22 - 10 +
    // 16 = 28 in the centred case.
    return aligned ? top - rect->top + height : height;
}

void CFont::DrawLines(const RECT& rect, int top, DWORD format, D3DCOLOR color)
{
    // Remembers whether the caller opened the Begin, so that End is called here only for a Begin
    // made here.
    bool began = m_InBegin;
    if (!began && FAILED(Begin()))
        return;
    // If the upload fails the text is skipped, but the state is still restored below.
    if (UploadAtlas()) {
        m_Device->SetTexture(0, m_Texture);
        const RECT& clip = (format & DT_NOCLIP) ? kNoClip : rect;
        int baseline = top + m_Face.Ascent();
        for (const CTextLine& line : m_Layout.Lines()) {
            int x = rect.left;
            // DT_CENTER wins over DT_RIGHT. A 50-pixel line between 100 and 300 starts at 100 +
            // (200 - 50) / 2 = 175; a line wider than the rectangle overhangs both sides.
            if (format & DT_CENTER)
                x = rect.left + (Span(rect.left, rect.right) - line.width) / 2;
            else if (format & DT_RIGHT)
                x = rect.right - line.width;
            DrawLine(line, x, baseline, clip, color);
            baseline += LineHeight();
        }
        // Must come before End, while the font's drawing state is still in force.
        Flush();
    }
    if (!began)
        End();
}

void CFont::DrawLine(const CTextLine& line, int x, int baseline, const RECT& clip,
                     D3DCOLOR color)
{
    for (UINT i = line.first; i < line.end; ++i) {
        const CGlyph& glyph = m_Glyphs.Get(m_Text[i]);
        // A glyph without width adds no quad; spacing is unaffected because pen positions come
        // from the layout.
        if (glyph.width == 0)
            continue;
        AddQuad(x + m_Layout.PenX(i) + glyph.left, baseline - glyph.top,
                static_cast<int>(glyph.width), static_cast<int>(glyph.height),
                static_cast<float>(glyph.atlasX), static_cast<float>(glyph.atlasY), true, clip,
                color);
    }
    // Rules are queued after the line's glyphs and so are drawn over them, in the same batch and
    // from the same texture.
    if (m_LogFont.lfUnderline)
        AddRule(x, baseline + m_Face.UnderlineTop(), line.width, clip, color);
    if (m_LogFont.lfStrikeOut)
        AddRule(x, baseline + m_Face.StrikeoutTop(), line.width, clip, color);
}

void CFont::AddRule(int x, int y, int width, const RECT& clip, D3DCOLOR color)
{
    // Adding half a texel aims at the centre of the atlas's solid texel, and without stretch all
    // four corners sample that one point.
    AddQuad(x, y, width, m_Face.LineThickness(), static_cast<float>(m_Glyphs.SolidX()) + 0.5f,
            static_cast<float>(m_Glyphs.SolidY()) + 0.5f, false, clip, color);
}

// A width x height pixel block at (x, y), cut to the clip rectangle, showing the atlas texels
// from (u, v) (stretch: one texel per pixel; otherwise the single texel (u, v)).
void CFont::AddQuad(int x, int y, int width, int height, float u, float v, bool stretch,
                    const RECT& clip, D3DCOLOR color)
{
    int left = std::max(x, static_cast<int>(clip.left));
    int top = std::max(y, static_cast<int>(clip.top));
    int right = std::min(x + width, static_cast<int>(clip.right));
    int bottom = std::min(y + height, static_cast<int>(clip.bottom));
    // Nothing is left after clipping, which also drops blocks of zero width or height.
    if (left >= right || top >= bottom)
        return;

    float scaleU = 1.0f / static_cast<float>(m_TextureWidth);
    float scaleV = 1.0f / static_cast<float>(m_TextureHeight);
    float u0 = u * scaleU;
    float v0 = v * scaleV;
    float u1 = u0;
    float v1 = v0;
    if (stretch) {
        // Texture coordinates move with the clipped edges, so the visible part is cut and not
        // squeezed. With x 10, width 8, u 40 and a clip edge at 13, the five remaining pixels show
        // texels 43 up to 48.
        u0 = (u + static_cast<float>(left - x)) * scaleU;
        v0 = (v + static_cast<float>(top - y)) * scaleV;
        u1 = (u + static_cast<float>(right - x)) * scaleU;
        v1 = (v + static_cast<float>(bottom - y)) * scaleV;
    }
    // Pixel centres are at integer coordinates: the quad's edges lie half a pixel before.
    float x0 = static_cast<float>(left) - 0.5f;
    float y0 = static_cast<float>(top) - 0.5f;
    float x1 = static_cast<float>(right) - 0.5f;
    float y1 = static_cast<float>(bottom) - 0.5f;
    const CVertex corners[4] = {
        {x0, y0, 0.0f, 1.0f, color, u0, v0},
        {x1, y0, 0.0f, 1.0f, color, u1, v0},
        {x0, y1, 0.0f, 1.0f, color, u0, v1},
        {x1, y1, 0.0f, 1.0f, color, u1, v1},
    };
    // Two triangles sharing the diagonal from top right to bottom left; six vertices per quad keep
    // the count divisible by three for Flush.
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int corner : order)
        m_Vertices.push_back(corners[corner]);
}

void CFont::Flush()
{
    if (m_Vertices.empty())
        return;
    m_Device->SetVertexShader(kVertexFormat);
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(m_Vertices.size() / 3),
                              m_Vertices.data(), sizeof(CVertex));
    m_Vertices.clear();
}

// Brings the texture up to date with the atlas: made again when the atlas grew, otherwise
// only the changed rows are written.
bool CFont::UploadAtlas()
{
    CGlyphAtlas& atlas = m_Glyphs.Atlas();
    // The changed rows run from top up to but not including bottom; equal values mean there is
    // nothing to write.
    UINT top = atlas.DirtyTop();
    UINT bottom = atlas.DirtyBottom();
    if (!m_Texture || m_TextureWidth != atlas.Width() || m_TextureHeight != atlas.Height()) {
        if (m_Texture)
            m_Texture->Release();
        m_Texture = nullptr;
        if (FAILED(m_Device->CreateTexture(atlas.Width(), atlas.Height(), 1, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_Texture)) ||
            !m_Texture) {
            // Leaving the pointer null makes the next call try the creation again.
            m_Texture = nullptr;
            return false;
        }
        m_TextureWidth = atlas.Width();
        m_TextureHeight = atlas.Height();
        // A new texture holds none of the earlier glyphs, so every row is written, not just the
        // changed ones.
        top = 0;
        bottom = atlas.Height();
    }
    if (top < bottom) {
        RECT rows = {0, static_cast<LONG>(top), static_cast<LONG>(atlas.Width()),
                     static_cast<LONG>(bottom)};
        D3DLOCKED_RECT locked = {};
        if (FAILED(m_Texture->LockRect(0, &locked, &rows, 0)))
            return false;
        for (UINT y = top; y < bottom; ++y) {
            const BYTE* source = atlas.Pixels() + static_cast<std::size_t>(y) * atlas.Width();
            // The locked pointer already addresses row top, hence y - top. Rows are stepped by
            // Pitch in bytes, which may be larger than width times four.
            auto* dest = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                                  static_cast<std::size_t>(y - top) *
                                                      static_cast<std::size_t>(locked.Pitch));
            for (UINT x = 0; x < atlas.Width(); ++x)
                dest[x] = Opaque(source[x]);
        }
        m_Texture->UnlockRect(0);
    }
    // Reached only on success, so after a failure the changed rows stay marked for the next
    // attempt.
    atlas.ClearDirty();
    return true;
}

// What text drawing needs; everything else is left as the caller set it, so only states that
// change how a pre-transformed textured triangle lands are touched.
void CFont::SetDrawingState()
{
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } renderStates[] = {
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_ZENABLE, D3DZB_FALSE},
        {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_COLORWRITEENABLE, 0xFu},
        {D3DRS_WRAP0, 0},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    };
    for (const auto& entry : renderStates)
        m_Device->SetRenderState(entry.state, entry.value);

    // Stage 0 multiplies texel by vertex colour: the colour stays the text colour, and the alpha
    // becomes coverage times the text's alpha for the blend set above. Point filtering suits
    // glyphs drawn at one texel per pixel, and disabling stage 1 ends the texture cascade there.
    const struct {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    } stageStates[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
        {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
        {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
        {0, D3DTSS_TEXCOORDINDEX, 0},
        {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
        {0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP},
        {0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP},
        {0, D3DTSS_MAGFILTER, D3DTEXF_POINT},
        {0, D3DTSS_MINFILTER, D3DTEXF_POINT},
        {0, D3DTSS_MIPFILTER, D3DTEXF_NONE},
        {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
        {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    for (const auto& entry : stageStates)
        m_Device->SetTextureStageState(entry.stage, entry.type, entry.value);
    m_Device->SetVertexShader(kVertexFormat);
}

} // namespace OrvaneD3dx
