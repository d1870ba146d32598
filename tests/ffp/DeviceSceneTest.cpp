// The fixed-function pipeline as the engine reaches it: through IDirect3DDevice8 on a headless
// device, with the engine's vertex formats and state settings, compared with the formulas.
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"
#include "tests/ffp/FfpHarness.h"
#include "tests/support/HeadlessDeviceTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using FfpTest::ColourNear;
using FfpTest::FloatBits;
using FfpTest::ToByte;

// The target is 4:3, and its centre falls on pixel (32, 24), where the mesh and sprite tests take
// their samples.
constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;

// The engine's mesh vertex (FVF 0x252).
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    DWORD diffuse;
    float u0, v0, u1, v1;
};
// sizeof is passed as the stride, so padding would shift later vertices. FVF 0x252 needs 12 bytes
// of position, 12 of normal, 4 of colour and two 8-byte coordinate sets: 44.
static_assert(sizeof(MeshVertex) == 44);

class DeviceSceneTest : public OrvaneTest::HeadlessDeviceTest {
protected:
    void SetUp() override
    {
        OrvaneTest::HeadlessDeviceOptions options;
        options.width = kWidth;
        options.height = kHeight;
        CreateDevice(options);
        // Stops before the pointer is used; a fatal failure here also keeps the test body from
        // running.
        ASSERT_NE(m_Device, nullptr);
        // With culling off, the winding of the quads can't hide them.
        m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    // Places the eye on the negative z axis looking at the origin, so geometry in the plane z = 0
    // has exactly this distance as its view depth.
    void Camera(float distance)
    {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0.0f, 0.0f, -distance), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, float(kWidth) / kHeight, 1.0f, 100.0f);
        m_Device->SetTransform(D3DTS_VIEW, &view);
        m_Device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    // Creates a one-level texture from tightly packed ARGB rows. The caller owns the returned
    // reference and has to release it.
    IDirect3DTexture8* Texture(int width, int height, const DWORD* argb)
    {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Copies row by row because the locked pitch may be larger than width * 4.
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, argb + y * width, width * 4);
        texture->UnlockRect(0);
        return texture;
    }
};

TEST_F(DeviceSceneTest, LitFoggedMeshInPerspective)
{
    Camera(5.0f);
    m_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_Device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(0x20, 0x20, 0x20));
    D3DMATERIAL8 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Device->SetMaterial(&material);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    // The light travels along +z and the quad's normals point along -z, straight back at it, so
    // the diffuse term is at its full value of 1.
    light.Direction = {0.0f, 0.0f, 1.0f};
    m_Device->SetLight(0, &light);
    m_Device->LightEnable(0, TRUE);
    // Passes the lit vertex colour through unchanged, so the pixel shows the result of lighting
    // alone.
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);

    const DWORD colour = D3DCOLOR_XRGB(0xFF, 0x80, 0x40);
    const MeshVertex quad[4] = {{-1, 1, 0, 0, 0, -1, colour, 0, 0, 0, 0},
                                {1, 1, 0, 0, 0, -1, colour, 1, 0, 1, 0},
                                {1, -1, 0, 0, 0, -1, colour, 1, 1, 1, 1},
                                {-1, -1, 0, 0, 0, -1, colour, 0, 1, 0, 1}};
    m_Device->SetVertexShader(0x252);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    const float ga = 0x20 / 255.0f;
    // Ambient adds 0x20 and the light adds half the vertex colour. Green is 32 + 128 / 2 = 96 and
    // blue 32 + 64 / 2 = 64 in byte units.
    const float lit[3] = {ga + 1.0f * 0.5f, ga + (0x80 / 255.0f) * 0.5f, ga + (0x40 / 255.0f) * 0.5f};
    EXPECT_TRUE(ColourNear(PixelAt(32, 24), 255, ToByte(lit[0]), ToByte(lit[1]), ToByte(lit[2])));

    // The engine's fog: linear, range-based, from 4 to 6. Every corner is sqrt(27) away.
    m_Device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    // Tells the two kinds of fog apart: by plain view depth the quad is 5 away and the factor
    // would be 0.5, while by range it is about 5.196 away and the factor about 0.402.
    m_Device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    // SetRenderState takes a DWORD, so float states travel as their bit pattern; a plain
    // conversion would pass the integer 4.
    m_Device->SetRenderState(D3DRS_FOGSTART, FloatBits(4.0f));
    m_Device->SetRenderState(D3DRS_FOGEND, FloatBits(6.0f));
    m_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Clears colour and depth again so that the second image owes nothing to the first draw.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    FfpTest::WritePng("device-lit-fogged-mesh", kWidth, kHeight, ReadTarget());
    const float f = (6.0f - std::sqrt(27.0f)) / 2.0f;
    // The fog colour is pure blue, so only blue gains the 1 - f share: 0.402 * 0.251 + 0.598 is
    // about 0.699, or 178. Red and green just fade, green from 96 to about 39.
    EXPECT_TRUE(ColourNear(PixelAt(32, 24), 255, ToByte(f * std::min(lit[0], 1.0f)), ToByte(f * lit[1]),
                           ToByte(f * lit[2] + (1.0f - f))));
}

