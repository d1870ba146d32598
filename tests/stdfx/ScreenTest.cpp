// Screens: "createScreen" off-screen render targets, "getDefaultScreen" (the back buffer),
// "std.fx.setscreen" switching between them and "std.fx.renderscreen" drawing what a screen
// holds; render-to-texture seen on the pixels of the screen and of the back buffer.
#include "tests/stdfx/StdFxTestSupport.h"

namespace StdFxTest {
namespace {

// The back buffer starts each test in this colour, so a pixel that still has it was not drawn on.
constexpr std::uint32_t kBackground = 0x404040;
constexpr std::uint32_t kYellow = 0xFFFF00;

D3DSURFACE_DESC Describe(IDirect3DSurface8* surface)
{
    // A null surface gives a description of zeros, so a missing target shows up as a failed size
    // check instead of a crash.
    D3DSURFACE_DESC desc{};
    if (surface)
        surface->GetDesc(&desc);
    return desc;
}

bool SameViewport(const D3DVIEWPORT8& a, const D3DVIEWPORT8& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height &&
           a.MinZ == b.MinZ && a.MaxZ == b.MaxZ;
}

std::string Describe(const D3DVIEWPORT8& v)
{
    return std::to_string(v.X) + "," + std::to_string(v.Y) + " " + std::to_string(v.Width) + "x" +
           std::to_string(v.Height) + " z " + std::to_string(v.MinZ) + ".." + std::to_string(v.MaxZ);
}

// Wraps the screen effects in short calls. Each helper clones a fresh effect, sets its properties
// as text and renders it at once; the fixture keeps the clones and releases them in TearDown.
class ScreenTest : public StdFxFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function. The macro stops
        // here as well, before ClearTarget would use a device that was never created.
        ASSERT_NO_FATAL_FAILURE(StdFxFixture::SetUp());
        ClearTarget(kBackground);
    }

    void SetScreen(int id)
    {
        CEffect* set = NewEffect("std.fx.setscreen");
        set->SetProperty("screenresource", std::to_string(id).c_str());
        set->Render(0, 0);
    }

    void ClearScreen(std::uint32_t rgb)
    {
        // The clear acts on whatever target is current, so it follows SetScreen. The colour is
        // passed as fractions: 0xFFFF00 becomes "1.000000,1.000000,0.000000,1", and six decimals
        // are enough to come back to the same byte.
        CEffect* clear = NewEffect("std.fx.clearscreen");
        const std::string color = std::to_string((rgb >> 16 & 0xFF) / 255.0) + "," +
                                  std::to_string((rgb >> 8 & 0xFF) / 255.0) + "," +
                                  std::to_string((rgb & 0xFF) / 255.0) + ",1";
        SetProperties(*clear, {{"clearop", "3"}, {"color", color}});
        clear->Render(0, 0);
    }

    void RenderScreen(int id, const std::vector<std::pair<std::string, std::string>>& properties)
    {
        // The screen id is set before the caller's list, so a "screenresource" in that list would
        // win.
        CEffect* render = NewEffect("std.fx.renderscreen");
        render->SetProperty("screenresource", std::to_string(id).c_str());
        SetProperties(*render, properties);
        render->Render(0, 0);
    }

    IDirect3DSurface8* CurrentTarget()
    {
        // GetRenderTarget adds a reference, which is dropped here so that callers can use the
        // result inside an expression without leaking it. The pointer is borrowed: use it at once,
        // while the surface is still bound.
        IDirect3DSurface8* target = nullptr;
        m_Device->GetRenderTarget(&target);
        if (target)
            target->Release();  // the fixture's own reference keeps the back buffer alive
        return target;
    }
    IDirect3DSurface8* CurrentDepth()
    {
        IDirect3DSurface8* depth = nullptr;
        m_Device->GetDepthStencilSurface(&depth);
        if (depth)
            depth->Release();
        return depth;
    }
    D3DVIEWPORT8 CurrentViewport()
    {
        D3DVIEWPORT8 viewport{};
        m_Device->GetViewport(&viewport);
        return viewport;
    }
    std::vector<D3DCOLOR> ScreenPixels()
    {
        IDirect3DSurface8* target = nullptr;
        m_Device->GetRenderTarget(&target);
        // The pixels come row by row, so the index of a point is y times the width of the current
        // target plus x, with the screen's width and not the back buffer's.
        std::vector<D3DCOLOR> pixels = ReadSurface(target);
        target->Release();
        return pixels;
    }
};

