// "std.fx.renderscene" on scenes imported by "loadScene", with sky boxes made by
// "createSkyBox": the scene time the effect derives from its own, the camera, depth and
// lighting switches, what the effect ignores, and the sky box's faces and lens. Pictures are
// compared with positions computed from the camera: at distance d before a camera with a
// vertical field of view of 90 degrees and the aspect 1.3333, a point x across lies at
// 320 + 320 x / (1.3333 d) on the 640-pixel-wide screen.
#include "tests/stdfx/SceneFiles.h"
#include "tests/stdfx/StdFxTestSupport.h"

#include <cmath>
#include <ostream>

namespace StdFxTest {
namespace {

constexpr std::uint32_t kBackground = 0x202020;
constexpr float kCameraDistance = 10.0f;
constexpr float kAspect = 1.3333f;
constexpr float kPi = 3.14159265f;

// The column of a point x across at the camera distance, for the untargeted camera at
// (0, 0, -10) looking along +z.
int ColumnOf(float x)
{
    return int(std::lround(320.0f + 320.0f * x / (kAspect * kCameraDistance)));
}

SMotion CameraBack()
{
    return SMotion().Position(0, 0, -kCameraDistance);
}

class SceneEffectTest : public StdFxFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StdFxFixture::SetUp());
        ClearTarget(kBackground);
    }

    // Writes the scene and the objects it names into the folder and loads the scene as id.
    CResource* AddScene(int id, const CSceneText& scene,
                        const std::vector<std::pair<std::string, std::string>>& objects,
                        const std::vector<std::pair<std::string, std::string>>& properties = {})
    {
        for (const auto& [name, bytes] : objects)
            m_Dir.WriteFile(name, bytes);
        const std::string sceneName = "scene" + std::to_string(id) + ".lws";
        m_Dir.WriteFile(sceneName, scene.Text());
        auto all = properties;
        all.emplace_back("filename", (m_Dir / sceneName).string());
        CResource* resource = AddResource("loadScene", id, all);
        EXPECT_NE(resource, nullptr) << sceneName << " did not load";
        return resource;
    }

    void RenderScene(const std::vector<std::pair<std::string, std::string>>& properties,
                     float time = 0.0f)
    {
        CEffect* effect = NewEffect("std.fx.renderscene");
        SetProperties(*effect, properties);
        effect->Render(time, 1.0f / 60.0f);
    }

    // Every pixel still the background.
    ::testing::AssertionResult Untouched()
    {
        const std::vector<D3DCOLOR> pixels = Target();
        for (std::size_t i = 0; i < pixels.size(); ++i)
            if (!NearRgb(pixels[i], kBackground, 0))
                return ::testing::AssertionFailure()
                       << "pixel " << i % m_Size.width << ", " << i / m_Size.width << " was drawn";
        return ::testing::AssertionSuccess();
    }
};

// ---- Scene time --------------------------------------------------------------------------

struct STimeCase {
    float speed;
    float offset;
    float time;  // the effect's own
    float sceneTime;
};

std::ostream& operator<<(std::ostream& out, const STimeCase& c)
{
    return out << "speed " << c.speed << " offset " << c.offset << " at " << c.time;
}

void PrintTo(const STimeCase& c, std::ostream* out)
{
    *out << c;
}

class SceneTimeTest : public SceneEffectTest, public ::testing::WithParamInterface<STimeCase> {};

