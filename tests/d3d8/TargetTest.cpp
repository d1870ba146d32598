// Creation and presentation: Direct3DCreate8, the adapter, device creation, render-to-texture
// round trips, Present and the front buffer.
#include "DeviceFixture.h"

#include "platform/d3d8/Device.h"

#include <epoxy/gl.h>

namespace D3d8Test {
namespace {

// Follows the Direct3D 8 layer from creating the object to reading back presented frames. The
// Direct3DTest cases work on a bare IDirect3D8 and make any device themselves. The TargetTest
// cases use the fixture's device, which SetUp leaves with plain states and a black target, then
// draw and compare single pixels read back from surfaces. Several tests end by expecting Release
// to return 0, so a reference left behind by the test or the device fails them; bindings therefore
// have to be undone before the last release.
TEST(Direct3DTest, CreateAcceptsTheTwoSdkVersions)
{
    for (UINT version : {120u, 220u}) {
        IDirect3D8* d3d = Direct3DCreate8(version);
        ASSERT_NE(d3d, nullptr) << version;
        // Release returns the references that remain, so 0 shows that creation handed out exactly
        // one.
        EXPECT_EQ(d3d->Release(), 0u);
    }
    EXPECT_EQ(Direct3DCreate8(32), nullptr);
    EXPECT_EQ(Direct3DCreate8(0), nullptr);
}

TEST(Direct3DTest, OneAdapterWithModesAndFormats)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(mode.Width, 0u);
    // With one adapter, index 0 is the only valid one.
    EXPECT_EQ(d3d->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);

    const UINT count = d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT);
    ASSERT_GT(count, 0u);
    bool has640x480x32 = false;
    for (UINT i = 0; i < count; ++i) {
        ASSERT_EQ(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, i, &mode), D3D_OK);
        has640x480x32 |= mode.Width == 640 && mode.Height == 480 && mode.Format == D3DFMT_X8R8G8B8;
    }
    EXPECT_TRUE(has640x480x32);
    // Valid mode indices run from 0 to count - 1, so count itself is the first that must be
    // refused.
    EXPECT_EQ(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, count, &mode), D3DERR_INVALIDCALL);

    // Each row asks about one usage, resource type and format together: D24S8 is accepted as a
    // depth-stencil surface but refused as a plain texture, and X8R8G8B8 is refused as a
    // depth-stencil.
    struct Case {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT result;
    } cases[] = {
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                         c.usage, c.type, c.format),
                  c.result)
            << c.format;
    EXPECT_EQ(d3d->Release(), 0u);
}

// Every device type and vertex processing flag the render device may pass is accepted.
TEST(Direct3DTest, CreateDeviceAcceptsWhatTheEnginePasses)
{
    IDirect3D8* d3d = Direct3DCreate8(120);
    const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF, D3DDEVTYPE_SW};
    const DWORD processing[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                D3DCREATE_MIXED_VERTEXPROCESSING};
    // Three types by three flags make nine devices, each released before the next is created.
    for (D3DDEVTYPE type : types) {
        for (DWORD flags : processing) {
            // Zeroed parameters leave Windowed FALSE, so these are full-screen requests, where
            // Direct3D 8 permits an explicit presentation interval. hDeviceWindow stays null, as
            // does the focus window passed to CreateDevice, so no window is involved.
            D3DPRESENT_PARAMETERS parameters{};
            parameters.BackBufferWidth = 32;
            parameters.BackBufferHeight = 16;
            parameters.BackBufferFormat = D3DFMT_R5G6B5;
            parameters.BackBufferCount = 3;
            parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
            parameters.EnableAutoDepthStencil = TRUE;
            parameters.AutoDepthStencilFormat = D3DFMT_D16;
            parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
            IDirect3DDevice8* device = nullptr;
            ASSERT_EQ(d3d->CreateDevice(0, type, nullptr, flags, &parameters, &device), D3D_OK);
            D3DDISPLAYMODE mode;
            // The mode reported must be the requested back buffer's, 32 x 16 in R5G6B5, and not
            // that of the adapter's display.
            device->GetDisplayMode(&mode);
            EXPECT_EQ(mode.Width, 32u);
            EXPECT_EQ(mode.Height, 16u);
            EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
            D3DDEVICE_CREATION_PARAMETERS creation;
            device->GetCreationParameters(&creation);
            EXPECT_EQ(creation.DeviceType, type);
            EXPECT_EQ(creation.BehaviorFlags, flags);
            // A device normally holds a reference on its Direct3D object, so each must be gone for
            // the final d3d Release to return 0.
            EXPECT_EQ(device->Release(), 0u);
        }
    }
    D3DPRESENT_PARAMETERS bad{};
    // A depth format cannot serve as a back buffer, so creation must fail and leave the output
    // pointer null.
    bad.BackBufferFormat = D3DFMT_D16;
    IDirect3DDevice8* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &bad, &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(d3d->Release(), 0u);
}

