// The LWO2 reader: layers, points, polygons, tags, surfaces, clips, envelopes, vertex maps and the
// derivation steps, on small objects written by the tests.
#include "tests/support/LwoWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace KestoTest;

namespace {

constexpr uint32_t ID_IMAP = KESTO_ID4('I', 'M', 'A', 'P');

class ObjectReader : public ::testing::Test {
protected:
    void SetUp() override { ClearFiles(); }
};

// Follows the list links, so a comparison checks the order as well as the names. The null check is
// needed because building a std::string from a null pointer is undefined.
std::vector<std::string> SurfaceNames(const KESTO_LWO* object)
{
    std::vector<std::string> names;
    for (KESTO_SURFACE* s = object->surfaces; s; s = s->next)
        names.push_back(s->name ? s->name : "(null)");
    return names;
}

// A unit square in the XY plane as one quad, tagged with the given surface tag.
LwoBytes Square(const std::string& tag = "skin")
{
    // The PTAG pair {0, 0} gives polygon 0 the surface tag 0. There is no SURF chunk here; tests
    // that need surface settings append one whose name equals the tag.
    LwoBytes chunks;
    chunks.Chunk("TAGS", Tags({tag}))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2, 3}}))
        .Chunk("PTAG", PolygonTags("SURF", {{0, 0}}));
    return chunks;
}

// Without a LAYR chunk the reader supplies a layer itself, with parent 0. That differs from a LAYR
// chunk lacking the parent field, which gives -1 in the next test.
TEST_F(ObjectReader, GeometryWithoutLayerChunkGoesIntoLayerZero)
{
    LoadedObject loaded(Lwo2File(Square()));
    ASSERT_NE(loaded.object, nullptr);
    EXPECT_EQ(loaded.object->layerCount, 1);
    KESTO_LAYER* layer = loaded.Layer(0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->next, nullptr);
    EXPECT_EQ(layer->number, 0);
    EXPECT_EQ(layer->parent, 0);
    EXPECT_EQ(layer->pointCount, 4);
    EXPECT_EQ(layer->polygonCount, 1);
    EXPECT_EQ(layer->polyVertCount, 4);
    EXPECT_EQ(layer->polygons[0].type, KESTO_ID4('F', 'A', 'C', 'E'));
    // The object keeps the whole path; only the names of its surfaces use the shortened base name.
    EXPECT_STREQ(loaded.object->fileName, "models/test.lwo");
}

TEST_F(ObjectReader, LayersKeepNumberNameAndOptionalParent)
{
    // Each LAYR chunk opens a new layer and the PNTS chunks after it belong to that layer. The
    // parent is a signed 16-bit field, so 0xFFFF reads as -1, the same value as when the field is
    // absent. Both name lengths matter, because a wrong pad step would misread the parent.
    LwoBytes chunks;
    chunks.Chunk("LAYR", Layer(5, "ab"))   // even name: one pad byte, no parent field
        .Chunk("PNTS", Points({{0, 0, 0}}))
        .Chunk("LAYR", Layer(6, "abc", 5)) // odd name: no pad byte, then the parent
        .Chunk("PNTS", Points({{1, 0, 0}, {2, 0, 0}}))
        .Chunk("LAYR", Layer(7, "", 0xFFFF)); // parent -1 written explicitly
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    ASSERT_EQ(loaded.object->layerCount, 3);
    struct Expected {
        int number, parent, points;
        const char* name;
    } expected[] = {{5, -1, 1, "ab"}, {6, 5, 2, "abc"}, {7, -1, 0, ""}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Layer(i) is looked up by position in the list, not by layer number: position 0 holds
        // layer 5.
        KESTO_LAYER* layer = loaded.Layer(i);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->number, expected[i].number);
        EXPECT_EQ(layer->parent, expected[i].parent);
        EXPECT_EQ(layer->pointCount, expected[i].points);
        EXPECT_STREQ(layer->name, expected[i].name);
    }
    EXPECT_EQ(loaded.Layer(1)->prev, loaded.Layer(0));
    // Points are stored per layer and start again at 0, so points[1] here is the second point of
    // the second PNTS chunk.
    EXPECT_FLOAT_EQ(loaded.Layer(1)->points[1].position.x, 2.0f);
}

TEST_F(ObjectReader, FourByteIndexKeepsTheThreeBytesAfterTheMarker)
{
    // 0xFF 0x00 0x01 0x02 names point 0x000102 = 258.
    LwoBytes points;
    // 259 points make 258 the last valid index, so the corner under test names a real point.
    for (int i = 0; i < 259; ++i)
        points.Vec(float(i), 0, 0);
    LwoBytes pols;
    // Four-byte and two-byte indices are mixed. If the reader advanced by the wrong size after the
    // first, corners 1 and 2 would come out wrong as well. The last one shows that a small index
    // may also use the long form.
    pols.ID("FACE").U2(3).VX4(0x000102).U2(1).VX4(2);
    LwoBytes chunks;
    chunks.Chunk("PNTS", points).Chunk("POLS", pols);
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    KESTO_LAYER* layer = loaded.Layer(0);
    ASSERT_EQ(layer->polygonCount, 1);
    ASSERT_EQ(layer->polygons[0].vertexCount, 3);
    EXPECT_EQ(layer->polygons[0].vertices[0].point, 258);
    EXPECT_EQ(layer->polygons[0].vertices[1].point, 1);
    EXPECT_EQ(layer->polygons[0].vertices[2].point, 2);
}

TEST_F(ObjectReader, StringsArePaddedToEvenLength)
{
    // The terminating zero counts towards the length: "abc" takes 3 + 1 = 4 bytes, "ab" takes 2 +
    // 1 and a pad byte, and the empty string takes 1 and a pad byte.
    EXPECT_EQ(LwoBytes().S0("abc").Size(), 4u);
    EXPECT_EQ(LwoBytes().S0("ab").Size(), 4u);
    EXPECT_EQ(LwoBytes().S0("").Size(), 2u);
    LwoBytes chunks;
    // Strings of odd and even length follow one another, so a missed pad byte would shift the tags
    // after it. The empty string still takes up a tag index, and the tag after it stays number 3.
    chunks.Chunk("TAGS", Tags({"abc", "ab", "", "x"}));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    ASSERT_EQ(loaded.object->tagCount, 4);
    EXPECT_STREQ(loaded.object->tags[0], "abc");
    EXPECT_STREQ(loaded.object->tags[1], "ab");
    EXPECT_STREQ(loaded.object->tags[2], "");
    EXPECT_STREQ(loaded.object->tags[3], "x");
}

TEST_F(ObjectReader, PolygonCountWordSplitsIntoFlagsAndCorners)
{
    LwoBytes pols;
    // The low 10 bits hold the corner count and the upper 6 the flags: 0x8403 & 0x03FF = 3 and
    // 0x8403 & 0xFC00 = 0x8400. Taking the whole word as a count would ask for 33795 corners.
    pols.ID("PTCH").U2(0x8403).U2(0).U2(1).U2(2); // flags 0x8400, 3 corners
    LwoBytes chunks;
    chunks.Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})).Chunk("POLS", pols);
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    const KESTO_POLYGON& polygon = loaded.Layer(0)->polygons[0];
    EXPECT_EQ(polygon.flags, 0x8400);
    EXPECT_EQ(polygon.vertexCount, 3);
    EXPECT_EQ(polygon.type, KESTO_ID4('P', 'T', 'C', 'H'));
}