// A glowing square that runs along x at half a unit per scene second is seen where the scene
// time puts it, and not where the effect's own time would.
TEST_P(SceneTimeTest, TheSceneRunsAtSpeedTimesEffectTimePlusOffset)
{
    const STimeCase& c = GetParam();
    CSceneText scene;
    scene.Camera(CameraBack()).Object("square.lwo", SMotion().Set(0, Linear(0, 0, 100, 50)));
    AddScene(1, scene, {{"square.lwo", SquareObject(0.5f, kRed, 0.0f, 1.0f)}});
    RenderScene({{"sceneresource", "1"},
                 {"speed", std::to_string(c.speed)},
                 {"offset", std::to_string(c.offset)}},
                c.time);
    Save("scene_time");

    const int column = ColumnOf(c.sceneTime / 2);
    EXPECT_TRUE(NearRgb(Pixel(column, 240), kRed)) << "the square is not at column " << column;
    EXPECT_TRUE(NearRgb(Pixel(column, 200), kBackground)) << "the square is larger than it is";
    const int own = ColumnOf(c.time / 2);
    if (std::abs(own - column) > 30) {
        EXPECT_TRUE(NearRgb(Pixel(own, 240), kBackground)) << "drawn at the effect's own time";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneTimeTest,
                         ::testing::Values(STimeCase{1, 0, 6, 6}, STimeCase{2, 10, 2, 14},
                                           STimeCase{0.5f, 4, 8, 8}, STimeCase{0, 12, 5, 12},
                                           STimeCase{-1, 20, 4, 16}));

// ---- Switches ----------------------------------------------------------------------------

// A green square with no light on it and no ambient light: lit it is black, unlit it shows
// its colour.
TEST_F(SceneEffectTest, LightingSwitchesTheScenesLightsOnAndOff)
{
    CSceneText scene(0.0f);
    scene.Camera(CameraBack()).Object("square.lwo", SMotion());
    AddScene(1, scene, {{"square.lwo", SquareObject(1.0f, kGreen)}});

    RenderScene({{"sceneresource", "1"}});
    EXPECT_TRUE(NearRgb(Pixel(320, 240), 0x000000)) << "lighting is on by default";

    ClearTarget(kBackground);
    RenderScene({{"sceneresource", "1"}, {"enableLighting", "0"}});
    Save("scene_unlit");
    EXPECT_TRUE(NearRgb(Pixel(320, 240), kGreen));
    EXPECT_TRUE(NearRgb(Pixel(320, 100), kBackground));
}

// A small red square in front of a large blue one that the scene draws after it.
TEST_F(SceneEffectTest, DepthBufferSwitchDecidesWhetherDistanceOrOrderHides)
{
    CSceneText scene;
    scene.Camera(CameraBack())
        .Object("near.lwo", SMotion())
        .Object("far.lwo", SMotion().Position(0, 0, 5));
    AddScene(1, scene,
             {{"near.lwo", SquareObject(1.0f, kRed, 0, 1)},
              {"far.lwo", SquareObject(4.0f, kBlue, 0, 1)}});

    RenderScene({{"sceneresource", "1"}});
    EXPECT_TRUE(NearRgb(Pixel(320, 240), kRed)) << "depth testing is on by default";
    EXPECT_TRUE(NearRgb(Pixel(320, 190), kBlue));

    ClearTarget(kBackground);
    RenderScene({{"sceneresource", "1"}, {"enableDepthBuffer", "0"}});
    EXPECT_TRUE(NearRgb(Pixel(320, 240), kBlue)) << "the later square covers the nearer one";
}

// Camera 1 stands 4 units to the right of camera 0: the square at the origin moves left.
TEST_F(SceneEffectTest, ActiveCameraChoosesTheCameraAndFallsBackToTheFirst)
{
    CSceneText scene;
    scene.Camera(CameraBack())
        .Camera(SMotion().Position(4, 0, -kCameraDistance))
        .Object("square.lwo", SMotion());
    AddScene(1, scene, {{"square.lwo", SquareObject(0.5f, kRed, 0, 1)}});

    struct {
        const char* camera;
        int column;
    } cases[] = {{"0", ColumnOf(0)}, {"1", ColumnOf(-4)}, {"2", ColumnOf(0)}, {"-1", ColumnOf(0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("activecamera ") + c.camera);
        ClearTarget(kBackground);
        RenderScene({{"sceneresource", "1"}, {"activecamera", c.camera}});
        EXPECT_TRUE(NearRgb(Pixel(c.column, 240), kRed));
        const int other = c.column == ColumnOf(0) ? ColumnOf(-4) : ColumnOf(0);
        EXPECT_TRUE(NearRgb(Pixel(other, 240), kBackground));
    }
}

TEST_F(SceneEffectTest, FrustumSwitchChangesNothing)
{
    CSceneText scene;
    scene.Camera(CameraBack()).Object("square.lwo", SMotion());
    AddScene(1, scene, {{"square.lwo", SquareObject(1.0f, kRed, 0, 1)}});
    RenderScene({{"sceneresource", "1"}});
    const std::vector<D3DCOLOR> on = Target();
    ClearTarget(kBackground);
    RenderScene({{"sceneresource", "1"}, {"enableFrustum", "0"}});
    EXPECT_TRUE(Target() == on);
}

// ---- What draws nothing ------------------------------------------------------------------

TEST_F(SceneEffectTest, ResourcesThatAreNotScenesDrawNothing)
{
    AddImage(1, "red.tga", FlatPicture(8, 8, kRed));
    AddResource("createScreen", 2, {{"width", "64"}, {"height", "64"}});
    AddResource("createSkyBox", 3, {});
    for (const char* id : {"1", "2", "3", "4", "-1"}) {
        SCOPED_TRACE(std::string("sceneresource ") + id);
        RenderScene({{"sceneresource", id}, {"skyboxresource", "3"}});
        EXPECT_TRUE(Untouched());
    }
    RenderScene({});
    EXPECT_TRUE(Untouched()) << "the default names no resource";
}

TEST_F(SceneEffectTest, SceneWithoutCameraIsNotDrawn)
{
    AddScene(1, CSceneText(1.0f).Object("square.lwo", SMotion().Position(0, 0, 10)),
             {{"square.lwo", SquareObject(4.0f, kRed, 0, 1)}});
    RenderScene({{"sceneresource", "1"}});
    EXPECT_TRUE(Untouched());
}

// ---- Loading scenes ----------------------------------------------------------------------

TEST_F(SceneEffectTest, LoadSceneWithoutAFileThatLoadsCreatesNothing)
{
    EXPECT_EQ(AddResource("loadScene", 1, {}), nullptr) << "no file name";
    EXPECT_EQ(AddResource("loadScene", 2, {{"filename", (m_Dir / "missing.lws").string()}}),
              nullptr);
    EXPECT_EQ(m_Player->GetResource(1), nullptr);
}

TEST_F(SceneEffectTest, SceneResourceIsOfTypeZeroWithoutTexture)
{
    CSceneText scene;
    scene.Camera(CameraBack());
    CResource* resource = AddScene(7, scene, {});
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetType(), 0);
    EXPECT_EQ(resource->GetTexture(), nullptr);
    EXPECT_EQ(resource->GetId(), 7);
    resource->SetId(9);
    EXPECT_EQ(m_Player->GetResource(9), resource);
}

// The object's image lies beside it; the manager's texture parameters make its texture.
TEST_F(SceneEffectTest, ObjectTexturesAreMadeWithTheManagersParameters)
{
    // Red on the left, green on the right, the same from top to bottom.
    m_Dir.WriteFile("quarters.tga", TgaBytes(QuadrantPicture(64, kRed, kGreen, kRed, kGreen)));
    CSceneText scene;
    scene.Camera(CameraBack()).Object("square.lwo", SMotion());
    AddScene(1, scene, {{"square.lwo", TexturedSquareObject(3.0f, "quarters.tga")}},
             {{"mipmaps", "3"}, {"quality", "1"}});

    IDirect3DTexture8* texture = nullptr;
    for (int i = 0; i < CTextureManager::GetTextureCount(); ++i) {
        char name[CTextureManager::NAME_BUFFER_SIZE];
        if (CTextureManager::GetTextureFileName(CTextureManager::GetTexture(i), name) &&
            std::string(name).ends_with("quarters.tga"))
            texture = CTextureManager::GetTexture(i);
    }
    ASSERT_NE(texture, nullptr) << "the object's image was not loaded";
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8) << "quality 1 makes 32-bit textures";

    RenderScene({{"sceneresource", "1"}, {"enableLighting", "0"}});
    Save("scene_textured");
    // The square spans 3 units each way, 72 pixels from the centre.
    for (int y : {240 - 50, 240 + 50}) {
        EXPECT_TRUE(NearRgb(Pixel(ColumnOf(-1.5f), y), kRed, 8)) << "row " << y;
        EXPECT_TRUE(NearRgb(Pixel(ColumnOf(1.5f), y), kGreen, 8)) << "row " << y;
        EXPECT_TRUE(NearRgb(Pixel(ColumnOf(3.3f), y), kBackground, 0)) << "row " << y;
    }
}