class TargetTest : public DeviceTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to come first: the calls after it use m_Device.
        DeviceTest::SetUp();
        PlainStates();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
};

// Render into a texture with its own depth buffer, then draw the texture on the back buffer:
// the texture's top row is drawn at the top (v = 0).
TEST_F(TargetTest, RenderToTextureRoundTrip)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                      D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface8* colour = nullptr;
    texture->GetSurfaceLevel(0, &colour);
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(m_Device->CreateDepthStencilSurface(16, 16, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                                  &depth),
              D3D_OK);
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* backDepth = nullptr;
    // Both getters add a reference. The pair is kept to restore the device's own targets later and
    // is released at the end.
    m_Device->GetRenderTarget(&back);
    m_Device->GetDepthStencilSurface(&backDepth);

    ASSERT_EQ(m_Device->SetRenderTarget(colour, depth), D3D_OK);
    D3DVIEWPORT8 viewport;
    m_Device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 16u); // a new target gets a full viewport
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FFu, 1.0f, 0);
    DrawScreenRect(0, 0, 16, 8, 0xFFFF0000u); // top half red, bottom half blue
    IDirect3DSurface8* current = nullptr;
    m_Device->GetRenderTarget(&current);
    EXPECT_EQ(current, colour);
    current->Release();
    // The index is row * width + column: 2 * 16 + 5 is row 2, inside the red rows 0 to 7, and 12 *
    // 16 + 5 below is row 12, in the blue half.
    EXPECT_EQ(ReadSurface(colour)[2 * 16 + 5], 0xFFFF0000u);
    EXPECT_EQ(ReadSurface(colour)[12 * 16 + 5], 0xFF0000FFu);

    // The texture must stop being the render target before it is sampled, since reading a texture
    // while drawing into it is undefined in GL.
    ASSERT_EQ(m_Device->SetRenderTarget(back, backDepth), D3D_OK);
    m_Device->SetTexture(0, texture);
    DrawTexturedScreenRect(32, 32);
    SaveTarget("render_to_texture");
    // The 16 x 16 texture is doubled to 32 x 32, so screen row 4 shows texel row 2 (red) and row
    // 28 shows texel row 14 (blue). Column 40 lies outside the rectangle and keeps the clear
    // colour.
    EXPECT_EQ(PixelAt(16, 4), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(16, 28), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(40, 28), 0xFF000000u);

    // The device holds a reference on a bound texture; without this the last Release would not
    // return 0.
    m_Device->SetTexture(0, nullptr);
    back->Release();
    backDepth->Release();
    depth->Release();
    colour->Release();
    EXPECT_EQ(texture->Release(), 0u);
}

