// The load-callback contract of KESTO_LoadMesh, release of null records, the zoom conversion, and
// the reader's bounds on damaged or foreign input.
#include "tests/support/LwoWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace KestoTest;

namespace {

// The load callback is global to the library, so each test ends by removing it; otherwise a later
// test could load through a callback it never set.
class LoadContract : public ::testing::Test {
protected:
    void SetUp() override { ClearFiles(); }
    void TearDown() override { KESTO_SetLoadMeshCallback(nullptr); }
};

// A single triangle with no LAYR, TAGS or SURF chunk. It still loads as one layer with one
// polygon, as the success test checks.
std::string SmallObject()
{
    LwoBytes chunks;
    chunks.Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})).Chunk("POLS", Polygons("FACE", {{0, 1, 2}}));
    return Lwo2File(chunks);
}

// A marker that is only compared and must never be followed. Being non-null, it tells an output
// left alone from one that was set to null.
KESTO_LWO* const UNTOUCHED = reinterpret_cast<KESTO_LWO*>(0x1234);

TEST_F(LoadContract, WithoutCallbackNothingLoads)
{
    // The file is served on purpose, so the missing mesh callback is the only reason left for the
    // load to fail.
    ServeFile("a.lwo", SmallObject());
    KESTO_SetLoadMeshCallback(nullptr);
    KESTO_SetLoadSceneCallback(TestCallback); // the scene callback does not serve objects
    KESTO_LWO* object = UNTOUCHED;
    EXPECT_EQ(KESTO_LoadMesh("a.lwo", &object), 0);
    EXPECT_EQ(object, UNTOUCHED);
    EXPECT_EQ(OpenCount(), 0);
    // TearDown removes only the mesh callback, so the scene callback has to be removed here.
    KESTO_SetLoadSceneCallback(nullptr);
}

TEST_F(LoadContract, SetterReturnsTheCallback)
{
    EXPECT_EQ(KESTO_SetLoadMeshCallback(TestCallback), reinterpret_cast<intptr_t>(&TestCallback));
    // A callback is still installed before this call, so the 0 shows that the setter returns the
    // new value and not the previous one.
    EXPECT_EQ(KESTO_SetLoadMeshCallback(nullptr), 0);
}

TEST_F(LoadContract, FailedOpenLeavesOutUntouchedAndClosesNothing)
{
    KESTO_SetLoadMeshCallback(TestCallback);
    KESTO_LWO* object = UNTOUCHED;
    EXPECT_EQ(KESTO_LoadMesh("missing.lwo", &object), 0);
    EXPECT_EQ(object, UNTOUCHED);
    // The open was tried once and failed, so there is no buffer to hand back and no close call may
    // follow.
    EXPECT_EQ(OpenCount(), 1);
    EXPECT_EQ(CloseCount(), 0);
}

// One call of the callback as it was received. The name is copied, because the pointer may not
// stay valid after the call returns.
struct Handed {
    std::string name;
    int mode;
    void* data;
    uint32_t size;
};
// The callback is a plain function without a user pointer, so it can only reach its log through a
// global. Tests clear the log before each load they count.
std::vector<Handed> g_Calls;
std::string g_Buffer;

// Only the low byte of the result counts: 0x100 is false.
int LowByteCallback(const char* name, int mode, void** data, uint32_t* size)
{
    // The buffer is filled in only on open. On close, the values are those the loader passes in,
    // and recording them unchanged lets the test compare them.
    if (mode == KESTO_LOAD_OPEN) {
        *data = g_Buffer.data();
        *size = uint32_t(g_Buffer.size());
    }
    g_Calls.push_back({name, mode, *data, *size});
    // 0x101 has the low byte 1 and counts as true although it is not equal to 1. 0x100 is non-zero
    // as an int, but its low byte is 0, so the open counts as refused.
    return std::string(name) == "false.lwo" ? 0x100 : 0x101;
}

