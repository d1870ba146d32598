#include "tests/gallery/GalleryTiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace GalleryTest {
namespace {

constexpr float kPi = 3.14159265358979f;

// ---- Small helpers ----------------------------------------------------------------------

void SetState(Gallery& g, D3DRENDERSTATETYPE state, DWORD value)
{
    g.Device()->SetRenderState(state, value);
}

void SetFloatState(Gallery& g, D3DRENDERSTATETYPE state, float value)
{
    g.Device()->SetRenderState(state, FloatBits(value));
}

void SetStage(Gallery& g, DWORD stage, DWORD op, DWORD arg1 = D3DTA_TEXTURE,
              DWORD arg2 = D3DTA_DIFFUSE)
{
    IDirect3DDevice8* d = g.Device();
    d->SetTextureStageState(stage, D3DTSS_COLOROP, op);
    d->SetTextureStageState(stage, D3DTSS_COLORARG1, arg1);
    d->SetTextureStageState(stage, D3DTSS_COLORARG2, arg2);
}

void SetFilter(Gallery& g, DWORD stage, DWORD minMag, DWORD mip = D3DTEXF_NONE)
{
    IDirect3DDevice8* d = g.Device();
    d->SetTextureStageState(stage, D3DTSS_MINFILTER, minMag);
    d->SetTextureStageState(stage, D3DTSS_MAGFILTER, minMag);
    d->SetTextureStageState(stage, D3DTSS_MIPFILTER, mip);
}

void SetBlend(Gallery& g, DWORD source, DWORD destination, DWORD op = D3DBLENDOP_ADD)
{
    SetState(g, D3DRS_ALPHABLENDENABLE, TRUE);
    SetState(g, D3DRS_SRCBLEND, source);
    SetState(g, D3DRS_DESTBLEND, destination);
    SetState(g, D3DRS_BLENDOP, op);
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXMATRIX Scaling(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, z);
    return m;
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

D3DXMATRIX RotationX(float degrees)
{
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, D3DXToRadian(degrees));
    return m;
}

D3DXMATRIX RotationY(float degrees)
{
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, D3DXToRadian(degrees));
    return m;
}

D3DXMATRIX RotationZ(float degrees)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, D3DXToRadian(degrees));
    return m;
}

// A camera at -z looking at the origin from so far that a unit sphere fills the panel.
void SphereCamera(Gallery& g, const Area& panel, float margin = 1.12f)
{
    constexpr float kFov = 40.0f;
    const float aspect = float(panel.width) / float(panel.height);
    const float halfHeight = margin / std::min(1.0f, aspect);
    const float distance = halfHeight / std::tan(D3DXToRadian(kFov) / 2.0f) + 0.2f;
    g.SetCamera(panel, D3DXVECTOR3(0.0f, 0.0f, -distance), D3DXVECTOR3(0.0f, 0.0f, 0.0f), kFov);
}

// A camera at -z looking at the -1..1 plane at z = 0 so that it fills the panel's height.
void PlaneCamera(Gallery& g, const Area& panel)
{
    constexpr float kFov = 45.0f;
    const float distance = 1.0f / std::tan(D3DXToRadian(kFov) / 2.0f);
    g.SetCamera(panel, D3DXVECTOR3(0.0f, 0.0f, -distance), D3DXVECTOR3(0.0f, 0.0f, 0.0f), kFov);
}

// The floor: the grid laid flat at y = -1 from z = 0 to z = 24 and x = -12 to 12, seen from
// just above its near edge looking down 18 degrees.
void FloorScene(Gallery& g, const Area& panel)
{
    g.SetCamera(panel, D3DXVECTOR3(0.0f, 0.0f, -0.5f), D3DXVECTOR3(0.0f, -3.25f, 9.5f), 50.0f,
                0.5f, 60.0f);
    g.SetWorld(Scaling(12.0f, 12.0f, 1.0f) * RotationX(90.0f) * Translation(0.0f, -1.0f, 12.0f));
}

// A grey-white sphere lit by one white light from the top left front (the material's diffuse
// colour, not the mesh's rainbow of vertex colours).
void LitSphere(Gallery& g, const Area& panel)
{
    g.SetViewport(panel);
    SphereCamera(g, panel);
    g.SetWorld(Identity());
    g.SetMaterial(Colour(0.9f, 0.9f, 0.9f), Colour(0.3f, 0.3f, 0.3f));
    SetState(g, D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    SetState(g, D3DRS_AMBIENT, 0xFF202020u);
    g.SetDirectionalLight(0, D3DXVECTOR3(1.0f, -1.0f, 1.0f), Colour(1.0f, 1.0f, 1.0f));
}

D3DLIGHT8 PointLight(const D3DXVECTOR3& position, const D3DCOLORVALUE& diffuse, float a0,
                     float a1, float a2, float range)
{
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = diffuse;
    light.Position = position;
    light.Attenuation0 = a0;
    light.Attenuation1 = a1;
    light.Attenuation2 = a2;
    light.Range = range;
    return light;
}

D3DLIGHT8 SpotLight(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float theta,
                    float phi, float falloff)
{
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_SPOT;
    light.Diffuse = Colour(1.0f, 1.0f, 1.0f);
    light.Position = position;
    light.Direction = direction;
    light.Attenuation0 = 1.0f;
    light.Range = 20.0f;
    light.Theta = D3DXToRadian(theta);
    light.Phi = D3DXToRadian(phi);
    light.Falloff = falloff;
    return light;
}

void UseLight(Gallery& g, DWORD index, const D3DLIGHT8& light)
{
    g.Device()->SetLight(index, &light);
    g.Device()->LightEnable(index, TRUE);
}

void VertexFog(Gallery& g, DWORD mode, float start, float end, float density, bool range)
{
    SetState(g, D3DRS_FOGENABLE, TRUE);
    SetState(g, D3DRS_FOGCOLOR, 0xFF2050C0u);
    SetState(g, D3DRS_FOGVERTEXMODE, mode);
    SetState(g, D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    SetFloatState(g, D3DRS_FOGSTART, start);
    SetFloatState(g, D3DRS_FOGEND, end);
    SetFloatState(g, D3DRS_FOGDENSITY, density);
    SetState(g, D3DRS_RANGEFOGENABLE, range ? TRUE : FALSE);
}

// Pre-transformed triangle list of any number of vertices.
void ScreenTriangles(Gallery& g, const std::vector<ScreenVertex>& vertices)
{
    g.Device()->SetVertexShader(kScreenFvf);
    g.Device()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                                sizeof(ScreenVertex));
}

// ---- Row 1: clears, rasterisation, primitives ---------------------------------------------

// Clear of the whole viewport, of two rectangles, of a rectangle larger than the viewport
// (clipped to it) and of depth in the left half (a quad at depth 0.5 then shows only right).
void DrawClears(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    const Area whole = Panel(area, 2, 2, 0);
    g.SetViewport(whole);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC03030u, 1.0f, 0);

    const Area two = Panel(area, 2, 2, 1);
    g.SetViewport(two);
    const D3DRECT rects[2] = {{two.x + 3, two.y + 3, two.x + 20, two.y + 20},
                              {two.x + 24, two.y + 14, two.x + two.width - 3,
                               two.y + two.height - 3}};
    d->Clear(2, rects, D3DCLEAR_TARGET, 0xFF30C030u, 1.0f, 0);

    const Area clipped = Panel(area, 2, 2, 2);
    g.SetViewport(clipped);
    const D3DRECT beyond = {area.x - 8, area.y - 8, area.x + area.width + 8,
                            area.y + area.height + 8};
    d->Clear(1, &beyond, D3DCLEAR_TARGET, 0xFF3050E0u, 1.0f, 0);

    const Area depth = Panel(area, 2, 2, 3);
    g.SetViewport(depth);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFE0D040u, 1.0f, 0);
    const D3DRECT left = {depth.x, depth.y, depth.x + depth.width / 2, depth.y + depth.height};
    d->Clear(1, &left, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    g.ScreenRect(depth.Left(), depth.Top(), depth.Right(), depth.Bottom(), 0xFFC040C0u);
}