// One requested size and the size it must lead to. The height is passed on only together with a
// width, so a case that gives a height alone would test the defaults.
struct SSizeCase {
    const char* width;   // null: the default
    const char* height;  // null: the default
    UINT expectedWidth;
    UINT expectedHeight;
};

TEST_F(ScreenTest, CreateScreenMakesATargetAndDepthSurfaceOfItsSize)
{
    const SSizeCase cases[] = {
        {nullptr, nullptr, 320, 240}, {"64", "32", 64, 32}, {"100", "75", 100, 75},
        {"640", "480", 640, 480},     {"1", "1", 1, 1},     {"0", "0", 1, 1},
    };
    // Each case takes a new id, from 11 on, because earlier screens stay in the player and a
    // lookup returns the first resource with a matching id.
    int id = 10;
    for (const SSizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.expectedWidth) + "x" + std::to_string(c.expectedHeight));
        // The depth range 0.25 to 0.75 is unlike the usual 0 to 1, so the check below can tell
        // that the screen took it over from this viewport while taking width and height from its
        // own size. It is set again in each round because a change of target resets the viewport.
        const D3DVIEWPORT8 current{0, 0, 640, 480, 0.25f, 0.75f};
        m_Device->SetViewport(&current);
        std::vector<std::pair<std::string, std::string>> properties;
        if (c.width)
            properties = {{"width", c.width}, {"height", c.height}};
        CResource* screen = AddResource("createScreen", ++id, properties);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetId(), id);
        EXPECT_EQ(screen->GetType(), 0);
        EXPECT_EQ(screen->GetTexture(), nullptr);

        SetScreen(id);
        const D3DSURFACE_DESC color = Describe(CurrentTarget());
        EXPECT_NE(CurrentTarget(), m_BackBuffer);
        EXPECT_EQ(color.Width, c.expectedWidth);
        EXPECT_EQ(color.Height, c.expectedHeight);
        EXPECT_EQ(color.Format, D3DFMT_A8R8G8B8) << "the back buffer's format";
        EXPECT_NE(color.Usage & D3DUSAGE_RENDERTARGET, 0u);
        const D3DSURFACE_DESC depth = Describe(CurrentDepth());
        EXPECT_EQ(depth.Width, c.expectedWidth);
        EXPECT_EQ(depth.Height, c.expectedHeight);
        EXPECT_EQ(depth.Format, D3DFMT_D24S8);
        const D3DVIEWPORT8 expected{0, 0, c.expectedWidth, c.expectedHeight, 0.25f, 0.75f};
        EXPECT_TRUE(SameViewport(CurrentViewport(), expected)) << Describe(CurrentViewport());

        // The next round sets a 640 x 480 viewport, which would not fit if a screen of, say, 1 x 1
        // were still the target.
        m_Device->SetRenderTarget(m_BackBuffer, m_DepthBuffer);
    }
}

// The screen keeps the position of the viewport it was made under. Such a viewport does not
// fit the screen's surface, so the device refuses it at the switch and keeps the whole-surface
// viewport that a new render target gets.
TEST_F(ScreenTest, AScreenMadeUnderAnOffsetViewportKeepsItsPosition)
{
    // This fits the back buffer, but a 320 x 240 screen placed at 8, 4 would reach to 328, 244 and
    // so past its own surface.
    const D3DVIEWPORT8 offset{8, 4, 600, 400, 0.25f, 0.75f};
    m_Device->SetViewport(&offset);
    ASSERT_NE(AddResource("createScreen", 1), nullptr);
    SetScreen(1);
    EXPECT_EQ(Describe(CurrentTarget()).Width, 320u);
    const D3DVIEWPORT8 whole{0, 0, 320, 240, 0.0f, 1.0f};
    EXPECT_TRUE(SameViewport(CurrentViewport(), whole)) << Describe(CurrentViewport());
}

