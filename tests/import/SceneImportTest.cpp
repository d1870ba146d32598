// LWS scenes through CImportLWS: motion channels, envelope keys, instancing and the mesh cache,
// links and roots, bones, lights, cameras, ambient light, fog, morphs, and objects that are not
// where the scene says.
#include "tests/import/ImportTestSupport.h"
#include "tests/import/ObjectFixtures.h"
#include "tests/support/LwsFixture.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace ImportTest;
using namespace KestoSceneTest;
using namespace OrvaneEngine;

namespace {

// Builds small LightWave scene texts with an LwsWriter, runs them through CImportLWS on a Direct3D
// device and compares the resulting scene graph with numbers worked out by hand. A setting in the
// text belongs to the item added before it, so the order of the writer's lines is part of each
// test. Nodes are then fetched by index or by generated names such as "bone(0).mesh(0)". A
// constant setting can be read straight after the import, while an animated value is read after
// UpdateAnimation has evaluated its envelope at a chosen time.
constexpr float kPi = 3.14159265358979f;

class SceneImport : public ImportDeviceTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base fixture has to be set up by
        // hand, and before the box is written.
        ImportDeviceTest::SetUp();
        m_Box = Write("box.lwo", Box());
    }

    // Two triangles of one surface.
    static std::string Box()
    {
        // Both entries of triangleTags are indices into tags, so the two triangles share the
        // surface "Crate". Other tests count on this shape: 2 triangles give 6 vertices, which
        // appear again in the cached vertex buffer and in the number of bone weights.
        TriangleObject object;
        object.tags = {"Crate"};
        object.triangleTags = {0, 0};
        object.surfaces = {{"Crate", Color(0.5f, 0.25f, 1)}};
        return object.Bytes();
    }

    // The scene text written to scene.lws and imported.
    CScene* Import(const LwsWriter& text, const std::string& name = "scene.lws")
    {
        return ImportScene(Write(name, text.Text()));
    }

    // Looks a node up by the name the importer generates, which counts nodes by kind from 0; the
    // names written in the scene text, such as "Upper" or "Sun", are not used here.
    CNode* Find(CScene* scene, const char* name)
    {
        // FindNode takes a non-const char*, while the names passed in are string literals. The
        // cast holds as long as FindNode does not write through the pointer.
        return scene->FindNode(const_cast<char*>(name), 63);
    }

    std::string m_Box;
};

// The header alone is already a scene that imports, with no nodes in it; the tests add their items
// after it.
LwsWriter NewScene()
{
    LwsWriter writer;
    writer.Header();
    return writer;
}

// Returns the same writer, so that lines chained to the call still belong to the object just
// added. The layer counts from 1 as in the scene text: layer 1 is the object file's layer number
// 0.
LwsWriter& AddObject(LwsWriter& writer, const std::string& path, int layer = 1)
{
    return writer.Line("LoadObjectLayer " + std::to_string(layer) + " " + path)
        .Line("ShowObject 6 7")
        .Line("");
}

// ---- Motion ---------------------------------------------------------------------------------

struct MotionCase {
    // Becomes the suffix of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    const char* uniqueName;
    // False for the camera, which gets no scale envelopes although its motion is written with nine
    // channels like the others.
    bool scale;
    // Each item has its own tens, so a value taken from the wrong item or the wrong channel shows
    // at once: 23 can only be channel 3 of the bone.
    float base;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const MotionCase& c, std::ostream* out)
{
    *out << c.name;
}

// A separate class because WithParamInterface would turn the plain TEST_F tests of SceneImport
// into tests without a parameter.
class SceneMotion : public SceneImport, public ::testing::WithParamInterface<MotionCase> {};

// Channel i of every item's motion holds base + i; the pivot position is (base, 1, 2) and the
// pivot rotation (heading, pitch, bank) = (3, 4, 5).
TEST_P(SceneMotion, ChannelsGoToPositionRotationAndScale)
{
    const MotionCase& c = GetParam();
    // All five kinds of item are written for each parameter, though one node is checked per run.
    // The pivot lines follow the motion of the item they belong to.
    LwsWriter writer = NewScene();
    writer.Line("LoadObjectLayer 1 " + m_Box).Motion("ObjectMotion", 9, 10).Line("");
    writer.Line("PivotPosition 10 1 2").Line("PivotRotation 3 4 5");
    writer.Line("AddBone").Line("BoneName Upper").Motion("BoneMotion", 9, 20).Line("");
    writer.Line("PivotPosition 20 1 2").Line("PivotRotation 3 4 5");
    writer.Line("AddNullObject Empty").Motion("ObjectMotion", 9, 30).Line("");
    writer.Line("PivotPosition 30 1 2").Line("PivotRotation 3 4 5");
    writer.Line("AddLight").Line("LightName Sun").Motion("LightMotion", 9, 40).Line("");
    writer.Line("PivotPosition 40 1 2").Line("PivotRotation 3 4 5");
    writer.Line("AddCamera").Line("CameraName Eye").Motion("CameraMotion", 9, 50).Line("");
    writer.Line("PivotPosition 50 1 2").Line("PivotRotation 3 4 5");
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CNode* node = Find(scene.get(), c.uniqueName);
    ASSERT_NE(node, nullptr);
    CRenderContext context(0, 0.0f, 0.0f);
    // Evaluates the envelopes at time 0 and stores the results in the node, where the getters
    // below read them.
    node->UpdateAnimation(&context);

    const float b = c.base;
    ExpectVector(*node->GetPosition(), b, b + 1, b + 2, "position");
    // The scene lists heading, pitch, bank in channels 3, 4, 5, while the node's vector holds
    // pitch, heading, bank. For the mesh with base 10 the channels are 13, 14, 15 and the rotation
    // is (14, 13, 15). The numbers come through without a change of unit.
    ExpectVector(*node->GetRotation(), b + 4, b + 3, b + 5, "rotation: pitch, heading, bank");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(node->GetPositionEnvelope(i), nullptr);
        EXPECT_NE(node->GetRotationEnvelope(i), nullptr);
        EXPECT_EQ(node->GetScaleEnvelope(i) != nullptr, c.scale);
    }
    // Without scale channels the node keeps a scale of 1 on each axis, not 0, which would collapse
    // it.
    if (c.scale)
        ExpectVector(*node->GetScale(), b + 6, b + 7, b + 8, "scale");
    else
        ExpectVector(*node->GetScale(), 1, 1, 1, "scale");
    ExpectVector(*node->GetPivotPosition(), b, 1, 2, "pivot position");
    // The pivot rotation is swapped in the same way as the animated one: the written 3 4 5 is read
    // back as (4, 3, 5).
    ExpectVector(*node->GetPivotRotation(), 4, 3, 5, "pivot rotation: pitch, heading, bank");
}