// Bars 1 to 4 pixels wide with 1-pixel gaps, a 1-pixel frame, a rectangle on half-pixel
// coordinates; below, abutting quads and a fan drawn additively: a pixel covered twice would
// show brighter, a pixel missed black.
void DrawScreenEdges(Gallery& g, const Area& area)
{
    float x = area.Left() + 3.0f;
    const float top = area.Top() + 3.0f;
    for (int width = 1; width <= 4; ++width) {
        g.ScreenRect(x, top, x + float(width), top + 30.0f, 0xFFFFFFFFu);
        x += float(width) + 1.0f;
    }
    const float fl = area.Left() + 20.0f, ft = top, fr = fl + 24.0f, fb = ft + 24.0f;
    g.ScreenRect(fl, ft, fr, ft + 1.0f, 0xFFFFFF00u);
    g.ScreenRect(fl, fb - 1.0f, fr, fb, 0xFFFFFF00u);
    g.ScreenRect(fl, ft + 1.0f, fl + 1.0f, fb - 1.0f, 0xFFFFFF00u);
    g.ScreenRect(fr - 1.0f, ft + 1.0f, fr, fb - 1.0f, 0xFFFFFF00u);
    g.ScreenRect(fl + 11.0f, ft + 11.0f, fl + 13.0f, ft + 13.0f, 0xFFFF4040u);
    // Half-pixel edges: pixel centres 61..80 and 4..19 below the tile's corner are inside.
    g.ScreenRect(area.Left() + 60.5f, top + 0.5f, area.Left() + 80.5f, top + 16.5f,
                 0xFF40C0FFu);

    SetBlend(g, D3DBLEND_ONE, D3DBLEND_ONE);
    const D3DCOLOR grey = 0xFF606060u;
    const float ql = area.Left() + 3.0f, qt = area.Top() + 38.0f;
    const float qr = ql + 44.0f, qb = area.Bottom() - 3.0f;
    const float cx = ql + 20.37f, cy = qt + 15.61f; // a split off the pixel grid
    g.ScreenRect(ql, qt, cx, cy, grey);
    g.ScreenRect(cx, qt, qr, cy, grey);
    g.ScreenRect(ql, cy, cx, qb, grey);
    g.ScreenRect(cx, cy, qr, qb, grey);

    const float fx = area.Left() + 74.3f, fy = area.Top() + 56.6f;
    // Seven triangles around an off-grid centre, rim points alternately 21 and 17 pixels out;
    // angles grow clockwise on screen.
    auto rim = [fx, fy, grey](int k) {
        const float angle = 2.0f * kPi * float(k % 7) / 7.0f + 0.3f;
        const float radius = (k % 7) % 2 ? 17.0f : 21.0f;
        return ScreenVertex{fx + radius * std::cos(angle), fy + radius * std::sin(angle), 0.5f,
                            1.0f, grey};
    };
    std::vector<ScreenVertex> fan;
    for (int k = 0; k < 7; ++k) {
        fan.push_back({fx, fy, 0.5f, 1.0f, grey});
        fan.push_back(rim(k));
        fan.push_back(rim(k + 1));
    }
    ScreenTriangles(g, fan);
}

