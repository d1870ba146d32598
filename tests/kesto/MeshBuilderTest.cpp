// KESTO_XMeshBuild: fan triangulation, corner data, colours, texture coordinates from UV maps and
// projections, vertex colour and weight maps, and relative morphs.
#include "tests/support/LwoWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KestoTest;

namespace {

// Google Test builds a fresh fixture for each test and runs SetUp before its body, so ClearFiles()
// has run before a test creates its first LoadedObject.
class MeshBuilder : public ::testing::Test {
protected:
    void SetUp() override { ClearFiles(); }
};

// Points on a circle in the XY plane (so every fan is convex), one polygon per list.
LwoBytes Ring(int points)
{
    // Point i sits at angle 2*pi*i/points on the unit circle. Ring(9) spaces its points 40 degrees
    // apart, and rising indices run counter-clockwise seen from +Z, which is why polygons with
    // ascending corners get the normal (0, 0, 1).
    LwoBytes body;
    for (int i = 0; i < points; ++i)
        body.Vec(std::cos(2 * float(M_PI) * i / points), std::sin(2 * float(M_PI) * i / points), 0);
    return body;
}

// Collects the point indices in triangle order and corner order, so comparing the result also pins
// the order in which triangles come out and the corner each one starts from.
std::vector<std::vector<int>> TrianglePoints(const KESTO_XMESH* mesh)
{
    std::vector<std::vector<int>> result;
    for (int t = 0; t < mesh->triangleCount; ++t)
        result.push_back({mesh->triangles[t].point[0], mesh->triangles[t].point[1], mesh->triangles[t].point[2]});
    return result;
}

// A polygon with n corners gives n - 2 triangles, each made of corner 0 and two neighbouring
// corners. Here the quad gives 2, the pentagon 3, and the two-corner and one-corner polygons none:
// 5 triangles in all.
TEST_F(MeshBuilder, PolygonsBecomeFans)
{
    LwoBytes chunks;
    chunks.Chunk("PNTS", Ring(9))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2, 3}, {4, 5}, {4, 5, 6, 7, 8}, {1}}));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(TrianglePoints(mesh), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {4, 7, 8}}));
    const KESTO_LAYER* layer = loaded.Layer(0);
    // Triangle 4 is (4, 7, 8), the last of the pentagon. The pentagon is still polygon 2 of the
    // layer, because the two-corner polygon before it keeps its slot even though it yields no
    // triangle.
    const KESTO_XTRIANGLE& last = mesh->triangles[4];
    EXPECT_EQ(last.surface, layer->polygons[2].surface);
    EXPECT_FLOAT_EQ(last.normal.z, 1.0f);
    EXPECT_FLOAT_EQ(last.vertex[1].position.x, layer->points[7].position.x);
    EXPECT_FLOAT_EQ(last.vertex[1].position.y, layer->points[7].position.y);
    // Triangle corner 2 is corner 4 of the polygon (point 8), so the corner normal has to come
    // from that polygon corner and not from the index within the triangle.
    EXPECT_FLOAT_EQ(last.vertex[2].normal.z, layer->polygons[2].vertices[4].normal.z);
    EXPECT_EQ(mesh->morphCount, 0);
    EXPECT_EQ(mesh->morphs, nullptr);
}

TEST_F(MeshBuilder, NothingToTriangulateGivesNull)
{
    // The layer has points and polygons here, but none with three corners, so the triangle count
    // is zero and the builder returns null instead of an empty mesh.
    LwoBytes lines;
    lines.Chunk("PNTS", Ring(3)).Chunk("POLS", Polygons("FACE", {{0, 1}, {2}}));
    LoadedObject a(Lwo2File(lines));
    ASSERT_NE(a.object, nullptr);
    EXPECT_EQ(a.Build(), nullptr);

    LwoBytes pointsOnly;
    pointsOnly.Chunk("PNTS", Ring(3));
    LoadedObject b(Lwo2File(pointsOnly));
    ASSERT_NE(b.object, nullptr);
    EXPECT_EQ(b.Build(), nullptr);
    // A null layer and a null object are each accepted and give null, so a caller may pass on a
    // failed lookup.
    EXPECT_EQ(KESTO_XMeshBuild(b.object, nullptr), nullptr);
    EXPECT_EQ(KESTO_XMeshBuild(nullptr, b.Layer(0)), nullptr);
}