TEST_F(ScreenTest, TheDefaultScreenReturnsToTheBackBufferAndItsViewport)
{
    // Both orders are tried because the viewport to return to must not depend on which of the two
    // screens was made first.
    for (bool defaultFirst : {true, false}) {
        SCOPED_TRACE(defaultFirst ? "default screen made first" : "default screen made last");
        // The second round must not find the screens of the first under the same ids. ReleaseAll
        // also drops the effects and managers, so the plug-in has to be registered again.
        m_Player->ReleaseAll();
        m_Player->RegisterPlugin(Plugin());
        // These values match neither the whole back buffer nor the screen's size, so a viewport
        // merely reset by the change of target would fail the check at the end.
        const D3DVIEWPORT8 loading{16, 8, 400, 300, 0.0f, 0.5f};
        m_Device->SetViewport(&loading);
        if (defaultFirst) {
            ASSERT_NE(AddResource("getDefaultScreen", 0), nullptr);
        }
        ASSERT_NE(AddResource("createScreen", 1), nullptr);
        if (!defaultFirst) {
            ASSERT_NE(AddResource("getDefaultScreen", 0), nullptr);
        }
        CResource* defaultScreen = m_Player->GetResource(0);
        EXPECT_EQ(defaultScreen->GetTexture(), nullptr);
        EXPECT_EQ(defaultScreen->GetType(), 0);

        SetScreen(1);
        // Without proof that the switch away took place, the checks after switching back could
        // pass with neither switch working.
        ASSERT_NE(CurrentTarget(), m_BackBuffer);
        SetScreen(0);
        EXPECT_EQ(CurrentTarget(), m_BackBuffer);
        EXPECT_EQ(CurrentDepth(), m_DepthBuffer);
        EXPECT_TRUE(SameViewport(CurrentViewport(), loading)) << Describe(CurrentViewport());
    }
}

TEST_F(ScreenTest, SetScreenWithDefaultPropertiesUsesResourceZero)
{
    AddResource("getDefaultScreen", 0);
    AddResource("createScreen", 1);
    // Leaving the back buffer first makes the result meaningful: only a real switch to resource 0
    // brings it back.
    SetScreen(1);
    NewEffect("std.fx.setscreen")->Render(0, 0);
    EXPECT_EQ(CurrentTarget(), m_BackBuffer);
}

TEST_F(ScreenTest, SetScreenRefusesWhatIsNotAScreen)
{
    AddImage(2, "white.tga", FlatPicture(8, 8, kWhite));
    AddResource("createScreen", 1);
    const D3DVIEWPORT8 custom{10, 10, 300, 200, 0.0f, 1.0f};
    m_Device->SetViewport(&custom);
    // Id 2 is an image, id 3 belongs to no resource and -1 is no id in use. The unusual viewport
    // would also reveal a refusal that left the target alone but had already changed the viewport.
    for (int id : {2, 3, -1}) {
        SetScreen(id);
        EXPECT_EQ(CurrentTarget(), m_BackBuffer) << "id " << id;
        EXPECT_TRUE(SameViewport(CurrentViewport(), custom)) << "id " << id;
    }
}

// Draw into a screen, switch back, draw the screen as a quad; the switch holds after the
// set-screen effect until the next one.
TEST_F(ScreenTest, RenderToTextureThroughSetScreenAndRenderScreen)
{
    AddResource("getDefaultScreen", 0);
    AddResource("createScreen", 1);
    AddImage(2, "quadrants.tga", QuadrantPicture(64, kRed, kGreen, kBlue, kWhite));

    SetScreen(1);
    ClearScreen(kYellow);
    CEffect* image = NewEffect("std.fx.image");
    SetProperties(*image, {{"imageresource", "2"}, {"rect", "0,0,320,240"}});
    image->Render(0, 0);
    // The virtual screen spans the screen's 320 x 240: the image fills its top-left quarter.
    const std::vector<D3DCOLOR> screen = ScreenPixels();
    Save("screen_offscreen");
    // The image covers pixels 0 to 159 by 0 to 119, and its quadrants meet at 80, 60. So 120, 30
    // lies right of and above the middle and is green, while 240, 180 lies outside the image and
    // keeps the yellow of the clear.
    for (const auto& [x, y, rgb] : {std::tuple{40, 30, kRed}, {120, 30, kGreen}, {40, 90, kBlue},
                                    {120, 90, kWhite}, {240, 180, kYellow}, {300, 20, kYellow}})
        EXPECT_TRUE(NearRgb(screen[std::size_t(y) * 320 + x], rgb, 4))
            << "screen " << x << ", " << y;

    SetScreen(0);
    EXPECT_TRUE(NearRgb(Pixel(100, 100), kBackground, 0))
        << "drawing into the screen left the back buffer alone";
    RenderScreen(1, {{"rect", "320,240,640,480"}});
    Save("screen_render_to_texture");
    // The rectangle is 320 x 240, the screen's own size, so each screen pixel moves by 320, 240
    // without scaling: the red at 40, 30 appears at 360, 270. The two background points lie
    // outside the rectangle.
    for (const auto& [x, y, rgb] : {std::tuple{360, 270, kRed}, {440, 270, kGreen}, {360, 330, kBlue},
                                    {440, 330, kWhite}, {560, 420, kYellow}, {100, 100, kBackground},
                                    {500, 100, kBackground}})
        EXPECT_TRUE(NearRgb(Pixel(x, y), rgb, 4)) << "back buffer " << x << ", " << y;
}

