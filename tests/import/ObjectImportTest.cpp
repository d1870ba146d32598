// One layer of an LWO2 object through CImportLWO: the materials its surfaces give, the vertex
// buffer and the groups per surface, vertex colours and texture coordinates, morph maps,
// textures found by clip or beside the object, and the failures.
#include "tests/import/ImportTestSupport.h"
#include "tests/import/ObjectFixtures.h"

#include <cmath>
#include <strings.h>

using namespace ImportTest;
using namespace KestoTest;
using namespace OrvaneEngine;

namespace {

using ObjectImport = ImportDeviceTest;

struct Rgba {
    float r, g, b, a;
};

// Takes a pointer because the material's getters return one, and the expected value first, unlike
// the helper of the same name in ImportTest. The pointer must not be null.
void ExpectColor(const Rgba& expected, const D3DXCOLOR* actual, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual->r, expected.r, 1e-5f);
    EXPECT_NEAR(actual->g, expected.g, 1e-5f);
    EXPECT_NEAR(actual->b, expected.b, 1e-5f);
    EXPECT_NEAR(actual->a, expected.a, 1e-5f);
}

// Without a surface the object still carries the tag "Skin" and its triangle, but no SURF chunk,
// which makes the importer fall back to default settings.
std::string OneSurfaceObject(const LwoBytes& subChunks, bool withSurface = true)
{
    TriangleObject object;
    object.tags = {"Skin"};
    object.triangleTags = {0};
    if (withSurface)
        object.surfaces = {{"Skin", subChunks}};
    return object.Bytes();
}

// One row of the material table: the surface to write and the material it has to give. The blend
// operation and factors are compared just when blend is non-zero; rows without blending hold -1
// there.
struct MaterialCase {
    const char* name;
    LwoBytes subChunks;
    bool withSurface;
    Rgba diffuse, specular, emissive;
    int cull, shading;
    int blend, blendOp, src, dst;
    float specularPower;
    int highlight;
};

std::vector<MaterialCase> MaterialCases()
{
    // The expected colours below are this colour times the matching value, with the value itself
    // as alpha: DIFF 0.8 gives (0.8, 0.4, 0.2, 0.8), and LUMI 0.25 gives (0.25, 0.125, 0.0625,
    // 0.25). GLOS is written as 0 because a surface without it would take the default glossiness
    // and turn the highlight on.
    const LwoBytes plain = Color(1, 0.5f, 0.25f)
                               .Raw(Value("DIFF", 0.8f).Str())
                               .Raw(Value("SPEC", 0.5f).Str())
                               .Raw(Value("LUMI", 0.25f).Str())
                               .Raw(Value("GLOS", 0).Str());
    // Appends to a copy, so plain stays the same for the other rows. A setting given twice counts
    // with its later value: "glossy" writes GLOS 0 and then 0.6, and expects 0.6.
    auto with = [&](const LwoBytes& more) { return LwoBytes(plain).Raw(more.Str()); };
    const Rgba diffuse{0.8f, 0.4f, 0.2f, 0.8f}, specular{0.5f, 0.25f, 0.125f, 0.5f},
        emissive{0.25f, 0.125f, 0.0625f, 0.25f};
    const float grey = KESTO_DEFAULT_COLOR;
    // Apart from "default", the rows after the first add to the plain surface, so a mismatch
    // points at the added setting. Sidedness 2 and 3 both switch culling off, a smoothing angle
    // selects Gouraud shading, and additive transparency adds source and destination at full
    // weight.
    return {
        {"colours", plain, true, diffuse, specular, emissive, D3DCULL_CCW, D3DSHADE_FLAT, 0, -1, -1,
         -1, 0, 0},
        {"side0", with(Side(0)), true, diffuse, specular, emissive, D3DCULL_CCW, D3DSHADE_FLAT, 0,
         -1, -1, -1, 0, 0},
        {"side2", with(Side(2)), true, diffuse, specular, emissive, D3DCULL_NONE, D3DSHADE_FLAT, 0,
         -1, -1, -1, 0, 0},
        {"double", with(Side(3)), true, diffuse, specular, emissive, D3DCULL_NONE, D3DSHADE_FLAT, 0,
         -1, -1, -1, 0, 0},
        {"smoothed", with(Smoothing(1.0f)), true, diffuse, specular, emissive, D3DCULL_CCW,
         D3DSHADE_GOURAUD, 0, -1, -1, -1, 0, 0},
        {"additive", with(Value("ADTR", 0.5f)), true, diffuse, specular, emissive, D3DCULL_CCW,
         D3DSHADE_FLAT, 1, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ONE, 0, 0},
        {"glossy", with(Value("GLOS", 0.6f)), true, diffuse, specular, emissive, D3DCULL_CCW,
         D3DSHADE_FLAT, 0, -1, -1, -1, 0.6f, 1},
        // A transparency layer blends by the texture's alpha, also over additive transparency.
        {"transparencylayer", with(Value("ADTR", 0.5f)).Raw(ImageBlock("TRAN", 1).Str()), true,
         diffuse, specular, emissive, D3DCULL_CCW, D3DSHADE_FLAT, 1, D3DBLENDOP_ADD,
         D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0},
        // A tag without SURF chunk: LightWave's default surface.
        {"default",
         {},
         false,
         {grey, grey, grey, 1},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         D3DCULL_CCW,
         D3DSHADE_FLAT,
         0,
         -1,
         -1,
         -1,
         KESTO_DEFAULT_GLOSSINESS,
         1},
    };
}