INSTANTIATE_TEST_SUITE_P(Items, SceneMotion,
                         ::testing::Values(MotionCase{"mesh", "mesh(0)", true, 10},
                                           MotionCase{"bone", "bone(0).mesh(0)", true, 20},
                                           MotionCase{"helper", "helper(0)", true, 30},
                                           MotionCase{"light", "light(0)", true, 40},
                                           MotionCase{"camera", "camera(0)", false, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four channels are the three of the position and the heading. The heading is the second component
// of the rotation, so index 1 has an envelope while pitch at 0 and bank at 2 have none.
TEST_F(SceneImport, AMotionWithFewerChannelsSetsOnlyThose)
{
    LwsWriter writer = NewScene();
    writer.Line("AddNullObject Partial").Motion("ObjectMotion", 4, 7).Line("");
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CNode* node = Find(scene.get(), "helper(0)");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->GetRotationEnvelope(1), nullptr);
    EXPECT_EQ(node->GetRotationEnvelope(0), nullptr);
    EXPECT_EQ(node->GetRotationEnvelope(2), nullptr);
    EXPECT_EQ(node->GetScaleEnvelope(0), nullptr);
}

// ---- Envelope keys --------------------------------------------------------------------------

TEST_F(SceneImport, KeysKeepTheirTimesValuesAndShapeSettings)
{
    // Each key gives value, time, shape and six parameters. Which parameters count depends on the
    // shape, so the unused places hold conspicuous numbers such as 7, 8, 9 that must not turn up
    // in the imported key.
    const std::vector<Key> keys = {
        {1.5f, 0.25f, 0, {0.2f, 0.1f, -0.3f, 7, 8, 9}},    // TCB
        {2.5f, 0.5f, 1, {0.4f, 0.5f, 0.6f, 1.25f, 3, 4}},  // Hermite
        {3.5f, 0.75f, 2, {0.7f, 0.8f, 0.9f, -2.5f, 3, 4}}, // 1-D Bezier
        {4.5f, 1.0f, 3, {5, 5, 5, 5, 5, 5}},               // linear
        {5.5f, 1.25f, 4, {6, 6, 6, 6, 6, 6}},              // stepped
        {6.5f, 1.5f, 5, {-0.1f, 0.2f, 0.3f, -0.4f, 3, 4}}, // 2-D Bezier
    };
    LwsWriter writer = NewScene();
    // The motion is written out line by line because this test needs one channel with its own key
    // list and with different behaviours before the first key (2) and after the last (5).
    writer.Line("AddNullObject Keys").Line("ObjectMotion").Line("NumChannels 1").Line("Channel 0");
    writer.Envelope(keys, 2, 5).Line("");
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CEnvelope* envelope = Find(scene.get(), "helper(0)")->GetPositionEnvelope(0);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetPreBehavior(), 2);
    EXPECT_EQ(envelope->GetPostBehavior(), 5);
    ASSERT_EQ(envelope->GetKeyCount(), int(keys.size()));

    struct Expected {
        float tension, continuity, bias, param[4];
    };
    // TCB, Hermite and 1-D Bezier keys put their first three parameters into tension, continuity
    // and bias; the latter two also keep the fourth in param[0]. So 0.4, 0.5, 0.6, 1.25, 3, 4
    // gives 0.4, 0.5, 0.6 and param[0] = 1.25, and the 3 and 4 are dropped. Linear and stepped
    // keys keep nothing. A 2-D Bezier key puts its first four into param[0] to param[3] and leaves
    // tension, continuity and bias at zero.
    const Expected expected[] = {
        {0.2f, 0.1f, -0.3f, {0, 0, 0, 0}},
        {0.4f, 0.5f, 0.6f, {1.25f, 0, 0, 0}},
        {0.7f, 0.8f, 0.9f, {-2.5f, 0, 0, 0}},
        {0, 0, 0, {0, 0, 0, 0}},
        {0, 0, 0, {0, 0, 0, 0}},
        {0, 0, 0, {-0.1f, 0.2f, 0.3f, -0.4f}},
    };
    CEnvelopeKey* key = envelope->GetKey();
    // The keys form a linked list in the order of the file. The loop steps through it beside the
    // source array, and the null check stops the test if the list is too short.
    for (std::size_t i = 0; i < keys.size(); ++i, key = key->Next()) {
        SCOPED_TRACE(i);
        ASSERT_NE(key, nullptr);
        EXPECT_FLOAT_EQ(key->GetTime(), keys[i].time);
        EXPECT_FLOAT_EQ(key->GetChannel(), keys[i].value);
        EXPECT_EQ(key->GetInterpolation(), keys[i].shape);
        EXPECT_FLOAT_EQ(key->GetTension(), expected[i].tension);
        EXPECT_FLOAT_EQ(key->GetContinuity(), expected[i].continuity);
        EXPECT_FLOAT_EQ(key->GetBias(), expected[i].bias);
        for (int p = 0; p < 4; ++p)
            EXPECT_FLOAT_EQ(key->GetParam(p), expected[i].param[p]) << "param " << p;
    }
    // After six steps the list must end, which shows that the chain has the same length as
    // GetKeyCount reports.
    EXPECT_EQ(key, nullptr);
}

// ---- Meshes ---------------------------------------------------------------------------------

TEST_F(SceneImport, TheSameFileAndLayerTwiceGiveAnInstance)
{
    // A second layer (number 1) of the same file as layer 2 of the scene.
    std::string twoLayers = Box();
    {
        KestoTest::LwoBytes chunks;
        // The first 12 bytes are the IFF header: "FORM", a four-byte size and the type "LWO2".
        // They are cut off so that the new layer's chunks can be appended to the bare chunks of
        // the box.
        chunks.Raw(twoLayers.substr(12))
            .Chunk("LAYR", KestoTest::Layer(1, "second"))
            .Chunk("PNTS", KestoTest::Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}))
            .Chunk("POLS", KestoTest::Polygons("FACE", {{0, 1, 2}}))
            .Chunk("PTAG", KestoTest::PolygonTags("SURF", {{0, 0}}));
        // Wrapping the chunks again gives the file a header whose size covers both layers. The new
        // layer has one triangle and the box two, so the triangle count tells which layer a mesh
        // came from.
        twoLayers = KestoTest::Lwo2File(chunks);
    }
    const std::string path = Write("layered.lwo", twoLayers);
    LwsWriter writer = NewScene();
    AddObject(writer, path, 1);
    AddObject(writer, path, 1);
    AddObject(writer, path, 2);
    // Both flags follow the third object and so belong to it alone; the first mesh is checked
    // below to have stayed visible.
    writer.Line("UnseenByCamera 1").Line("UnaffectedByFog 1");
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->GetMeshCount(), 3);
    CMesh* first = scene->GetMesh(0);
    CMesh* instance = scene->GetMesh(1);
    CMesh* other = scene->GetMesh(2);
    EXPECT_STREQ(first->GetNodeName(), "mesh(0)");
    EXPECT_STREQ(instance->GetNodeName(), "mesh(1)");
    // The name is built from the path and the scene's layer number. Two items with the same name
    // are the same geometry, whereas ".1" and ".2" keep the layers of one file apart.
    EXPECT_STREQ(first->GetFileName(), ("orvane." + path + ".1").c_str());
    EXPECT_STREQ(instance->GetFileName(), first->GetFileName());
    EXPECT_STREQ(other->GetFileName(), ("orvane." + path + ".2").c_str());
    ASSERT_NE(first->GetVertexBuffer(), nullptr);
    // An instance shares the vertex buffer and the material groups by pointer instead of having
    // copies of them.
    EXPECT_EQ(instance->GetVertexBuffer(), first->GetVertexBuffer());
    ASSERT_EQ(instance->GetMaterialGroupCount(), 1);
    EXPECT_EQ(instance->GetMaterialGroup(0), first->GetMaterialGroup(0));
    EXPECT_NE(other->GetVertexBuffer(), first->GetVertexBuffer());
    EXPECT_EQ(TriangleCount(first), 2);
    EXPECT_EQ(TriangleCount(other), 1);
    // The surface's material is made once; each mesh has its own skeleton.
    EXPECT_EQ(scene->GetMaterialCount(), 1);
    // Skeletons are not shared, since each object of the scene can carry bones of its own.
    EXPECT_NE(instance->GetMeshSkeleton(), first->GetMeshSkeleton());
    EXPECT_EQ(first->UnseenByCamera(), 0);
    EXPECT_EQ(other->UnseenByCamera(), 1);
    EXPECT_EQ(other->UnaffectedByFog(), 1);
}