// A triangle with one surface made of the given sub-chunks, plus extra chunks after the polygon.
std::string Triangle(const LwoBytes& surface, const LwoBytes& maps = LwoBytes())
{
    // The polygon has no PTAG entry; it reaches surface "s" because an untagged polygon uses tag
    // 0. The maps argument already holds complete chunks, so it goes in with Raw, after the points
    // and polygons that its entries refer to.
    LwoBytes chunks;
    chunks.Chunk("TAGS", Tags({"s"}))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}}))
        .Raw(maps.Str())
        .Chunk("SURF", Surface("s", surface));
    return Lwo2File(chunks);
}

TEST_F(MeshBuilder, UntexturedCornersTakeDiffuseTimesColour)
{
    LwoBytes surface;
    // The VX(0) after each value is its envelope index. The expected corner colour is 0.8 * (1,
    // 0.5, 0) = (0.8, 0.4, 0), with alpha 1.
    surface.Sub("COLR", LwoBytes().Vec(1, 0.5f, 0).VX(0)).Sub("DIFF", LwoBytes().F4(0.8f).VX(0));
    LoadedObject loaded(Triangle(surface));
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    for (const KESTO_XVERTEX& v : mesh->triangles[0].vertex) {
        EXPECT_FLOAT_EQ(v.color[0], 0.8f);
        EXPECT_FLOAT_EQ(v.color[1], 0.4f);
        EXPECT_FLOAT_EQ(v.color[2], 0.0f);
        EXPECT_FLOAT_EQ(v.color[3], 1.0f);
        EXPECT_FLOAT_EQ(v.weight, 0.0f);
        EXPECT_FLOAT_EQ(v.uv[0], 0.0f);
    }
}

// Builds a BLOK on the colour channel with projection 5 (UV) that names a vertex map. Passing
// "PROC" as the kind keeps the rest the same but makes the block procedural.
LwoBytes UVBlock(const std::string& mapName, const char* kind = "IMAP")
{
    LwoBytes block;
    block.Sub(kind, LwoBytes().S0("\x80").Sub("CHAN", LwoBytes().ID("COLR")))
        .Sub("PROJ", LwoBytes().U2(5))
        .Sub("VMAP", LwoBytes().S0(mapName));
    return LwoBytes().Sub("BLOK", block);
}

TEST_F(MeshBuilder, UVProjectionReadsTheNamedMapLastMatchWinning)
{
    // Map names match without regard to case, so "texture" and "TEXTURE" both serve the surface's
    // "Texture". Point 0 appears only in the first of these and keeps its value, point 1 is
    // overwritten by the second, and point 2 has only the VMAD entry. Taking the first TXUV map
    // whatever its name would give 9.
    LwoBytes maps;
    maps.Chunk("VMAP", VertexMap("TXUV", "Other", 2, {{0, {9, 9}}, {1, {9, 9}}}))
        .Chunk("VMAP", VertexMap("TXUV", "texture", 2, {{0, {0.1f, 0.2f}}, {1, {0.3f, 0.4f}}}))
        .Chunk("VMAP", VertexMap("TXUV", "TEXTURE", 2, {{1, {0.5f, 0.6f}}}))
        .Chunk("VMAD", LwoBytes().ID("TXUV").U2(2).S0("Texture").VX(2).VX(0).F4(7).F4(7));
    LoadedObject loaded(Triangle(UVBlock("Texture"), maps));
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    const KESTO_XTRIANGLE& t = mesh->triangles[0];
    EXPECT_FLOAT_EQ(t.vertex[0].uv[0], 0.1f);
    EXPECT_FLOAT_EQ(t.vertex[0].uv[1], 0.2f);
    EXPECT_FLOAT_EQ(t.vertex[1].uv[0], 0.5f); // the later map of the same name wins
    EXPECT_FLOAT_EQ(t.vertex[1].uv[1], 0.6f);
    EXPECT_FLOAT_EQ(t.vertex[2].uv[0], 0.0f); // discontinuous UVs are not used
    EXPECT_FLOAT_EQ(t.vertex[2].color[0], 1.0f); // a textured surface keeps white corners
}