// Gouraud (left) and flat (right) shading: a triangle of red, green and blue corners (flat:
// the first vertex's red), and a lit sphere (flat: one colour per facet).
void DrawShading(Gallery& g, const Area& area)
{
    for (int flat = 0; flat < 2; ++flat) {
        SetState(g, D3DRS_SHADEMODE, flat ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
        const Area p = Panel(area, 2, 2, flat);
        g.SetViewport(p);
        ScreenTriangles(g, {{p.Left() + p.width / 2.0f, p.Top() + 1.0f, 0.5f, 1.0f, 0xFFFF0000u},
                            {p.Right() - 1.0f, p.Bottom() - 1.0f, 0.5f, 1.0f, 0xFF00FF00u},
                            {p.Left() + 1.0f, p.Bottom() - 1.0f, 0.5f, 1.0f, 0xFF0000FFu}});
        LitSphere(g, Panel(area, 2, 2, 2 + flat));
        g.Sphere().Draw(g.Device());
    }
}

// DrawPrimitive from a vertex buffer: list, strip, indexed fan (with a base vertex index),
// points, line list and line strip.
void DrawPrimitives(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    std::vector<ScreenVertex> v;
    auto add = [&v](float x, float y, D3DCOLOR c) { v.push_back({x, y, 0.5f, 1.0f, c}); };

    Area p = Panel(area, 3, 2, 0); // list: two triangles
    const UINT listStart = UINT(v.size());
    add(p.Left() + 2, p.Top() + 2, 0xFFFF4040u);
    add(p.Right() - 2, p.Top() + 2, 0xFFFF4040u);
    add(p.Left() + 2, p.Bottom() - 2, 0xFFFFC040u);
    add(p.Right() - 2, p.Top() + 8, 0xFF40FF40u);
    add(p.Right() - 2, p.Bottom() - 2, 0xFF40FF40u);
    add(p.Left() + 8, p.Bottom() - 2, 0xFF4040FFu);

    p = Panel(area, 3, 2, 1); // strip: zigzag of four triangles
    const UINT stripStart = UINT(v.size());
    for (int i = 0; i < 3; ++i) {
        const float x = p.Left() + 2 + float(i) * (p.width - 4) / 2.0f;
        add(x, p.Bottom() - 2 - float(i % 2) * 8, 0xFF2040FFu + DWORD(i) * 0x00500000u);
        add(x, p.Top() + 2 + float(i % 2) * 8, 0xFFFFFFFFu);
    }

    p = Panel(area, 3, 2, 2); // fan: centre and 7 rim points
    const UINT fanStart = UINT(v.size());
    const float cx = p.Left() + p.width / 2.0f, cy = p.Top() + p.height / 2.0f;
    add(cx, cy, 0xFFFFFFFFu);
    for (int i = 0; i < 7; ++i) {
        const float angle = kPi * 2.0f * float(i) / 8.0f - kPi / 2.0f;
        add(cx + 14.0f * std::cos(angle), cy + 14.0f * std::sin(angle),
            (i % 2) ? 0xFFFF8000u : 0xFF0080FFu);
    }

    p = Panel(area, 3, 2, 3); // points: a 5 x 4 grid
    const UINT pointStart = UINT(v.size());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            add(p.Left() + 5 + float(x) * 6, p.Top() + 6 + float(y) * 8, 0xFFFFFF80u);

    p = Panel(area, 3, 2, 4); // line list: a star of four lines
    const UINT lineStart = UINT(v.size());
    const float lx = p.Left() + p.width / 2.0f, ly = p.Top() + p.height / 2.0f;
    for (int i = 0; i < 4; ++i) {
        const float angle = kPi * float(i) / 4.0f;
        const float dx = 14.0f * std::cos(angle), dy = 14.0f * std::sin(angle);
        add(lx - dx, ly - dy, 0xFF80FF80u);
        add(lx + dx, ly + dy, 0xFFFF80FFu);
    }

    p = Panel(area, 3, 2, 5); // line strip: a zigzag
    const UINT lineStripStart = UINT(v.size());
    for (int i = 0; i < 6; ++i)
        add(p.Left() + 2 + float(i) * (p.width - 4) / 5.0f,
            (i % 2) ? p.Bottom() - 4 : p.Top() + 4, 0xFF80FFFFu);

    IDirect3DVertexBuffer8* buffer = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    const UINT bytes = UINT(v.size() * sizeof(ScreenVertex));
    if (d->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_DEFAULT, &buffer) !=
            D3D_OK ||
        d->CreateIndexBuffer(9 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                             D3DPOOL_DEFAULT, &indices) != D3D_OK) {
        if (buffer)
            buffer->Release();
        return;
    }
    BYTE* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, v.data(), bytes);
    buffer->Unlock();
    // The fan's indices count from its first vertex: the base vertex index adds fanStart.
    const WORD fanIndices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 1};
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, fanIndices, sizeof fanIndices);
    indices->Unlock();

    d->SetVertexShader(kScreenFvf);
    d->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    d->DrawPrimitive(D3DPT_TRIANGLELIST, listStart, 2);
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, stripStart, 4);
    d->SetIndices(indices, fanStart);
    d->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 0, 8, 0, 7);
    SetFloatState(g, D3DRS_POINTSIZE, 3.0f);
    d->DrawPrimitive(D3DPT_POINTLIST, pointStart, 20);
    d->DrawPrimitive(D3DPT_LINELIST, lineStart, 4);
    d->DrawPrimitive(D3DPT_LINESTRIP, lineStripStart, 5);
    d->SetStreamSource(0, nullptr, 0);
    d->SetIndices(nullptr, 0);
    indices->Release();
    buffer->Release();
}

// Two triangles per panel, the left one clockwise on screen (green), the right one counter-
// clockwise (orange), with culling NONE, CW, CCW; top row pre-transformed, bottom row through
// world, view and projection.
void DrawCulling(Gallery& g, const Area& area)
{
    const DWORD modes[3] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
    SetState(g, D3DRS_LIGHTING, FALSE);
    for (int i = 0; i < 3; ++i) {
        SetState(g, D3DRS_CULLMODE, modes[i]);
        const Area p = Panel(area, 3, 2, i);
        g.SetViewport(p);
        const float l = p.Left(), t = p.Top() + 3, b = p.Bottom() - 3, w = float(p.width);
        ScreenTriangles(g, {{l + w * 0.25f, t, 0.5f, 1.0f, 0xFF40E040u},
                            {l + w * 0.47f, b, 0.5f, 1.0f, 0xFF40E040u},
                            {l + w * 0.03f, b, 0.5f, 1.0f, 0xFF40E040u},
                            {l + w * 0.75f, t, 0.5f, 1.0f, 0xFFFF9020u},
                            {l + w * 0.53f, b, 0.5f, 1.0f, 0xFFFF9020u},
                            {l + w * 0.97f, b, 0.5f, 1.0f, 0xFFFF9020u}});

        const Area q = Panel(area, 3, 2, 3 + i);
        g.SetViewport(q);
        PlaneCamera(g, q);
        g.SetWorld(Identity());
        const ColourVertex world[6] = {{-0.45f, 0.85f, 0.0f, 0xFF40E040u},
                                       {-0.05f, -0.85f, 0.0f, 0xFF40E040u},
                                       {-0.85f, -0.85f, 0.0f, 0xFF40E040u},
                                       {0.45f, 0.85f, 0.0f, 0xFFFF9020u},
                                       {0.05f, -0.85f, 0.0f, 0xFFFF9020u},
                                       {0.85f, -0.85f, 0.0f, 0xFFFF9020u}};
        g.Device()->SetVertexShader(kColourFvf);
        g.Device()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, world, sizeof world[0]);
    }
}

// FILLMODE WIREFRAME: a lit sphere and a pre-transformed strip of triangles.
void DrawWireframe(Gallery& g, const Area& area)
{
    SetState(g, D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    LitSphere(g, Panel(area, 2, 1, 0));
    g.Sphere().Draw(g.Device());

    const Area p = Panel(area, 2, 1, 1);
    g.SetViewport(p);
    std::vector<ScreenVertex> strip;
    for (int i = 0; i <= 4; ++i) {
        const float y = p.Top() + 3 + float(i) * (p.height - 6) / 4.0f;
        const D3DCOLOR c = D3DCOLOR_XRGB(255 - i * 50, 80 + i * 40, 255);
        strip.push_back({p.Left() + 3, y, 0.5f, 1.0f, c});
        strip.push_back({p.Right() - 3, y, 0.5f, 1.0f, c});
    }
    // Rows downwards, left before right: (l0, r0, l1) is clockwise.
    g.Device()->SetVertexShader(kScreenFvf);
    g.Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, UINT(strip.size() - 2), strip.data(),
                                sizeof strip[0]);
}

// ---- Row 2: lighting ----------------------------------------------------------------------

// One white directional light from the top left; red, blue and green lights from the left,
// the right and below.
void DrawDirectional(Gallery& g, const Area& area)
{
    LitSphere(g, Panel(area, 2, 1, 0));
    g.Sphere().Draw(g.Device());

    LitSphere(g, Panel(area, 2, 1, 1));
    SetState(g, D3DRS_AMBIENT, 0);
    g.SetDirectionalLight(0, D3DXVECTOR3(1.0f, 0.0f, 0.4f), Colour(1.0f, 0.1f, 0.1f));
    g.SetDirectionalLight(1, D3DXVECTOR3(-1.0f, 0.0f, 0.4f), Colour(0.1f, 0.2f, 1.0f));
    g.SetDirectionalLight(2, D3DXVECTOR3(0.0f, 1.0f, 0.4f), Colour(0.1f, 0.9f, 0.1f));
    g.Sphere().Draw(g.Device());
}

