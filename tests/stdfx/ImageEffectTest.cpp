// "std.fx.image": the quad on the 640 x 480 virtual screen, its rect, uvrect, rotation,
// scale, zposition and colour, seen on the rendered pixels of a four-colour image.
#include "tests/stdfx/StdFxTestSupport.h"

namespace StdFxTest {
namespace {

constexpr std::uint32_t kBackground = 0x404040;

struct SProbe {
    int x, y;
    std::uint32_t rgb;
};

struct SGeometryCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<SProbe> probes;
};

void PrintTo(const SGeometryCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImageEffectTest : public StdFxFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StdFxFixture::SetUp());
        // Red top left, green top right, blue bottom left, white bottom right.
        AddImage(1, "quadrants.tga", QuadrantPicture(64, kRed, kGreen, kBlue, kWhite));
        ClearTarget(kBackground);
    }

    void DrawImage(const std::vector<std::pair<std::string, std::string>>& properties)
    {
        CEffect* image = NewEffect("std.fx.image");
        image->SetProperty("imageresource", "1");
        SetProperties(*image, properties);
        image->Render(0, 0);
    }

    void ExpectProbes(const std::vector<SProbe>& probes, int tolerance = 4)
    {
        for (const SProbe& probe : probes)
            EXPECT_TRUE(NearRgb(Pixel(probe.x, probe.y), probe.rgb, tolerance))
                << "at " << probe.x << ", " << probe.y;
    }
};

// Quadrant centres of the image shown over the whole screen, and near its corners (not at
// them: the texture wraps, so linear filtering mixes the opposite edge into the last texel).
const std::vector<SProbe> kWholeScreen = {
    {160, 120, kRed}, {480, 120, kGreen}, {160, 360, kBlue}, {480, 360, kWhite},
    {16, 16, kRed},   {623, 16, kGreen},  {16, 463, kBlue},  {623, 463, kWhite},
};

TEST_F(ImageEffectTest, DefaultPropertiesCoverTheScreenWithTheUntintedImage)
{
    DrawImage({});
    Save("image_default");
    ExpectProbes(kWholeScreen);
}

TEST_F(ImageEffectTest, PresentedFrameShowsTheImage)
{
    DrawImage({});
    m_Device->Present(nullptr, nullptr, nullptr, nullptr);
    IDirect3DSurface8* front = nullptr;
    ASSERT_EQ(m_Device->CreateImageSurface(640, 480, D3DFMT_A8R8G8B8, &front), D3D_OK);
    ASSERT_EQ(m_Device->GetFrontBuffer(front), D3D_OK);
    const std::vector<D3DCOLOR> pixels = ReadSurface(front);
    front->Release();
    for (const SProbe& probe : kWholeScreen)
        EXPECT_TRUE(NearRgb(pixels[std::size_t(probe.y) * 640 + probe.x], probe.rgb, 4))
            << "at " << probe.x << ", " << probe.y;
}

// Probe positions follow from the quad's geometry: the centre of rect is moved to its place,
// scale and rotation act about it, rotation x first, then y, then z; world y runs down the
// screen, so a positive turn about z is clockwise on screen.
const SGeometryCase kGeometryCases[] = {
    {"quarter",
     {{"rect", "0,0,320,240"}},
     {{80, 60, kRed}, {240, 60, kGreen}, {80, 180, kBlue}, {240, 180, kWhite},
      {316, 100, kGreen}, {324, 100, kBackground}, {100, 244, kBackground}, {480, 360, kBackground}}},
    {"quarter_scaled",
     {{"rect", "0,0,320,240"}, {"scale", "2,2,1"}},
     {{40, 40, kRed}, {400, 40, kGreen}, {40, 300, kBlue}, {400, 300, kWhite},
      {470, 350, kWhite}, {490, 100, kBackground}, {600, 440, kBackground}, {100, 370, kBackground}}},
    {"offset_rect",
     {{"rect", "320,240,640,480"}},
     {{400, 300, kRed}, {560, 300, kGreen}, {400, 420, kBlue}, {560, 420, kWhite},
      {160, 120, kBackground}, {300, 300, kBackground}}},
    {"stretched_rect",
     {{"rect", "100,200,300,220"}},
     {{150, 205, kRed}, {250, 205, kGreen}, {150, 215, kBlue}, {250, 215, kWhite},
      {200, 195, kBackground}, {200, 225, kBackground}, {95, 210, kBackground}}},
    {"scale_x_only",
     {{"rect", "0,0,320,240"}, {"scale", "0.5,1,1"}},
     {{100, 60, kRed}, {220, 60, kGreen}, {60, 60, kBackground}, {260, 180, kBackground}}},
    {"rotation_z_90",
     {{"rotation", "0,0,90"}},
     {{440, 80, kRed}, {440, 400, kGreen}, {200, 80, kBlue}, {200, 400, kWhite},
      {40, 240, kBackground}, {600, 240, kBackground}}},
    {"rotation_y_180",
     {{"rotation", "0,180,0"}},
     {{480, 120, kRed}, {160, 120, kGreen}, {480, 360, kBlue}, {160, 360, kWhite}}},
    {"rotation_x_180",
     {{"rotation", "180,0,0"}},
     {{160, 360, kRed}, {480, 360, kGreen}, {160, 120, kBlue}, {480, 120, kWhite}}},
    {"rotation_y_then_z",
     {{"rotation", "0,180,90"}},
     {{440, 400, kRed}, {440, 80, kGreen}, {200, 400, kBlue}, {200, 80, kWhite}}},
    {"rotation_about_own_centre",
     {{"rect", "0,0,320,240"}, {"rotation", "0,0,180"}},
     {{80, 60, kWhite}, {240, 60, kBlue}, {80, 180, kGreen}, {240, 180, kRed},
      {480, 360, kBackground}}},
    {"uvrect_top_left_quarter",
     {{"uvrect", "0,0,0.5,0.5"}},
     {{100, 100, kRed}, {540, 380, kRed}, {320, 240, kRed}}},
    {"uvrect_bottom_right_quarter",
     {{"uvrect", "0.5,0.5,1,1"}},
     {{100, 100, kWhite}, {540, 380, kWhite}}},
    {"uvrect_mirrored",
     {{"uvrect", "1,0,0,1"}},
     {{160, 120, kGreen}, {480, 120, kRed}, {160, 360, kWhite}, {480, 360, kBlue}}},
    {"zposition_half_size",
     {{"zposition", "579"}},
     {{200, 150, kRed}, {440, 150, kGreen}, {200, 330, kBlue}, {440, 330, kWhite},
      {150, 100, kBackground}, {500, 380, kBackground}}},
    {"colour_tint",
     {{"color", "0.5,1,0.25,1"}},
     {{160, 120, 0x800000}, {480, 120, 0x00FF00}, {160, 360, 0x000040}, {480, 360, 0x80FF40}}},
};