TEST_F(ObjectImport, SurfacesBecomeMaterialsWithTheirSettings)
{
    for (const MaterialCase& c : MaterialCases()) {
        SCOPED_TRACE(c.name);
        // The file's base name becomes the first part of the material name, so the case "side0"
        // has to give the material "side0.Skin".
        const std::string path =
            Write(std::string(c.name) + ".lwo", OneSurfaceObject(c.subChunks, c.withSurface));
        // A new scene for every case keeps the count at 1 and makes material 0 the one just
        // imported. The scene is declared before the mesh, so the mesh is released first.
        Ref<CScene> scene(new CScene());
        Ref<CMesh> mesh(ImportObject(path, 0, scene.get()));
        ASSERT_TRUE(mesh);
        ASSERT_EQ(scene->GetMaterialCount(), 1);
        CMaterial* material = scene->GetMaterial(0);
        EXPECT_STREQ(material->GetName(), (std::string(c.name) + ".Skin").c_str());
        ExpectColor(c.diffuse, material->GetDiffuseColor(), "diffuse");
        ExpectColor(c.specular, material->GetSpecularColor(), "specular");
        ExpectColor(c.emissive, material->GetEmissiveColor(), "emissive");
        // Ambient is expected to be white in all cases, whatever the surface's colour.
        ExpectColor({1, 1, 1, 1}, material->GetAmbientColor(), "ambient");
        EXPECT_EQ(material->GetCullOp(), c.cull);
        EXPECT_EQ(material->GetShading(), c.shading);
        EXPECT_EQ(material->EnableBlend(), c.blend);
        if (c.blend) {
            EXPECT_EQ(material->GetBlendOp(), c.blendOp);
            EXPECT_EQ(material->GetSrcBlend(), c.src);
            EXPECT_EQ(material->GetDstBlend(), c.dst);
        }
        EXPECT_FLOAT_EQ(material->GetSpecularPower(), c.specularPower);
        EXPECT_EQ(material->EnableSpecularHighlight(), c.highlight);
        ASSERT_EQ(mesh->GetMaterialGroupCount(), 1);
        // The group has to point at the scene's own material object, not at an equal copy.
        EXPECT_EQ(mesh->GetMaterialGroup(0)->GetMaterial(), material);
    }
}