TEST_F(ScreenTest, RenderScreenDrawsLikeAnImage)
{
    AddResource("getDefaultScreen", 0);
    AddResource("createScreen", 1);
    SetScreen(1);
    ClearScreen(kWhite);
    SetScreen(0);
    // White times 0.5 is 127.5, hence the tolerance of 2. Measured from the centre 160, 120 and
    // turned back by 45 degrees, the point 5, 5 has one coordinate of about 191, beyond both half
    // sides of 160 and 120. The point 160, 5 comes to about 81 by 81, which is inside.
    RenderScreen(1, {{"rect", "0,0,320,240"}, {"rotation", "0,0,45"}, {"color", "0.5,0.5,1,1"}});
    Save("screen_rotated_tinted");
    EXPECT_TRUE(NearRgb(Pixel(160, 120), 0x8080FF, 2)) << "the tinted centre";
    EXPECT_TRUE(NearRgb(Pixel(5, 5), kBackground, 0)) << "a corner turned away";
    EXPECT_TRUE(NearRgb(Pixel(160, 5), 0x8080FF, 2)) << "a corner turned in";
}

TEST_F(ScreenTest, RenderScreenDrawsNothingForWhatHasNoScreenTexture)
{
    AddResource("getDefaultScreen", 0);
    AddImage(2, "white.tga", FlatPicture(8, 8, kWhite));
    // The default screen has a null texture, 2 is an image and not a screen, and 3 and -1 name
    // nothing. Opaque red would show on the grey if any of them were drawn.
    for (int id : {0, 2, 3, -1})
        RenderScreen(id, {{"color", "1,0,0,1"}});
    for (D3DCOLOR pixel : Target())
        ASSERT_TRUE(NearRgb(pixel, kBackground, 0));
}

TEST_F(ScreenTest, AFadeCoversTheWholeOfASmallerScreen)
{
    AddResource("createScreen", 1, {{"width", "100"}, {"height", "50"}});
    SetScreen(1);
    // The grey makes a gap visible: a fade quad sized for another target than 100 x 50 would leave
    // some of it uncovered.
    ClearScreen(kBackground);
    CEffect* fade = NewEffect("std.fx.fadescreen");
    fade->SetProperty("color", "0,0,1,1");
    fade->Render(0, 0);
    for (D3DCOLOR pixel : ScreenPixels())
        ASSERT_TRUE(NearRgb(pixel, kBlue, 0));
}

// The screen's texture and both surfaces are released with the screen, exactly once: the
// device's count returns to what it was before.
TEST_F(ScreenTest, ReleasingAScreenReleasesItsTextureAndSurfaces)
{
    AddResource("getDefaultScreen", 0);
    // The count is taken after the default screen is made, so any references that one holds are in
    // both numbers and cancel out.
    const ULONG before = DeviceRefCount();
    CResource* screen = AddResource("createScreen", 1);
    ASSERT_NE(screen, nullptr);
    // If making a screen did not raise the count, the equality at the end would prove nothing.
    EXPECT_GT(DeviceRefCount(), before);
    SetScreen(1);
    ClearScreen(kRed);
    // While bound, the screen would be kept alive by the device and the count could not fall back.
    SetScreen(0);
    RenderScreen(1, {});
    m_Player->RemoveResource(screen);
    EXPECT_EQ(DeviceRefCount(), before);
}

// A screen that is still the render target stays alive through the device's reference.
TEST_F(ScreenTest, AReleasedScreenThatIsTheTargetStaysUsable)
{
    CResource* screen = AddResource("createScreen", 1);
    SetScreen(1);
    m_Player->RemoveResource(screen);
    // The clear works on the bound target and looks up no resource id, so it still reaches the
    // removed screen's surface.
    ClearScreen(kGreen);
    EXPECT_TRUE(NearRgb(ScreenPixels()[0], kGreen, 0));
}

} // namespace
} // namespace StdFxTest