// The mesh cache keeps its meshes alive: a later Convert instances them even after the first
// scene is gone.
TEST_F(SceneImport, RepeatedConvertsShareTheCachedMeshes)
{
    LwsWriter writer = NewScene();
    AddObject(writer, m_Box);
    // One importer is kept for the whole test, as the cache under test belongs to it and has to
    // last from one Convert to the next.
    Ref<CImportLWS> importer(new CImportLWS());
    ASSERT_TRUE(importer->Import(Write("scene.lws", writer.Text()).c_str()));
    Ref<CScene> first(importer->Convert(&m_Param));
    ASSERT_TRUE(first);
    // A plain pointer, kept for comparing addresses and not for access; no reference is taken on
    // the buffer here.
    IDirect3DVertexBuffer8* buffer = first->GetMesh(0)->GetVertexBuffer();
    ASSERT_NE(buffer, nullptr);
    Ref<CScene> second(importer->Convert(&m_Param));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetMesh(0)->GetVertexBuffer(), buffer);
    first.reset();
    Ref<CScene> third(importer->Convert(&m_Param));
    ASSERT_TRUE(third);
    ASSERT_EQ(third->GetMeshCount(), 1);
    EXPECT_EQ(third->GetMesh(0)->GetVertexBuffer(), buffer);
    // Reading the vertices shows that the shared buffer still has its contents: 2 triangles of 3
    // vertices.
    EXPECT_EQ(ReadVertices(third->GetMesh(0)).size(), 6u);
    // After Close the next Import loads afresh.
    importer->Close();
    // Close drops the loaded scene as well as the meshes, so Convert gives null, as on a new
    // importer, until Import is called again.
    EXPECT_EQ(importer->Convert(&m_Param), nullptr);
    ASSERT_TRUE(importer->Import(PathOf("scene.lws").c_str()));
    Ref<CScene> fourth(importer->Convert(&m_Param));
    ASSERT_TRUE(fourth);
    // The second and third scenes still refer to the old buffer, so its address cannot have been
    // reused and a different pointer really means a fresh load.
    EXPECT_NE(fourth->GetMesh(0)->GetVertexBuffer(), buffer);
}