// A second PNTS chunk offsets later corners; a second POLS chunk grows the corner pool and moves the
// corners of the polygons read before; PTAG indices count from the latest POLS chunk.
TEST_F(ObjectReader, LaterChunksAppendWithTheirBases)
{
    // A base is the array's size before its latest chunk. After the second PNTS the point base is
    // 3, so file index 3 becomes point 6. After the second POLS the polygon base is 1 and the
    // corner base 3, with 3 + 4 + 3 = 10 corners in total.
    LwoBytes chunks;
    chunks.Chunk("TAGS", Tags({"a", "b"}))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}}))
        .Chunk("PNTS", Points({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 3, 2}, {0, 1, 2}}))
        .Chunk("PTAG", PolygonTags("SURF", {{0, 1}, {1, 0}}));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    KESTO_LAYER* layer = loaded.Layer(0);
    ASSERT_EQ(layer->pointCount, 7);
    EXPECT_EQ(layer->pointBase, 3);
    ASSERT_EQ(layer->polygonCount, 3);
    EXPECT_EQ(layer->polygonBase, 1);
    EXPECT_EQ(layer->polyVertCount, 10);
    EXPECT_EQ(layer->polyVertBase, 3);
    // The -1 entries only fill the row of a triangle; the loop below stops at vertexCount and does
    // not compare them.
    const int corners[3][4] = {{0, 1, 2, -1}, {3, 4, 6, 5}, {3, 4, 5, -1}};
    for (int p = 0; p < 3; ++p) {
        const KESTO_POLYGON& polygon = layer->polygons[p];
        // Each polygon's corners begin where those of the polygon before end, and polygon 0 starts
        // at the pool itself. A pointer left on the old storage after the pool grew would fail
        // here.
        ASSERT_EQ(polygon.vertices, p == 0 ? layer->polyVerts : layer->polygons[p - 1].vertices +
                                                                    layer->polygons[p - 1].vertexCount);
        for (int c = 0; c < polygon.vertexCount; ++c)
            EXPECT_EQ(polygon.vertices[c].point, corners[p][c]) << p << "," << c;
    }
    // Polygon 0 is untagged (tag 0 = "a"); PTAG 0 and 1 name polygons 1 and 2.
    EXPECT_STREQ(layer->polygons[0].surface->name, "test.a");
    EXPECT_STREQ(layer->polygons[1].surface->name, "test.b");
    EXPECT_STREQ(layer->polygons[2].surface->name, "test.a");
}

// Many small chunks: the arrays grow many times, every corner pointer stays on its polygon's
// corners, and the lists keep file order.
TEST_F(ObjectReader, ManySmallChunksKeepEveryCornerInPlace)
{
    // Every round writes the same local indices: corners 0 to 2, polygon 0 and tag 0. Round p
    // therefore ends up with points 3p to 3p + 2 and tag "t" plus p only if the point, polygon and
    // tag bases all advance with each chunk.
    constexpr int COUNT = 3000;
    LwoBytes chunks;
    for (int i = 0; i < COUNT; ++i) {
        std::string name = "t" + std::to_string(i);
        chunks.Chunk("TAGS", Tags({name}))
            .Chunk("PNTS", Points({{float(i), 0, 0}, {float(i), 1, 0}, {float(i), 0, 1}}))
            .Chunk("POLS", Polygons("FACE", {{0, 1, 2}}))
            .Chunk("PTAG", PolygonTags("SURF", {{0, 0}}))
            .Chunk("SURF", Surface(name, LwoBytes()))
            .Chunk("CLIP", LwoBytes().U4(uint32_t(i)).Sub("STIL", LwoBytes().S0("C:a.tga")));
    }
    LoadedObject loaded(Lwo2File(chunks), "many.lwo");
    ASSERT_NE(loaded.object, nullptr);
    const KESTO_LAYER* layer = loaded.Layer(0);
    ASSERT_EQ(layer->polygonCount, COUNT);
    ASSERT_EQ(layer->polyVertCount, 3 * COUNT);
    EXPECT_EQ(loaded.object->surfaceCount, COUNT);
    EXPECT_EQ(loaded.object->clipCount, COUNT);
    int index = 0;
    for (KESTO_SURFACE* s = loaded.object->surfaces; s; s = s->next, ++index) {
        // Stops the walk if the list is longer than expected or linked into a circle, which would
        // otherwise keep the loop running.
        ASSERT_LT(index, COUNT);
        EXPECT_EQ(std::string(s->name), "many.t" + std::to_string(index));
    }
    // Ties the number of linked surfaces to surfaceCount, which was checked separately above.
    EXPECT_EQ(index, COUNT);
    for (int p = 0; p < COUNT; ++p) {
        const KESTO_POLYGON& polygon = layer->polygons[p];
        // This uses ASSERT so that a misplaced corner pointer ends the test before the loop below
        // reads through it.
        ASSERT_EQ(polygon.vertices, layer->polyVerts + 3 * p);
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(polygon.vertices[c].point, 3 * p + c);
        ASSERT_EQ(std::string(polygon.surface->name), "many.t" + std::to_string(p));
    }
}

TEST_F(ObjectReader, PartAndSmoothingGroupTagsAddTheTagBase)
{
    LwoBytes chunks;
    // The second TAGS chunk starts at tag 2, so the PTAG values 0 and 1 become 2 ("part") and 3
    // ("group"). A PTAG chunk of type COLR follows with the value 1 and must leave both fields as
    // they are.
    chunks.Chunk("TAGS", Tags({"s", "t"}))
        .Chunk("TAGS", Tags({"part", "group"}))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}}))
        .Chunk("PTAG", PolygonTags("PART", {{0, 0}}))
        .Chunk("PTAG", PolygonTags("SMGP", {{0, 1}}))
        .Chunk("PTAG", PolygonTags("COLR", {{0, 1}}));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    EXPECT_EQ(loaded.object->tagCount, 4);
    EXPECT_EQ(loaded.object->tagBase, 2);
    const KESTO_POLYGON& polygon = loaded.Layer(0)->polygons[0];
    EXPECT_EQ(polygon.part, 2);
    EXPECT_EQ(polygon.smoothingGroup, 3);
}

TEST_F(ObjectReader, SurfaceNamesCarryTheObjectBaseName)
{
    // The directory is cut off at either kind of slash and only the last extension is removed, so
    // "ship.v2.lwo" keeps "ship.v2". A file name without directory or extension is used as it is.
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"models/ship.lwo", "ship.hull"},
        {"C:\\objects\\ship.v2.lwo", "ship.v2.hull"},
        {"ship", "ship.hull"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LwoBytes chunks = Square("hull");
        chunks.Chunk("SURF", Surface("hull", LwoBytes()));
        LoadedObject loaded(Lwo2File(chunks), c.file);
        ASSERT_NE(loaded.object, nullptr);
        EXPECT_EQ(SurfaceNames(loaded.object), std::vector<std::string>{c.expected});
    }
}