TEST_F(LoadContract, SuccessHandsTheSameBufferBackOnce)
{
    // The buffer must stay as it is until the checks are done, since they compare its address and
    // size with what the close call received.
    g_Buffer = SmallObject();
    g_Calls.clear();
    KESTO_SetLoadMeshCallback(LowByteCallback);
    KESTO_LWO* object = nullptr;
    ASSERT_EQ(KESTO_LoadMesh("good.lwo", &object), 1);
    ASSERT_NE(object, nullptr);
    // Stops before the log is indexed if the number of calls is wrong.
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0].mode, KESTO_LOAD_OPEN);
    EXPECT_EQ(g_Calls[1].mode, KESTO_LOAD_CLOSE);
    EXPECT_EQ(g_Calls[1].name, "good.lwo");
    EXPECT_EQ(g_Calls[1].data, g_Buffer.data());
    EXPECT_EQ(g_Calls[1].size, g_Buffer.size());
    EXPECT_EQ(object->layers->polygonCount, 1);
    // After a successful load the object belongs to the caller, who releases it.
    KESTO_LwoRelease(object);

    g_Calls.clear();
    object = UNTOUCHED;
    EXPECT_EQ(KESTO_LoadMesh("false.lwo", &object), 0);
    EXPECT_EQ(object, UNTOUCHED);
    // The refused open did fill in a buffer, yet no close call follows: only an open that returned
    // true is paired with a close.
    EXPECT_EQ(g_Calls.size(), 1u);
}

// Older LWOB objects and other buffers that are not FORM/LWO2 load nothing; the buffer still goes
// back to the host.
TEST_F(LoadContract, ForeignBuffersLoadNothing)
{
    LwoBytes lwob;
    // The declared size is exact: 4 bytes for the LWOB id, 8 for the chunk header and 12 for one
    // point of three floats make 24. So the object is well formed and is refused for its type
    // alone.
    lwob.ID("FORM").U4(24).ID("LWOB").Chunk("PNTS", Points({{0, 0, 0}}));
    // The explicit length of 11 keeps the zero bytes inside the literal; without it the string
    // would end after "FORM". It also leaves the header one byte short of the 12 that FORM, size
    // and type take up.
    const std::string cases[] = {"", "FORM", std::string("FORM\0\0\0\4LWO", 11), lwob.Str(),
                                 "LWO2 is not a header at all, just text"};
    KESTO_SetLoadMeshCallback(TestCallback);
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        // Starts each case afresh, so that the single close expected below belongs to this buffer.
        ClearFiles();
        ServeFile("x.lwo", bytes);
        KESTO_LWO* object = nullptr;
        EXPECT_EQ(KESTO_LoadMesh("x.lwo", &object), 0);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(CloseCount(), 1);
    }
}

TEST(Release, NullRecordsAreIgnored)
{
    KESTO_LwoRelease(nullptr);
    KESTO_XMeshRelease(nullptr);
    EXPECT_EQ(KESTO_XMeshBuild(nullptr, nullptr), nullptr);
}