TEST_F(SceneImport, FailuresGiveFalseOrNull)
{
    // The same importer goes through all the failures in turn, which also shows that a failed
    // Import or Convert does not prevent a later one from succeeding.
    Ref<CImportLWS> importer(new CImportLWS());
    EXPECT_EQ(importer->Convert(&m_Param), nullptr);
    EXPECT_FALSE(importer->Import(PathOf("absent.lws").c_str()));
    EXPECT_FALSE(importer->Import(Write("empty.lws", "").c_str()));
    ASSERT_TRUE(importer->Import(Write("scene.lws", NewScene().Text()).c_str()));
    // A null parameter fails this call but leaves the loaded scene in place, so the next Convert
    // works without another Import.
    EXPECT_EQ(importer->Convert(nullptr), nullptr);
    Ref<CScene> scene(importer->Convert(&m_Param));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->GetNodeCount(), 0);
    // Even an empty scene has an ambient light, while fog exists just when the scene asks for it.
    EXPECT_NE(scene->GetAmbientLight(), nullptr);
    EXPECT_EQ(scene->GetFog(), nullptr);
}

// ---- Links ----------------------------------------------------------------------------------

TEST_F(SceneImport, ParentsAndTargetsLinkByItemIdAndTheRestAreRoots)
{
    // An item id is hexadecimal: the first digit is the kind (1 object, 4 bone) and the last
    // digits are the object's number from 0. For a bone, the digits between give its number within
    // that object, so 40010001 is bone 1 of object 1. Null objects count as objects here, which is
    // why object 1 is mesh(0) and object 2 is helper(1).
    LwsWriter writer = NewScene();
    writer.Line("AddNullObject Root").Line("");           // helper(0), object 0
    AddObject(writer, m_Box).Line("ParentItem 10000000"); // mesh(0), object 1
    writer.Line("AddBone").Line("BoneName Upper").Line("").Line("ParentItem 10000001");
    writer.Line("AddBone").Line("BoneName Lower").Line("").Line("ParentItem 40000001");
    // The target is object 2, this very item. A node cannot look at itself, so the link is
    // dropped.
    writer.Line("AddNullObject Self").Line("").Line("TargetItem 10000002"); // helper(1), object 2
    writer.Line("AddLight").Line("LightName Lamp").Line("");
    writer.Line("ParentItem 10000001").Line("TargetItem 10000000");
    writer.Line("AddCamera").Line("CameraName Eye").Line("");
    // The target resolves to the second bone, but there is no object 9 to be the parent; the
    // camera is therefore left without one and becomes a root.
    writer.Line("TargetItem 40010001").Line("ParentItem 10000009"); // no object 9
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CScene* s = scene.get();
    struct LinkCase {
        const char* node;
        const char* parent;
        const char* target;
    };
    const LinkCase cases[] = {
        {"helper(0)", nullptr, nullptr},         {"mesh(0)", "helper(0)", nullptr},
        {"bone(0).mesh(0)", "mesh(0)", nullptr}, {"bone(1).mesh(0)", "bone(0).mesh(0)", nullptr},
        {"helper(1)", nullptr, nullptr}, // would look at itself
        {"light(0)", "mesh(0)", "helper(0)"},    {"camera(0)", nullptr, "bone(1).mesh(0)"},
    };
    // The roots are derived from the table: a node without a parent has to be one. Here these are
    // both helpers and the camera.
    std::set<CNode*> expectedRoots;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.node);
        CNode* node = Find(s, c.node);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetParent(), c.parent ? Find(s, c.parent) : nullptr);
        EXPECT_EQ(node->GetTarget(), c.target ? Find(s, c.target) : nullptr);
        if (!c.parent)
            expectedRoots.insert(node);
    }
    // One mesh, two bones, two helpers, a light and a camera.
    EXPECT_EQ(s->GetNodeCount(), 7);
    std::set<CNode*> roots;
    for (int i = 0; i < s->GetRootNodeCount(); ++i)
        roots.insert(s->GetRootNode(i));
    EXPECT_EQ(roots, expectedRoots);
    // A set merges duplicates and ignores order, so the count is compared too, to catch a node
    // listed twice among the roots.
    EXPECT_EQ(s->GetRootNodeCount(), int(expectedRoots.size()));

    // The mesh holds its skeleton, the skeleton its bones and the root bone its parent, the mesh:
    // a reference cycle that the scene's destruction does not break. Unlinked here so that the
    // test leaves nothing behind.
    Find(s, "bone(0).mesh(0)")->SetParent(nullptr);
}

// ---- Bones ----------------------------------------------------------------------------------