TEST_F(ObjectReader, TagWithoutSurfaceChunkGetsDefaultSurface)
{
    LwoBytes chunks;
    // Both polygons carry valid tags, but only "painted" has a SURF chunk. The reader makes a
    // surface for "bare" and appends it, so the surfaces read from the file keep their places at
    // the front of the list.
    chunks.Chunk("TAGS", Tags({"painted", "bare"}))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}, {0, 2, 1}}))
        .Chunk("PTAG", PolygonTags("SURF", {{0, 0}, {1, 1}}))
        .Chunk("SURF", Surface("painted", LwoBytes().Sub("COLR", LwoBytes().Vec(1, 0, 0).VX(0))));
    LoadedObject loaded(Lwo2File(chunks), "box.lwo");
    ASSERT_NE(loaded.object, nullptr);
    EXPECT_EQ(loaded.object->surfaceCount, 2);
    EXPECT_EQ(SurfaceNames(loaded.object), (std::vector<std::string>{"box.painted", "box.bare"}));
    KESTO_SURFACE* bare = loaded.object->surfaces->next;
    EXPECT_EQ(loaded.Layer(0)->polygons[1].surface, bare);
    // These are the values a surface has when the file says nothing about it. The diffuse default
    // of 1 matters to the mesh builder, which multiplies the colour by it: with 0, untextured
    // corners would come out black.
    EXPECT_FLOAT_EQ(bare->color[0], 0.78431f);
    EXPECT_FLOAT_EQ(bare->color[1], 0.78431f);
    EXPECT_FLOAT_EQ(bare->color[2], 0.78431f);
    EXPECT_FLOAT_EQ(bare->diffuse, 1.0f);
    EXPECT_FLOAT_EQ(bare->glossiness, 0.4f);
    EXPECT_FLOAT_EQ(bare->refractionIndex, 1.0f);
    EXPECT_FLOAT_EQ(bare->bump, 1.0f);
    EXPECT_EQ(bare->sidedness, 1);
    EXPECT_FLOAT_EQ(bare->specular, 0.0f);
}

// Polygons whose surface tag is missing (no TAGS chunk) or out of range all get one surface named
// "Default": an existing SURF chunk of that name, or a default surface made for them.
TEST_F(ObjectReader, PolygonsWithoutUsableTagGetTheDefaultSurface)
{
    LwoBytes noTags;
    noTags.Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}, {0, 2, 1}}));
    LoadedObject a(Lwo2File(noTags), "a.lwo");
    ASSERT_NE(a.object, nullptr);
    EXPECT_EQ(SurfaceNames(a.object), std::vector<std::string>{"a.Default"});
    // Both polygons point at the same surface object; one default surface is made for the object,
    // not one for each polygon.
    EXPECT_EQ(a.Layer(0)->polygons[0].surface, a.object->surfaces);
    EXPECT_EQ(a.Layer(0)->polygons[1].surface, a.object->surfaces);
    EXPECT_FLOAT_EQ(a.object->surfaces->diffuse, 1.0f);

    LwoBytes badTag;
    // With two tags, 7 and 0xFFFF are both out of range, while polygon 1 is validly tagged "red".
    // The SURF chunks come in the opposite order to the tags, so the expected list shows that
    // surfaces follow the order of the SURF chunks.
    badTag.Chunk("TAGS", Tags({"Default", "red"}))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}}))
        .Chunk("PTAG", PolygonTags("SURF", {{0, 7}, {1, 1}, {2, 0xFFFF}}))
        .Chunk("SURF", Surface("red", LwoBytes()))
        .Chunk("SURF", Surface("Default", LwoBytes().Sub("DIFF", LwoBytes().F4(0.5f).VX(0))));
    LoadedObject b(Lwo2File(badTag), "b.lwo");
    ASSERT_NE(b.object, nullptr);
    EXPECT_EQ(SurfaceNames(b.object), (std::vector<std::string>{"b.red", "b.Default"}));
    KESTO_LAYER* layer = b.Layer(0);
    EXPECT_EQ(layer->polygons[0].surface, b.object->surfaces->next);
    EXPECT_EQ(layer->polygons[1].surface, b.object->surfaces);
    EXPECT_EQ(layer->polygons[2].surface, b.object->surfaces->next);
    // A diffuse value of 0.5 proves that the polygon got the file's own "Default" surface, since
    // one made by the reader would have 1.0.
    EXPECT_FLOAT_EQ(layer->polygons[2].surface->diffuse, 0.5f);
}

TEST_F(ObjectReader, SurfaceSubChunksFillTheirFields)
{
    // The float values are all different, and so are the nonzero envelope indices, so a value
    // stored in a neighbouring field shows up. The sub-chunks after NODS are found only if the
    // reader steps over its bytes by length.
    LwoBytes subs;
    subs.Sub("COLR", LwoBytes().Vec(0.1f, 0.2f, 0.3f).VX(4))
        .Sub("NODS", LwoBytes().Raw(std::string(9, 'z'))) // unknown, odd length: skipped
        .Sub("LUMI", LwoBytes().F4(0.25f).VX(1))
        .Sub("DIFF", LwoBytes().F4(0.75f).VX(0))
        .Sub("SPEC", LwoBytes().F4(0.5f).VX(2))
        .Sub("GLOS", LwoBytes().F4(0.6f).VX(0))
        .Sub("REFL", LwoBytes().F4(0.1f).VX(0))
        .Sub("TRAN", LwoBytes().F4(0.3f).VX(3))
        .Sub("RIND", LwoBytes().F4(1.5f).VX(0))
        .Sub("TRNL", LwoBytes().F4(0.2f).VX(0))
        .Sub("BUMP", LwoBytes().F4(2.0f).VX(0))
        .Sub("SMAN", LwoBytes().F4(1.2f))
        .Sub("SIDE", LwoBytes().U2(3))
        .Sub("RFOP", LwoBytes().U2(2))
        .Sub("TROP", LwoBytes().U2(1))
        .Sub("RIMG", LwoBytes().VX(9))
        .Sub("TIMG", LwoBytes().VX(8))
        .Sub("RSAN", LwoBytes().F4(0.7f))
        .Sub("ALPH", LwoBytes().U2(2).F4(0.4f))
        .Sub("CLRH", LwoBytes().F4(0.11f).VX(0))
        .Sub("CLRF", LwoBytes().F4(0.12f).VX(0))
        .Sub("ADTR", LwoBytes().F4(0.13f).VX(0))
        .Sub("SHRP", LwoBytes().F4(0.14f).VX(0))
        .Sub("GVAL", LwoBytes().F4(0.15f).VX(5))
        .Sub("LINE", LwoBytes().U2(3).F4(2.5f).VX(6))
        .Sub("VCOL", LwoBytes().F4(0.9f).VX(7).ID("RGBA").S0("paint"));
    LwoBytes chunks = Square("s");
    chunks.Chunk("SURF", Surface("s", subs));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    // The SURF name equals the only tag in use, so no default surface is added and the first
    // surface in the list is the one described above.
    ASSERT_EQ(loaded.object->surfaceCount, 1);
    const KESTO_SURFACE& s = *loaded.object->surfaces;
    EXPECT_FLOAT_EQ(s.color[2], 0.3f);
    EXPECT_EQ(s.colorEnvelope, 4);
    EXPECT_FLOAT_EQ(s.luminosity, 0.25f);
    EXPECT_EQ(s.luminosityEnvelope, 1);
    EXPECT_FLOAT_EQ(s.diffuse, 0.75f);
    EXPECT_FLOAT_EQ(s.specular, 0.5f);
    EXPECT_EQ(s.specularEnvelope, 2);
    EXPECT_FLOAT_EQ(s.glossiness, 0.6f);
    EXPECT_FLOAT_EQ(s.reflection, 0.1f);
    EXPECT_FLOAT_EQ(s.transparency, 0.3f);
    EXPECT_EQ(s.transparencyEnvelope, 3);
    EXPECT_FLOAT_EQ(s.refractionIndex, 1.5f);
    EXPECT_FLOAT_EQ(s.translucency, 0.2f);
    EXPECT_FLOAT_EQ(s.bump, 2.0f);
    EXPECT_FLOAT_EQ(s.maxSmoothingAngle, 1.2f);
    EXPECT_EQ(s.sidedness, 3);
    EXPECT_EQ(s.reflectionOptions, 2);
    EXPECT_EQ(s.transparencyOptions, 1);
    EXPECT_EQ(s.reflectionImage, 9);
    EXPECT_EQ(s.refractionImage, 8);
    EXPECT_FLOAT_EQ(s.reflectionSeamAngle, 0.7f);
    EXPECT_EQ(s.alphaMode, 2);
    EXPECT_FLOAT_EQ(s.alphaValue, 0.4f);
    EXPECT_FLOAT_EQ(s.colorHighlights, 0.11f);
    EXPECT_FLOAT_EQ(s.colorFilter, 0.12f);
    EXPECT_FLOAT_EQ(s.additiveTransparency, 0.13f);
    EXPECT_FLOAT_EQ(s.diffuseSharpness, 0.14f);
    EXPECT_FLOAT_EQ(s.glow, 0.15f);
    EXPECT_EQ(s.glowEnvelope, 5);
    // No stored value corresponds to this field: the presence of a LINE sub-chunk is what sets it.
    EXPECT_EQ(s.lineEnabled, 1);
    EXPECT_EQ(s.lineFlags, 3);
    EXPECT_FLOAT_EQ(s.lineSize, 2.5f);
    EXPECT_EQ(s.lineSizeEnvelope, 6);
    EXPECT_FLOAT_EQ(s.vertexColorIntensity, 0.9f);
    EXPECT_EQ(s.vertexColorIntensityEnvelope, 7);
    EXPECT_EQ(s.vertexColorType, KESTO_ID4('R', 'G', 'B', 'A'));
    EXPECT_STREQ(s.vertexColorMap, "paint");
}