TEST(CameraZoom, ZoomGivesFieldsOfViewInDegrees)
{
    struct Case {
        int width, height;
        float zoom, horizontal, vertical;
    } cases[] = {
        {640, 480, 1.0f, 106.2602f, 90.0f},
        {640, 480, 3.2f, 45.2397f, 34.7078f},
        {480, 480, 1.0f, 90.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        KESTO_CAMERA camera = {};
        camera.frameWidth = c.width;
        camera.frameHeight = c.height;
        float horizontal = -1, vertical = -1;
        KESTO_CameraZoomToFov(&camera, c.zoom, &horizontal, &vertical);
        EXPECT_NEAR(horizontal, c.horizontal, 1e-3);
        EXPECT_NEAR(vertical, c.vertical, 1e-3);
    }
    // Without a camera both outputs keep the values they came in with.
    float horizontal = 7, vertical = 8;
    KESTO_CameraZoomToFov(nullptr, 1.0f, &horizontal, &vertical);
    EXPECT_EQ(horizontal, 7);
    EXPECT_EQ(vertical, 8);
}

// ---------------------------------------------------------------------------------------------
// Damaged input

class DamagedInput : public ::testing::Test {
protected:
    void SetUp() override { ClearFiles(); }
};

// An object that touches every chunk kind and most sub-chunks.
std::string RichObject()
{
    LwoBytes envelope;
    envelope.VX(1).Sub("TYPE", LwoBytes().U2(2)).Sub("KEY ", LwoBytes().F4(0).F4(1))
        .Sub("SPAN", LwoBytes().ID("TCB ").F4(0).F4(0).F4(0)).Sub("KEY ", LwoBytes().F4(1).F4(2))
        .Sub("CHAN", LwoBytes().S0("Noise").U2(0).Raw("zz"));
    LwoBytes shader;
    shader.Sub("SHDR", LwoBytes().S0("\x80").Sub("ENAB", LwoBytes().U2(1)))
        .Sub("FUNC", LwoBytes().S0("Cel").Raw("xy"));
    LwoBytes surface;
    surface.Sub("COLR", LwoBytes().Vec(1, 0.5f, 0).VX(0)).Sub("SMAN", LwoBytes().F4(1.0f))
        .Sub("VCOL", LwoBytes().F4(1).VX(0).ID("RGBA").S0("paint"))
        .Raw(ImageMapBlock("\x80", 2, 1).Str()).Sub("BLOK", shader);
    // One entry for corner 1 of polygon 0, that is, a point index and a polygon index, followed by
    // as many floats as the dimension of 2 announces.
    LwoBytes vmad;
    vmad.ID("TXUV").U2(2).S0("uv").VX(1).VX(0).F4(0.5f).F4(0.5f);
    // The order of the chunks carries meaning. Maps and polygons refer to the points before them,
    // polygon tags to the polygons before them, and the second LAYR starts a layer whose indices
    // begin at 0 again. Moving a chunk changes what its indices refer to.
    LwoBytes chunks;
    chunks.Chunk("TAGS", Tags({"skin", "bare"}))
        .Chunk("LAYR", Layer(1, "body"))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}}))
        .Chunk("BBOX", LwoBytes().Vec(0, 0, 0).Vec(1, 1, 1))
        .Chunk("VMAP", VertexMap("TXUV", "uv", 2, {{0, {0, 0}}, {1, {1, 0}}, {2, {1, 1}}}))
        .Chunk("VMAP", VertexMap("RGBA", "paint", 4, {{0, {1, 0, 0, 1}}, {4, {0, 1, 0, 0.5f}}}))
        .Chunk("VMAP", VertexMap("MORF", "up", 3, {{2, {0, 1, 0}}}))
        .Chunk("VMAP", VertexMap("WGHT", "w", 1, {{3, {0.5f}}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2, 3}, {0, 1, 4}, {3, 2, 4, 0, 1}}))
        .Chunk("VMAD", vmad)
        .Chunk("PTAG", PolygonTags("SURF", {{0, 0}, {1, 1}, {2, 0}}))
        .Chunk("PTAG", PolygonTags("SMGP", {{1, 1}}))
        .Chunk("LAYR", Layer(2, "arm", 1))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}}))
        .Chunk("CLIP", LwoBytes().U4(1).Sub("STIL", LwoBytes().S0("C:wood.tga"))
                           .Sub("IFLT", LwoBytes().S0("Blur").U2(0).Raw("ab")))
        .Chunk("ENVL", envelope)
        .Chunk("SURF", Surface("skin", surface));
    return Lwo2File(chunks);
}

// Runs the whole life of an object on damaged bytes. A refusal is a valid outcome, but whatever
// does load must have at least one layer and a surface on every polygon, and must survive building
// and release.
void LoadBuildRelease(const std::string& bytes)
{
    KESTO_LWO* object = LoadObject(bytes, "damaged.lwo");
    if (!object)
        return;
    EXPECT_GE(object->layerCount, 1);
    for (KESTO_LAYER* layer = object->layers; layer; layer = layer->next) {
        for (int p = 0; p < layer->polygonCount; ++p)
            ASSERT_NE(layer->polygons[p].surface, nullptr);
        // The build result goes straight to the release, which accepts null, so a layer that
        // yields no mesh needs no check.
        KESTO_XMeshRelease(KESTO_XMeshBuild(object, layer));
    }
    KESTO_LwoRelease(object);
}

TEST_F(DamagedInput, RichObjectLoadsCompletely)
{
    LoadedObject loaded(RichObject(), "rich.lwo");
    ASSERT_NE(loaded.object, nullptr);
    EXPECT_EQ(loaded.object->layerCount, 2);
    EXPECT_EQ(loaded.Layer(0)->polygonCount, 3);
    // Four VMAP chunks and one VMAD chunk, which share the same list.
    EXPECT_EQ(loaded.Layer(0)->vmapCount, 5);
    // "skin" has a SURF chunk, while "bare" is named only in TAGS and by a polygon, and still gets
    // a surface record.
    EXPECT_EQ(loaded.object->surfaceCount, 2);
    EXPECT_EQ(loaded.object->clipCount, 1);
    EXPECT_EQ(loaded.object->envelopeCount, 1);
    EXPECT_EQ(loaded.object->surfaces->shaderCount, 1);
    KESTO_XMESH* mesh = loaded.Build(0);
    ASSERT_NE(mesh, nullptr);
    // The polygons have 4, 3 and 5 corners, which gives 2 + 1 + 3 = 6 triangles.
    EXPECT_EQ(mesh->triangleCount, 6);
    EXPECT_EQ(mesh->morphCount, 1);
}