TEST_F(SceneImport, BonesCarryTheirRestDataAndTheFalloffOfTheirObject)
{
    // Pairs of the scene's falloff type and the exponent expected on the bone. Type 0 gives 0, and
    // types 1 to 9 give 2 to the power of type - 1, so type 4 gives 8. Types outside that range,
    // here 10 and -1, give 16, the same as type 5.
    const int falloffs[][2] = {{0, 0},  {1, 1},  {2, 2},   {3, 4},   {4, 8},   {5, 16},
                               {6, 32}, {7, 64}, {8, 128}, {9, 256}, {10, 16}, {-1, 16}};
    for (const auto& [type, falloff] : falloffs) {
        SCOPED_TRACE(type);
        LwsWriter writer = NewScene();
        AddObject(writer, m_Box);
        // The falloff is a setting of the object and is written before its bones; each bone takes
        // it over from the object it belongs to.
        writer.Line("BoneFalloffType " + std::to_string(type));
        writer.Line("AddBone")
            .Line("BoneName Arm")
            .Line("BoneRestPosition 1 2 3")
            .Line("BoneRestDirection 90 45 -30")
            .Line("BoneRestLength 2.5")
            .Line("BoneStrength 0.75")
            .Line("ScaleBoneStrength 1")
            .Line("");
        writer.Line("AddBone").Line("BoneName Hand").Line("");
        Ref<CScene> scene(Import(writer));
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->GetBoneCount(), 2);
        CBone* bone = scene->GetBone(0);
        EXPECT_STREQ(bone->GetNodeName(), "bone(0).mesh(0)");
        EXPECT_EQ(bone->GetFalloff(), falloff);
        ExpectVector(*bone->GetRestPosition(), 1, 2, 3, "rest position");
        // The rest direction is written in degrees as heading, pitch, bank and stored in radians
        // as pitch, heading, bank: 90 45 -30 becomes (pi/4, pi/2, -pi/6). Motion channels, by
        // contrast, are taken without conversion.
        ExpectVector(*bone->GetRestDirection(), kPi / 4, kPi / 2, -kPi / 6, "rest direction");
        EXPECT_FLOAT_EQ(bone->GetRestLength(), 2.5f);
        EXPECT_FLOAT_EQ(bone->GetStrength(), 0.75f);
        EXPECT_EQ(bone->GetScaleStrengthByLength(), 1);
        CMeshSkeleton* skeleton = scene->GetMesh(0)->GetMeshSkeleton();
        ASSERT_NE(skeleton, nullptr);
        ASSERT_EQ(skeleton->GetBoneCount(), 2);
        EXPECT_EQ(skeleton->GetBone(0), bone);
        EXPECT_EQ(skeleton->GetBone(1), scene->GetBone(1));
        // Weights are computed once the scene is built.
        EXPECT_EQ(skeleton->GetWeightCount(), 2 * 6);
    }
}

// Code that uses a mesh can count on a skeleton that points back to it, even where the scene has
// no bones; the skeleton is then empty and has no weights.
TEST_F(SceneImport, EveryMeshGetsASkeleton)
{
    LwsWriter writer = NewScene();
    AddObject(writer, m_Box);
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CMeshSkeleton* skeleton = scene->GetMesh(0)->GetMeshSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetBoneCount(), 0);
    EXPECT_EQ(skeleton->GetMesh(), scene->GetMesh(0));
    EXPECT_EQ(skeleton->GetWeightCount(), 0);
}

// ---- Lights ---------------------------------------------------------------------------------

struct LightCase {
    const char* name;
    int lightType, falloffType;
    int expectedType;
    // The written range of 25 counts when the light has a falloff. With falloff type 0 it is
    // ignored and the light gets 10.
    float expectedRange;
};

TEST_F(SceneImport, LightsTakeTypeColourIntensityConesAndRange)
{
    // Direct3D has directional, point and spot lights. The linear and area lights of the scene
    // have no counterpart there and become directional.
    const LightCase cases[] = {
        {"distant", 0, 0, D3DLIGHT_DIRECTIONAL, 10.0f},
        {"point with falloff", 1, 1, D3DLIGHT_POINT, 25.0f},
        {"point without falloff", 1, 0, D3DLIGHT_POINT, 10.0f},
        {"spot", 2, 2, D3DLIGHT_SPOT, 25.0f},
        {"linear", 3, 1, D3DLIGHT_DIRECTIONAL, 25.0f},
        {"area", 4, 0, D3DLIGHT_DIRECTIONAL, 10.0f},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.name);
        LwsWriter writer = NewScene();
        writer.Line("AddLight").Line("LightName Lamp").Line("");
        writer.Line("LightColor 1 0.5 0.25").Line("LightIntensity 0.8");
        writer.Line("LightType " + std::to_string(c.lightType));
        writer.Line("LightFalloffType " + std::to_string(c.falloffType));
        writer.Line("LightRange 25").Line("LightConeAngle 30").Line("LightEdgeAngle 5");
        Ref<CScene> scene(Import(writer));
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->GetLightCount(), 1);
        CLight* light = scene->GetLight(0);
        EXPECT_EQ(light->GetLightType(), c.expectedType);
        EXPECT_FLOAT_EQ(light->GetRange(), c.expectedRange);
        const D3DXCOLOR* color = light->GetDiffuseColor();
        EXPECT_FLOAT_EQ(color->r, 1.0f);
        EXPECT_FLOAT_EQ(color->g, 0.5f);
        EXPECT_FLOAT_EQ(color->b, 0.25f);
        // The scene gives three colour components; the importer adds an alpha of 1.
        EXPECT_FLOAT_EQ(color->a, 1.0f);
        EXPECT_FLOAT_EQ(light->GetDiffuseIntensity(), 0.8f);
        EXPECT_FLOAT_EQ(light->GetInnerConeAngle(), 30.0f);
        EXPECT_FLOAT_EQ(light->GetOuterConeAngle(), 5.0f);
        // A constant range is stored as a plain value, without an envelope of one key.
        EXPECT_EQ(light->GetRangeEnvelope(), nullptr);
    }
}

TEST_F(SceneImport, AnimatedLightValuesBecomeEnvelopes)
{
    LwsWriter writer = NewScene();
    writer.Line("AddLight").Line("LightName Lamp").Line("");
    writer.Enveloped("LightColor", {0.1f, 0.2f, 0.3f}).Enveloped("LightIntensity", {2});
    // The falloff type has to be non-zero here, because a light without falloff does not take its
    // range from the scene.
    writer.Line("LightFalloffType 2").Enveloped("LightRange", {40});
    writer.Enveloped("LightConeAngle", {20}).Enveloped("LightEdgeAngle", {3});
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CLight* light = scene->GetLight(0);
    CRenderContext context(0, 0.0f, 0.0f);
    // Fills the light's plain values from the envelopes at time 0; the comparisons below read
    // those values, not the keys.
    light->UpdateAnimation(&context);
    for (int c = 0; c < 3; ++c)
        EXPECT_NE(light->GetDiffuseColorEnvelope(c), nullptr) << c;
    EXPECT_FLOAT_EQ(light->GetDiffuseColor()->r, 0.1f);
    EXPECT_FLOAT_EQ(light->GetDiffuseColor()->g, 0.2f);
    EXPECT_FLOAT_EQ(light->GetDiffuseColor()->b, 0.3f);
    ASSERT_NE(light->GetDiffuseIntensityEnvelope(), nullptr);
    EXPECT_FLOAT_EQ(light->GetDiffuseIntensity(), 2.0f);
    ASSERT_NE(light->GetRangeEnvelope(), nullptr);
    EXPECT_FLOAT_EQ(light->GetRange(), 40.0f);
    ASSERT_NE(light->GetInnerConeAngleEnvelope(), nullptr);
    EXPECT_FLOAT_EQ(light->GetInnerConeAngle(), 20.0f);
    ASSERT_NE(light->GetOuterConeAngleEnvelope(), nullptr);
    EXPECT_FLOAT_EQ(light->GetOuterConeAngle(), 3.0f);
}