TEST_F(ObjectReader, LineSubChunkReadsOnlyWhatItsLengthHolds)
{
    // The bodies are 0, 2, 6 and 8 bytes long. Flags, size and envelope are each read only while
    // bytes remain, and whatever is left out stays 0. Even the empty body turns lines on.
    struct Case {
        LwoBytes body;
        short flags;
        float size;
        int envelope;
    } cases[] = {
        {LwoBytes(), 0, 0, 0},
        {LwoBytes().U2(5), 5, 0, 0},
        {LwoBytes().U2(5).F4(1.5f), 5, 1.5f, 0},
        {LwoBytes().U2(5).F4(1.5f).VX(3), 5, 1.5f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.Size());
        // The next sub-chunk sets the glow: were LINE to read past its length, it would eat it.
        LwoBytes chunks = Square("s");
        chunks.Chunk("SURF", Surface("s", LwoBytes().Sub("LINE", c.body).Sub("GVAL", LwoBytes().F4(0.5f).VX(0))));
        LoadedObject loaded(Lwo2File(chunks));
        ASSERT_NE(loaded.object, nullptr);
        const KESTO_SURFACE& s = *loaded.object->surfaces;
        EXPECT_EQ(s.lineEnabled, 1);
        EXPECT_EQ(s.lineFlags, c.flags);
        EXPECT_FLOAT_EQ(s.lineSize, c.size);
        EXPECT_EQ(s.lineSizeEnvelope, c.envelope);
        EXPECT_FLOAT_EQ(s.glow, 0.5f);
    }
}

TEST_F(ObjectReader, TextureLayersSortByOrdinalBytewise)
{
    // Projections tell the blocks apart; the two "\x80" blocks keep their file order.
    LwoBytes subs;
    // Compared as unsigned bytes, "a" (0x61) comes before 0x80, 0x85 and 0x90, which gives
    // projections 2, 1, 3, 4, 0. As signed characters the bytes from 0x80 up would be negative and
    // sort ahead of "a". The DIFF block goes into a list of its own, so its ordinal plays no part
    // in this order.
    subs.Raw(ImageMapBlock("\x90", 0, 0).Str())
        .Raw(ImageMapBlock("\x80", 1, 0).Str())
        .Raw(ImageMapBlock("a", 2, 0).Str())
        .Raw(ImageMapBlock("\x80", 3, 0).Str())
        .Raw(ImageMapBlock("\x85", 4, 0).Str())
        .Raw(ImageMapBlock("\x81", 0, 1, {0, 0, 0}, {1, 1, 1}, "DIFF").Str())
        .Raw(ImageMapBlock("\x82", 0, 2, {0, 0, 0}, {1, 1, 1}, "XXXX").Str()); // dropped
    LwoBytes chunks = Square("s");
    chunks.Chunk("SURF", Surface("s", subs));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    const KESTO_SURFACE& s = *loaded.object->surfaces;
    std::vector<int> order;
    for (KESTO_TEXTURE* t = s.colorTextures; t; t = t->next) {
        // Checks the back links too, because inserting into the middle of the list has to mend
        // both directions.
        if (t->next) {
            EXPECT_EQ(t->next->prev, t);
        }
        order.push_back(t->projection);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4, 0}));
    ASSERT_NE(s.diffuseTextures, nullptr);
    EXPECT_EQ(s.diffuseTextures->axis, 1);
    EXPECT_EQ(s.diffuseTextures->next, nullptr);
}