TEST_F(MeshBuilder, ProceduralFirstTextureLeavesWhiteAndZeroUV)
{
    LwoBytes maps;
    maps.Chunk("VMAP", VertexMap("TXUV", "Texture", 2, {{0, {0.1f, 0.2f}}}));
    LwoBytes surface;
    // The surface is blue, so a red component of 1 can only mean white, not the surface colour.
    // Likewise point 0 has a UV of 0.1 in the named map, so a zero shows that the map was not
    // read.
    surface.Sub("COLR", LwoBytes().Vec(0, 0, 1).VX(0)).Raw(UVBlock("Texture", "PROC").Str());
    LoadedObject loaded(Triangle(surface, maps));
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->triangles[0].vertex[0].uv[0], 0.0f);
    EXPECT_FLOAT_EQ(mesh->triangles[0].vertex[0].color[0], 1.0f);
}

TEST_F(MeshBuilder, ProjectedTextureMatchesUVProjection)
{
    LwoBytes surface;
    // With centre 0 and size 2, u = x / 2 + 0.5 and v = 0.5 - y / 2. Point (1, 0, 0) gives (1,
    // 0.5) and point (0, 1, 0) gives (0.5, 0), so v runs downwards as y grows.
    surface.Raw(ImageMapBlock("\x80", KESTO_PROJECTION_PLANAR, KESTO_AXIS_Z, {0, 0, 0}, {2, 2, 2}).Str());
    LoadedObject loaded(Triangle(surface));
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    const KESTO_XTRIANGLE& t = mesh->triangles[0];
    EXPECT_FLOAT_EQ(t.vertex[1].uv[0], 1.0f); // (1, 0, 0)
    EXPECT_FLOAT_EQ(t.vertex[1].uv[1], 0.5f);
    EXPECT_FLOAT_EQ(t.vertex[2].uv[0], 0.5f); // (0, 1, 0)
    EXPECT_FLOAT_EQ(t.vertex[2].uv[1], 0.0f);
}

TEST_F(MeshBuilder, VertexColourMapNamedBySurfaceReplacesTheColour)
{
    // The second case also shows that the map name is compared without regard to case. In the
    // third the map exists but the surface asks for another name, so the corner falls back to 0.5
    // * 1 = 0.5.
    struct Case {
        const char* type;
        const char* surfaceMapName;
        float expected[4]; // corner 0
    } cases[] = {
        {"RGBA", "paint", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"RGB ", "PAINT", {0.1f, 0.2f, 0.3f, 1.0f}},
        {"RGBA", "other", {0.5f, 0.5f, 0.5f, 1.0f}}, // not named by the surface: diffuse colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        unsigned dimension = std::string(c.type) == "RGBA" ? 4 : 3;
        std::vector<float> value = {0.1f, 0.2f, 0.3f, 0.4f};
        // For "RGB " this drops the 0.4, leaving a map without alpha; the corner then keeps alpha
        // 1.
        value.resize(dimension);
        LwoBytes maps;
        maps.Chunk("VMAP", VertexMap(c.type, "paint", dimension, {{0, value}}));
        LwoBytes surface;
        surface.Sub("COLR", LwoBytes().Vec(1, 1, 1).VX(0))
            .Sub("DIFF", LwoBytes().F4(0.5f).VX(0))
            .Sub("VCOL", LwoBytes().F4(1).VX(0).ID(c.type).S0(c.surfaceMapName));
        LoadedObject loaded(Triangle(surface, maps));
        KESTO_XMESH* mesh = loaded.Build();
        ASSERT_NE(mesh, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(mesh->triangles[0].vertex[0].color[i], c.expected[i]) << i;
        EXPECT_FLOAT_EQ(mesh->triangles[0].vertex[1].color[0], 0.5f); // point 1 has no entry
    }
}

TEST_F(MeshBuilder, WeightMapsSetTheCornerWeightLastOneWinning)
{
    // No surface setting selects a weight map: maps of any name apply in file order, entry by
    // entry. "second" has no entry for point 0, so 0.25 survives there, while point 1 goes from
    // 0.5 to 0.75.
    LwoBytes maps;
    maps.Chunk("VMAP", VertexMap("WGHT", "first", 1, {{0, {0.25f}}, {1, {0.5f}}}))
        .Chunk("VMAP", VertexMap("WGHT", "second", 1, {{1, {0.75f}}}));
    LoadedObject loaded(Triangle(LwoBytes(), maps));
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->triangles[0].vertex[0].weight, 0.25f);
    EXPECT_FLOAT_EQ(mesh->triangles[0].vertex[1].weight, 0.75f);
    EXPECT_FLOAT_EQ(mesh->triangles[0].vertex[2].weight, 0.0f);
}

