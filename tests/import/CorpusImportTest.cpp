// Real LightWave files made by other programs (../shared/corpus/lightwave): every LWO2 object
// imports with the triangles and surfaces measured on it, and every LWS scene imports with its
// items and renders, headless, at three times.
#include "tests/import/ImportTestSupport.h"
#include "tests/support/LwsFixture.h"

#include <algorithm>
#include <cfloat>

using namespace ImportTest;
using namespace KestoSceneTest;
using namespace OrvaneEngine;

namespace {

constexpr D3DCOLOR kClear = 0xFF102030;
constexpr float kHalfPi = 1.57079633f;

std::filesystem::path ModelsDir()
{
    const std::filesystem::path corpus = OrvaneTest::CorpusDir();
    return corpus.empty() ? corpus : corpus / "lightwave" / "assimp" / "models";
}

std::string TestName(const char* path)
{
    std::string name = path;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

int Painted(const std::vector<D3DCOLOR>& pixels)
{
    return int(std::count_if(pixels.begin(), pixels.end(),
                             [](D3DCOLOR c) { return (c & 0xFFFFFF) != (kClear & 0xFFFFFF); }));
}

// ---- Objects --------------------------------------------------------------------------------

struct CorpusObject {
    const char* path;        // below lightwave/assimp/models
    std::vector<int> layers; // LAYR numbers in file order
    int triangles;           // over all layers: the sum of corners - 2 of every polygon
    int surfaces;
    bool textured; // the first surface's image loads (beside the object)
};

void PrintTo(const CorpusObject& object, std::ostream* out)
{
    *out << object.path;
}

// From facts/lightwave.json: layers, surfaces and assimp's triangle counts, which agree except
// for the non-planar 18-gon and the 24-corner polygon of UglyVertexColors, which assimp does not
// triangulate as a fan. The MappingModes images are JPEGs beside the objects, named by paths of
// the author's machine; the other objects' images are PNG or BMP files (not texture formats of
// the engine) or absent.
const CorpusObject kObjects[] = {
    {"LWO/LWO2/MappingModes/earth_cylindrical_x.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/MappingModes/earth_cylindrical_y.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/MappingModes/earth_cylindrical_z.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/MappingModes/earth_planar_x.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/MappingModes/earth_planar_y.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/MappingModes/earth_planar_z.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/MappingModes/earth_spherical_x.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/MappingModes/earth_spherical_y.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/MappingModes/earth_spherical_z.lwo", {0}, 528, 1, true},
    {"LWO/LWO2/Subdivision.lwo", {0}, 48, 1, false},
    {"LWO/LWO2/UglyVertexColors.lwo", {0}, 3202, 3, false},
    {"LWO/LWO2/box_2vc_1unused.lwo", {0}, 432, 1, false},
    {"LWO/LWO2/boxuv.lwo", {0}, 12, 1, false},
    {"LWO/LWO2/concave_polygon.lwo", {0}, 64, 1, false},
    {"LWO/LWO2/formatDetection", {0}, 22, 1, false},
    {"LWO/LWO2/hierarchy.lwo", {3, 4, 2, 1}, 564, 3, false},
    {"LWO/LWO2/hierarchy_smoothed.lwo", {3, 4, 2, 1}, 564, 3, false},
    {"LWO/LWO2/nonplanar_polygon.lwo", {0}, 16, 1, false},
    {"LWO/LWO2/shader_test/CellShader.lwo", {0}, 24, 1, false},
    {"LWO/LWO2/shader_test/SuperCellShader.lwo", {0}, 24, 1, false},
    {"LWO/LWO2/shader_test/fastFresnel.lwo", {0}, 24, 1, false},
    {"LWO/LWO2/shader_test/realFresnel.lwo", {0}, 24, 1, false},
    {"LWO/LWO2/sphere_with_gradient.lwo", {0}, 528, 1, false},
    {"LWO/LWO2/transparency.lwo", {0}, 540, 1, false},
    {"LWO/LWO2/uvtest.lwo", {0}, 32, 16, false},
    {"LWS/simple_cube.lwo", {0}, 12, 1, false},
};

class CorpusObjectImport : public ImportDeviceTest,
                           public ::testing::WithParamInterface<CorpusObject> {
protected:
    void SetUp() override
    {
        if (ModelsDir().empty())
            GTEST_SKIP() << "corpus folder ../shared/corpus is absent";
        ASSERT_NO_FATAL_FAILURE(Open(160, 120));
    }
};

// A scene of every layer of the object with a distant light and an unmoving camera, which the
// test then places in front of the geometry.
TEST_P(CorpusObjectImport, EveryLayerImportsAndDraws)
{
    const CorpusObject& facts = GetParam();
    const std::string path = (ModelsDir() / facts.path).string();
    LwsWriter writer;
    writer.Header();
    for (int layer : facts.layers)
        writer.Line("LoadObjectLayer " + std::to_string(layer + 1) + " " + path).Line("");
    writer.Line("AddLight")
        .Line("LightName Sun")
        .Line("")
        .Line("LightType 0")
        .Line("LightIntensity 1");
    writer.Line("LightColor 1 1 1").Line("AmbientColor 1 1 1").Line("AmbientIntensity 0.25");
    writer.Line("AddCamera").Line("CameraName Eye").Line("").Line("ZoomFactor 2");
    Ref<CScene> scene(ImportScene(Write("object.lws", writer.Text())));
    ASSERT_TRUE(scene);

    const int layers = int(facts.layers.size());
    EXPECT_EQ(scene->GetNodeCount(), layers + 2);
    ASSERT_EQ(scene->GetMeshCount(), layers);
    EXPECT_EQ(TriangleCount(scene.get()), facts.triangles);
    EXPECT_EQ(scene->GetMaterialCount(), facts.surfaces);
    ASSERT_GE(scene->GetMaterialCount(), 1);
    EXPECT_EQ(scene->GetMaterial(0)->GetTextureMap() != nullptr, facts.textured);

    D3DXVECTOR3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int m = 0; m < layers; ++m) {
        const std::vector<CVertex> vertices = ReadVertices(scene->GetMesh(m));
        EXPECT_EQ(int(vertices.size()), 3 * TriangleCount(scene->GetMesh(m)));
        for (const CVertex& v : vertices) {
            low = D3DXVECTOR3(std::min(low.x, v.m_Position.x), std::min(low.y, v.m_Position.y),
                              std::min(low.z, v.m_Position.z));
            high = D3DXVECTOR3(std::max(high.x, v.m_Position.x), std::max(high.y, v.m_Position.y),
                               std::max(high.z, v.m_Position.z));
        }
    }
    // The camera looks at the geometry along its thinnest axis (flat objects lie in a plane),
    // from either side: one-sided polygons show from one of them.
    const D3DXVECTOR3 size = high - low;
    const D3DXVECTOR3 centre = 0.5f * (low + high);
    const float radius = 0.5f * std::max(size.x, std::max(size.y, size.z));
    const int axis = size.x < size.y && size.x < size.z ? 0 : (size.y < size.z ? 1 : 2);
    int painted = 0;
    for (float side : {-1.0f, 1.0f}) {
        D3DXVECTOR3 eye = centre;
        D3DXVECTOR3 rotation(0, 0, 0);
        float* along = axis == 0 ? &eye.x : (axis == 1 ? &eye.y : &eye.z);
        *along += side * 4.0f * radius;
        // Untargeted cameras look along their +z: a heading turns it to x, a pitch to y.
        if (axis == 0)
            rotation.y = -side * kHalfPi;
        else if (axis == 1)
            rotation.x = side * kHalfPi;
        else if (side > 0)
            rotation.y = 2.0f * kHalfPi;
        CCamera* camera = scene->GetCamera(0);
        camera->SetPosition(&eye);
        camera->SetRotation(&rotation);
        camera->SetClipFar(100.0f * radius);
        painted = Painted(Render(scene.get(), 0.0f, kClear));
        if (painted > 0)
            break;
    }
    Save("object_" + TestName(facts.path));
    EXPECT_GT(painted, 160 * 120 / 100);
}

INSTANTIATE_TEST_SUITE_P(Lwo2, CorpusObjectImport, ::testing::ValuesIn(kObjects),
                         [](const auto& info) { return TestName(info.param.path); });

TEST(CorpusObjectLwob, OlderObjectsDoNotImport)
{
    if (ModelsDir().empty())
        GTEST_SKIP() << "corpus folder ../shared/corpus is absent";
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(ModelsDir() / "LWO" / "LWOB")) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        Ref<CImportLWO> importer(new CImportLWO());
        EXPECT_FALSE(importer->Import(entry.path().string().c_str()));
        ++files;
    }
    EXPECT_GE(files, 4);
}