TEST_F(ObjectImport, ASecondImportIntoTheSceneReusesItsMaterials)
{
    const std::string path = Write("twice.lwo", OneSurfaceObject(Color(1, 0, 0)));
    Ref<CScene> scene(new CScene());
    Ref<CMesh> first(ImportObject(path, 0, scene.get()));
    // The same path gives the same material name, "twice.Skin", so the second import finds the
    // material already in the scene. Geometry is not shared: the two meshes must have different
    // vertex buffers.
    Ref<CMesh> second(ImportObject(path, 0, scene.get()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(scene->GetMaterialCount(), 1);
    EXPECT_EQ(second->GetMaterialGroup(0)->GetMaterial(),
              first->GetMaterialGroup(0)->GetMaterial());
    EXPECT_NE(second->GetVertexBuffer(), first->GetVertexBuffer());
    EXPECT_STREQ(first->GetFileName(), path.c_str());
}

// Triangles alternating between two surfaces: the vertex buffer holds the first surface's
// corners, then the second's, and each group indexes its own run.
TEST_F(ObjectImport, EachSurfaceGetsAGroupOverItsOwnRunOfVertices)
{
    TriangleObject object;
    object.tags = {"A", "B"};
    // Surface A gets triangles 0, 2 and 4 and surface B gets 1 and 3, so A fills vertices 0 to 8
    // and B fills 9 to 14.
    object.triangleTags = {0, 1, 0, 1, 0};
    object.surfaces = {{"A", Color(1, 0, 0)}, {"B", Color(0, 0, 1)}};
    Ref<CScene> scene(new CScene());
    Ref<CMesh> mesh(ImportObject(Write("alt.lwo", object.Bytes()), 0, scene.get()));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetVertexCount(), 15);
    ASSERT_EQ(mesh->GetMaterialGroupCount(), 2);

    struct GroupCase {
        const char* material;
        std::vector<int> triangles;
    };
    const GroupCase groups[] = {{"alt.A", {0, 2, 4}}, {"alt.B", {1, 3}}};
    const std::vector<CVertex> vertices = ReadVertices(mesh.get());
    // Stops the test on a short read, since the loops below index up to vertex 14.
    ASSERT_EQ(vertices.size(), 15u);
    // The first vertex of the current group: 0 for A, and 9 for B after A's nine indices.
    int slot = 0;
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        CMaterialGroup* group = mesh->GetMaterialGroup(g);
        EXPECT_STREQ(group->GetMaterial()->GetName(), groups[g].material);
        // The groups have no vertices of their own; both draw from the mesh's one buffer.
        EXPECT_EQ(group->GetVertexBuffer(), mesh->GetVertexBuffer());
        const std::vector<WORD> indices = ReadIndices(group);
        ASSERT_EQ(indices.size(), 3 * groups[g].triangles.size());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // Indices count straight up and are relative to the whole buffer, not to the group, so
            // B's first index is 9.
            EXPECT_EQ(indices[i], slot + int(i));
            // Triangle t of the layer lies on points 3t .. 3t + 2, at x = the point number.
            const int point = 3 * groups[g].triangles[i / 3] + int(i % 3);
            // For B's index i = 4 the triangle is the second in its list, number 3, and the corner
            // is 1. That is point 3 * 3 + 1 = 10, so vertex 9 + 4 = 13 must lie at x = 10.
            EXPECT_FLOAT_EQ(vertices[slot + i].m_Position.x, float(point));
        }
        slot += int(indices.size());
    }
    EXPECT_EQ(TriangleCount(mesh.get()), 5);
}

struct ColorCase {
    const char* name;
    std::vector<float> rgba; // a vertex-colour map entry, or empty: the surface's colour
    DWORD packed;
};