class ImageGeometryTest : public ImageEffectTest,
                          public ::testing::WithParamInterface<SGeometryCase> {};

TEST_P(ImageGeometryTest, PlacesTheImageOnTheVirtualScreen)
{
    DrawImage(GetParam().properties);
    Save(std::string("image_") + GetParam().name);
    ExpectProbes(GetParam().probes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageGeometryTest, ::testing::ValuesIn(kGeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageEffectTest, LaterImagesDrawOverEarlierOnesWhateverTheirZposition)
{
    DrawImage({{"rect", "0,0,320,240"}, {"zposition", "-100"}});
    DrawImage({{"uvrect", "0.5,0.5,1,1"}, {"zposition", "300"}});
    // The second, farther quad covers the middle of the screen and hides the first there.
    ExpectProbes({{300, 220, kWhite}, {330, 250, kWhite}});
}

TEST_F(ImageEffectTest, AnIdWithoutAResourceDrawsNothing)
{
    for (const char* id : {"-1", "2", "0"}) {
        CEffect* image = NewEffect("std.fx.image");
        image->SetProperty("imageresource", id);
        image->Render(0, 0);
    }
    const std::vector<D3DCOLOR> pixels = Target();
    for (D3DCOLOR pixel : pixels)
        ASSERT_TRUE(NearRgb(pixel, kBackground, 0));
}

// A resource that is not an image has no texture: the quad shows its colour alone.
TEST_F(ImageEffectTest, AResourceWithoutATextureDrawsTheColourAlone)
{
    AddResource("createScreen", 5);
    CEffect* image = NewEffect("std.fx.image");
    SetProperties(*image, {{"imageresource", "5"}, {"color", "0,1,0,1"}, {"rect", "0,0,320,480"}});
    image->Render(0, 0);
    ExpectProbes({{100, 100, kGreen}, {100, 400, kGreen}, {500, 240, kBackground}}, 0);
}

// The effect ignores its time arguments: what it draws follows from its properties.
TEST_F(ImageEffectTest, TimeAndDeltaChangeNothing)
{
    CEffect* image = NewEffect("std.fx.image");
    SetProperties(*image, {{"imageresource", "1"}, {"rect", "0,0,320,240"}});
    image->Render(0, 0);
    const std::vector<D3DCOLOR> first = Target();
    ClearTarget(kBackground);
    image->Render(7.5f, 0.25f);
    EXPECT_EQ(Target(), first);
}

TEST_F(ImageEffectTest, AnEnvelopeOnRotationTurnsTheImageOverTime)
{
    Ref<CLayer> layer(new CLayer(0, 10));
    CEffect* image = NewEffect("std.fx.image");
    image->SetEndTime(10);
    image->SetProperty("imageresource", "1");
    Ref<CEnvelope> turn = MakeEnvelope({{0, 0}, {2, 180}}, kLinear);
    image->GetProperty("rotation")->SetChannelEnvelope(2, turn.get());
    layer->AddEffect(image);

    layer->Render(1, 0);  // 90 degrees
    Save("image_envelope_rotation");
    ExpectProbes({{440, 80, kRed}, {200, 400, kWhite}, {40, 240, kBackground}});
    ClearTarget(kBackground);
    layer->Render(2, 0);  // 180 degrees
    ExpectProbes({{160, 120, kWhite}, {480, 360, kRed}});
}

// The virtual screen is 640 x 480 units whatever the real resolution.
class SmallScreenImageTest : public ImageEffectTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(SDeviceSize{320, 240}));
        AddImage(1, "quadrants.tga", QuadrantPicture(64, kRed, kGreen, kBlue, kWhite));
        ClearTarget(kBackground);
    }
};

TEST_F(SmallScreenImageTest, RectIsInVirtualUnits)
{
    DrawImage({{"rect", "0,0,320,240"}});
    Save("image_small_screen");
    ExpectProbes({{40, 30, kRed}, {120, 30, kGreen}, {40, 90, kBlue}, {120, 90, kWhite},
                  {200, 150, kBackground}, {280, 200, kBackground}});
}

} // namespace
} // namespace StdFxTest