TEST_F(ObjectReader, ImageMapBlockFieldsAreRead)
{
    // The AXIS sub-chunk occurs twice with different meanings. Inside the IMAP header it is the
    // displacement axis (1); directly in the block it is the projection axis (2). The reader has
    // to tell them apart by nesting level, not by ID alone.
    LwoBytes header;
    header.S0("\x80")
        .Sub("CHAN", LwoBytes().ID("COLR"))
        .Sub("ENAB", LwoBytes().U2(0))
        .Sub("OPAC", LwoBytes().U2(2).F4(0.5f).VX(3))
        .Sub("AXIS", LwoBytes().U2(1))
        .Sub("NEGA", LwoBytes().U2(1));
    // TMAP is a container like the header: its sub-chunks fill the nested tmap structure, each
    // vector followed by its own envelope index.
    LwoBytes tmap;
    tmap.Sub("CNTR", LwoBytes().Vec(1, 2, 3).VX(1))
        .Sub("SIZE", LwoBytes().Vec(4, 5, 6).VX(2))
        .Sub("ROTA", LwoBytes().Vec(0.1f, 0.2f, 0.3f).VX(3))
        .Sub("FALL", LwoBytes().U2(1).Vec(7, 8, 9).VX(4))
        .Sub("OREF", LwoBytes().S0("(none)"))
        .Sub("CSYS", LwoBytes().U2(1));
    LwoBytes block;
    block.Sub("IMAP", header)
        .Sub("TMAP", tmap)
        .Sub("PROJ", LwoBytes().U2(5))
        .Sub("AXIS", LwoBytes().U2(2))
        .Sub("IMAG", LwoBytes().VX(7))
        .Sub("WRAP", LwoBytes().U2(1).U2(2))
        .Sub("WRPW", LwoBytes().F4(3).VX(5))
        .Sub("WRPH", LwoBytes().F4(4).VX(6))
        .Sub("VMAP", LwoBytes().S0("Texture"))
        .Sub("AAST", LwoBytes().U2(1).F4(0.8f))
        .Sub("PIXB", LwoBytes().U2(1))
        .Sub("STCK", LwoBytes().F4(0.5f).VX(2))
        .Sub("TAMP", LwoBytes().F4(1.5f).VX(1));
    LwoBytes chunks = Square("s");
    chunks.Chunk("SURF", Surface("s", LwoBytes().Sub("BLOK", block)));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    // The CHAN value COLR is what puts the block into this list; other channels have their own,
    // such as diffuseTextures.
    const KESTO_TEXTURE* t = loaded.object->surfaces->colorTextures;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->ordinal, "\x80");
    EXPECT_EQ(t->kind, ID_IMAP);
    EXPECT_EQ(t->channel, KESTO_ID4('C', 'O', 'L', 'R'));
    // A disabled texture is still kept in the list with its flag at 0, so code that uses the list
    // has to look at this field.
    EXPECT_EQ(t->enabled, 0);
    EXPECT_EQ(t->opacityType, 2);
    EXPECT_FLOAT_EQ(t->opacity, 0.5f);
    EXPECT_EQ(t->opacityEnvelope, 3);
    EXPECT_EQ(t->displacementAxis, 1);
    EXPECT_EQ(t->negative, 1);
    EXPECT_EQ(t->projection, 5);
    EXPECT_EQ(t->axis, 2);
    EXPECT_EQ(t->image, 7);
    EXPECT_EQ(t->widthWrap, 1);
    EXPECT_EQ(t->heightWrap, 2);
    EXPECT_FLOAT_EQ(t->widthRepeat, 3);
    EXPECT_EQ(t->widthRepeatEnvelope, 5);
    EXPECT_FLOAT_EQ(t->heightRepeat, 4);
    EXPECT_EQ(t->heightRepeatEnvelope, 6);
    EXPECT_STREQ(t->uvMapName, "Texture");
    EXPECT_EQ(t->antialiasFlags, 1);
    EXPECT_FLOAT_EQ(t->antialiasStrength, 0.8f);
    EXPECT_EQ(t->pixelBlending, 1);
    EXPECT_FLOAT_EQ(t->sticky, 0.5f);
    EXPECT_EQ(t->stickyEnvelope, 2);
    EXPECT_FLOAT_EQ(t->amplitude, 1.5f);
    EXPECT_EQ(t->amplitudeEnvelope, 1);
    EXPECT_FLOAT_EQ(t->tmap.center.z, 3);
    EXPECT_EQ(t->tmap.centerEnvelope, 1);
    EXPECT_FLOAT_EQ(t->tmap.size.y, 5);
    EXPECT_FLOAT_EQ(t->tmap.rotation.x, 0.1f);
    EXPECT_FLOAT_EQ(t->tmap.falloff.x, 7);
    EXPECT_EQ(t->tmap.falloffEnvelope, 4);
    EXPECT_STREQ(t->tmap.referenceObject, "(none)");
    EXPECT_EQ(t->tmap.coordinateSystem, 1);
}

TEST_F(ObjectReader, TextureDefaultsAndProceduralAxis)
{
    LwoBytes header;
    header.S0("\x80").Sub("CHAN", LwoBytes().ID("BUMP"));
    LwoBytes block;
    // In a procedural block the AXIS sub-chunk fills procAxis, whereas in an image map block it
    // fills axis.
    block.Sub("PROC", header).Sub("AXIS", LwoBytes().U2(2)).Sub("FUNC", LwoBytes().S0("Turbulence"));
    LwoBytes chunks = Square("s");
    chunks.Chunk("SURF", Surface("s", LwoBytes().Sub("BLOK", block)));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    const KESTO_TEXTURE* t = loaded.object->surfaces->bumpTextures;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, KESTO_ID4('P', 'R', 'O', 'C'));
    EXPECT_EQ(t->procAxis, 2);
    // From here on the values are defaults, as the block sets none of them: full opacity, enabled
    // and a size of 1.
    EXPECT_FLOAT_EQ(t->opacity, 1.0f);
    EXPECT_EQ(t->enabled, 1);
    EXPECT_FLOAT_EQ(t->tmap.size.x, 1.0f);
    EXPECT_FLOAT_EQ(t->tmap.size.z, 1.0f);
    EXPECT_FLOAT_EQ(t->widthRepeat, 0.0f);
    // Without a VMAP sub-chunk the name is null, not an empty string, so it must be checked before
    // it is compared.
    EXPECT_EQ(t->uvMapName, nullptr);
}

TEST_F(ObjectReader, ShaderBlocksSortByOrdinal)
{
    // FUNC holds the server name, padded to even length, and then the plugin's own bytes with no
    // count before them. Their size is what remains of the sub-chunk: "First" takes 6 of 9 bytes,
    // leaving 3.
    auto shader = [](const std::string& ordinal, const std::string& server, const std::string& data) {
        LwoBytes header;
        header.S0(ordinal).Sub("ENAB", LwoBytes().U2(1));
        LwoBytes block;
        block.Sub("SHDR", header).Sub("FUNC", LwoBytes().S0(server).Raw(data));
        return LwoBytes().Sub("BLOK", block);
    };
    LwoBytes subs;
    // The blocks are written in reverse order, so the expected order can only come from sorting by
    // ordinal.
    subs.Raw(shader("\x90", "Second", "").Str()).Raw(shader("\x80", "First", "xyz").Str());
    LwoBytes chunks = Square("s");
    chunks.Chunk("SURF", Surface("s", subs));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    const KESTO_SURFACE& s = *loaded.object->surfaces;
    ASSERT_EQ(s.shaderCount, 2);
    EXPECT_STREQ(s.shaders->name, "First");
    EXPECT_EQ(s.shaders->enabled, 1);
    ASSERT_EQ(s.shaders->dataSize, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.shaders->data), 3), "xyz");
    EXPECT_STREQ(s.shaders->next->name, "Second");
    // With no bytes after the name, the data pointer is null. The shader itself is kept, unlike a
    // clip filter without data.
    EXPECT_EQ(s.shaders->next->data, nullptr);
}

TEST_F(ObjectReader, ClipNamesGetTheSlashAfterTheDriveOnly)
{
    // A slash is inserted after the colon unless a slash or backslash already follows. Names
    // without a drive stay as they are, backslashes are not converted, and a bare "C:" becomes
    // "C:/".
    struct Case { const char* stored; const char* expected; };
    const Case cases[] = {
        {"C:images/wood.tga", "C:/images/wood.tga"},
        {"C:/images/wood.tga", "C:/images/wood.tga"},
        {"C:\\images\\wood.tga", "C:\\images\\wood.tga"},
        {"images/wood.tga", "images/wood.tga"},
        {"wood.tga", "wood.tga"},
        {"C:", "C:/"},
    };
    for (const Case& c : cases) {
        LwoBytes chunks;
        chunks.Chunk("CLIP", LwoBytes().U4(1).Sub("STIL", LwoBytes().S0(c.stored)));
        LoadedObject loaded(Lwo2File(chunks));
        ASSERT_NE(loaded.object, nullptr) << c.stored;
        ASSERT_EQ(loaded.object->clipCount, 1) << c.stored;
        EXPECT_STREQ(loaded.object->clips->name, c.expected) << c.stored;
    }
}