// ---- Scenes ---------------------------------------------------------------------------------

struct CorpusScene {
    const char* file;
    int meshes, lights, cameras, triangles;
};

void PrintTo(const CorpusScene& scene, std::ostream* out)
{
    *out << scene.file;
}

// Every scene moves simple_cube.lwo (12 triangles, beside the scene under the name the scene
// gives); move_x_oldformat_56 is a LightWave 5 scene whose object line and motions are not part
// of the format read, so it has its light and camera only.
const CorpusScene kScenes[] = {
    {"move_x.lws", 1, 1, 1, 12},
    {"move_x_oldformat_56.lws", 0, 1, 1, 0},
    {"move_x_oldformat_6.lws", 1, 1, 1, 12},
    {"move_x_post_constant.lws", 1, 1, 1, 12},
    {"move_x_post_linear.lws", 1, 1, 1, 12},
    {"move_x_post_repeat.lws", 1, 1, 1, 12},
    {"move_x_post_reset.lws", 1, 1, 1, 12},
    {"move_xz_hermite.lws", 1, 1, 1, 12},
    {"move_xz_linear.lws", 1, 1, 1, 12},
    {"move_xz_spline.lws", 1, 1, 1, 12},
    {"move_xz_stepped.lws", 1, 1, 1, 12},
};

