// Real LWO2 objects from other programs load with the layers, counts, surfaces and texture
// projections measured on them independently; LWOB objects load nothing.
#include "tests/support/LwoWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace KestoTest;

namespace {

// Layers are listed in the order they are loaded, not by number, and parent holds another layer's
// number, with -1 for none. In hierarchy.lwo the numbers run 3, 4, 2, 1: layer 4 is the root, 3
// and 1 hang from it, and 2 hangs from 3.
struct LayerFacts {
    int number, parent, points, polygons;
};

// One row of expectations. The layers array has room for four, so layerCount must not exceed 4;
// entries beyond layerCount are zero and are not looked at.
struct ObjectFacts {
    const char* path; // below lightwave/assimp/models
    int layerCount;
    LayerFacts layers[4];
    int surfaceCount;
    const char* firstSurface;
    // A projection of -1 turns the texture checks off; it does not assert that the surface has no
    // texture. The MappingModes rows show the numbering: planar 0, cylindrical 1, spherical 2, and
    // axes x, y, z as 0, 1, 2.
    int projection, axis; // first colour texture of the first surface, -1 when none
    // Summed over all layers of the object before it is compared.
    int vertexMaps;       // VMAP and VMAD chunks
    int clips, envelopes;
    int assimpFaces;      // triangles after assimp's triangulation
};

// Lets googletest name a failing case by its path instead of dumping the bytes of the row.
void PrintTo(const ObjectFacts& c, std::ostream* out) { *out << c.path; }

// From facts/lightwave.json.
const ObjectFacts OBJECTS[] = {
    {"LWO/LWO2/MappingModes/earth_cylindrical_x.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 1, 0, 0, 1, 0, 528},
    {"LWO/LWO2/MappingModes/earth_cylindrical_y.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 1, 1, 0, 1, 0, 528},
    {"LWO/LWO2/MappingModes/earth_cylindrical_z.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 1, 2, 0, 1, 0, 528},
    {"LWO/LWO2/MappingModes/earth_planar_x.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 0, 0, 0, 1, 0, 528},
    {"LWO/LWO2/MappingModes/earth_planar_y.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 0, 1, 0, 1, 0, 528},
    {"LWO/LWO2/MappingModes/earth_planar_z.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 0, 2, 0, 1, 0, 528},
    {"LWO/LWO2/MappingModes/earth_spherical_x.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 2, 0, 0, 1, 0, 528},
    {"LWO/LWO2/MappingModes/earth_spherical_y.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 2, 1, 0, 1, 0, 528},
    {"LWO/LWO2/MappingModes/earth_spherical_z.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", 2, 2, 0, 1, 0, 528},
    {"LWO/LWO2/Subdivision.lwo", 1, {{0, -1, 26, 24}}, 1, "Default", -1, -1, 1, 0, 0, 48},
    {"LWO/LWO2/UglyVertexColors.lwo", 1, {{0, -1, 1628, 1735}}, 3, "Default", -1, -1, 3, 1, 1, 3180},
    {"LWO/LWO2/box_2vc_1unused.lwo", 1, {{0, -1, 218, 195}}, 1, "Default", 5, 2, 7, 1, 0, 432},
    {"LWO/LWO2/boxuv.lwo", 1, {{0, -1, 24, 6}}, 1, "boxSurface", 5, 2, 1, 1, 0, 12},
    {"LWO/LWO2/concave_polygon.lwo", 1, {{0, -1, 64, 1}}, 1, "test_Smoothing", -1, -1, 1, 0, 0, 64},
    {"LWO/LWO2/formatDetection", 1, {{0, -1, 24, 1}}, 1, "Default", -1, -1, 0, 0, 0, 22},
    {"LWO/LWO2/hierarchy.lwo", 4, {{3, 4, 8, 6}, {4, -1, 266, 288}, {2, 3, 8, 6}, {1, 4, 8, 6}}, 3, "BoxOnLayer3", -1, -1, 2, 0, 0, 564},
    {"LWO/LWO2/hierarchy_smoothed.lwo", 4, {{3, 4, 8, 6}, {4, -1, 266, 288}, {2, 3, 8, 6}, {1, 4, 8, 6}}, 3, "BoxOnLayer3", -1, -1, 2, 0, 0, 564},
    {"LWO/LWO2/nonplanar_polygon.lwo", 1, {{0, -1, 18, 1}}, 1, "Default", -1, -1, 0, 0, 0, 11},
    {"LWO/LWO2/shader_test/CellShader.lwo", 1, {{0, -1, 16, 12}}, 1, "Default", -1, -1, 0, 0, 0, 24},
    {"LWO/LWO2/shader_test/SuperCellShader.lwo", 1, {{0, -1, 16, 12}}, 1, "Default", -1, -1, 0, 0, 0, 24},
    {"LWO/LWO2/shader_test/fastFresnel.lwo", 1, {{0, -1, 16, 12}}, 1, "Default", -1, -1, 0, 0, 0, 24},
    {"LWO/LWO2/shader_test/realFresnel.lwo", 1, {{0, -1, 16, 12}}, 1, "Default", -1, -1, 0, 0, 0, 24},
    {"LWO/LWO2/sphere_with_gradient.lwo", 1, {{0, -1, 266, 288}}, 1, "Default", -1, -1, 0, 0, 2, 528},
    {"LWO/LWO2/transparency.lwo", 1, {{0, -1, 274, 294}}, 1, "Default", -1, -1, 0, 0, 1, 540},
    {"LWO/LWO2/uvtest.lwo", 1, {{0, -1, 64, 16}}, 16, "surface1", 5, 2, 1, 1, 0, 32},
    {"LWS/simple_cube.lwo", 1, {{0, -1, 8, 6}}, 1, "Default", -1, -1, 0, 0, 0, 12},
};

// The empty path is passed on as it is. Appending folders to it would give a non-empty relative
// path, and the callers' empty() checks would no longer skip.
std::filesystem::path ModelsDir()
{
    std::filesystem::path corpus = OrvaneTest::CorpusDir();
    return corpus.empty() ? corpus : corpus / "lightwave" / "assimp" / "models";
}

// Returns an empty string when the file cannot be opened, so callers that need content have to
// test for it.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CorpusObject : public ::testing::TestWithParam<ObjectFacts> {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so the body can rely on
        // the folder being there.
        if (ModelsDir().empty())
            GTEST_SKIP() << "corpus folder ../shared/corpus is absent";
        ClearFiles();
    }
};

TEST_P(CorpusObject, LoadsWithTheMeasuredStructure)
{
    const ObjectFacts& facts = GetParam();
    std::string bytes = ReadAll(ModelsDir() / facts.path);
    ASSERT_FALSE(bytes.empty());
    LoadedObject loaded(bytes, facts.path);
    KESTO_LWO* object = loaded.object;
    ASSERT_NE(object, nullptr);

    // This has to stop the test on a mismatch, because the loop below uses the expected count to
    // index both the facts and the loaded layers.
    ASSERT_EQ(object->layerCount, facts.layerCount);
    int vertexMaps = 0, triangles = 0;
    for (int i = 0; i < facts.layerCount; ++i) {
        SCOPED_TRACE(i);
        KESTO_LAYER* layer = loaded.Layer(i);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->number, facts.layers[i].number);
        EXPECT_EQ(layer->parent, facts.layers[i].parent);
        EXPECT_EQ(layer->pointCount, facts.layers[i].points);
        EXPECT_EQ(layer->polygonCount, facts.layers[i].polygons);
        vertexMaps += layer->vmapCount;

        // The expected count comes from the loaded polygons themselves: a fan over n corners gives
        // n - 2 triangles, so the 6 four-cornered faces of a cube give 12. Polygons with fewer
        // than three corners are left out, since a single point would otherwise subtract one.
        int expected = 0;
        for (int p = 0; p < layer->polygonCount; ++p) {
            // Each polygon needs a surface, even in objects whose surface is just the default one.
            EXPECT_NE(layer->polygons[p].surface, nullptr);
            if (layer->polygons[p].vertexCount >= 3)
                expected += layer->polygons[p].vertexCount - 2;
        }
        // Each layer is built on its own, and the triangles are added up for the comparison with
        // the whole object below.
        KESTO_XMESH* mesh = loaded.Build(i);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->triangleCount, expected);
        triangles += mesh->triangleCount;
    }
    // Asking for the layer one past the last gives null instead of failing.
    EXPECT_EQ(loaded.Layer(facts.layerCount), nullptr);
    EXPECT_EQ(vertexMaps, facts.vertexMaps);
    EXPECT_EQ(object->clipCount, facts.clips);
    EXPECT_EQ(object->envelopeCount, facts.envelopes);

    // assimp's triangulated face count agrees wherever the polygons are convex; it differs for the
    // non-planar 18-gon and for the 24-corner polygon of UglyVertexColors, which it does not
    // triangulate as a fan (the sums of corners - 2 over the raw POLS chunks are 16 and 3202).
    std::string path = facts.path;
    // The two exceptions in numbers: the 18-gon gives 18 - 2 = 16 triangles where the table has
    // 11, and UglyVertexColors gives 3202 where it has 3180, a gap of 22, which is 24 - 2.
    if (path != "LWO/LWO2/nonplanar_polygon.lwo" && path != "LWO/LWO2/UglyVertexColors.lwo") {
        EXPECT_EQ(triangles, facts.assimpFaces);
    } else {
        EXPECT_EQ(triangles, path == "LWO/LWO2/UglyVertexColors.lwo" ? 3202 : 16);
    }

    ASSERT_EQ(object->surfaceCount, facts.surfaceCount);
    // Loaded surface names carry the stem of the file name in front: "boxSurface" in boxuv.lwo
    // becomes "boxuv.boxSurface". A file without an extension keeps its whole name, as in
    // "formatDetection.Default".
    std::string base = std::filesystem::path(facts.path).stem().string();
    KESTO_SURFACE* surface = object->surfaces;
    ASSERT_NE(surface, nullptr);
    EXPECT_STREQ(surface->name, (base + "." + facts.firstSurface).c_str());
    if (facts.projection >= 0) {
        // Stops here when no texture was read, since the next lines follow the pointer.
        ASSERT_NE(surface->colorTextures, nullptr);
        EXPECT_EQ(surface->colorTextures->kind, KESTO_ID4('I', 'M', 'A', 'P'));
        EXPECT_EQ(surface->colorTextures->projection, facts.projection);
        EXPECT_EQ(surface->colorTextures->axis, facts.axis);
    }
    // One load means one buffer handed back, and building the meshes afterwards must not change
    // that.
    EXPECT_EQ(CloseCount(), 1);
}

// Replaces every character googletest does not allow in a test name with an underscore. The full
// path goes in, so files in different folders keep different names.
std::string FactsName(const ::testing::TestParamInfo<ObjectFacts>& info)
{
    std::string name = info.param.path;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Lwo2, CorpusObject, ::testing::ValuesIn(OBJECTS), FactsName);

TEST(CorpusObjectLwob, OlderObjectsLoadNothing)
{
    // Only composes a path and touches no disk, so it may come before the skip. The directory
    // iterator has to come after it, because it throws when the folder does not exist.
    std::filesystem::path dir = ModelsDir() / "LWO" / "LWOB";
    if (ModelsDir().empty())
        GTEST_SKIP() << "corpus folder ../shared/corpus is absent";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        // The recursive walk also yields subfolders such as MappingModes, which have no bytes to
        // load.
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        // Done for each file, because the close count below is expected to be 1 every time round.
        ClearFiles();
        ++files;
        std::string name = entry.path().string();
        // The name served and the name loaded must be the same string, since the callback finds
        // the bytes by name.
        ServeFile(name, ReadAll(entry.path()));
        KESTO_SetLoadMeshCallback(TestCallback);
        KESTO_LWO* object = nullptr;
        EXPECT_EQ(KESTO_LoadMesh(name.c_str(), &object), 0);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(CloseCount(), 1); // the buffer still goes back to the host
    }
    // Keeps an empty or nearly empty folder from passing without having tested anything. It is a
    // lower bound, so more files may be added.
    EXPECT_GE(files, 4);
}

// The shader objects carry one SHDR block whose server name and disabled state are measured.
TEST(CorpusObjectShader, ShaderBlockIsRead)
{
    if (ModelsDir().empty())
        GTEST_SKIP() << "corpus folder ../shared/corpus is absent";
    ClearFiles();
    LoadedObject loaded(ReadAll(ModelsDir() / "LWO/LWO2/shader_test/CellShader.lwo"), "CellShader.lwo");
    ASSERT_NE(loaded.object, nullptr);
    KESTO_SURFACE* surface = loaded.object->surfaces;
    // Has to hold before the first shader record is followed below.
    ASSERT_EQ(surface->shaderCount, 1);
    EXPECT_STREQ(surface->shaders->name, "AH_CelShader");
    EXPECT_EQ(surface->shaders->enabled, 0);
}

// The UV-mapped box takes its texture coordinates from its TXUV map: every corner inside 0..1.
TEST(CorpusObjectUV, UVMappedBoxGetsCoordinatesFromItsMap)
{
    if (ModelsDir().empty())
        GTEST_SKIP() << "corpus folder ../shared/corpus is absent";
    ClearFiles();
    LoadedObject loaded(ReadAll(ModelsDir() / "LWO/LWO2/boxuv.lwo"), "boxuv.lwo");
    ASSERT_NE(loaded.object, nullptr);
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    // The range checks alone would also pass if the map were ignored and every coordinate stayed
    // at zero, so at least one must differ from it.
    bool anyNonZero = false;
    for (int t = 0; t < mesh->triangleCount; ++t) {
        for (const KESTO_XVERTEX& v : mesh->triangles[t].vertex) {
            EXPECT_GE(v.uv[0], 0.0f);
            EXPECT_LE(v.uv[0], 1.0f);
            EXPECT_GE(v.uv[1], 0.0f);
            EXPECT_LE(v.uv[1], 1.0f);
            anyNonZero = anyNonZero || v.uv[0] != 0 || v.uv[1] != 0;
        }
    }
    EXPECT_TRUE(anyNonZero);
}

} // namespace