TEST_F(ObjectReader, ClipKindsAndImageSettings)
{
    // One clip of each kind. The first sub-chunk decides the kind and carries the name; the ones
    // after it in the first clip are settings and filters. The data and aux members hold different
    // things depending on the kind, so code must look at kind before choosing value, bytes or
    // text.
    LwoBytes chunks;
    chunks.Chunk("CLIP", LwoBytes().U4(1).Sub("STIL", LwoBytes().S0("C:images/wood.tga"))
                             .Sub("CONT", LwoBytes().F4(0.5f).VX(2))
                             .Sub("HUE ", LwoBytes().F4(0.25f).VX(0))
                             .Sub("NEGA", LwoBytes().U2(1))
                             .Sub("TIME", LwoBytes().F4(1).F4(2).F4(25))
                             .Sub("IFLT", LwoBytes().S0("Blur").U2(3).Raw("ab"))
                             .Sub("PFLT", LwoBytes().S0("Empty").U2(0)))
        .Chunk("CLIP", LwoBytes().U4(2).Sub("ISEQ", LwoBytes().U1(3).U1(1).U2(4).U2(0).U2(10).U2(20)
                                                        .S0("frames/f").S0(".tga")))
        .Chunk("CLIP", LwoBytes().U4(3).Sub("ANIM", LwoBytes().S0("D:movie.avi").S0("AVI").Raw("1234")))
        .Chunk("CLIP", LwoBytes().U4(4).Sub("XREF", LwoBytes().U4(1).S0("wood copy")))
        .Chunk("CLIP", LwoBytes().U4(5).Sub("STCC", LwoBytes().U2(2).U2(9).S0("E:cycle.iff")));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    ASSERT_EQ(loaded.object->clipCount, 5);
    const KESTO_CLIP* still = loaded.object->clips;
    EXPECT_EQ(still->index, 1);
    EXPECT_EQ(still->kind, KESTO_ID4('S', 'T', 'I', 'L'));
    EXPECT_STREQ(still->name, "C:/images/wood.tga");
    EXPECT_FLOAT_EQ(still->contrast, 0.5f);
    EXPECT_EQ(still->contrastEnvelope, 2);
    // Brightness, saturation and gamma are not in the file and default to 1, not 0.
    EXPECT_FLOAT_EQ(still->brightness, 1.0f);
    EXPECT_FLOAT_EQ(still->saturation, 1.0f);
    EXPECT_FLOAT_EQ(still->gamma, 1.0f);
    EXPECT_FLOAT_EQ(still->hue, 0.25f);
    EXPECT_EQ(still->negative, 1);
    // TIME carries three floats, and the frame rate is the third.
    EXPECT_FLOAT_EQ(still->frameRate, 25);
    ASSERT_EQ(still->imageFilterCount, 1);
    EXPECT_STREQ(still->imageFilters->name, "Blur");
    EXPECT_EQ(still->imageFilters->flags, 3);
    // The filter data is what remains after the padded name (6 bytes) and the flags (2 bytes): of
    // 10 bytes, 2 are left.
    EXPECT_EQ(still->imageFilters->dataSize, 2);
    EXPECT_EQ(still->pixelFilterCount, 0); // no data bytes: dropped

    const KESTO_CLIP* seq = still->next;
    // The fields come in file order: a byte for data.value, a byte of flags, the signed offset, a
    // reserved word, the start and the end. The prefix goes into name and the suffix into
    // aux.text. The prefix has no drive, so it gets no slash.
    EXPECT_EQ(seq->data.value, 3);
    EXPECT_EQ(seq->seqFlags, 1);
    EXPECT_EQ(seq->seqOffset, 4);
    EXPECT_EQ(seq->seqStart, 10);
    EXPECT_STREQ(seq->name, "frames/f");
    EXPECT_STREQ(seq->aux.text, ".tga");

    const KESTO_CLIP* anim = seq->next;
    EXPECT_STREQ(anim->name, "D:/movie.avi");
    EXPECT_STREQ(anim->aux.text, "AVI");
    // After the file name and the server name the remaining bytes are kept raw. They are not a
    // string and have no terminator, so the size has to go with them.
    ASSERT_EQ(anim->dataSize, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(anim->data.bytes), 4), "1234");

    const KESTO_CLIP* xref = anim->next;
    // The stored number is the index of the clip referred to, here clip 1, and the string is this
    // clip's own name.
    EXPECT_EQ(xref->aux.value, 1);
    EXPECT_STREQ(xref->name, "wood copy");

    const KESTO_CLIP* cycle = xref->next;
    // The two words before the name land in different members: the first in aux.value and the
    // second in data.value. The drive rule for names applies here as well.
    EXPECT_EQ(cycle->aux.value, 2);
    EXPECT_EQ(cycle->data.value, 9);
    EXPECT_STREQ(cycle->name, "E:/cycle.iff");
}