// ---- Cameras --------------------------------------------------------------------------------

TEST_F(SceneImport, TheZoomFactorBecomesTheVerticalFieldOfView)
{
    const float zooms[] = {1.0f, 3.2f, 0.5f, 10.0f};
    for (float zoom : zooms) {
        SCOPED_TRACE(zoom);
        LwsWriter writer = NewScene();
        writer.Line("AddCamera").Line("CameraName Eye").Line("");
        char line[64];
        // Nine significant digits are enough to bring a float back unchanged from text, so the
        // tolerance below covers the arithmetic and not the printing.
        std::snprintf(line, sizeof line, "ZoomFactor %.9g", double(zoom));
        writer.Line(line).Line("FrameSize 640 480");
        Ref<CScene> scene(Import(writer));
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->GetCameraCount(), 1);
        // The field of view is 2 * atan(1 / zoom) in radians: a zoom of 1 gives pi/2 or 90
        // degrees, and 3.2 gives about 0.606. A larger zoom narrows the view. The frame size does
        // not enter into it.
        EXPECT_NEAR(scene->GetCamera(0)->GetFieldOfView(), 2.0f * std::atan(1.0f / zoom), 1e-5f);
        EXPECT_EQ(scene->GetCamera(0)->GetFieldOfViewEnvelope(), nullptr);
    }
}

// Every key of an animated zoom turns into the field of view of its zoom factor.
TEST_F(SceneImport, AnAnimatedZoomBecomesAFieldOfViewEnvelope)
{
    LwsWriter writer = NewScene();
    writer.Line("AddCamera").Line("CameraName Eye").Line("");
    writer.Line("ZoomFactor (envelope)")
        .Envelope({{1.0f, 0.0f, 3, {}}, {3.2f, 1.0f, 3, {}}, {0.5f, 2.0f, 3, {}}});
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CCamera* camera = scene->GetCamera(0);
    CEnvelope* envelope = camera->GetFieldOfViewEnvelope();
    ASSERT_NE(envelope, nullptr);
    // The formula is applied to each key on its own: zooms 1, 3.2 and 0.5 give about 1.571, 0.606
    // and 2.214. The last is written as atan(2) because 1 / 0.5 is 2.
    const float expected[] = {kPi / 2, 2.0f * std::atan(1.0f / 3.2f), 2.0f * std::atan(2.0f)};
    int i = 0;
    for (CEnvelopeKey* key = envelope->GetKey(); key; key = key->Next(), ++i)
        EXPECT_NEAR(key->GetChannel(), expected[i], 1e-5f) << i;
    EXPECT_EQ(i, 3);
    // Time 1 is exactly the time of the second key, so the camera must show that key's value
    // without any interpolation between neighbours.
    CRenderContext context(0, 1.0f, 0.0f);
    camera->UpdateAnimation(&context);
    EXPECT_NEAR(camera->GetFieldOfView(), expected[1], 1e-5f);
}

// ---- Ambient light and fog --------------------------------------------------------------------

TEST_F(SceneImport, AmbientLightAndFogComeFromTheSceneSettings)
{
    struct FogCase {
        const char* name;
        std::vector<std::string> lines;
        // Says whether a fog object is expected at all. Where it is false the two distances are
        // not compared.
        bool fog;
        float nearDistance, farDistance;
    };
    // The fog type decides whether there is fog: type 0 gives none although distances are written,
    // and both non-zero types tested give one. In the last case the minimum distance is left out
    // and the near distance is 0.
    const FogCase cases[] = {
        {"no fog", {"FogType 0", "FogMinDistance 5", "FogMaxDistance 50"}, false, 0, 0},
        {"linear",
         {"FogType 1", "FogMinDistance 5", "FogMaxDistance 50", "FogColor 0.25 0.5 0.75"},
         true,
         5,
         50},
        {"other type", {"FogType 3", "FogMaxDistance 80", "FogColor 0.25 0.5 0.75"}, true, 0, 80},
    };
    for (const FogCase& c : cases) {
        SCOPED_TRACE(c.name);
        LwsWriter writer = NewScene();
        writer.Line("AmbientColor 0.2 0.4 0.6").Line("AmbientIntensity 0.5");
        for (const std::string& line : c.lines)
            writer.Line(line);
        Ref<CScene> scene(Import(writer));
        ASSERT_TRUE(scene);
        CAmbientLight* ambient = scene->GetAmbientLight();
        ASSERT_NE(ambient, nullptr);
        ExpectColor(*ambient->GetColor(), 0.2f, 0.4f, 0.6f, 1.0f);
        EXPECT_FLOAT_EQ(ambient->GetIntensity(), 0.5f);
        CFog* fog = scene->GetFog();
        // Stops the test if fog is missing or unexpected; past this line a null pointer just means
        // the case without fog, and the rest is skipped.
        ASSERT_EQ(fog != nullptr, c.fog);
        if (!fog)
            continue;
        ExpectColor(*fog->GetColor(), 0.25f, 0.5f, 0.75f, 1.0f);
        EXPECT_FLOAT_EQ(fog->GetNearDistance(), c.nearDistance);
        EXPECT_FLOAT_EQ(fog->GetFarDistance(), c.farDistance);
    }
}