// Point lights in front of a plane: constant attenuation; quadratic attenuation; a range that
// cuts the light off; two coloured lights.
void DrawPointLight(Gallery& g, const Area& area)
{
    const D3DCOLORVALUE white = Colour(1.0f, 1.0f, 1.0f);
    const D3DLIGHT8 lights[4] = {
        PointLight(D3DXVECTOR3(0.0f, 0.0f, -0.5f), white, 1.0f, 0.0f, 0.0f, 100.0f),
        PointLight(D3DXVECTOR3(0.0f, 0.0f, -0.4f), white, 0.0f, 0.0f, 5.0f, 100.0f),
        PointLight(D3DXVECTOR3(0.0f, 0.0f, -0.3f), white, 1.0f, 0.0f, 0.0f, 0.8f),
        PointLight(D3DXVECTOR3(-0.5f, 0.3f, -0.3f), Colour(1.0f, 0.2f, 0.1f), 0.2f, 0.0f, 3.0f,
                   2.0f),
    };
    for (int i = 0; i < 4; ++i) {
        const Area p = Panel(area, 2, 2, i);
        g.SetViewport(p);
        PlaneCamera(g, p);
        g.SetWorld(Identity());
        g.SetMaterial(Colour(1.0f, 1.0f, 1.0f), Colour(0.0f, 0.0f, 0.0f));
        UseLight(g, 0, lights[i]);
        if (i == 3)
            UseLight(g, 1, PointLight(D3DXVECTOR3(0.5f, -0.3f, -0.3f), Colour(0.1f, 0.4f, 1.0f),
                                      0.2f, 0.0f, 3.0f, 2.0f));
        g.Plane().Draw(g.Device());
    }
}

// Spot lights on a plane: inner cone 20 and outer 50 degrees with falloff 1 and 8; a nearly
// hard cone of 38/40 degrees; a spot of 10/30 degrees from the top left on a sphere.
void DrawSpotLight(Gallery& g, const Area& area)
{
    const D3DXVECTOR3 position(0.0f, 0.0f, -1.2f), ahead(0.0f, 0.0f, 1.0f);
    const D3DLIGHT8 lights[3] = {SpotLight(position, ahead, 20.0f, 50.0f, 1.0f),
                                 SpotLight(position, ahead, 20.0f, 50.0f, 8.0f),
                                 SpotLight(position, ahead, 38.0f, 40.0f, 1.0f)};
    for (int i = 0; i < 3; ++i) {
        const Area p = Panel(area, 2, 2, i);
        g.SetViewport(p);
        PlaneCamera(g, p);
        g.SetWorld(Identity());
        g.SetMaterial(Colour(1.0f, 1.0f, 1.0f), Colour(0.0f, 0.0f, 0.0f));
        UseLight(g, 0, lights[i]);
        g.Plane().Draw(g.Device());
    }
    LitSphere(g, Panel(area, 2, 2, 3));
    g.Device()->LightEnable(0, FALSE);
    UseLight(g, 1, SpotLight(D3DXVECTOR3(-1.2f, 1.2f, -3.0f), D3DXVECTOR3(1.2f, -1.2f, 3.0f),
                             10.0f, 30.0f, 1.0f));
    g.Sphere().Draw(g.Device());
}

