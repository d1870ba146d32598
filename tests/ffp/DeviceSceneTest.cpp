// The fixed-function pipeline as the engine reaches it: through IDirect3DDevice8 on a headless
// device, with the engine's vertex formats and state settings, compared with the formulas.
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"
#include "tests/ffp/FfpHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using FfpTest::ColourNear;
using FfpTest::FloatBits;
using FfpTest::ToByte;

constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;

// The engine's mesh vertex (FVF 0x252).
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    DWORD diffuse;
    float u0, v0, u1, v1;
};
static_assert(sizeof(MeshVertex) == 44);

class DeviceSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device),
                  D3D_OK);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    void TearDown() override
    {
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d)
            d3d->Release();
    }

    void Camera(float distance)
    {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0.0f, 0.0f, -distance), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, float(kWidth) / kHeight, 1.0f, 100.0f);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    std::vector<DWORD> Read()
    {
        IDirect3DSurface8* target = nullptr;
        EXPECT_EQ(device->GetRenderTarget(&target), D3D_OK);
        std::vector<DWORD> pixels(kWidth * kHeight);
        D3DLOCKED_RECT locked;
        if (target->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (UINT y = 0; y < kHeight; ++y)
                std::memcpy(&pixels[y * kWidth], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
                            kWidth * 4);
            target->UnlockRect();
        } else {
            ADD_FAILURE() << "LockRect of the render target failed";
        }
        target->Release();
        return pixels;
    }

    DWORD Pixel(int x, int y) { return Read()[static_cast<std::size_t>(y) * kWidth + x]; }

    IDirect3DTexture8* Texture(int width, int height, const DWORD* argb)
    {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, argb + y * width, width * 4);
        texture->UnlockRect(0);
        return texture;
    }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

TEST_F(DeviceSceneTest, LitFoggedMeshInPerspective)
{
    Camera(5.0f);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(0x20, 0x20, 0x20));
    D3DMATERIAL8 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);

    const DWORD colour = D3DCOLOR_XRGB(0xFF, 0x80, 0x40);
    const MeshVertex quad[4] = {{-1, 1, 0, 0, 0, -1, colour, 0, 0, 0, 0},
                                {1, 1, 0, 0, 0, -1, colour, 1, 0, 1, 0},
                                {1, -1, 0, 0, 0, -1, colour, 1, 1, 1, 1},
                                {-1, -1, 0, 0, 0, -1, colour, 0, 1, 0, 1}};
    device->SetVertexShader(0x252);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    const float ga = 0x20 / 255.0f;
    const float lit[3] = {ga + 1.0f * 0.5f, ga + (0x80 / 255.0f) * 0.5f, ga + (0x40 / 255.0f) * 0.5f};
    EXPECT_TRUE(ColourNear(Pixel(32, 24), 255, ToByte(lit[0]), ToByte(lit[1]), ToByte(lit[2])));

    // The engine's fog: linear, range-based, from 4 to 6. Every corner is sqrt(27) away.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(4.0f));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(6.0f));
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    FfpTest::WritePng("device-lit-fogged-mesh", kWidth, kHeight, Read());
    const float f = (6.0f - std::sqrt(27.0f)) / 2.0f;
    EXPECT_TRUE(ColourNear(Pixel(32, 24), 255, ToByte(f * std::min(lit[0], 1.0f)), ToByte(f * lit[1]),
                           ToByte(f * lit[2] + (1.0f - f))));
}

TEST_F(DeviceSceneTest, TexturedScreenQuadWithFactorStage)
{
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture8* texture = Texture(2, 2, texels);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_XRGB(0, 0, 0x40));
    struct Vertex {
        float x, y, z, rhw;
        DWORD diffuse;
        float u, v;
    };
    const DWORD grey = D3DCOLOR_XRGB(0x80, 0x80, 0x80);
    const Vertex quad[4] = {{0, 0, 0.5f, 1, grey, 0, 0},
                            {float(kWidth), 0, 0.5f, 1, grey, 1, 0},
                            {float(kWidth), float(kHeight), 0.5f, 1, grey, 1, 1},
                            {0, float(kHeight), 0.5f, 1, grey, 0, 1}};
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    FfpTest::WritePng("device-textured-quad", kWidth, kHeight, Read());
    const int half = 0x80, add = 0x40;
    EXPECT_TRUE(ColourNear(Pixel(10, 10), 255, half, 0, add));        // red texel
    EXPECT_TRUE(ColourNear(Pixel(50, 10), 255, 0, half, add));        // green
    EXPECT_TRUE(ColourNear(Pixel(10, 40), 255, 0, 0, half + add));    // blue
    EXPECT_TRUE(ColourNear(Pixel(50, 40), 255, half, half, half + add)); // white
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceSceneTest, ParticleSpritesScaleWithDistance)
{
    // The engine's particle states: sprites, scale A = B = 0, C = 1, size in camera units.
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2.0f, float(kWidth) / kHeight, 1.0f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(1.0f));
    device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(1.0f));
    device->SetRenderState(D3DRS_POINTSIZE_MAX, FloatBits(20.0f));
    device->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    struct Vertex {
        float x, y, z;
        DWORD diffuse;
    };
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    struct Case {
        float distance;
        int size; // viewport height 48 x 1 / distance, clamped to 20
    } cases[] = {{4.0f, 12}, {8.0f, 6}, {2.0f, 20}};
    for (const Case& c : cases) {
        const Vertex point{0.0f, 0.0f, c.distance, 0xFFFFFFFF};
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
        const std::vector<DWORD> pixels = Read();
        int span = 0;
        for (UINT x = 0; x < kWidth; ++x)
            span += pixels[24 * kWidth + x] == 0xFFFFFFFF ? 1 : 0;
        EXPECT_EQ(span, c.size) << "distance " << c.distance;
    }
}

} // namespace