TEST_F(DeviceSceneTest, TexturedScreenQuadWithFactorStage)
{
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture8* texture = Texture(2, 2, texels);
    m_Device->SetTexture(0, texture);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Stage 1 adds a constant 0x40 of blue to stage 0's result, so the expected colours prove that
    // both stages ran and in which order.
    m_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    m_Device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    m_Device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    m_Device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_XRGB(0, 0, 0x40));
    struct Vertex {
        float x, y, z, rhw;
        DWORD diffuse;
        float u, v;
    };
    const DWORD grey = D3DCOLOR_XRGB(0x80, 0x80, 0x80);
    // Positions are already in pixels with rhw 1, so the quad fills the target without any
    // transform and the texture spans it exactly once.
    const Vertex quad[4] = {{0, 0, 0.5f, 1, grey, 0, 0},
                            {float(kWidth), 0, 0.5f, 1, grey, 1, 0},
                            {float(kWidth), float(kHeight), 0.5f, 1, grey, 1, 1},
                            {0, float(kHeight), 0.5f, 1, grey, 0, 1}};
    m_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    FfpTest::WritePng("device-textured-quad", kWidth, kHeight, ReadTarget());
    const int half = 0x80, add = 0x40;
    // The samples sit well inside the four quadrants: x = 10 gives u of about 0.16 and the left
    // texel, x = 50 about 0.79 and the right one. The grey diffuse halves each lit channel to 0x80
    // before the add.
    EXPECT_TRUE(ColourNear(PixelAt(10, 10), 255, half, 0, add));        // red texel
    EXPECT_TRUE(ColourNear(PixelAt(50, 10), 255, 0, half, add));        // green
    EXPECT_TRUE(ColourNear(PixelAt(10, 40), 255, 0, 0, half + add));    // blue
    EXPECT_TRUE(ColourNear(PixelAt(50, 40), 255, half, half, half + add)); // white
    // Unbinds the texture before the test gives up its own reference, so the stage isn't left
    // pointing at it.
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceSceneTest, ParticleSpritesScaleWithDistance)
{
    // The engine's particle states: sprites, scale A = B = 0, C = 1, size in camera units.
    D3DXMATRIX projection;
    // Only the projection is set. View and world keep their initial values, so a vertex's z serves
    // as its distance from the camera.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2.0f, float(kWidth) / kHeight, 1.0f, 100.0f);
    m_Device->SetTransform(D3DTS_PROJECTION, &projection);
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_Device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_POINTSIZE, FloatBits(1.0f));
    m_Device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(1.0f));
    m_Device->SetRenderState(D3DRS_POINTSIZE_MAX, FloatBits(20.0f));
    m_Device->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
    m_Device->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
    m_Device->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    struct Vertex {
        float x, y, z;
        DWORD diffuse;
    };
    m_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // At distance 4 the size is 48 / 4 = 12 and at 8 it is 6; at 2 the formula gives 24, which the
    // maximum cuts to 20.
    struct Case {
        float distance;
        int size; // viewport height 48 x 1 / distance, clamped to 20
    } cases[] = {{4.0f, 12}, {8.0f, 6}, {2.0f, 20}};
    for (const Case& c : cases) {
        const Vertex point{0.0f, 0.0f, c.distance, 0xFFFFFFFF};
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
        const std::vector<DWORD> pixels = ReadTarget();
        // Measures the width by counting pure white pixels along the middle row. The sprite is
        // centred on x = 32, so size 12 should cover columns 26 to 37.
        int span = 0;
        for (UINT x = 0; x < kWidth; ++x)
            span += pixels[24 * kWidth + x] == 0xFFFFFFFF ? 1 : 0;
        EXPECT_EQ(span, c.size) << "distance " << c.distance;
    }
}

} // namespace