TEST_F(ObjectReader, EnvelopeKeysSortByTimeAndTakeTheirSpans)
{
    LwoBytes body;
    // A SPAN belongs to the key read just before it, which need not be the last key in the sorted
    // list. The key at time 0 arrives second and is inserted at the front, yet its HERM span must
    // still reach it and not the key at time 2.
    body.VX(3)
        .Sub("TYPE", LwoBytes().U2(0x0202))
        .Sub("PRE ", LwoBytes().U2(1))
        .Sub("POST", LwoBytes().U2(4))
        .Sub("NAME", LwoBytes().S0("Position.X"))
        .Sub("SPAN", LwoBytes().ID("LINE")) // before any key: ignored
        .Sub("KEY ", LwoBytes().F4(2).F4(20))
        .Sub("SPAN", LwoBytes().ID("TCB ").F4(0.1f).F4(0.2f).F4(0.3f))
        .Sub("KEY ", LwoBytes().F4(0).F4(0))
        .Sub("SPAN", LwoBytes().ID("HERM").F4(1).F4(2).F4(3).F4(4).F4(5))
        .Sub("KEY ", LwoBytes().F4(2).F4(21)) // same time as the first: after it
        .Sub("SPAN", LwoBytes().ID("STEP"))
        .Sub("KEY ", LwoBytes().F4(1).F4(10))
        .Sub("SPAN", LwoBytes().ID("BEZ2").F4(6).F4(7))
        .Sub("KEY ", LwoBytes().F4(3).F4(30))
        .Sub("SPAN", LwoBytes().ID("LINE"))
        .Sub("KEY ", LwoBytes().F4(4).F4(40))
        .Sub("SPAN", LwoBytes().ID("BEZI").F4(8))
        .Sub("CHAN", LwoBytes().S0("Noise").U2(1).Raw("dat!"));
    LwoBytes chunks;
    chunks.Chunk("ENVL", body).Chunk("ENVL", LwoBytes().VX(4));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    ASSERT_EQ(loaded.object->envelopeCount, 2);
    const KESTO_ENVELOPE* e = loaded.object->envelopes;
    EXPECT_EQ(e->index, 3);
    EXPECT_EQ(e->type, 0x0202);
    EXPECT_EQ(e->preBehavior, 1);
    EXPECT_EQ(e->postBehavior, 4);
    EXPECT_STREQ(e->name, "Position.X");
    ASSERT_EQ(e->keyCount, 6);
    // The keys in order of time. Of the five numbers in the HERM span only the first four are
    // kept. The two keys at time 2 stay in file order, 20 before 21, which is what makes a jump in
    // value at one moment possible.
    struct Expected {
        float time, value;
        int shape;
        float numbers[4];
    } expected[] = {
        {0, 0, KESTO_SHAPE_HERMITE, {1, 2, 3, 4}}, {1, 10, KESTO_SHAPE_BEZIER2D, {6, 7, 0, 0}},
        {2, 20, KESTO_SHAPE_TCB, {0.1f, 0.2f, 0.3f, 0}}, {2, 21, KESTO_SHAPE_STEPPED, {0, 0, 0, 0}},
        {3, 30, KESTO_SHAPE_LINEAR, {0, 0, 0, 0}}, {4, 40, KESTO_SHAPE_BEZIER, {8, 0, 0, 0}},
    };
    const KESTO_KEY* key = e->keys;
    const KESTO_KEY* previous = nullptr;
    for (const Expected& x : expected) {
        ASSERT_NE(key, nullptr);
        SCOPED_TRACE(x.value);
        // Each key's back link must name the key visited just before, and the first key's must be
        // null.
        EXPECT_EQ(key->prev, previous);
        EXPECT_FLOAT_EQ(key->time, x.time);
        EXPECT_FLOAT_EQ(key->value, x.value);
        EXPECT_EQ(key->shape, x.shape);
        // A TCB span fills the three named fields and leaves param at 0, while the other shapes
        // put their numbers into param. Numbers that a span does not supply stay 0.
        if (x.shape == KESTO_SHAPE_TCB) {
            EXPECT_FLOAT_EQ(key->tension, x.numbers[0]);
            EXPECT_FLOAT_EQ(key->continuity, x.numbers[1]);
            EXPECT_FLOAT_EQ(key->bias, x.numbers[2]);
            EXPECT_FLOAT_EQ(key->param[0], 0);
        } else {
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(key->param[i], x.numbers[i]) << i;
        }
        previous = key;
        key = key->next;
    }
    EXPECT_EQ(key, nullptr);
    ASSERT_EQ(e->pluginCount, 1);
    EXPECT_STREQ(e->plugins->name, "Noise");
    // The four bytes after the plugin's name and flag word, "dat!".
    EXPECT_EQ(e->plugins->dataSize, 4);
    // An envelope chunk that holds nothing but its index is valid and yields an envelope without
    // keys.
    EXPECT_EQ(e->next->index, 4);
    EXPECT_EQ(e->next->keyCount, 0);
}

TEST_F(ObjectReader, BoundingBoxFromChunkOrFromPoints)
{
    LwoBytes given = Square();
    // The box is deliberately larger than the square, whose points span 0 to 1, so a box
    // recomputed from the points would be noticed.
    given.Chunk("BBOX", LwoBytes().Vec(-5, -6, -7).Vec(5, 6, 7));
    LoadedObject a(Lwo2File(given));
    ASSERT_NE(a.object, nullptr);
    EXPECT_FLOAT_EQ(a.Layer(0)->bboxMin.y, -6);
    EXPECT_FLOAT_EQ(a.Layer(0)->bboxMax.z, 7);

    LwoBytes computed;
    // A box of all zeros counts as not given, and the reader works it out from the points. The
    // lowest z is 0.5, so a search that started from 0 instead of from a point would wrongly give
    // 0.
    computed.Chunk("PNTS", Points({{1, -2, 3}, {-4, 5, 0.5f}})).Chunk("BBOX", LwoBytes().Vec(0, 0, 0).Vec(0, 0, 0));
    LoadedObject b(Lwo2File(computed));
    ASSERT_NE(b.object, nullptr);
    const KESTO_LAYER* layer = b.Layer(0);
    EXPECT_FLOAT_EQ(layer->bboxMin.x, -4);
    EXPECT_FLOAT_EQ(layer->bboxMin.y, -2);
    EXPECT_FLOAT_EQ(layer->bboxMin.z, 0.5f);
    EXPECT_FLOAT_EQ(layer->bboxMax.x, 1);
    EXPECT_FLOAT_EQ(layer->bboxMax.y, 5);
    EXPECT_FLOAT_EQ(layer->bboxMax.z, 3);
}

TEST_F(ObjectReader, FaceNormalsAndPointPolygonLists)
{
    LwoBytes chunks;
    // Polygon 0 runs counter-clockwise seen from +Z and polygon 1 clockwise, so their normals are
    // opposite. Polygon 3 begins and ends on point 2, so it encloses no area.
    chunks.Chunk("PNTS", Points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2, 3}, {0, 3, 2}, {1, 2}, {2, 1, 2}}));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    const KESTO_LAYER* layer = loaded.Layer(0);
    EXPECT_FLOAT_EQ(layer->polygons[0].normal.z, 1.0f);
    EXPECT_FLOAT_EQ(layer->polygons[1].normal.z, -1.0f);
    EXPECT_FLOAT_EQ(layer->polygons[2].normal.x, 0.0f); // two corners: zero normal
    EXPECT_FLOAT_EQ(layer->polygons[2].normal.z, 0.0f);
    EXPECT_FLOAT_EQ(layer->polygons[3].normal.z, 0.0f); // degenerate: zero length, kept
    const KESTO_POINT& p2 = layer->points[2];
    // Point 2 is used once each by polygons 0, 1 and 2 and twice by polygon 3, which makes 5
    // entries. The list has one entry per corner, not per polygon, so code that walks it may meet
    // the same polygon twice.
    ASSERT_EQ(p2.polygonCount, 5);
    EXPECT_EQ(std::vector<int>(p2.polygons, p2.polygons + 5), (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_EQ(layer->points[3].polygonCount, 2);
    // Without a smoothing angle each corner carries its face normal.
    EXPECT_FLOAT_EQ(layer->polygons[1].vertices[2].normal.z, -1.0f);
}

// Two triangles sharing the edge (0,0,0)-(1,0,0), folded by 30 degrees.
std::string FoldedPair(float smoothingAngle, unsigned secondGroup)
{
    // The fourth point is (0, -0.866, 0.5). The second triangle is wound 1, 0, 3, which gives the
    // normal (0, 0.5, 0.866), 30 degrees away from the first triangle's (0, 0, 1). Wound the other
    // way its normal would point down and the angle would be 150 degrees.
    float c = std::cos(float(M_PI) / 6), s = std::sin(float(M_PI) / 6);
    LwoBytes chunks;
    chunks.Chunk("TAGS", Tags({"s", "g0", "g1"}))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -c, s}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}, {1, 0, 3}}))
        .Chunk("PTAG", PolygonTags("SMGP", {{0, 1}, {1, secondGroup}}))
        .Chunk("SURF", Surface("s", LwoBytes().Sub("SMAN", LwoBytes().F4(smoothingAngle))));
    return Lwo2File(chunks);
}

