// The overlay lands on the screen whatever render target the demo's frame set last: the device
// binds targets only at its next draw or clear, so a frame that ends on a target change would
// otherwise have the overlay drawn into a texture.
#include "tests/orvplay/SessionTestSupport.h"
#include "tests/support/HeadlessDeviceTest.h"

#include "engine/orvcore.h"

namespace OrvplayTest {
namespace {

using OrvaneEngine::CRenderDevice;

// A session whose frames end by drawing into a texture and leaving it the render target, as
// a demo's render-to-texture effect may.
class TextureEndingSession : public CLiveSession {
public:
    using CLiveSession::CLiveSession;
    ~TextureEndingSession() override
    {
        if (m_Texture)
            m_Texture->Release();
    }

    void BeforePresent() override
    {
        IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
        if (m_EndOnTexture && device) {
            if (!m_Texture)
                device->CreateTexture(320, 240, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                      D3DPOOL_DEFAULT, &m_Texture);
            IDirect3DSurface8* surface = nullptr;
            m_Texture->GetSurfaceLevel(0, &surface);
            device->SetRenderTarget(surface, nullptr);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, TEXTURE_COLOUR, 1.0f, 0);
            surface->Release();
        }
        CLiveSession::BeforePresent();
    }

    // The texture's pixels that are not its clear colour.
    int ChangedTexels() const
    {
        IDirect3DSurface8* surface = nullptr;
        m_Texture->GetSurfaceLevel(0, &surface);
        int changed = 0;
        for (D3DCOLOR texel : OrvaneTest::HeadlessDeviceTest::ReadSurface(surface))
            changed += texel != TEXTURE_COLOUR;
        surface->Release();
        return changed;
    }

    // The back buffer as the demo's target again, for the frames after.
    void BackToTheBackBuffer()
    {
        IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
        IDirect3DSurface8* back = nullptr;
        IDirect3DSurface8* depth = nullptr;
        device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
        device->GetDepthStencilSurface(&depth);
        device->SetRenderTarget(back, depth);
        back->Release();
        if (depth)
            depth->Release();
    }

    static constexpr D3DCOLOR TEXTURE_COLOUR = 0xFF00FF00u;
    bool m_EndOnTexture = false;
    IDirect3DTexture8* m_Texture = nullptr;
};

// The pixels of the front buffer that are not the demo's blue: the overlay's.
int OverlayPixels()
{
    const OrvaneTest::RgbaImage image = FrontBuffer();
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* pixel = image.At(x, y);
            count += !Near((unsigned(pixel[0]) << 16) | (unsigned(pixel[1]) << 8) | pixel[2], 0x0000FF);
        }
    }
    return count;
}

class OverlayTargetTest : public SessionFixture {};

TEST_F(OverlayTargetTest, AFrameEndingOnATextureStillShowsTheOverlayAndLeavesTheTextureAlone)
{
    Save("plinde.dll", Script(ClearLayer(0, 10, "0,0,1,1")));
    OrvanePlay::SSessionOptions options;
    options.demoDir = m_Dir.Path().string();
    options.pluginDir = ORV_BIN_DIR;
    options.fixedStep = true;
    options.width = 320;
    options.height = 240;
    auto owned = std::make_unique<TextureEndingSession>(options);
    TextureEndingSession& session = *owned;
    m_Session = std::move(owned);
    ASSERT_EQ(session.Start(), OrvanePlay::StartResult::Started);
    session.GetOverlay().SetVisible(true);

    Frames(2);
    const int shown = OverlayPixels();
    ASSERT_GT(shown, 320 * 240 / 20) << "the overlay is drawn over the demo";

    session.m_EndOnTexture = true;
    Frames(1);
    SaveImage("overlay_after_texture_target");
    EXPECT_GT(OverlayPixels(), shown * 9 / 10) << "the overlay is on the screen";
    EXPECT_EQ(session.ChangedTexels(), 0) << "nothing of the overlay went into the texture";
    session.m_EndOnTexture = false;
    session.BackToTheBackBuffer();
}

} // namespace
} // namespace OrvplayTest