class CorpusSceneImport : public ImportDeviceTest,
                          public ::testing::WithParamInterface<CorpusScene> {
protected:
    void SetUp() override
    {
        if (ModelsDir().empty())
            GTEST_SKIP() << "corpus folder ../shared/corpus is absent";
        ASSERT_NO_FATAL_FAILURE(Open(160, 120));
    }
};

TEST_P(CorpusSceneImport, ImportsWithItsItemsAndRendersAtThreeTimes)
{
    const CorpusScene& facts = GetParam();
    const std::string path = (ModelsDir() / "LWS" / facts.file).string();
    StderrCapture capture;
    Ref<CScene> scene(ImportScene(path));
    const std::string said = capture.Text();
    ASSERT_TRUE(scene);
    EXPECT_TRUE(said.empty()) << said;
    EXPECT_EQ(scene->GetMeshCount(), facts.meshes);
    EXPECT_EQ(scene->GetLightCount(), facts.lights);
    EXPECT_EQ(scene->GetCameraCount(), facts.cameras);
    EXPECT_EQ(scene->GetNodeCount(), facts.meshes + facts.lights + facts.cameras);
    EXPECT_EQ(scene->GetRootNodeCount(), scene->GetNodeCount());
    EXPECT_EQ(TriangleCount(scene.get()), facts.triangles);

    std::vector<std::vector<D3DCOLOR>> frames;
    // Times within the keyed span (the keys lie between 0 and 1.33 s); after it the cube of the
    // linear post-behaviour leaves the view.
    int shot = 0;
    for (float time : {0.0f, 0.6f, 1.2f}) {
        SCOPED_TRACE(time);
        frames.push_back(Render(scene.get(), time, kClear));
        Save("scene_" + TestName(facts.file) + "_" + std::to_string(shot++));
        if (facts.meshes > 0) {
            EXPECT_GT(Painted(frames.back()), 50);
        } else {
            EXPECT_EQ(Painted(frames.back()), 0);
        }
    }
    // The cube has moved by the last shot (a stepped motion holds still until its second key).
    if (facts.meshes > 0) {
        EXPECT_TRUE(frames[0] != frames[2]);
    }
}

INSTANTIATE_TEST_SUITE_P(Lws, CorpusSceneImport, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return TestName(info.param.file); });

} // namespace
