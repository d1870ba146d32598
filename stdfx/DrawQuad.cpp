/*
 * Draws one textured, coloured rectangle placed in virtual screen coordinates, with its own
 * rotation, scale and depth. DrawQuad sets texture stages, blending and transforms, then sends
 * four corners, all between PushState and PopState. The position is split in two: DrawCorners
 * centres the rectangle on the origin and SetQuadTransforms moves it to its place, so both must be
 * given the same rect.
 */
#include "stdfx/DrawQuad.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/MatrixRotationAngles.h"
#include "platform/d3dx8/d3dx8.h"
#include "stdfx/DrawStates.h"

namespace OrvaneStdFx {

namespace {

using OrvaneEngine::CRenderDevice;
using OrvaneEngine::MatrixRotationAngles;

// The members must stay in the order position, colour, texture coordinates, because kQuadFvf
// describes the vertex that way: 12 + 4 + 8 = 24 bytes.
struct SQuadVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(SQuadVertex) == 24);

constexpr DWORD kQuadFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The eye distance at which a 45-degree vertical field of view spans the virtual screen.
constexpr float kEyeDistance = 579.0f;

void SetQuadStages(IDirect3DDevice8* device, IDirect3DTexture8* texture)
{
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTexture(0, texture);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTexture(1, nullptr);
}

void SetQuadBlend(IDirect3DDevice8* device, int blend)
{
    // Known values come first, so that a state which SetBlendMode does not touch is not left over
    // from earlier drawing.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    SetBlendMode(device, blend);
}

// World: scaled and rotated about the quad's centre, then moved to the centre's place
// relative to the middle of the virtual screen. View and projection make the virtual screen
// fill the viewport, with world y running down the screen.
void SetQuadTransforms(IDirect3DDevice8* device, const float rect[4], const float rotation[3],
                       const float scale[3], float z)
{
    const float centreX = (rect[0] + rect[2]) / 2.0f - kVirtualWidth / 2.0f;
    const float centreY = (rect[1] + rect[3]) / 2.0f - kVirtualHeight / 2.0f;

    // Rotation about x, then y, then z, as the scene graph's nodes turn.
    D3DXMATRIX scaling, turn, translation;
    D3DXMatrixScaling(&scaling, scale[0], scale[1], scale[2]);
    MatrixRotationAngles(&turn, D3DXToRadian(rotation[0]), D3DXToRadian(rotation[1]),
                         D3DXToRadian(rotation[2]));
    D3DXMatrixTranslation(&translation, centreX, centreY, z);
    // Direct3D multiplies row vectors, so the leftmost matrix acts first; with the translation
    // earlier, the quad would turn about the middle of the screen.
    const D3DXMATRIX world = scaling * turn * translation;

    const D3DXVECTOR3 eye(0.0f, 0.0f, kEyeDistance);
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    // The eye looks along negative z, so this downward vector makes x run right and y run down;
    // with +1 the picture would be turned by 180 degrees.
    const D3DXVECTOR3 up(0.0f, -1.0f, 0.0f);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // At z 0 the view is 2 times 579 times tan(22.5 degrees), about 480 units high, and 1.3333
    // times that, about 640, wide. A larger z brings the quad nearer to the eye: at 289.5 it looks
    // twice as large.
    D3DXMatrixPerspectiveFovLH(&projection, D3DXToRadian(45.0f), 1.3333f, 0.01f, 5000.0f);

    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_VIEW, &view);
}

void DrawCorners(IDirect3DDevice8* device, const float rect[4], const float uvrect[4],
                 D3DCOLOR color)
{
    // A rect of 100, 50, 300, 150 gives corners at plus and minus 100 across and plus and minus 50
    // down, so scaling and rotation work about its centre.
    const float halfWidth = (rect[2] - rect[0]) / 2.0f;
    const float halfHeight = (rect[3] - rect[1]) / 2.0f;
    const SQuadVertex corners[4] = {
        {-halfWidth, -halfHeight, 0.0f, color, uvrect[0], uvrect[1]},
        {halfWidth, -halfHeight, 0.0f, color, uvrect[2], uvrect[1]},
        {halfWidth, halfHeight, 0.0f, color, uvrect[2], uvrect[3]},
        {-halfWidth, halfHeight, 0.0f, color, uvrect[0], uvrect[3]},
    };
    device->SetVertexShader(kQuadFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(SQuadVertex));
}

} // namespace

void DrawQuad(IDirect3DTexture8* texture, const float rect[4], const float uvrect[4],
              const float rotation[3], const float scale[3], D3DCOLOR color, int blend, float z)
{
    CRenderDevice* renderDevice = CRenderDevice::GetInstance();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!renderDevice || !device)
        return;

    renderDevice->PushState();
    // Direct3D scenes do not nest, so DrawQuad must be called while no other scene is open.
    device->BeginScene();
    SetQuadStages(device, texture);
    SetPlainDrawStates(device);
    SetQuadBlend(device, blend);
    SetQuadTransforms(device, rect, rotation, scale, z);
    DrawCorners(device, rect, uvrect, color);
    device->SetTexture(0, nullptr);
    device->EndScene();
    renderDevice->PopState();
}

} // namespace OrvaneStdFx