TEST_F(MeshBuilder, RelativeMorphMovesEveryCornerOfItsPoints)
{
    // Eight points, two quads sharing point 7; the morph moves point 7 up by 1.
    LwoBytes chunks;
    // The quads become (4,5,6), (4,6,7), (7,2,1) and (7,1,4), giving 12 corners. Only the two MORF
    // maps turn into morphs, hence the expected count of 2.
    chunks.Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{4, 5, 6, 7}, {7, 2, 1, 4}}))
        .Chunk("VMAP", VertexMap("MORF", "lift", 3, {{7, {0, 1, 0}}}))
        .Chunk("VMAP", VertexMap("SPOT", "absolute", 3, {{7, {5, 5, 5}}})) // not converted
        .Chunk("VMAP", VertexMap("MORF", "push", 3, {{1, {0, 0, 2}}, {1, {0, 0, 1}}}));
    LoadedObject loaded(Lwo2File(chunks));
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->morphCount, 2);
    const KESTO_XMORPH* lift = mesh->morphs;
    EXPECT_STREQ(lift->name, "lift");
    ASSERT_EQ(lift->vertexCount, 3 * mesh->triangleCount);
    int moved = 0;
    for (int c = 0; c < lift->vertexCount; ++c) {
        // A morph holds one position per triangle corner, not per point: entry c belongs to corner
        // c % 3 of triangle c / 3. The positions are final ones, base plus offset, so unmoved
        // corners repeat the base position.
        const KESTO_XTRIANGLE& t = mesh->triangles[c / 3];
        const KESTO_VECTOR& base = t.vertex[c % 3].position;
        float rise = t.point[c % 3] == 7 ? 1.0f : 0.0f;
        // Counting the moved corners guards against the loop passing merely because no triangle
        // uses point 7.
        moved += t.point[c % 3] == 7;
        EXPECT_FLOAT_EQ(lift->positions[c].x, base.x);
        EXPECT_FLOAT_EQ(lift->positions[c].y, base.y + rise);
        EXPECT_FLOAT_EQ(lift->positions[c].z, base.z);
    }
    EXPECT_EQ(moved, 3); // triangles (4,6,7) (7,2,1) (7,1,4)
    const KESTO_XMORPH* push = lift->next;
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->prev, lift);
    EXPECT_STREQ(push->name, "push");
    // Two entries for point 1 both apply.
    for (int c = 0; c < push->vertexCount; ++c) {
        // All base z values are 0, so the two offsets for point 1 add up to 2 + 1 = 3 at every
        // corner that uses it.
        float expected = mesh->triangles[c / 3].point[c % 3] == 1 ? 3.0f : 0.0f;
        EXPECT_FLOAT_EQ(push->positions[c].z, expected);
    }
}

} // namespace