// Global ambient only (material ambient orange); the vertex colours as diffuse source (the
// default, COLOR1); the material's diffuse (MATERIAL); vertex colours as ambient source.
void DrawMaterialSources(Gallery& g, const Area& area)
{
    LitSphere(g, Panel(area, 2, 2, 0));
    g.Device()->LightEnable(0, FALSE);
    SetState(g, D3DRS_AMBIENT, 0xFFA0A0A0u);
    g.SetMaterial(Colour(0.9f, 0.9f, 0.9f), Colour(1.0f, 0.6f, 0.2f));
    g.Sphere().Draw(g.Device());

    LitSphere(g, Panel(area, 2, 2, 1));
    SetState(g, D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    g.Sphere().Draw(g.Device());

    LitSphere(g, Panel(area, 2, 2, 2));
    g.SetMaterial(Colour(0.3f, 0.5f, 0.9f), Colour(0.3f, 0.3f, 0.3f));
    SetState(g, D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    g.Sphere().Draw(g.Device());

    LitSphere(g, Panel(area, 2, 2, 3));
    g.SetMaterial(Colour(0.4f, 0.4f, 0.4f), Colour(0.0f, 0.0f, 0.0f));
    SetState(g, D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    SetState(g, D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    SetState(g, D3DRS_AMBIENT, 0xFF909090u);
    g.Sphere().Draw(g.Device());
}

// A blue sphere with a white specular material (power 20) under a white light: SPECULARENABLE
// off, then on.
void DrawSpecular(Gallery& g, const Area& area)
{
    for (int on = 0; on < 2; ++on) {
        LitSphere(g, Panel(area, 2, 1, on));
        g.SetMaterial(Colour(0.2f, 0.3f, 0.8f), Colour(0.2f, 0.2f, 0.2f), Colour(1.0f, 1.0f, 1.0f),
                      Colour(0.0f, 0.0f, 0.0f), 20.0f);
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = Colour(1.0f, 1.0f, 1.0f);
        light.Specular = Colour(1.0f, 1.0f, 1.0f);
        light.Direction = D3DXVECTOR3(1.0f, -1.0f, 1.0f);
        UseLight(g, 0, light);
        SetState(g, D3DRS_SPECULARENABLE, on ? TRUE : FALSE);
        g.Sphere().Draw(g.Device());
    }
}

// A sphere scaled to half its size: without NORMALIZENORMALS its normals come out twice as
// long (brighter, washed out); with it they are unit length again.
void DrawNormalize(Gallery& g, const Area& area)
{
    for (int on = 0; on < 2; ++on) {
        const Area p = Panel(area, 2, 1, on);
        LitSphere(g, p);
        g.SetMaterial(Colour(0.5f, 0.5f, 0.5f), Colour(0.2f, 0.2f, 0.2f));
        g.SetWorld(Scaling(0.5f, 0.5f, 0.5f));
        SphereCamera(g, p, 0.6f);
        SetState(g, D3DRS_NORMALIZENORMALS, on ? TRUE : FALSE);
        g.Sphere().Draw(g.Device());
    }
}

// ---- Row 3: fog, texture stages, coordinates --------------------------------------------

// A checkered floor without fog, then with linear (1..12), exp (0.2) and exp2 (0.15) vertex
// fog of a blue colour.
void DrawFogModes(Gallery& g, const Area& area)
{
    struct Mode {
        DWORD mode;
        float density;
    } const modes[4] = {{D3DFOG_NONE, 0.0f},
                        {D3DFOG_LINEAR, 0.0f},
                        {D3DFOG_EXP, 0.2f},
                        {D3DFOG_EXP2, 0.15f}};
    SetState(g, D3DRS_LIGHTING, FALSE);
    g.Device()->SetTexture(0, g.MipChecker());
    SetFilter(g, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
    for (int i = 0; i < 4; ++i) {
        const Area p = Panel(area, 2, 2, i);
        g.SetViewport(p);
        FloorScene(g, p);
        if (modes[i].mode != D3DFOG_NONE)
            VertexFog(g, modes[i].mode, 1.0f, 12.0f, modes[i].density, false);
        g.Floor().Draw(g.Device());
    }
}

// A wide wall at depth 6 under linear fog 4..14: fog by depth is even across it, range fog
// thickens towards its sides.
void DrawRangeFog(Gallery& g, const Area& area)
{
    SetState(g, D3DRS_LIGHTING, FALSE);
    g.Device()->SetTexture(0, g.MipChecker());
    SetFilter(g, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
    for (int range = 0; range < 2; ++range) {
        const Area p = Panel(area, 1, 2, range);
        g.SetViewport(p);
        g.SetCamera(p, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f), 60.0f);
        g.SetWorld(Scaling(12.0f, 4.0f, 1.0f) * Translation(0.0f, 0.0f, 6.0f));
        VertexFog(g, D3DFOG_LINEAR, 4.0f, 14.0f, 0.0f, range != 0);
        g.Plane().Draw(g.Device());
    }
}

// The checker texture and a grey-to-blue diffuse gradient through SELECTARG1, SELECTARG2,
// MODULATE, MODULATE2X, MODULATE4X and ADD.
void DrawStageOps(Gallery& g, const Area& area)
{
    const DWORD ops[6] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE,
                          D3DTOP_MODULATE2X, D3DTOP_MODULATE4X, D3DTOP_ADD};
    g.Device()->SetTexture(0, g.Checker());
    for (int i = 0; i < 6; ++i) {
        SetStage(g, 0, ops[i]);
        g.TexturedRect(Panel(area, 3, 2, i), 0.0f, 0.0f, 1.0f, 1.0f, 0xFF909090u, 0xFF303060u);
    }
}

// Texture times diffuse with stage 1 disabled (stage 2's TFACTOR never reached); TFACTOR
// alone; texture times diffuse times TFACTOR in stage 1; stage 0 disabled with a texture set
// (diffuse only).
void DrawCascade(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    d->SetTexture(0, g.Checker());
    SetState(g, D3DRS_TEXTUREFACTOR, 0xFF40C0E0u);
    const D3DCOLOR top = 0xFFFFFFFFu, bottom = 0xFF404040u;

    SetStage(g, 0, D3DTOP_MODULATE);
    SetStage(g, 1, D3DTOP_DISABLE);
    SetStage(g, 2, D3DTOP_SELECTARG1, D3DTA_TFACTOR);
    g.TexturedRect(Panel(area, 2, 2, 0), 0, 0, 1, 1, top, bottom);
    SetStage(g, 2, D3DTOP_DISABLE);

    SetStage(g, 0, D3DTOP_SELECTARG1, D3DTA_TFACTOR);
    g.TexturedRect(Panel(area, 2, 2, 1), 0, 0, 1, 1, top, bottom);

    SetState(g, D3DRS_TEXTUREFACTOR, 0xFFFFC040u);
    SetStage(g, 0, D3DTOP_MODULATE);
    SetStage(g, 1, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TFACTOR);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    g.TexturedRect(Panel(area, 2, 2, 2), 0, 0, 1, 1, top, bottom);
    SetStage(g, 1, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

    SetStage(g, 0, D3DTOP_DISABLE);
    g.TexturedRect(Panel(area, 2, 2, 3), 0, 0, 1, 1, top, bottom);
}

// Left: a quad sampled with coordinate set 0 (one repeat) and set 1 (four repeats) through
// TEXCOORDINDEX. Right: a sphere whose coordinates are its camera-space normals through a
// COUNT2 texture transform (u = nx / 2 + 1/2, v = -ny / 2 + 1/2): a sphere map of rings.
void DrawTexCoords(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    const Area left = {area.x, area.y, 40, area.height};
    const Area right = {area.x + 42, area.y, area.width - 42, area.height};
    d->SetTexture(0, g.Checker());
    SetStage(g, 0, D3DTOP_SELECTARG1);
    for (int set = 0; set < 2; ++set) {
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, DWORD(set));
        g.TexturedRect(Panel(left, 1, 2, set), 0, 0, 1, 1);
    }

    g.SetViewport(right);
    SphereCamera(g, right);
    g.SetWorld(Identity());
    SetState(g, D3DRS_LIGHTING, FALSE);
    d->SetTexture(0, g.Rings());
    SetFilter(g, 0, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DXMATRIX sphereMap = Identity();
    sphereMap._11 = 0.5f;
    sphereMap._22 = -0.5f;
    sphereMap._41 = 0.5f;
    sphereMap._42 = 0.5f;
    d->SetTransform(D3DTS_TEXTURE0, &sphereMap);
    g.Sphere().Draw(d);
}

// The marker on a plane through a COUNT2 texture transform: scaled twice and turned 30 degrees
// about the texture's centre; moved by (1/4, 1/2). Two-component coordinates are (u, v, 1, 0)
// to the matrix, so the 2D translation sits in its third row.
void DrawTextureTransform(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    SetState(g, D3DRS_LIGHTING, FALSE);
    d->SetTexture(0, g.Marker());
    SetStage(g, 0, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DXMATRIX turned = Translation(-0.5f, -0.5f, 0.0f) * Scaling(2.0f, 2.0f, 1.0f) *
                        RotationZ(30.0f) * Translation(0.5f, 0.5f, 0.0f);
    D3DXMATRIX moved = Translation(0.25f, 0.5f, 0.0f);
    for (D3DXMATRIX* m : {&turned, &moved}) {
        m->_31 = m->_41;
        m->_32 = m->_42;
        m->_41 = m->_42 = 0.0f;
    }
    const D3DXMATRIX* matrices[2] = {&turned, &moved};
    for (int i = 0; i < 2; ++i) {
        const Area p = Panel(area, 2, 1, i);
        g.SetViewport(p);
        PlaneCamera(g, p);
        g.SetWorld(Scaling(0.9f, 0.9f, 1.0f));
        d->SetTransform(D3DTS_TEXTURE0, matrices[i]);
        g.Plane().Draw(d);
    }
}

// ---- Row 4: texture addressing, filtering, formats, targets, points ----------------------

// The marker over coordinates -1..2: WRAP, CLAMP, WRAP in u with CLAMP in v, and the reverse.
void DrawAddressing(Gallery& g, const Area& area)
{
    const DWORD modes[4][2] = {{D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
                               {D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
                               {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
                               {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP}};
    g.Device()->SetTexture(0, g.Marker());
    SetStage(g, 0, D3DTOP_SELECTARG1);
    for (int i = 0; i < 4; ++i) {
        g.Device()->SetTextureStageState(0, D3DTSS_ADDRESSU, modes[i][0]);
        g.Device()->SetTextureStageState(0, D3DTSS_ADDRESSV, modes[i][1]);
        g.TexturedRect(Panel(area, 2, 2, i), -1.0f, -1.0f, 2.0f, 2.0f);
    }
}

// Magnification of the 8 x 8 checker with POINT and LINEAR; the 64 x 64 checker on the floor
// minified with POINT and no mipmaps (aliasing), and LINEAR with LINEAR mipmaps (grey in the
// distance).
void DrawFiltering(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    d->SetTexture(0, g.Checker());
    SetStage(g, 0, D3DTOP_SELECTARG1);
    SetFilter(g, 0, D3DTEXF_POINT);
    g.TexturedRect(Panel(area, 2, 2, 0), 0, 0, 1, 1);
    SetFilter(g, 0, D3DTEXF_LINEAR);
    g.TexturedRect(Panel(area, 2, 2, 1), 0, 0, 1, 1);

    SetState(g, D3DRS_LIGHTING, FALSE);
    d->SetTexture(0, g.MipChecker());
    for (int mip = 0; mip < 2; ++mip) {
        const Area p = Panel(area, 2, 2, 2 + mip);
        g.SetViewport(p);
        FloorScene(g, p);
        if (mip)
            SetFilter(g, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
        else
            SetFilter(g, 0, D3DTEXF_POINT, D3DTEXF_NONE);
        g.Floor().Draw(d);
    }
}

// A texture whose levels are flat red, orange, yellow, green, cyan, blue, magenta on the
// floor: POINT mip filtering shows bands where the level changes, LINEAR blends them.
void DrawMipLevels(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    SetState(g, D3DRS_LIGHTING, FALSE);
    d->SetTexture(0, g.LevelColours());
    SetStage(g, 0, D3DTOP_SELECTARG1);
    for (int i = 0; i < 2; ++i) {
        const Area p = Panel(area, 1, 2, i);
        g.SetViewport(p);
        FloorScene(g, p);
        SetFilter(g, 0, D3DTEXF_POINT, i ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        g.Floor().Draw(d);
    }
}

// The gradient loaded by D3DXLoadSurfaceFromMemory into R5G6B5, X1R5G5B5, A1R5G5B5 and
// A4R4G4B4 textures, blended by its alpha over a grey checker: the first two are opaque, the
// 1-bit alpha cuts along the diagonal, the 4-bit alpha fades in 16 steps.
void DrawFormats16(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    for (int i = 0; i < 4; ++i) {
        const Area p = Panel(area, 2, 2, i);
        SetState(g, D3DRS_ALPHABLENDENABLE, FALSE);
        d->SetTexture(0, g.MipChecker());
        SetStage(g, 0, D3DTOP_SELECTARG1);
        g.TexturedRect(p, 0.0f, 0.0f, 0.5f, 0.375f, 0xFFFFFFFFu, 0xFFFFFFFFu);
        SetStage(g, 0, D3DTOP_MODULATE);
        d->SetTexture(0, g.Gradient16(i));
        SetBlend(g, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        g.TexturedRect(p, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu);
    }
}

// Render to texture: a 48 x 48 render-target texture with its own depth buffer gets a lit
// sphere with a red bar along its top and a green bar down its left; it is then drawn texel
// for pixel (left) and on a quad turned 35 degrees in perspective (right).
void DrawRenderToTexture(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    constexpr UINT kSize = 48;
    IDirect3DTexture8* texture = nullptr;
    IDirect3DSurface8* colour = nullptr;
    IDirect3DSurface8* depth = nullptr;
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* backDepth = nullptr;
    if (d->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                         D3DPOOL_DEFAULT, &texture) != D3D_OK)
        return;
    texture->GetSurfaceLevel(0, &colour);
    d->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &depth);
    d->GetRenderTarget(&back);
    d->GetDepthStencilSurface(&backDepth);

    if (colour && depth && d->SetRenderTarget(colour, depth) == D3D_OK) {
        const Area target = {0, 0, int(kSize), int(kSize)};
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102040u, 1.0f, 0);
        LitSphere(g, target);
        SetState(g, D3DRS_AMBIENT, 0xFF404040u);
        g.Sphere().Draw(d);
        g.ScreenRect(0, 0, float(kSize), 4, 0xFFFF2020u, 0.0f);
        g.ScreenRect(0, 4, 4, float(kSize), 0xFF20FF20u, 0.0f);
        d->LightEnable(0, FALSE);
        SetState(g, D3DRS_LIGHTING, TRUE);
    }
    d->SetRenderTarget(back, backDepth);

    SetState(g, D3DRS_LIGHTING, FALSE);
    d->SetTexture(0, texture);
    SetStage(g, 0, D3DTOP_SELECTARG1);
    const Area exact = {area.x + 1, area.y + (area.height - int(kSize)) / 2, int(kSize),
                        int(kSize)};
    g.SetViewport(area);
    g.TexturedRect(exact, 0, 0, 1, 1);

    const Area turned = {area.x + 52, area.y, area.width - 52, area.height};
    g.SetViewport(turned);
    PlaneCamera(g, turned);
    g.SetWorld(RotationY(35.0f));
    SetFilter(g, 0, D3DTEXF_LINEAR);
    const TexVertex quad[4] = {{-0.8f, 0.8f, 0.0f, 0.0f, 0.0f},
                               {0.8f, 0.8f, 0.0f, 1.0f, 0.0f},
                               {0.8f, -0.8f, 0.0f, 1.0f, 1.0f},
                               {-0.8f, -0.8f, 0.0f, 0.0f, 1.0f}};
    d->SetVertexShader(kTexFvf);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]);
    d->SetTexture(0, nullptr);

    for (IUnknown* object : {static_cast<IUnknown*>(backDepth), static_cast<IUnknown*>(back),
                             static_cast<IUnknown*>(depth), static_cast<IUnknown*>(colour),
                             static_cast<IUnknown*>(texture)})
        if (object)
            object->Release();
}

// Top: eight sprites with the blob texture going away from the camera (depth 1.5 to 8.5)
// with POINTSCALEENABLE (size = viewport height x 1 / distance, A = B = 0, C = 1) and
// POINTSIZE_MAX 12, which clamps the two nearest. Bottom left: one pre-transformed sprite of
// 30 pixels with the marker (its red top row up, green left column left). Bottom right: plain
// pre-transformed points of POINTSIZE 1 to 8.
void DrawPointSprites(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    const Area top = Panel(area, 1, 2, 0);
    const Area bottom = Panel(area, 1, 2, 1);
    SetState(g, D3DRS_LIGHTING, FALSE);
    SetState(g, D3DRS_POINTSPRITEENABLE, TRUE);
    SetState(g, D3DRS_POINTSCALEENABLE, TRUE);
    SetFloatState(g, D3DRS_POINTSIZE, 1.0f);
    SetFloatState(g, D3DRS_POINTSIZE_MAX, 12.0f);
    SetFloatState(g, D3DRS_POINTSCALE_A, 0.0f);
    SetFloatState(g, D3DRS_POINTSCALE_B, 0.0f);
    SetFloatState(g, D3DRS_POINTSCALE_C, 1.0f);
    SetBlend(g, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    d->SetTexture(0, g.Blob());
    SetFilter(g, 0, D3DTEXF_LINEAR);
    g.SetViewport(top);
    constexpr float kFov = 45.0f;
    g.SetCamera(top, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f), kFov, 0.5f,
                20.0f);
    g.SetWorld(Identity());
    const float tanHalf = std::tan(D3DXToRadian(kFov) / 2.0f);
    const float aspect = float(top.width) / float(top.height);
    ColourVertex points[8];
    for (int k = 0; k < 8; ++k) {
        const float z = 1.5f + float(k);
        const float ndcX = -0.85f + 1.7f * float(k) / 7.0f;
        points[k] = {ndcX * z * tanHalf * aspect, 0.0f, z,
                     D3DCOLOR_XRGB(255, 255 - k * 30, 40 + k * 30)};
    }
    d->SetVertexShader(kColourFvf);
    d->DrawPrimitiveUP(D3DPT_POINTLIST, 8, points, sizeof points[0]);

    SetState(g, D3DRS_ALPHABLENDENABLE, FALSE);
    SetState(g, D3DRS_POINTSCALEENABLE, FALSE);
    SetFloatState(g, D3DRS_POINTSIZE_MAX, 64.0f);
    SetFloatState(g, D3DRS_POINTSIZE, 30.0f);
    SetFilter(g, 0, D3DTEXF_POINT);
    d->SetTexture(0, g.Marker());
    const Area left = Panel(bottom, 2, 1, 0);
    g.SetViewport(left);
    const ScreenVertex sprite = {left.Left() + left.width / 2.0f, left.Top() + left.height / 2.0f,
                                 0.5f, 1.0f, 0xFFFFFFFFu};
    d->SetVertexShader(kScreenFvf);
    d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &sprite, sizeof sprite);

    SetState(g, D3DRS_POINTSPRITEENABLE, FALSE);
    d->SetTexture(0, nullptr);
    const Area right = Panel(bottom, 2, 1, 1);
    g.SetViewport(right);
    float x = right.Left() + 1.0f;
    for (int k = 0; k < 8; ++k) {
        const float size = float(k + 1);
        SetFloatState(g, D3DRS_POINTSIZE, size);
        const ScreenVertex point = {x + size / 2.0f, right.Top() + right.height / 2.0f, 0.5f,
                                    1.0f, D3DCOLOR_XRGB(255, 80 + k * 20, 255 - k * 25)};
        d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
        x += size + 1.5f;
    }
}

// ---- Row 5: blending, alpha test, depth, everything together -----------------------------

// A blue overlay (alpha 1/4) over bars of white, orange, grey and black (alpha 1, 1/2, 1/4,
// 0 in the target) with SRCALPHA/INVSRCALPHA, BOTHINVSRCALPHA, ONE/ONE, DESTCOLOR/ZERO,
// ZERO/INVSRCCOLOR and DESTALPHA/INVDESTALPHA; the top third of each panel is the bars alone.
void DrawBlendFactors(Gallery& g, const Area& area)
{
    const DWORD pairs[6][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                               {D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO},
                               {D3DBLEND_ONE, D3DBLEND_ONE},
                               {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                               {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                               {D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA}};
    for (int i = 0; i < 6; ++i) {
        const Area p = Panel(area, 3, 2, i);
        SetState(g, D3DRS_ALPHABLENDENABLE, FALSE);
        g.BlendBars(p);
        SetBlend(g, pairs[i][0], pairs[i][1]);
        g.ScreenRect(p.Left(), p.Top() + float(p.height / 3), p.Right(), p.Bottom(),
                     0x4020A0FFu);
    }
}

// A grey overlay (alpha 1/2) over the bars with ONE/ONE and the operations ADD, SUBTRACT,
// REVSUBTRACT, MIN and MAX, then SRCALPHA/ONE with ADD.
void DrawBlendOps(Gallery& g, const Area& area)
{
    struct Op {
        DWORD op, source, destination;
    } const ops[6] = {{D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ONE},
                      {D3DBLENDOP_SUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE},
                      {D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE},
                      {D3DBLENDOP_MIN, D3DBLEND_ONE, D3DBLEND_ONE},
                      {D3DBLENDOP_MAX, D3DBLEND_ONE, D3DBLEND_ONE},
                      {D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE}};
    for (int i = 0; i < 6; ++i) {
        const Area p = Panel(area, 3, 2, i);
        SetState(g, D3DRS_ALPHABLENDENABLE, FALSE);
        g.BlendBars(p);
        SetBlend(g, ops[i].source, ops[i].destination, ops[i].op);
        g.ScreenRect(p.Left(), p.Top() + float(p.height / 3), p.Right(), p.Bottom(),
                     0x80808080u);
    }
}

// The blob's alpha: blended; alpha test GREATER 0x80 (a hard disc); alpha test LESS 0x80
// (a ring), each over a blue background.
void DrawAlphaTest(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    SetFilter(g, 0, D3DTEXF_LINEAR);
    for (int i = 0; i < 3; ++i) {
        const Area p = Panel(area, 3, 1, i);
        g.SetViewport(p);
        SetState(g, D3DRS_ALPHABLENDENABLE, FALSE);
        SetState(g, D3DRS_ALPHATESTENABLE, FALSE);
        d->SetTexture(0, nullptr);
        g.ScreenRect(p.Left(), p.Top(), p.Right(), p.Bottom(), 0xFF203070u);
        d->SetTexture(0, g.Blob());
        SetState(g, D3DRS_ALPHABLENDENABLE, i == 0);
        SetState(g, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        SetState(g, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        SetState(g, D3DRS_ALPHATESTENABLE, i != 0);
        SetState(g, D3DRS_ALPHAREF, 0x80);
        SetState(g, D3DRS_ALPHAFUNC, i == 1 ? D3DCMP_GREATER : D3DCMP_LESS);
        const int side = std::min(p.width, p.height) - 2;
        const Area square = {p.x + (p.width - side) / 2, p.y + (p.height - side) / 2, side, side};
        g.TexturedRect(square, 0, 0, 1, 1);
    }
}

// Every depth function against a grey reference quad at depth 0.5: above, a quad whose depth
// runs from 0.1 (left) to 0.9 (right); below, a quad at exactly 0.5. Functions in order
// NEVER, LESS, EQUAL, LESSEQUAL / GREATER, NOTEQUAL, GREATEREQUAL, ALWAYS.
void DrawDepthFunctions(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    for (int i = 0; i < 8; ++i) {
        const Area p = Panel(area, 4, 2, i);
        g.SetViewport(p);
        SetState(g, D3DRS_ZFUNC, D3DCMP_ALWAYS);
        g.ScreenRect(p.Left(), p.Top(), p.Right(), p.Bottom(), 0xFF404040u, 0.5f);
        SetState(g, D3DRS_ZFUNC, D3DCMP_NEVER + DWORD(i));
        const float split = p.Top() + float(p.height * 2 / 3);
        const ScreenVertex ramp[4] = {{p.Left(), p.Top(), 0.1f, 1.0f, 0xFF30C0F0u},
                                      {p.Right(), p.Top(), 0.9f, 1.0f, 0xFF30C0F0u},
                                      {p.Right(), split, 0.9f, 1.0f, 0xFF30C0F0u},
                                      {p.Left(), split, 0.1f, 1.0f, 0xFF30C0F0u}};
        d->SetVertexShader(kScreenFvf);
        d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, ramp, sizeof ramp[0]);
        g.ScreenRect(p.Left(), split, p.Right(), p.Bottom(), 0xFFF0A030u, 0.5f);
    }
}

// A near red quad (depth 0.3) drawn before a far blue one (0.7) that overlaps it: with depth
// writes the overlap stays red; with ZWRITEENABLE off for the red quad the blue one covers it.
void DrawDepthWrite(Gallery& g, const Area& area)
{
    for (int off = 0; off < 2; ++off) {
        const Area p = Panel(area, 2, 1, off);
        g.SetViewport(p);
        SetState(g, D3DRS_ZWRITEENABLE, off ? FALSE : TRUE);
        g.ScreenRect(p.Left() + 4, p.Top() + 6, p.Left() + 32, p.Top() + 50, 0xFFE03030u, 0.3f);
        SetState(g, D3DRS_ZWRITEENABLE, TRUE);
        g.ScreenRect(p.Left() + 18, p.Top() + 26, p.Right() - 4, p.Bottom() - 6, 0xFF3060E0u,
                     0.7f);
    }
}

// The engine's usual mesh: textured (checker, set 1, linear mipmaps off), lit with specular,
// in linear fog 3..9; the far sphere is fogged more.
void DrawCombined(Gallery& g, const Area& area)
{
    IDirect3DDevice8* d = g.Device();
    g.SetViewport(area);
    g.SetCamera(area, D3DXVECTOR3(0.0f, 0.0f, -4.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), 45.0f);
    g.SetMaterial(Colour(1.0f, 1.0f, 1.0f), Colour(0.3f, 0.3f, 0.3f), Colour(1.0f, 1.0f, 1.0f),
                  Colour(0.0f, 0.0f, 0.0f), 30.0f);
    SetState(g, D3DRS_AMBIENT, 0xFF303030u);
    SetState(g, D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    SetState(g, D3DRS_SPECULARENABLE, TRUE);
    SetState(g, D3DRS_NORMALIZENORMALS, TRUE);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = Colour(1.0f, 1.0f, 1.0f);
    light.Specular = Colour(1.0f, 1.0f, 1.0f);
    light.Direction = D3DXVECTOR3(0.5f, -1.0f, 1.0f);
    UseLight(g, 0, light);
    VertexFog(g, D3DFOG_LINEAR, 3.0f, 9.0f, 0.0f, false);
    d->SetTexture(0, g.Checker());
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
    SetFilter(g, 0, D3DTEXF_LINEAR);
    SetStage(g, 0, D3DTOP_MODULATE);
    g.SetWorld(Scaling(0.9f, 0.9f, 0.9f) * Translation(-0.7f, -0.1f, 0.0f));
    g.Sphere().Draw(d);
    g.SetWorld(Scaling(0.9f, 0.9f, 0.9f) * Translation(1.4f, 0.4f, 3.5f));
    g.Sphere().Draw(d);
}

// ---- Scenes of the scene graph ----------------------------------------------------------

void DrawSceneLitMesh(Gallery& g, const Area& area) { g.DrawScene(GalleryScenes::kLitMesh, area); }
void DrawSceneSkinnedArm(Gallery& g, const Area& area)
{
    g.DrawScene(GalleryScenes::kSkinnedArm, area);
}
void DrawSceneMorph(Gallery& g, const Area& area) { g.DrawScene(GalleryScenes::kMorph, area); }
void DrawSceneFountain(Gallery& g, const Area& area) { g.DrawScene(GalleryScenes::kFountain, area); }
void DrawSceneSkyBox(Gallery& g, const Area& area) { g.DrawScene(GalleryScenes::kSkyBox, area); }

} // namespace

const std::vector<GalleryTile>& GalleryTiles()
{
    static const std::vector<GalleryTile> tiles = {
        {"Clear in viewport", DrawClears},
        {"Screen-space edges", DrawScreenEdges},
        {"Gouraud / flat", DrawShading},
        {"Primitive types", DrawPrimitives},
        {"Cull none/CW/CCW", DrawCulling},
        {"Wireframe", DrawWireframe},

        {"Directional lights", DrawDirectional},
        {"Point lights", DrawPointLight},
        {"Spot lights", DrawSpotLight},
        {"Material sources", DrawMaterialSources},
        {"Specular off / on", DrawSpecular},
        {"Normalize normals", DrawNormalize},

        {"Fog -/lin/exp/exp2", DrawFogModes},
        {"Range fog off / on", DrawRangeFog},
        {"Stage operations", DrawStageOps},
        {"Disable, TFACTOR", DrawCascade},
        {"TexCoord index, CSN", DrawTexCoords},
        {"Texture transform", DrawTextureTransform},

        {"Wrap / clamp", DrawAddressing},
        {"Point/linear/mip", DrawFiltering},
        {"Mip level choice", DrawMipLevels},
        {"16-bit formats", DrawFormats16},
        {"Render to texture", DrawRenderToTexture},
        {"Point sprites", DrawPointSprites},

        {"Blend factors", DrawBlendFactors},
        {"Blend operations", DrawBlendOps},
        {"Alpha test", DrawAlphaTest},
        {"Depth functions", DrawDepthFunctions},
        {"Depth write on / off", DrawDepthWrite},
        {"Lit+tex+spec+fog", DrawCombined},

        {"Scene: lit, fog, tex", DrawSceneLitMesh},
        {"Scene: skinned arm", DrawSceneSkinnedArm},
        {"Scene: morph halfway", DrawSceneMorph},
        {"Scene: fountain", DrawSceneFountain},
        {"Scene: sky box", DrawSceneSkyBox},
    };
    return tiles;
}

} // namespace GalleryTest