TEST_F(ObjectImport, CornerColoursArePackedAlphaRedGreenBlue)
{
    // Channels are clamped to 0..1, scaled by 255 and rounded to the nearest integer: 1.2 gives
    // FF, -1 gives 00, 0.5 gives 127.5 and so 80, and 0.998 gives 254.49 and so FE. In the last
    // row the colour is multiplied by DIFF: 0.8 gives CC and 0.5 * 0.8 = 0.4 gives 66, with full
    // alpha.
    const ColorCase cases[] = {
        {"over one", {1.2f, 0.5f, 0.0f, 1.0f}, 0xFFFF8000},
        {"black clear", {0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000},
        {"negative", {-1.0f, 0.25f, 1.0f, 0.5f}, 0x800040FF},
        {"rounding", {0.2f, 0.6f, 0.004f, 0.998f}, 0xFE339901},
        {"surface colour", {}, 0xFFCC6600},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        TriangleObject object;
        object.tags = {"Paint"};
        object.triangleTags = {0};
        LwoBytes surface = Color(1, 0.5f, 0).Raw(Value("DIFF", 0.8f).Str());
        // Vertex colours need both parts: the VCOL sub-chunk in the surface that names the map,
        // and the VMAP chunk with its values. Leaving out both tests the surface's own colour.
        if (!c.rgba.empty()) {
            surface.Raw(VertexColors("RGBA", "paint").Str());
            object.extra.Chunk(
                "VMAP", VertexMap("RGBA", "paint", 4, {{0, c.rgba}, {1, c.rgba}, {2, c.rgba}}));
        }
        object.surfaces = {{"Paint", surface}};
        // The material is called "colour.Paint" in every round, so a shared scene would hand back
        // the material of the first case.
        Ref<CScene> scene(new CScene());
        Ref<CMesh> mesh(ImportObject(Write("colour.lwo", object.Bytes()), 0, scene.get()));
        ASSERT_TRUE(mesh);
        for (const CVertex& vertex : ReadVertices(mesh.get()))
            EXPECT_EQ(vertex.m_Diffuse, c.packed) << std::hex << vertex.m_Diffuse;
    }
}

// Positions, normals and the first texture coordinates with v flipped; the second pair is 0.
TEST_F(ObjectImport, VerticesCarryPositionNormalAndFlippedTextureCoordinates)
{
    TriangleObject object;
    object.tags = {"Map"};
    object.triangleTags = {0};
    // The layer refers to clip 1, but the object has no CLIP chunk. The texture coordinates must
    // arrive even though there is no image to load.
    object.surfaces = {{"Map", ImageBlock("COLR", 1)}};
    object.extra.Chunk(
        "VMAP",
        VertexMap("TXUV", "uv", 2, {{0, {0.25f, 0.75f}}, {1, {1.0f, 0.0f}}, {2, {0.5f, 1.25f}}}));
    Ref<CScene> scene(new CScene());
    Ref<CMesh> mesh(ImportObject(Write("uv.lwo", object.Bytes()), 0, scene.get()));
    ASSERT_TRUE(mesh);
    const std::vector<CVertex> vertices = ReadVertices(mesh.get());
    ASSERT_EQ(vertices.size(), 3u);
    // x, y, z, u and v of each vertex. v becomes 1 - v, so 0.75 turns into 0.25 and 0 into 1. The
    // value 1.25 turns into -0.25, which shows that coordinates outside 0..1 are neither wrapped
    // nor clamped.
    const float expected[3][5] = {
        {0, 0, 0, 0.25f, 0.25f}, {1, 1, 0, 1.0f, 1.0f}, {2, 0, 0, 0.5f, -0.25f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(vertices[i].m_Position.x, expected[i][0]);
        EXPECT_FLOAT_EQ(vertices[i].m_Position.y, expected[i][1]);
        EXPECT_FLOAT_EQ(vertices[i].m_Position.z, expected[i][2]);
        // The triangle (0,0,0) (1,1,0) (2,0,0) faces -z.
        EXPECT_NEAR(vertices[i].m_Normal.z, -1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(vertices[i].m_U, expected[i][3]);
        EXPECT_FLOAT_EQ(vertices[i].m_V, expected[i][4]);
        EXPECT_EQ(vertices[i].m_U2, 0.0f);
        EXPECT_EQ(vertices[i].m_V2, 0.0f);
        // A colour texture layer leaves the corners white.
        EXPECT_EQ(vertices[i].m_Diffuse, 0xFFFFFFFFu);
    }
}

// Relative morph maps become absolute targets, one per vertex in the vertex buffer's order, also
// when the surfaces interleave.
TEST_F(ObjectImport, MorphMapsFollowTheVertexBufferOrder)
{
    TriangleObject object;
    object.tags = {"A", "B"};
    // Surface A comes first in the buffer although its triangle is the second in the layer. The
    // buffer therefore holds points 3, 4, 5, 0, 1, 2, 6, 7, 8: point 4 is at vertex 1 and point 7
    // at vertex 7.
    object.triangleTags = {1, 0, 1};
    object.surfaces = {{"A", {}}, {"B", {}}};
    // Point 7 (triangle 2, corner 1) up by 1; point 4 (triangle 1, corner 1) along x by 2.
    object.extra.Chunk("VMAP", VertexMap("MORF", "Lift", 3, {{7, {0, 1, 0}}, {4, {2, 0, 0}}}))
        .Chunk("VMAP", VertexMap("MORF", "Still", 3, {}))
        .Chunk("VMAP", VertexMap("SPOT", "Absolute", 3, {{0, {9, 9, 9}}}));
    Ref<CScene> scene(new CScene());
    Ref<CMesh> mesh(ImportObject(Write("morph.lwo", object.Bytes()), 0, scene.get()));
    ASSERT_TRUE(mesh);
    // "Still" counts although it moves no point, while the absolute SPOT map is left out.
    ASSERT_EQ(mesh->GetMorphMapCount(), 2);
    EXPECT_EQ(mesh->FindMorphMap("Absolute"), nullptr);
    // The lookup ignores case, but the map keeps its name as written in the file.
    CMorphMap* lift = mesh->FindMorphMap("LIFT");
    ASSERT_NE(lift, nullptr);
    EXPECT_STREQ(lift->GetName(), "Lift");
    const std::vector<CVertex> vertices = ReadVertices(mesh.get());
    // The file lists two moved points, yet the map must hold a target for every vertex; those
    // without an entry stay at their own position.
    ASSERT_EQ(lift->GetVertexCount(), int(vertices.size()));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        SCOPED_TRACE(i);
        // x equals the point number in these objects, so a vertex tells which point it came from
        // wherever it landed in the buffer.
        const int point = int(vertices[i].m_Position.x);
        const D3DXVECTOR3 offset(point == 4 ? 2.0f : 0.0f, point == 7 ? 1.0f : 0.0f, 0.0f);
        const D3DXVECTOR3& target = *lift->GetVertex(int(i));
        EXPECT_FLOAT_EQ(target.x, vertices[i].m_Position.x + offset.x);
        EXPECT_FLOAT_EQ(target.y, vertices[i].m_Position.y + offset.y);
        EXPECT_FLOAT_EQ(target.z, vertices[i].m_Position.z);
    }
    // Surface A's triangle (the layer's second, points 3-5) comes first in the buffer.
    EXPECT_FLOAT_EQ(vertices[0].m_Position.x, 3.0f);
}

TEST_F(ObjectImport, TheLayerIsChosenByItsNumber)
{
    // The layer numbers 3, 7 and 8 differ from their positions in the file, so choosing by
    // position would be noticed. Point and polygon numbers start again at 0 in each layer.
    LwoBytes chunks;
    chunks.Chunk("TAGS", Tags({"S"}))
        .Chunk("LAYR", Layer(3, "three"))
        .Chunk("PNTS", Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 3, 2}}))
        .Chunk("PTAG", PolygonTags("SURF", {{0, 0}}))
        .Chunk("LAYR", Layer(7, "seven"))
        .Chunk("PNTS", Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}}))
        .Chunk("PTAG", PolygonTags("SURF", {{0, 0}}))
        .Chunk("LAYR", Layer(8, "points only"))
        .Chunk("PNTS", Points({{0, 0, 0}}));
    const std::string path = Write("layers.lwo", Lwo2File(chunks));
    struct LayerCase {
        unsigned layer;
        bool mesh;
        int triangles;
    };
    // Layer 3 is one quad, split into two triangles. Layer 8 has points but no polygons and still
    // gives a mesh, though an empty one. Numbers 0 and 1 would be valid positions but are not
    // layer numbers in this file, so they give null.
    const LayerCase cases[] = {
        {3, true, 2}, {7, true, 1}, {8, true, 0}, {0, false, 0}, {1, false, 0}};
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.layer);
        Ref<CScene> scene(new CScene());
        Ref<CMesh> mesh(ImportObject(path, c.layer, scene.get()));
        ASSERT_EQ(mesh != nullptr, c.mesh);
        if (!mesh)
            continue;
        EXPECT_EQ(TriangleCount(mesh.get()), c.triangles);
        // Corners do not share vertices: the quad's 4 points become 6 vertices. With no triangles
        // there is no vertex buffer at all.
        EXPECT_EQ(mesh->GetVertexCount(), 3 * c.triangles);
        EXPECT_EQ(mesh->GetVertexBuffer() != nullptr, c.triangles > 0);
    }
}