// ---- Sky boxes ---------------------------------------------------------------------------

// A camera at the origin looking along +z sees the front face. With a vertical field of view
// of 90 degrees the face (10 units away, 20 across) fills the height; with the aspect 2 it
// fills the middle half of the width, and where the left and right faces would be the frame
// keeps the background.
TEST_F(SceneEffectTest, SkyBoxWithOnlyAFrontFaceDrawsThatFaceWithTheGivenLens)
{
    m_Dir.WriteFile("front.tga", TgaBytes(FlatPicture(16, 16, kGreen)));
    AddResource("createSkyBox", 5, {{"front", (m_Dir / "front.tga").string()}, {"quality", "1"}});
    CSceneText scene;
    scene.Camera(SMotion());
    AddScene(1, scene, {});
    RenderScene({{"sceneresource", "1"},
                 {"skyboxresource", "5"},
                 {"skyboxfov", "1.5707964"},
                 {"skyboxaspectratio", "2"}});
    Save("skybox_front");
    for (int y : {4, 240, 475}) {
        EXPECT_TRUE(NearRgb(Pixel(170, y), kGreen)) << "row " << y;
        EXPECT_TRUE(NearRgb(Pixel(470, y), kGreen)) << "row " << y;
        EXPECT_TRUE(NearRgb(Pixel(150, y), kBackground)) << "row " << y;
        EXPECT_TRUE(NearRgb(Pixel(490, y), kBackground)) << "row " << y;
    }
}