TEST_F(SceneImport, AnimatedAmbientLightAndFogDistancesBecomeEnvelopes)
{
    LwsWriter writer = NewScene();
    writer.Enveloped("AmbientColor", {0.1f, 0.3f, 0.5f}).Enveloped("AmbientIntensity", {0.7f});
    writer.Line("FogType 1").Enveloped("FogMinDistance", {2}).Enveloped("FogMaxDistance", {20});
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CRenderContext context(0, 0.0f, 0.0f);
    // Updating the scene also updates its ambient light and its fog, so neither needs a call of
    // its own before its values are read.
    scene->UpdateAnimation(&context);
    CAmbientLight* ambient = scene->GetAmbientLight();
    for (int c = 0; c < 3; ++c)
        EXPECT_NE(ambient->GetColorEnvelope(c), nullptr) << c;
    ExpectColor(*ambient->GetColor(), 0.1f, 0.3f, 0.5f, 1.0f);
    ASSERT_NE(ambient->GetIntensityEnvelope(), nullptr);
    EXPECT_FLOAT_EQ(ambient->GetIntensity(), 0.7f);
    CFog* fog = scene->GetFog();
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(fog->GetNearDistanceEnvelope(), nullptr);
    ASSERT_NE(fog->GetFarDistanceEnvelope(), nullptr);
    EXPECT_FLOAT_EQ(fog->GetNearDistance(), 2.0f);
    EXPECT_FLOAT_EQ(fog->GetFarDistance(), 20.0f);
}

// ---- Morphs ---------------------------------------------------------------------------------

TEST_F(SceneImport, MorphTargetsLinkTwoMeshes)
{
    struct MorphCase {
        const char* name;
        std::vector<std::string> lines; // after the first object
        bool morph;
        int multiTarget;
    };
    // MorphTarget counts the scene's objects from 1, unlike the item ids used for parents, so 2 is
    // the second box. The scene has three objects: 3 is the null object, which has no mesh to
    // morph into, 4 is past the end and 0 means no target. The last three cases give no morph,
    // although an amount is set.
    const MorphCase cases[] = {
        {"amount", {"MorphAmount 0.5", "MorphTarget 2"}, true, 0},
        {"multi-target", {"MorphAmount 0.5", "MorphTarget 2", "MTSEMorphing 1"}, true, 1},
        {"past the list", {"MorphAmount 0.5", "MorphTarget 4"}, false, 0},
        {"zero", {"MorphAmount 0.5", "MorphTarget 0"}, false, 0},
        {"a null object", {"MorphAmount 0.5", "MorphTarget 3"}, false, 0},
    };
    for (const MorphCase& c : cases) {
        SCOPED_TRACE(c.name);
        LwsWriter writer = NewScene();
        AddObject(writer, m_Box);
        // Written between the two objects, so that the morph settings belong to the first.
        for (const std::string& line : c.lines)
            writer.Line(line);
        AddObject(writer, m_Box);
        writer.Line("AddNullObject Nothing").Line("");
        Ref<CScene> scene(Import(writer));
        ASSERT_TRUE(scene);
        CMesh* mesh = scene->GetMesh(0);
        CMorph* morph = mesh->GetMorph();
        ASSERT_EQ(morph != nullptr, c.morph);
        if (!morph)
            continue;
        // The mesh that carries the settings is the destination and the mesh it names is the
        // source. The source itself gets no morph.
        EXPECT_EQ(morph->GetDest(), mesh);
        EXPECT_EQ(morph->GetSource(), scene->GetMesh(1));
        EXPECT_FLOAT_EQ(morph->GetMorphValue(), 0.5f);
        EXPECT_EQ(morph->GetMorphEnvelope(), nullptr);
        EXPECT_EQ(morph->EnableMultiTarget(), c.multiTarget);
        EXPECT_EQ(scene->GetMesh(1)->GetMorph(), nullptr);
    }
}

TEST_F(SceneImport, AnAnimatedMorphAmountBecomesTheMorphEnvelope)
{
    LwsWriter writer = NewScene();
    AddObject(writer, m_Box);
    // The amount is animated, so it arrives as an envelope and the morph value is valid once the
    // morph has been updated.
    writer.Enveloped("MorphAmount", {0.25f}).Line("MorphTarget 2");
    AddObject(writer, m_Box);
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CMorph* morph = scene->GetMesh(0)->GetMorph();
    ASSERT_NE(morph, nullptr);
    ASSERT_NE(morph->GetMorphEnvelope(), nullptr);
    CRenderContext context(0, 0.0f, 0.0f);
    morph->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(morph->GetMorphValue(), 0.25f);
}