TEST_F(ObjectImport, FailuresGiveFalseOrNull)
{
    const std::string good = Write("good.lwo", OneSurfaceObject({}));
    // The explicit length of 12 is needed because the text contains zero bytes, at which a plain C
    // string would end. It is a well-formed FORM header of type LWOB, the older object format,
    // without any chunks.
    const std::string garbage = Write("garbage.lwo", std::string("FORM\0\0\0\x04LWOB", 12));
    const std::string empty = Write("empty.lwo", "");
    Ref<CImportLWO> importer(new CImportLWO());
    Ref<CScene> scene(new CScene());
    // This must run before the first Import, while the importer holds nothing.
    EXPECT_EQ(importer->Convert(0, scene.get(), &m_Param), nullptr) << "nothing loaded";
    EXPECT_FALSE(importer->Import(PathOf("absent.lwo").c_str()));
    EXPECT_FALSE(importer->Import(garbage.c_str()));
    EXPECT_FALSE(importer->Import(empty.c_str()));
    EXPECT_FALSE(importer->Import(nullptr));
    ASSERT_TRUE(importer->Import(good.c_str()));
    // A null scene or null texture parameters give null without losing the loaded object, as the
    // successful Convert on the same importer shows.
    EXPECT_EQ(importer->Convert(0, nullptr, &m_Param), nullptr);
    EXPECT_EQ(importer->Convert(0, scene.get(), nullptr), nullptr);
    Ref<CMesh> mesh(importer->Convert(0, scene.get(), &m_Param));
    EXPECT_TRUE(mesh);
    // A failed import leaves nothing loaded.
    EXPECT_FALSE(importer->Import(garbage.c_str()));
    // The good object was loaded before the failed import, so a mesh here would come from stale
    // data.
    EXPECT_EQ(importer->Convert(0, scene.get(), &m_Param), nullptr);
}