// Every prefix of a valid file, with the FORM size still claiming the whole: chunks and sub-chunks
// end at the end of the data.
TEST_F(DamagedInput, EveryTruncationLoadsWithinBounds)
{
    std::string bytes = RichObject();
    // The upper bound is inclusive, so the run goes from an empty buffer up to the undamaged file.
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        LoadBuildRelease(bytes.substr(0, length));
    }
}

// Every byte replaced by 0xFF (a VX marker, a huge size or count) and by 0x00 in turn.
TEST_F(DamagedInput, EveryCorruptedByteLoadsWithinBounds)
{
    std::string bytes = RichObject();
    // Begins after the 12 bytes of FORM, size and LWO2, so that the damage falls on chunk data and
    // not on the header that decides whether the object is read at all.
    for (std::size_t i = 12; i < bytes.size(); ++i) {
        // 0x7F as the leading byte gives the largest sizes that are still positive when taken as
        // signed, which 0xFF does not cover.
        for (char value : {'\xFF', '\x00', '\x7F'}) {
            SCOPED_TRACE(testing::Message() << i << " " << int(value));
            std::string damaged = bytes;
            damaged[i] = value;
            LoadBuildRelease(damaged);
        }
    }
}

TEST_F(DamagedInput, CountsAreBoundedByTheBytes)
{
    // A polygon announcing 1023 corners with two bytes of data, then nothing.
    LwoBytes cut;
    // The chunk claims nearly 4 GB, and 0x3FF asks for 1023 corners while a single index follows.
    // The polygon is dropped whole and not cut down to the corners present, so neither count
    // grows.
    cut.Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})).ID("POLS").U4(0xFFFFFFF0u).ID("FACE").U2(0x3FF).U2(0);
    LoadedObject a(Lwo2File(cut));
    ASSERT_NE(a.object, nullptr);
    EXPECT_EQ(a.Layer(0)->polygonCount, 0);
    EXPECT_EQ(a.Layer(0)->polyVertCount, 0);

    // A vertex map of dimension 65535 whose entry cannot fit.
    LwoBytes wide;
    // One entry would need 65535 * 4 = 262140 bytes of floats, and 4 are there. The map itself is
    // kept, with no entries.
    wide.Chunk("PNTS", Points({{0, 0, 0}})).Chunk("VMAP", LwoBytes().ID("TXUV").U2(0xFFFF).S0("uv").VX(0).F4(1));
    LoadedObject b(Lwo2File(wide));
    ASSERT_NE(b.object, nullptr);
    ASSERT_EQ(b.Layer(0)->vmapCount, 1);
    EXPECT_EQ(b.Layer(0)->vmaps->count, 0);
}

TEST_F(DamagedInput, IndicesOutsideTheLayerAreNeverFollowed)
{
    LwoBytes chunks;
    // Each index list has one entry out of range: polygon 1 names point 50 of 3, a tag names
    // polygon 9 of 2, a map entry names point 70, and the VMAD entry names polygon 40.
    chunks.Chunk("TAGS", Tags({"s"}))
        .Chunk("PNTS", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
        .Chunk("POLS", Polygons("FACE", {{0, 1, 2}, {0, 1, 50}}))
        .Chunk("PTAG", PolygonTags("SURF", {{9, 0}, {0, 0}}))
        .Chunk("VMAP", VertexMap("TXUV", "uv", 2, {{70, {1, 1}}}))
        .Chunk("VMAD", LwoBytes().ID("TXUV").U2(2).S0("uv").VX(0).VX(40).F4(1).F4(1));
    LoadedObject loaded(Lwo2File(chunks));
    ASSERT_NE(loaded.object, nullptr);
    KESTO_LAYER* layer = loaded.Layer(0);
    // The broken polygon keeps its place in the list, so that tags and maps that name polygons by
    // index still reach the right ones.
    ASSERT_EQ(layer->polygonCount, 2);
    EXPECT_EQ(layer->polygons[0].vertexCount, 3);
    EXPECT_EQ(layer->polygons[1].vertexCount, 0); // names point 50 of 3: loses its corners
    EXPECT_NE(layer->polygons[1].surface, nullptr);
    // Neither the entry for point 70 nor the one for polygon 40 may end up attached to a point
    // that exists.
    for (int p = 0; p < layer->pointCount; ++p)
        EXPECT_EQ(layer->points[p].vmapCount, 0);
    KESTO_XMESH* mesh = loaded.Build();
    ASSERT_NE(mesh, nullptr);
    // Only the intact polygon adds to the mesh, with 3 - 2 = 1 triangle; the one without corners
    // adds none.
    EXPECT_EQ(mesh->triangleCount, 1);
}

} // namespace