TEST_F(SceneEffectTest, WithoutSkyBoxResourceTheSceneKeepsTheSkyBoxItHas)
{
    m_Dir.WriteFile("front.tga", TgaBytes(FlatPicture(16, 16, kGreen)));
    AddResource("createSkyBox", 5, {{"front", (m_Dir / "front.tga").string()}, {"quality", "1"}});
    CSceneText scene;
    scene.Camera(SMotion());
    AddScene(1, scene, {});
    AddScene(2, scene, {});

    RenderScene({{"sceneresource", "2"}});
    EXPECT_TRUE(Untouched()) << "a scene that was never given a sky box has none";

    RenderScene({{"sceneresource", "1"}, {"skyboxresource", "5"}});
    ClearTarget(kBackground);
    RenderScene({{"sceneresource", "1"}, {"skyboxresource", "-1"}});
    EXPECT_TRUE(NearRgb(Pixel(320, 240), kGreen)) << "the sky box set by the first effect is gone";
}

// Six faces of six colours; the camera turns by stepped keys, one direction per second.
TEST_F(SceneEffectTest, EachNamedImageBecomesItsFaceOfTheSkyBox)
{
    struct SFace {
        const char* property;
        std::uint32_t rgb;
        float heading;
        float pitch;
    };
    const SFace faces[] = {
        {"front", 0xFF0000, 0, 0},         {"right", 0x00FF00, kPi / 2, 0},
        {"back", 0x0000FF, kPi, 0},        {"left", 0xFFFF00, -kPi / 2, 0},
        {"down", 0x00FFFF, 0, kPi / 2},    {"up", 0xFF00FF, 0, -kPi / 2},
    };
    std::vector<std::pair<std::string, std::string>> properties = {{"quality", "1"}};
    std::vector<std::pair<float, float>> headings, pitches;
    for (int i = 0; i < 6; ++i) {
        const std::string file = std::string(faces[i].property) + ".tga";
        m_Dir.WriteFile(file, TgaBytes(FlatPicture(16, 16, faces[i].rgb)));
        properties.emplace_back(faces[i].property, (m_Dir / file).string());
        headings.emplace_back(float(i), faces[i].heading);
        pitches.emplace_back(float(i), faces[i].pitch);
    }
    AddResource("createSkyBox", 5, properties);
    CSceneText scene;
    scene.Camera(SMotion().Set(3, Stepped(headings)).Set(4, Stepped(pitches)));
    AddScene(1, scene, {});

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(faces[i].property);
        RenderScene({{"sceneresource", "1"},
                     {"skyboxresource", "5"},
                     {"offset", std::to_string(i + 0.5f)}});
        if (i == 4)
            Save("skybox_down");
        EXPECT_TRUE(NearRgb(Pixel(320, 240), faces[i].rgb));
    }
}

} // namespace
} // namespace StdFxTest