// More triangles than 16-bit indices reach: the first 21845 are kept, and that is said.
TEST_F(ObjectImport, ALayerBeyondSixteenBitIndicesKeepsWhatTheyReach)
{
    TriangleObject object;
    object.tags = {"S"};
    // 21845 triangles use 65535 vertices, numbered 0 to 65534, which fit in 16-bit indices. Two
    // triangles more put the layer just over the limit.
    object.triangleTags.assign(CImportLWO::MAX_TRIANGLES + 2, 0);
    Ref<CScene> scene(new CScene());
    const std::string path = Write("large.lwo", object.Bytes());
    // The capture starts right before the import and is ended right after it, so it holds the
    // importer's message and later assertion failures are still printed.
    StderrCapture capture;
    Ref<CMesh> mesh(ImportObject(path, 0, scene.get()));
    const std::string said = capture.Text();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(TriangleCount(mesh.get()), CImportLWO::MAX_TRIANGLES);
    EXPECT_EQ(mesh->GetVertexCount(), 3 * CImportLWO::MAX_TRIANGLES);
    const std::vector<WORD> indices = ReadIndices(mesh->GetMaterialGroup(0));
    // The last index is 65534; a wrapped index would show up here as a small number.
    EXPECT_EQ(indices.back(), 3 * CImportLWO::MAX_TRIANGLES - 1);
    // The message has to name the file as well as the number of triangles kept.
    EXPECT_NE(said.find("large.lwo"), std::string::npos) << said;
    EXPECT_NE(said.find("21845"), std::string::npos) << said;
}

// ---- Textures -----------------------------------------------------------------------------

struct TextureCase {
    const char* name;
    const char* clip;     // the clip's file name as the object gives it
    const char* fileHere; // the image written beside the object, or null
    // Whether the material ends up with a texture. The mesh is expected in either case.
    bool found;
};

TEST_F(ObjectImport, ColourTexturesComeFromTheClipOrBesideTheObject)
{
    // The first row has no clip name and uses the full path of the written image. The folders in
    // the other rows do not exist, so an image can be found there just by its file name beside the
    // object. The last row differs from "drive path" in the extension, and that alone costs it the
    // texture.
    const TextureCase cases[] = {
        {"as written", nullptr, "wood.tga", true},
        {"drive path", "C:/images/wood.tga", "wood.tga", true},
        {"lightwave drive form", "E:LightWave/Images/wood.tga", "wood.tga", true},
        {"backslashes and case", "C:\\Images\\WOOD.TGA", "wood.tga", true},
        {"nowhere", "C:/images/gone.tga", nullptr, false},
        {"not an image format", "C:/images/wood.png", "wood.png", false},
    };
    int round = 0;
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, t0/, t1/ and so on, so an image written for one case
        // cannot be found beside the object of another.
        const std::string dir = "t" + std::to_string(round++) + "/";
        std::string clip = c.clip ? c.clip : "";
        if (c.fileHere) {
            // The bytes are TGA whatever extension the name has.
            const std::string image = Write(dir + c.fileHere, TwoToneTga(8, 8, 0xFF0000, 0x0000FF));
            if (!c.clip)
                clip = image;
        }
        TriangleObject object;
        object.tags = {"Wood"};
        object.triangleTags = {0};
        object.surfaces = {{"Wood", ImageBlock("COLR", 1)}};
        // The index 1 must match the clip number given to ImageBlock above.
        object.extra.Chunk("CLIP", StillClip(1, clip));
        const std::string path = Write(dir + "crate.lwo", object.Bytes());
        Ref<CScene> scene(new CScene());
        StderrCapture capture;
        Ref<CMesh> mesh(ImportObject(path, 0, scene.get()));
        const std::string said = capture.Text();
        ASSERT_TRUE(mesh);
        IDirect3DTexture8* texture = scene->GetMaterial(0)->GetTextureMap();
        EXPECT_EQ(texture != nullptr, c.found);
        if (c.found) {
            // A texture found in another place than the clip names is not worth a message; success
            // has to be silent.
            EXPECT_TRUE(said.empty()) << said;
            char name[CTextureManager::NAME_BUFFER_SIZE];
            ASSERT_NE(CTextureManager::GetTextureFileName(texture, name), nullptr);
            // The texture keeps the name it was asked for, which the file system matched
            // ignoring case.
            EXPECT_EQ(strcasecmp(std::filesystem::path(name).filename().c_str(), c.fileHere), 0)
                << name;
        } else {
            // When no texture is found, the message names both the object and the clip as the
            // object wrote it.
            EXPECT_NE(said.find("crate.lwo"), std::string::npos) << said;
            EXPECT_NE(said.find(clip), std::string::npos) << said;
        }
    }
}