TEST_F(SceneImport, TheMorphMixerAnimatesTheObjectsMorphMaps)
{
    TriangleObject face;
    face.tags = {"Skin"};
    face.triangleTags = {0};
    // Adds two morph maps to the object, each moving one point: "Smile" lifts point 0 by 1 and
    // "Frown" lowers point 1 by 1.
    face.extra.Chunk("VMAP", KestoTest::VertexMap("MORF", "Smile", 3, {{0, {0, 1, 0}}}))
        .Chunk("VMAP", KestoTest::VertexMap("MORF", "Frown", 3, {{1, {0, -1, 0}}}));
    const std::string path = Write("face.lwo", face.Bytes());
    LwsWriter writer = NewScene();
    AddObject(writer, path);
    // The mixer's names are quoted and differ in letter case from the object's maps. "smile" is
    // matched to "Smile" regardless, while "Missing" has no map and is skipped, which leaves one
    // map in the morph.
    writer.MorphMixer({{"\"smile\"", 0.5f}, {"\"Missing\"", 1.0f}}, 2);
    Ref<CScene> scene(Import(writer));
    ASSERT_TRUE(scene);
    CMesh* mesh = scene->GetMesh(0);
    CMorph* morph = mesh->GetMorph();
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->GetDest(), mesh);
    // The morph maps lie in the mesh itself, so there is no second mesh to serve as the source.
    EXPECT_EQ(morph->GetSource(), nullptr);
    ASSERT_EQ(morph->GetMorphMapCount(), 1);
    CMorphMap* smile = morph->GetMorphMap(0);
    EXPECT_EQ(smile, mesh->FindMorphMap("Smile"));
    ASSERT_NE(smile->GetStrengthEnvelope(), nullptr);
    CRenderContext context(0, 0.0f, 0.0f);
    smile->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(smile->GetStrength(), 1.0f); // the mixer's envelope: twice the value
    // A map that the mixer does not mention stays in the mesh but gets no envelope.
    EXPECT_EQ(mesh->FindMorphMap("Frown")->GetStrengthEnvelope(), nullptr);
}

// ---- Where objects are -------------------------------------------------------------------------

// The object's written path is of the author's machine; the file lies beside the scene under
// other letter case.
TEST_F(SceneImport, AnObjectNotAtItsPathIsFoundBesideTheScene)
{
    // Four ways to write a path: drive with slash, drive without one, relative, and network share.
    // What counts for the search is the part after the last separator, compared without regard to
    // case.
    const char* paths[] = {"C:/Work/Objects/Crate.LWO", "E:LightWave\\Objects\\crate.lwo",
                           "Objects/CRATE.lwo", "\\\\server\\share\\crate.lwo"};
    Write("scenes/crate.lwo", Box());
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        LwsWriter writer = NewScene();
        AddObject(writer, path);
        // Has to exist before the import starts, so that whatever is printed during it is caught.
        // Finding the file in another place is expected to be silent.
        StderrCapture capture;
        Ref<CScene> scene(Import(writer, "scenes/scene.lws"));
        const std::string said = capture.Text();
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->GetMeshCount(), 1);
        // Two triangles show that the box was really loaded, since an object that is not found
        // also leaves a mesh node behind.
        EXPECT_EQ(TriangleCount(scene.get()), 2);
        EXPECT_TRUE(said.empty()) << said;
    }
}

// An object that is nowhere keeps its node, empty, and is named on standard error with the
// scene; the scene still draws its sky and sets its lights.
TEST_F(SceneImport, AMissingObjectLeavesItsNodeEmptyAndIsReported)
{
    // A fatal failure inside a helper leaves just the helper, so the macro is needed to end this
    // test as well if the device cannot be opened for rendering.
    ASSERT_NO_FATAL_FAILURE(Open(64, 48));
    LwsWriter writer = NewScene();
    AddObject(writer, "C:/Work/gone.lwo");
    AddObject(writer, "C:/Work/gone.lwo");
    // The file exists but has no layer 5, which is a different failure from a missing file and has
    // its own message.
    AddObject(writer, m_Box, 5);
    // The light hangs on the first missing object, to show that the empty node can still serve as
    // a parent.
    writer.Line("AddLight").Line("LightName Lamp").Line("").Line("ParentItem 10000000");
    writer.Line("LightType 1").Line("LightColor 1 1 0").Line("LightIntensity 1");
    writer.Line("AddCamera").Line("CameraName Eye").Line("");
    const std::string scenePath = PathOf("scene.lws");
    StderrCapture capture;
    Ref<CScene> scene(Import(writer));
    const std::string said = capture.Text();
    ASSERT_TRUE(scene);

    // One line for the missing file (its second item is an instance of the empty mesh), one for
    // the missing layer; each names the object and the scene.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("\"C:/Work/gone.lwo\" not found"), std::string::npos) << said;
    EXPECT_NE(said.find("has no layer 5"), std::string::npos) << said;
    EXPECT_NE(said.find(scenePath), std::string::npos) << said;
    ASSERT_EQ(scene->GetMeshCount(), 3);
    // The meshes are empty for both kinds of failure and also for the instance of a missing one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scene->GetMesh(i)->GetVertexBuffer(), nullptr);
        EXPECT_EQ(scene->GetMesh(i)->GetMaterialGroupCount(), 0);
    }
    CLight* light = scene->GetLight(0);
    EXPECT_EQ(light->GetParent(), scene->GetMesh(0));

    Ref<CSkyBox> sky(new CSkyBox());
    // Both tones are the same colour, so the texture is uniform and the result does not depend on
    // where it is sampled.
    IDirect3DTexture8* front = CTextureManager::Load(
        Write("sky.tga", TwoToneTga(4, 4, 0x20A040, 0x20A040)).c_str(), &m_Param);
    ASSERT_NE(front, nullptr);
    sky->SetFront(front);
    // Gives up the test's own reference. The sky is drawn later, so it relies on the reference
    // that SetFront holds.
    front->Release();
    scene->SetSkyBox(sky.get());
    const std::vector<D3DCOLOR> pixels = Render(scene.get(), 0.0f, 0xFF000000);
    Save("missing_objects_sky");
    // The centre of the 64 by 48 picture: row 24, column 32, index 1568. The mask drops the alpha.
    // The picture is cleared to black, so this green has to come from the sky.
    EXPECT_EQ(pixels[std::size_t(24) * 64 + 32] & 0xFFFFFF, 0x20A040u);
    D3DLIGHT8 programmed{};
    // Reads the light back from the device after the frame, which shows that rendering got as far
    // as setting it. The scene's colour 1 1 0 appears as green 1 and blue 0.
    ASSERT_EQ(m_Device->GetLight(0, &programmed), D3D_OK);
    EXPECT_EQ(programmed.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(programmed.Diffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(programmed.Diffuse.b, 0.0f);
}

} // namespace