// Render targets reach GL at the next draw or clear. What draws with GL before Present (the
// live player's overlay) gets the back buffer whatever the frame set last, and the device's
// next draw goes to the device's own target again.
TEST_F(TargetTest, BackBufferForGLWhateverTargetTheFrameSetLast)
{
    auto* device = static_cast<OrvaneD3d8::Device*>(m_Device);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                      D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface8* colour = nullptr;
    texture->GetSurfaceLevel(0, &colour);
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* backDepth = nullptr;
    m_Device->GetRenderTarget(&back);
    m_Device->GetDepthStencilSurface(&backDepth);
    D3DSURFACE_DESC backDesc{};
    back->GetDesc(&backDesc);
    // Both lambdas read the whole surface again on each call, so every check sees its current
    // contents and not an earlier copy.
    const auto backPixel = [&](int x, int y) { return ReadSurface(back)[y * backDesc.Width + x]; };
    const auto texturePixel = [&](int x, int y) { return ReadSurface(colour)[y * 16 + x]; };

    // A draw makes the device bind its back buffer in GL. Only after that can the next bind be
    // expected to add no GL calls.
    DrawScreenRect(0, 0, 4, 4, 0xFF808080u);
    const unsigned long long calls = device->Statistics().glCalls;
    device->BindBackBufferForGL();
    EXPECT_EQ(device->Statistics().glCalls, calls) << "the back buffer is bound already";

    const GLfloat green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (bool endOnTexture : {true, false}) {
        SCOPED_TRACE(endOnTexture ? "the frame ends on the texture" : "the frame ends on the back buffer");
        // The first pass ends with the texture as target, so the second has to select the back
        // buffer again before clearing it.
        ASSERT_EQ(m_Device->SetRenderTarget(back, backDepth), D3D_OK);
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(m_Device->SetRenderTarget(colour, nullptr), D3D_OK);
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        if (!endOnTexture) {
            ASSERT_EQ(m_Device->SetRenderTarget(back, backDepth), D3D_OK); // nothing drawn after
        }

        // GL still has the texture bound in both passes, as the last clear went there. When the
        // frame ends on the back buffer, that SetRenderTarget is still pending, so the bind cannot
        // rely on the device's current target alone.
        device->BindBackBufferForGL();
        glClearBufferfv(GL_COLOR, 0, green);
        EXPECT_EQ(backPixel(10, 10), 0xFF00FF00u);
        EXPECT_EQ(texturePixel(10, 10), 0xFF0000FFu) << "the texture is untouched";

        // This goes through the device, so it must land on the target the frame set last, whatever
        // the GL bind above chose.
        DrawScreenRect(0, 0, 4, 4, 0xFFFF0000u);
        EXPECT_EQ(endOnTexture ? texturePixel(1, 1) : backPixel(1, 1), 0xFFFF0000u);
        // The other surface must keep its earlier colour at (1, 1): green from the GL clear on the
        // back buffer, or blue on the texture.
        EXPECT_EQ(endOnTexture ? backPixel(1, 1) : texturePixel(1, 1),
                  endOnTexture ? 0xFF00FF00u : 0xFF0000FFu);
    }

    // The loop's last pass leaves the back buffer as target, so the device no longer needs the
    // texture and its Release can return 0. Swapping the two passes would end on the texture
    // instead.
    back->Release();
    backDepth->Release();
    colour->Release();
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(TargetTest, SetRenderTargetRefusesWhatCannotBeDrawnInto)
{
    // Created with usage 0 in the managed pool, so its level is an ordinary texture surface and
    // not a render target.
    IDirect3DTexture8* managed = nullptr;
    m_Device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed);
    IDirect3DSurface8* level = nullptr;
    managed->GetSurfaceLevel(0, &level);
    EXPECT_EQ(m_Device->SetRenderTarget(level, nullptr), D3DERR_INVALIDCALL);
    IDirect3DSurface8* target = nullptr;
    m_Device->CreateRenderTarget(32, 32, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, FALSE, &target);
    IDirect3DSurface8* smallDepth = nullptr;
    m_Device->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &smallDepth);
    // A depth buffer smaller than the target, 16 x 16 against 32 x 32, is refused.
    EXPECT_EQ(m_Device->SetRenderTarget(target, smallDepth), D3DERR_INVALIDCALL);
    // Here the colour surface is passed in the depth-stencil's place.
    EXPECT_EQ(m_Device->SetRenderTarget(target, level), D3DERR_INVALIDCALL);
    smallDepth->Release();
    target->Release();
    level->Release();
    managed->Release();
}