TEST_F(ObjectImport, TransparencyAndReflectionLayersGiveAlphaAndReflectionMaps)
{
    // The three images are 24-bit and have no alpha of their own, so alpha in the texture map can
    // come just from the transparency layer.
    Write("glass.tga", TwoToneTga(8, 8, 0x808080, 0x404040));
    Write("mask.tga", TwoToneTga(8, 8, 0xFFFFFF, 0x000000));
    Write("sky.tga", TwoToneTga(8, 8, 0x00FF00, 0x00FFFF));
    TriangleObject object;
    object.tags = {"Glass", "Procedural"};
    object.triangleTags = {0, 1};
    LwoBytes procedural;
    // Marks the procedural layer as a colour layer too, so that it differs from an image layer by
    // its type and not by its channel.
    procedural.S0("\x80").Sub("CHAN", LwoBytes().ID("COLR"));
    LwoBytes proceduralBlock;
    proceduralBlock.Sub("PROC", procedural).Sub("AXIS", LwoBytes().U2(1));
    object.surfaces = {
        {"Glass",
         ImageBlock("COLR", 1).Raw(ImageBlock("TRAN", 2).Str()).Raw(ImageBlock("REFL", 3).Str())},
        // A procedural layer names no image, whatever its axis field holds.
        {"Procedural", LwoBytes().Sub("BLOK", proceduralBlock)},
    };
    // The first two clips name a folder that does not exist and are found beside the object; the
    // third is a bare file name.
    object.extra.Chunk("CLIP", StillClip(1, "C:/x/glass.tga"))
        .Chunk("CLIP", StillClip(2, "C:/x/mask.tga"))
        .Chunk("CLIP", StillClip(3, "sky.tga"));
    Ref<CScene> scene(new CScene());
    Ref<CMesh> mesh(ImportObject(Write("glass.lwo", object.Bytes()), 0, scene.get()));
    ASSERT_TRUE(mesh);
    // FindMaterial takes a non-const pointer, hence the cast.
    CMaterial* glass = scene->FindMaterial(const_cast<char*>("glass.Glass"));
    ASSERT_NE(glass, nullptr);
    ASSERT_NE(glass->GetTextureMap(), nullptr);
    // The mask's alpha goes into the colour texture; the reflection map stays without alpha.
    EXPECT_TRUE(CTextureManager::TextureGotAlphaChannel(glass->GetTextureMap()));
    ASSERT_NE(glass->GetReflectionMap(), nullptr);
    EXPECT_FALSE(CTextureManager::TextureGotAlphaChannel(glass->GetReflectionMap()));
    // The transparency layer also switches blending on, with the texture's alpha as source factor.
    EXPECT_EQ(glass->EnableBlend(), 1);
    EXPECT_EQ(glass->GetSrcBlend(), D3DBLEND_SRCALPHA);
    CMaterial* noImage = scene->FindMaterial(const_cast<char*>("glass.Procedural"));
    ASSERT_NE(noImage, nullptr);
    EXPECT_EQ(noImage->GetTextureMap(), nullptr);
}

} // namespace