TEST_F(ObjectReader, SmoothingAveragesNeighboursWithinAngleAndGroup)
{
    // The fold of 30 degrees is 0.5236 radians: 0.6 lies above it and smooths, 0.5 lies below and
    // does not. Group 2 separates the triangles although the angle would allow smoothing, and an
    // angle of 0 turns smoothing off.
    struct Case {
        float angle;
        unsigned group;
        bool shared;
    } cases[] = {{0.6f, 1, true}, {0.5f, 1, false}, {0.6f, 2, false}, {0.0f, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " group " << c.group);
        LoadedObject loaded(FoldedPair(c.angle, c.group));
        ASSERT_NE(loaded.object, nullptr);
        const KESTO_LAYER* layer = loaded.Layer(0);
        const KESTO_POLYGON& a = layer->polygons[0];
        const KESTO_POLYGON& b = layer->polygons[1];
        // Confirms the fold itself first, so a mistake in the geometry is not taken for a
        // smoothing error. Both normals have unit length, so the dot product is the cosine of the
        // angle, 0.866.
        EXPECT_NEAR(a.normal.x * b.normal.x + a.normal.y * b.normal.y + a.normal.z * b.normal.z,
                    std::cos(M_PI / 6), 1e-5);
        const KESTO_VECTOR& shared = a.vertices[0].normal; // point 0, on the fold
        const KESTO_VECTOR& lone = a.vertices[2].normal;   // point 2, only in polygon a
        if (c.shared) {
            // The sum of the normals is (0, 0.5, 1.866) with length 1.932, so the shared normal is
            // (0, 0.259, 0.966), tilted by 15 degrees, half the fold.
            KESTO_VECTOR mean = {a.normal.x + b.normal.x, a.normal.y + b.normal.y, a.normal.z + b.normal.z};
            float length = std::sqrt(mean.x * mean.x + mean.y * mean.y + mean.z * mean.z);
            EXPECT_NEAR(shared.y, mean.y / length, 1e-5);
            EXPECT_NEAR(shared.z, mean.z / length, 1e-5);
            EXPECT_NEAR(b.vertices[1].normal.z, shared.z, 1e-5); // b's corner on the same point
        } else {
            EXPECT_NEAR(shared.z, a.normal.z, 1e-6);
            EXPECT_NEAR(shared.y, a.normal.y, 1e-6);
        }
        // Point 2 has no neighbouring polygon, so its normal equals the face normal in every case,
        // smoothed or not.
        EXPECT_NEAR(lone.z, a.normal.z, 1e-6);
    }
}

TEST_F(ObjectReader, VertexMapsAreReadAndReferenced)
{
    LwoBytes vmad;
    // Each VMAD entry gives the point, then the polygon, then the values. An entry takes effect
    // only where that polygon has a corner on that point.
    vmad.ID("TXUV").U2(2).S0("uv")
        .VX(2).VX(0).F4(0.5f).F4(0.25f)  // point 2 in polygon 0: corner 2
        .VX(3).VX(0).F4(0.1f).F4(0.1f)   // point 3 is not in polygon 0: dropped
        .VX(1).VX(1).F4(0.9f).F4(0.8f);  // point 1 in polygon 1: corner 0
    LwoBytes chunks;
    // The weight map has an entry for point 9 although the layer has only four points. The
    // selection map has dimension 0, so its entries carry no values at all.
    chunks.Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}, {1, 3, 2}}))
        .Chunk("VMAP", VertexMap("TXUV", "uv", 2, {{0, {0, 0}}, {1, {1, 0}}, {3, {1, 1}}}))
        .Chunk("VMAP", VertexMap("WGHT", "w", 1, {{1, {0.5f}}, {9, {1}}}))
        .Chunk("VMAD", vmad)
        .Chunk("VMAP", VertexMap("PICK", "sel", 0, {{2, {}}}));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    const KESTO_LAYER* layer = loaded.Layer(0);
    // Continuous and discontinuous maps share one list in file order; isVmad tells them apart.
    ASSERT_EQ(layer->vmapCount, 4);
    const KESTO_VMAP* uv = layer->vmaps;
    const KESTO_VMAP* weight = uv->next;
    const KESTO_VMAP* discontinuous = weight->next;
    const KESTO_VMAP* pick = discontinuous->next;
    EXPECT_EQ(uv->type, KESTO_ID4('T', 'X', 'U', 'V'));
    EXPECT_EQ(uv->isVmad, 0);
    EXPECT_EQ(uv->count, 3);
    EXPECT_EQ(uv->dimension, 2);
    // A continuous map has no polygon array, so code must check isVmad or the pointer before
    // indexing it.
    EXPECT_EQ(uv->polygons, nullptr);
    EXPECT_EQ(uv->points[2], 3);
    EXPECT_FLOAT_EQ(uv->values[1][0], 1);
    EXPECT_EQ(discontinuous->isVmad, 1);
    // All three entries stay in the map, including the one for point 3 that matches no corner.
    // Dropped means only that nothing refers to it.
    EXPECT_EQ(discontinuous->count, 3);
    EXPECT_EQ(discontinuous->polygons[2], 1);
    // With dimension 0 there is nothing to store, so values is null while count is still 1; being
    // listed is all that an entry says.
    EXPECT_EQ(pick->values, nullptr);
    EXPECT_EQ(pick->count, 1);

    // Point 1: the UV entry 1 and the weight entry 0; the weight entry for point 9 is dropped.
    const KESTO_POINT& p1 = layer->points[1];
    // References are listed in map order and index is the entry's position within its map, not the
    // point number. The VMAD also has an entry for point 1, but that is recorded at the polygon
    // corner and not here.
    ASSERT_EQ(p1.vmapCount, 2);
    EXPECT_EQ(p1.vmaps[0].vmap, uv);
    EXPECT_EQ(p1.vmaps[0].index, 1);
    EXPECT_EQ(p1.vmaps[1].vmap, weight);
    EXPECT_EQ(p1.vmaps[1].index, 0);
    EXPECT_EQ(layer->points[2].vmapCount, 1); // the PICK map (dimension 0) is continuous too
    // Corner references of the VMAD.
    const KESTO_POLYVERT& corner = layer->polygons[0].vertices[2];
    // Point 2 in polygon 0 is corner 2, which leads to VMAD entry 0.
    ASSERT_EQ(corner.vmadCount, 1);
    EXPECT_EQ(corner.vmads[0].vmap, discontinuous);
    EXPECT_EQ(corner.vmads[0].index, 0);
    EXPECT_EQ(layer->polygons[1].vertices[0].vmadCount, 1);
    // The index is 2, not 1, because the unmatched entry for point 3 keeps its place in the map.
    EXPECT_EQ(layer->polygons[1].vertices[0].vmads[0].index, 2);
    // This corner is on point 3, but the entry for point 3 names polygon 0, so it must not show up
    // in polygon 1.
    EXPECT_EQ(layer->polygons[1].vertices[1].vmadCount, 0);
}

TEST_F(ObjectReader, UnknownChunksAreSkippedByLength)
{
    // Unknown chunks stand before and after the square. The geometry is found only if the reader
    // lands exactly on the next chunk ID: one byte too many after the 7-byte chunk and TAGS would
    // not be recognised, leaving the object without its tag.
    LwoBytes chunks;
    chunks.Chunk("DESC", LwoBytes().S0("an object"))
        .Chunk("ICON", LwoBytes().Raw(std::string(7, '\xFF'))) // odd size, no pad byte after it
        .Raw(Square().Str())
        .Chunk("VMPA", LwoBytes().U4(1).U4(2));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    EXPECT_EQ(loaded.Layer(0)->pointCount, 4);
    EXPECT_EQ(loaded.Layer(0)->polygonCount, 1);
    EXPECT_EQ(loaded.object->tagCount, 1);
}

} // namespace