// Present keeps the image as the front buffer; GetFrontBuffer copies it, row 0 at the top.
TEST_F(TargetTest, PresentMakesTheFrontBuffer)
{
    IDirect3DSurface8* image = nullptr;
    // The image has the back buffer's size, 64 x 48, which GetFrontBuffer requires; the 32 x 48
    // one at the end is refused.
    ASSERT_EQ(m_Device->CreateImageSurface(64, 48, D3DFMT_A8R8G8B8, &image), D3D_OK);
    ASSERT_EQ(m_Device->GetFrontBuffer(image), D3D_OK);
    EXPECT_EQ(ReadSurface(image)[0], 0xFF000000u); // black before the first Present

    m_Device->BeginScene();
    // The colour has alpha 0 on purpose: reading 0xFFFFFF00 back later shows that the front
    // buffer's alpha comes out as 0xFF whatever was drawn.
    DrawScreenRect(0, 0, 64, 10, 0x00FFFF00u);
    m_Device->EndScene();
    ASSERT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Turns the back buffer green, so a GetFrontBuffer that read it instead of the presented image
    // would fail both checks below.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0); // the next frame
    ASSERT_EQ(m_Device->GetFrontBuffer(image), D3D_OK);
    const std::vector<std::uint32_t> front = ReadSurface(image);
    // Row 5 is within the band drawn over rows 0 to 9; row 40 is below it and still black from
    // SetUp.
    EXPECT_EQ(front[5 * 64 + 3], 0xFFFFFF00u); // top band, read as opaque
    EXPECT_EQ(front[40 * 64 + 3], 0xFF000000u);

    IDirect3DSurface8* wrongSize = nullptr;
    m_Device->CreateImageSurface(32, 48, D3DFMT_A8R8G8B8, &wrongSize);
    EXPECT_EQ(m_Device->GetFrontBuffer(wrongSize), D3DERR_INVALIDCALL);
    wrongSize->Release();
    image->Release();
}

TEST_F(TargetTest, ScenesDoNotNest)
{
    EXPECT_EQ(m_Device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->BeginScene(), D3D_OK);
    // The refused second BeginScene must not close the open scene, or the EndScene after it would
    // fail.
    EXPECT_EQ(m_Device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->EndScene(), D3D_OK);
}

// Untransformed, textured geometry through the world/view/projection path, with clamped
// and wrapped addressing: a 2x1 texture stretched over u 0..2.
TEST_F(TargetTest, AddressModesWrapAndClamp)
{
    IDirect3DTexture8* texture = nullptr;
    m_Device->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    static_cast<DWORD*>(locked.pBits)[0] = 0xFFFF0000u;
    static_cast<DWORD*>(locked.pBits)[1] = 0xFF0000FFu;
    texture->UnlockRect(0);
    m_Device->SetTexture(0, texture);
    struct Case {
        DWORD address;
        std::uint32_t at40; // u = 1.25: wrapped texel 0, clamped texel 1
    } cases[] = {{D3DTADDRESS_WRAP, 0xFFFF0000u}, {D3DTADDRESS_CLAMP, 0xFF0000FFu}};
    for (const Case& c : cases) {
        m_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.address);
        // 64 pixels span u 0 to 2, so pixel 4 is at u = 0.125, inside texel 0 in both modes, and
        // only pixel 40 tells them apart.
        DrawTexturedScreenRect(64, 48, 2.0f, 1.0f);
        EXPECT_EQ(PixelAt(4, 20), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(40, 20), c.at40) << "address " << c.address;
    }
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

} // namespace
} // namespace D3d8Test
