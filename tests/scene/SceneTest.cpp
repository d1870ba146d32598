// The scene: its lists by kind and their references, searches, scene-wide objects, the active
// camera, and the order and device state of a rendered frame, observed by nodes that record
// the calls they receive and the device state they see.
#include "engine/scene/AmbientLight.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Fog.h"
#include "engine/scene/Helper.h"
#include "engine/scene/Light.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/MeshSkeleton.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkyBox.h"
#include "engine/scene/SkyDome.h"
#include "platform/d3d8/Device.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

// ---- Lists by kind --------------------------------------------------------------------------

// One kind list of the scene, reached through its own four operations.
struct KindCase {
    // Serves both as the printed form of the case and as the test name suffix, so it must be
    // unique within the table and hold only characters that are valid in a test name.
    const char* name;
    int type;
    // Hands out a new node whose initial reference belongs to the caller; the tests put it
    // straight into an Owned handle, which gives that reference up at the end.
    std::function<CNode*()> make;
    std::function<void(CScene&, CNode*)> add;
    std::function<void(CScene&, CNode*)> remove;
    std::function<int(CScene&)> count;
    std::function<CNode*(CScene&, int)> get;
};
// GoogleTest calls this to print the parameter in a failure message; without it the report would
// show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.name; }

// Erases the node type T so that one set of tests can drive lists whose methods take different
// pointer types. The four member function pointers are captured by value in lambdas that speak
// CNode*, and T is named explicitly at the call because the table pairs it with its NODETYPE
// value.
template <class T>
KindCase Kind(const char* name, int type, void (CScene::*add)(T*), void (CScene::*remove)(T*),
              int (CScene::*count)() const, T* (CScene::*get)(int) const)
{
    // The downcasts are unchecked: a node passed to add or remove must have come from make of the
    // same case. A null CNode* stays null through static_cast, so the tests can hand null on to
    // the scene's own methods.
    return KindCase{name,
                    type,
                    [] { return static_cast<CNode*>(new T()); },
                    [add](CScene& s, CNode* n) { (s.*add)(static_cast<T*>(n)); },
                    [remove](CScene& s, CNode* n) { (s.*remove)(static_cast<T*>(n)); },
                    [count](CScene& s) { return (s.*count)(); },
                    [get](CScene& s, int i) { return static_cast<CNode*>((s.*get)(i)); }};
}

// Six kinds, each run through the three SceneKindList tests, which makes 18 tests. A new node kind
// gets the same coverage with one more row here.
const KindCase kKinds[] = {
    Kind<CCamera>("Camera", NODETYPE_CAMERA, &CScene::AddCamera, &CScene::RemoveCamera,
                  &CScene::GetCameraCount, &CScene::GetCamera),
    Kind<CLight>("Light", NODETYPE_LIGHT, &CScene::AddLight, &CScene::RemoveLight,
                 &CScene::GetLightCount, &CScene::GetLight),
    Kind<CMesh>("Mesh", NODETYPE_MESH, &CScene::AddMesh, &CScene::RemoveMesh,
                &CScene::GetMeshCount, &CScene::GetMesh),
    Kind<CHelper>("Helper", NODETYPE_HELPER, &CScene::AddHelper, &CScene::RemoveHelper,
                  &CScene::GetHelperCount, &CScene::GetHelper),
    Kind<CBone>("Bone", NODETYPE_BONE, &CScene::AddBone, &CScene::RemoveBone,
                &CScene::GetBoneCount, &CScene::GetBone),
    Kind<CParticleEmitter>("ParticleEmitter", NODETYPE_PARTICLEEMITTER,
                           &CScene::AddParticleEmitter, &CScene::RemoveParticleEmitter,
                           &CScene::GetParticleEmitterCount, &CScene::GetParticleEmitter),
};

class SceneKindList : public ::testing::TestWithParam<KindCase> {
protected:
    // GoogleTest builds a new fixture for each test, so the counts and indexes in each test start
    // from an empty scene.
    Owned<CScene> scene{new CScene()};
};

TEST_P(SceneKindList, AddsToKindAndNodeListsWithAReferenceEach)
{
    const KindCase& kind = GetParam();
    Owned<CNode> first(kind.make()), second(kind.make());
    EXPECT_EQ(first->GetNodeType(), kind.type);
    kind.add(*scene, first);
    // The null goes between two real nodes on purpose: if it took a slot, the count would be 3 and
    // second would sit at index 2 instead of 1.
    kind.add(*scene, nullptr);
    kind.add(*scene, second);
    ASSERT_EQ(kind.count(*scene), 2);
    EXPECT_EQ(kind.get(*scene, 0), first.get());
    EXPECT_EQ(kind.get(*scene, 1), second.get());
    ASSERT_EQ(scene->GetNodeCount(), 2);
    EXPECT_EQ(scene->GetNode(0), first.get());
    EXPECT_EQ(scene->GetNode(1), second.get());
    // Joining a kind list also enters the node list, but root membership is separate and needs its
    // own AddRootNode call.
    EXPECT_EQ(scene->GetRootNodeCount(), 0);
    // Three holders: the handle in this test, the kind list and the node list.
    EXPECT_EQ(first->GetRefCount(), 3);
}

TEST_P(SceneKindList, RemovingDropsEveryReferenceTheSceneHeld)
{
    const KindCase& kind = GetParam();
    Owned<CNode> first(kind.make()), second(kind.make()), third(kind.make());
    kind.add(*scene, first);
    kind.add(*scene, second);
    kind.add(*scene, third);
    scene->AddRootNode(first);
    scene->AddRootNode(second);
    // Handle, kind list, node list and root list hold one reference each, which makes 4.
    EXPECT_EQ(second->GetRefCount(), 4);
    // A single remove through the kind's own method must also take the node out of the node list
    // and the root list, so the count falls from 4 straight to 1, the handle's own reference.
    kind.remove(*scene, second);
    EXPECT_EQ(second->GetRefCount(), 1);
    ASSERT_EQ(kind.count(*scene), 2);
    EXPECT_EQ(kind.get(*scene, 1), third.get()) << "later entries shift down";
    EXPECT_EQ(scene->GetNodeCount(), 2);
    ASSERT_EQ(scene->GetRootNodeCount(), 1);
    EXPECT_EQ(scene->GetRootNode(0), first.get());
    // Not held (any more) in this kind list: nothing changes.
    kind.remove(*scene, second);
    // This and the repeated removal above must not release anything: second is down to the
    // handle's reference, and one release too many would destroy it while the handle still points
    // to it.
    kind.remove(*scene, nullptr);
    EXPECT_EQ(kind.count(*scene), 2);
    EXPECT_EQ(first->GetRefCount(), 4);
}

TEST_P(SceneKindList, DestructionReleasesEveryEntry)
{
    const KindCase& kind = GetParam();
    Owned<CNode> node(kind.make());
    kind.add(*scene, node);
    scene->AddRootNode(node);
    EXPECT_EQ(node->GetRefCount(), 4);
    // Drops the only reference to the scene and so runs its destructor. The node's handle outlives
    // it, which is what allows its count to be read afterwards: 4 before, 1 after.
    scene.Reset();
    EXPECT_EQ(node->GetRefCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SceneKindList, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A skinned object: the mesh holds its skeleton, the skeleton its bone, the bone its parent mesh;
// two helpers target each other. Releasing the scene frees all of it.
TEST(SceneLists, DestructionFreesLinkCycles)
{
    Owned<CScene> scene(new CScene());
    Owned<CMesh> mesh(new CMesh());
    Owned<CBone> bone(new CBone());
    Owned<CHelper> a(new CHelper());
    Owned<CHelper> b(new CHelper());
    {
        // The inner block ends this handle's life early, so that afterwards the skeleton is kept
        // only through the mesh and cannot be held up by the test itself.
        Owned<CMeshSkeleton> skeleton(new CMeshSkeleton());
        skeleton->AddBone(bone);
        mesh->SetMeshSkeleton(skeleton);
    }
    // Closes the first cycle: mesh to skeleton, skeleton to bone, bone back to mesh. The two
    // SetTarget calls below close the second one between the helpers.
    bone->SetParent(mesh);
    a->SetTarget(b);
    b->SetTarget(a);
    scene->AddMesh(mesh);
    scene->AddRootNode(mesh);
    scene->AddBone(bone);
    scene->AddHelper(a);
    scene->AddHelper(b);
    // Giving up the list entries alone is not enough here, because linked nodes would go on
    // holding each other. The counts of 1 below show that the links were undone as well and only
    // the test's handles remain.
    scene.Reset();
    EXPECT_EQ(mesh->GetRefCount(), 1);
    EXPECT_EQ(bone->GetRefCount(), 1);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
}

TEST(SceneLists, RemovingFromAnotherKindListChangesNothing)
{
    Owned<CScene> scene(new CScene());
    Owned<CHelper> helper(new CHelper());
    Owned<CCamera> camera(new CCamera());
    scene->AddHelper(helper);
    scene->AddRootNode(camera);  // a root, but in no kind list
    // The camera was never passed to AddCamera, so the removal must stop at the kind list lookup
    // and leave the root entry alone. The count of 2 below is the handle plus that root entry.
    scene->RemoveCamera(camera);
    EXPECT_EQ(scene->GetRootNodeCount(), 1);
    EXPECT_EQ(camera->GetRefCount(), 2);
    EXPECT_EQ(scene->GetHelperCount(), 1);
    // Only the helper is counted: AddRootNode puts a node in the root list and does not enter it
    // in the node list.
    EXPECT_EQ(scene->GetNodeCount(), 1);
}

TEST(SceneLists, KindListsGrowPastTheirFirstSlots)
{
    Owned<CScene> scene(new CScene());
    std::vector<CLight*> lights;
    for (int i = 0; i < 60; ++i) {
        lights.push_back(new CLight());
        scene->AddLight(lights.back());
        // Leaves the scene as the only owner. The raw pointers kept in the vector stay valid
        // because the scene lives to the end of the test, and they let each index be checked after
        // the lists have grown.
        lights.back()->Release();
    }
    ASSERT_EQ(scene->GetLightCount(), 60);
    ASSERT_EQ(scene->GetNodeCount(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(scene->GetLight(i), lights[i]);
}

TEST(SceneLists, RootNodesHoldAReferenceEach)
{
    Owned<CScene> scene(new CScene());
    Owned<CHelper> a(new CHelper()), b(new CHelper());
    scene->AddRootNode(a);
    scene->AddRootNode(nullptr);
    scene->AddRootNode(b);
    ASSERT_EQ(scene->GetRootNodeCount(), 2);
    EXPECT_EQ(scene->GetRootNode(1), b.get());
    EXPECT_EQ(scene->GetNodeCount(), 0);
    // The handle and the root list; no kind list or node list reference is involved for a node
    // added only as a root.
    EXPECT_EQ(a->GetRefCount(), 2);
}

// ---- Searches -------------------------------------------------------------------------------

class SceneSearch : public ::testing::Test {
protected:
    // The order of these calls is part of the tests. The light named Shared is added before the
    // mesh of the same name, so it comes first in the node list, while the mesh is the only root.
    // The last helper has a null name for the nameless test.
    void SetUp() override
    {
        Add<CCamera>("Camera", &CScene::AddCamera);
        Add<CLight>("Shared", &CScene::AddLight);
        Add<CMesh>("Shared", &CScene::AddMesh);
        Add<CHelper>("Null", &CScene::AddHelper);
        Add<CBone>("Bone", &CScene::AddBone);
        Add<CParticleEmitter>("Sparks", &CScene::AddParticleEmitter);
        Add<CHelper>(nullptr, &CScene::AddHelper);
        scene->AddRootNode(scene->GetMesh(0));
    }
    // Creates a node, names it, adds it through the given scene method and lets go of its own
    // reference, so the scene is the sole owner and the tests reach the nodes through its getters.
    template <class T>
    void Add(const char* name, void (CScene::*add)(T*))
    {
        T* node = new T();
        node->SetNodeName(name);
        (scene.get()->*add)(node);
        node->Release();
    }
    // FindNode takes a plain char*, so the const of the literals has to be cast away here, once,
    // instead of in each check.
    CNode* Find(const char* name, int mask)
    {
        return scene->FindNode(const_cast<char*>(name), mask);
    }
    Owned<CScene> scene{new CScene()};
};

TEST_F(SceneSearch, MatchesNameIgnoringCaseAndTypeByMask)
{
    EXPECT_EQ(Find("shared", NODETYPE_MESH), scene->GetMesh(0));
    // With mask 63 both nodes named Shared qualify, and the search returns the one that was added
    // first, the light. Narrowing the mask to meshes, as in the check above, reaches the second
    // one.
    EXPECT_EQ(Find("SHARED", 63), scene->GetLight(0)) << "the first of the node list";
    EXPECT_EQ(Find("Shared", NODETYPE_LIGHT | NODETYPE_MESH), scene->GetLight(0));
    EXPECT_EQ(Find("Shared", NODETYPE_CAMERA), nullptr);
    EXPECT_EQ(Find("camera", NODETYPE_CAMERA), scene->GetCamera(0));
    EXPECT_EQ(Find("bone", NODETYPE_BONE), scene->GetBone(0));
    // Here Null is an ordinary name. It finds helper 0, which carries that text, and not helper 1,
    // whose name is a null pointer.
    EXPECT_EQ(Find("Null", NODETYPE_HELPER), scene->GetHelper(0));
    EXPECT_EQ(Find("sparks", NODETYPE_PARTICLEEMITTER), scene->GetParticleEmitter(0));
    // The same search succeeds one check earlier; clearing the emitter bit alone is enough to hide
    // the node, so the mask is applied to the type and not just to the name.
    EXPECT_EQ(Find("sparks", 63 & ~NODETYPE_PARTICLEEMITTER), nullptr);
    EXPECT_EQ(Find("Camera", 0), nullptr);
    EXPECT_EQ(Find("Missing", 63), nullptr);
    // A prefix is not a match: the whole name has to agree.
    EXPECT_EQ(Find("Sha", 63), nullptr);
}

TEST_F(SceneSearch, NamelessNodesNeverMatch)
{
    EXPECT_EQ(Find("", 63), nullptr);
    EXPECT_EQ(Find(nullptr, 63), nullptr);
}

TEST_F(SceneSearch, RootSearchLooksAtTheRootsOnly)
{
    // FindNode gives the light for this name and mask, since it is first in the node list. The
    // root search gives the mesh, because the light was never made a root.
    EXPECT_EQ(scene->FindRootNode(const_cast<char*>("SHARED"), 63), scene->GetMesh(0));
    EXPECT_EQ(scene->FindRootNode(const_cast<char*>("Shared"), NODETYPE_LIGHT), nullptr);
    EXPECT_EQ(scene->FindRootNode(const_cast<char*>("Camera"), 63), nullptr);
}

TEST(SceneMaterials, AddWithAReferenceAndFindByNameIgnoringCase)
{
    Owned<CScene> scene(new CScene());
    Owned<CMaterial> wood(new CMaterial()), stone(new CMaterial()), unnamed(new CMaterial());
    wood->SetName("Wood");
    stone->SetName("Stone");
    // The unnamed material goes in first so that each name search has to step over it before it
    // reaches Wood or Stone.
    scene->AddMaterial(unnamed);
    scene->AddMaterial(wood);
    scene->AddMaterial(nullptr);
    scene->AddMaterial(stone);
    // Three, not four: the null added between wood and stone takes no slot.
    ASSERT_EQ(scene->GetMaterialCount(), 3);
    EXPECT_EQ(scene->GetMaterial(1), wood.get());
    EXPECT_EQ(wood->GetRefCount(), 2);
    EXPECT_EQ(scene->FindMaterial(const_cast<char*>("STONE")), stone.get());
    EXPECT_EQ(scene->FindMaterial(const_cast<char*>("wood")), wood.get());
    EXPECT_EQ(scene->FindMaterial(const_cast<char*>("Glass")), nullptr);
    EXPECT_EQ(scene->FindMaterial(nullptr), nullptr);
    scene.Reset();
    EXPECT_EQ(wood->GetRefCount(), 1);
}

TEST(SceneWideObjects, SettersHoldOneReferenceAndReplace)
{
    Owned<CScene> scene(new CScene());
    Owned<CAmbientLight> ambient(new CAmbientLight()), other(new CAmbientLight());
    Owned<CFog> fog(new CFog());
    Owned<CSkyBox> box(new CSkyBox());
    Owned<CSkyDome> dome(new CSkyDome());
    scene->SetAmbientLight(ambient);
    scene->SetFog(fog);
    scene->SetSkyBox(box);
    scene->SetSkyDome(dome);
    EXPECT_EQ(scene->GetSkyBox(), box.get());
    EXPECT_EQ(scene->GetSkyDome(), dome.get());
    EXPECT_EQ(box->GetRefCount(), 2);
    EXPECT_EQ(scene->GetAmbientLight(), ambient.get());
    EXPECT_EQ(scene->GetFog(), fog.get());
    EXPECT_EQ(ambient->GetRefCount(), 2);
    // Setting the object that is already set must balance out: the count stays at 2, the handle
    // and the scene, instead of climbing to 3 or dropping to 1.
    scene->SetAmbientLight(ambient);
    EXPECT_EQ(ambient->GetRefCount(), 2);
    scene->SetAmbientLight(other);
    EXPECT_EQ(ambient->GetRefCount(), 1);
    EXPECT_EQ(other->GetRefCount(), 2);
    // Null is a valid argument that clears the slot and gives the old fog's reference back.
    scene->SetFog(nullptr);
    EXPECT_EQ(scene->GetFog(), nullptr);
    EXPECT_EQ(fog->GetRefCount(), 1);
    scene.Reset();
    EXPECT_EQ(other->GetRefCount(), 1);
    EXPECT_EQ(box->GetRefCount(), 1);
    EXPECT_EQ(dome->GetRefCount(), 1);
}

TEST(SceneWideObjects, LastReferenceHeldByTheSceneSurvivesBeingSetAgain)
{
    Owned<CScene> scene(new CScene());
    CFog* fog = new CFog();
    scene->SetFog(fog);
    // From here on the scene holds the only reference, so the fog lives or dies by what the next
    // call does.
    fog->Release();
    // The order inside the setter matters here. Releasing the old object before taking the new
    // reference would bring the count to 0, destroy the fog and store a dangling pointer.
    scene->SetFog(fog);
    ASSERT_EQ(scene->GetFog(), fog);
    EXPECT_EQ(fog->GetRefCount(), 1);
}

TEST(SceneSwitches, StartWithDepthOnLightingOffAndCameraZero)
{
    Owned<CScene> scene(new CScene());
    // Called without an argument the switch only reports its value; with an argument, as further
    // down, it sets it.
    EXPECT_EQ(scene->EnableDepthBuffer(), 1);
    EXPECT_EQ(scene->EnableLighting(), 0);
    EXPECT_EQ(scene->GetActiveCamera(), 0);
    scene->EnableDepthBuffer(0);
    scene->EnableLighting(1);
    EXPECT_EQ(scene->EnableDepthBuffer(), 0);
    EXPECT_EQ(scene->EnableLighting(), 1);
    EXPECT_EQ(scene->GetAmbientLight(), nullptr);
    EXPECT_EQ(scene->GetSkyBox(), nullptr);
    EXPECT_EQ(scene->GetSkyDome(), nullptr);
}

TEST(SceneActiveCamera, IsAnIndexHeldAsAnAnimatedFloat)
{
    Owned<CScene> scene(new CScene());
    scene->SetActiveCamera(2);
    EXPECT_EQ(scene->GetActiveCamera(), 2);
    // The arguments are time, value, time, value: from 0 at time 0 to -2 at time 1. At time 0.85
    // that gives -1.7, which reads as index -1; rounding down would have given -2.
    Owned<CEnvelope> envelope(NewLinearEnvelope(0, 0, 1, -2));
    scene->SetActiveCameraEnvelope(envelope);
    EXPECT_EQ(scene->GetActiveCameraEnvelope(), envelope.get());
    CRenderContext context(0, 0.85f, 0.0f);
    scene->UpdateAnimation(&context);
    EXPECT_EQ(scene->GetActiveCamera(), -1) << "-1.7 truncated toward zero";
}

// ---- Rendering ------------------------------------------------------------------------------

// What a probe node sees of the device when it is asked to render.
struct DeviceSnapshot {
    int pass = -1;
    DWORD lighting = 0, zEnable = 0, zFunc = 0, zWrite = 0, fogEnable = 0, ambient = 0;
    // Direct3D 8 passes float render states as the bits of a DWORD, so the value is turned back
    // into a float before it is stored here.
    float fogStart = 0;
    D3DXMATRIX view, projection;
    // One slot more than the lights any test adds, so that the last one can show that a light
    // index without a scene light stays off.
    BOOL lightEnabled[3] = {};
    bool inScene = false;
    size_t journalEntries = 0;  // device journal entries recorded before this render call
};

// The journal the probes look at, when a test keeps one.
OrvaneD3d8::DeviceJournal* g_Journal = nullptr;

// Takes a snapshot of the device at the moment the scene asks it to render, then lets the base
// class record the call. The log and the snapshot vector belong to the test; the node keeps plain
// pointers to them.
class CProbeNode : public CRecordingNode {
public:
    CProbeNode(const char* name, std::vector<RecordedCall>* log, std::vector<DeviceSnapshot>* seen)
        : CRecordingNode(name, log), m_Seen(seen)
    {
    }

    void Render(CRenderContext* context) override
    {
        IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
        DeviceSnapshot s;
        s.pass = context->GetPass();
        device->GetRenderState(D3DRS_LIGHTING, &s.lighting);
        device->GetRenderState(D3DRS_ZENABLE, &s.zEnable);
        device->GetRenderState(D3DRS_ZFUNC, &s.zFunc);
        device->GetRenderState(D3DRS_ZWRITEENABLE, &s.zWrite);
        device->GetRenderState(D3DRS_FOGENABLE, &s.fogEnable);
        device->GetRenderState(D3DRS_AMBIENT, &s.ambient);
        DWORD start = 0;
        device->GetRenderState(D3DRS_FOGSTART, &start);
        s.fogStart = std::bit_cast<float>(start);
        device->GetTransform(D3DTS_VIEW, &s.view);
        device->GetTransform(D3DTS_PROJECTION, &s.projection);
        for (DWORD i = 0; i < 3; ++i)
            device->GetLightEnable(i, &s.lightEnabled[i]);
        // BeginScene is refused inside a scene.
        s.inScene = device->BeginScene() == D3DERR_INVALIDCALL;
        // When BeginScene succeeded, the probe itself has just opened a scene and has to close it
        // again, or it would change what later nodes and the scene's own calls find.
        if (!s.inScene)
            device->EndScene();
        s.journalEntries = g_Journal ? g_Journal->size() : 0;
        m_Seen->push_back(s);
        CRecordingNode::Render(context);
    }

private:
    std::vector<DeviceSnapshot>* m_Seen;
};

// Common ground for the frame tests: build the scene with AddCamera and AddProbe, call Render,
// then read the call order from log and the device state from seen. Both vectors grow from frame
// to frame, so a test that renders twice must clear them or expect the entries of both frames.
class SceneRender : public SceneDeviceTest {
protected:
    CProbeNode* AddProbe(const char* name)
    {
        auto* probe = new CProbeNode(name, &log, &seen);
        scene->AddRootNode(probe);
        // The root list now holds the only reference. The returned pointer is borrowed and valid
        // as long as the scene keeps the node.
        probe->Release();
        return probe;
    }
    // A camera at (x, 0, 0), in the scene's camera list.
    CCamera* AddCamera(float x)
    {
        auto* camera = new CCamera();
        D3DXVECTOR3 position(x, 0, 0);
        camera->SetPosition(&position);
        scene->AddCamera(camera);
        scene->AddRootNode(camera);
        camera->Release();
        return camera;
    }
    // Passing null as the camera leaves the choice to the scene. Each call makes a new context, so
    // a frame starts with the pass given here and not with the one the last frame ended on; that
    // final value is kept in lastPass.
    void Render(float time = 0.0f, int pass = 0)
    {
        CRenderContext context(pass, time, 0.02f);
        scene->Render(&context, nullptr);
        lastPass = context.GetPass();
    }
    std::vector<DeviceSnapshot> OnlyPass(int pass) const
    {
        std::vector<DeviceSnapshot> out;
        for (const DeviceSnapshot& s : seen)
            if (s.pass == pass)
                out.push_back(s);
        return out;
    }

    Owned<CScene> scene{new CScene()};
    std::vector<RecordedCall> log;
    std::vector<DeviceSnapshot> seen;
    int lastPass = -1;
};

TEST_F(SceneRender, AnimatesThenDrawsThreePassesOverTheRootsInOrder)
{
    AddCamera(0);
    CProbeNode* first = AddProbe("first");
    AddProbe("second");
    Owned<CNode> child(new CRecordingNode("child", &log));  // children are not counted
    child->SetParent(first);
    Render(1.5f);
    const std::vector<RecordedCall> expected = {
        {"first", "UpdateAnimation", 0, 1.5f}, {"child", "UpdateAnimation", 0, 1.5f},
        {"second", "UpdateAnimation", 0, 1.5f},
        {"first", "Render", 0, 1.5f},          {"child", "Render", 0, 1.5f},
        {"second", "Render", 0, 1.5f},
        {"first", "Render", 1, 1.5f},          {"child", "Render", 1, 1.5f},
        {"second", "Render", 1, 1.5f},
        {"first", "Render", 2, 1.5f},          {"child", "Render", 2, 1.5f},
        {"second", "Render", 2, 1.5f},
    };
    // Twelve calls: one animation round over three nodes, then three draw passes over the same
    // three. Animation is finished for the whole scene before the first draw, and each child
    // follows its parent directly.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(lastPass, 2);
    // Two probes times three passes. The child is a plain recording node and leaves no snapshot.
    ASSERT_EQ(seen.size(), 6u);
    for (const DeviceSnapshot& s : seen)
        EXPECT_TRUE(s.inScene) << "pass " << s.pass;
    // EndScene came last: a new scene can begin.
    EXPECT_EQ(m_Device->BeginScene(), D3D_OK);
    // Closes the scene that the check above opened.
    m_Device->EndScene();
}

TEST_F(SceneRender, AnimatesBeforeOrientingAndOrientsBeforeDrawing)
{
    AddCamera(0);
    CProbeNode* probe = AddProbe("probe");
    Owned<CEnvelope> x(NewLinearEnvelope(0, 0, 1, 10));
    probe->SetPositionEnvelope(0, x);
    Render(0.5f);
    // The x position runs from 0 to 10 in one second, so at 0.5 it is 5, and _41 is the x
    // translation of the matrix. Orienting before animating would have left 0 here.
    EXPECT_FLOAT_EQ(probe->GetOrientation()->_41, 5.0f);

    CRenderContext later(0, 1.0f, 0.0f);
    scene->UpdateAnimation(&later);
    EXPECT_FLOAT_EQ(probe->GetPosition()->x, 10.0f);
    EXPECT_FLOAT_EQ(probe->GetOrientation()->_41, 5.0f) << "animation alone does not orient";
    // The matrix catches up only in this step, so anyone calling UpdateAnimation alone still has
    // the matrices of the previous orientation.
    scene->UpdateOrientation(&later);
    EXPECT_FLOAT_EQ(probe->GetOrientation()->_41, 10.0f);
}

TEST_F(SceneRender, AnimatesMaterialsFogAmbientLightAndActiveCamera)
{
    AddCamera(0);
    Owned<CMaterial> material(new CMaterial());
    Owned<CFog> fog(new CFog());
    Owned<CAmbientLight> ambient(new CAmbientLight());
    // One ramp drives all four values: from 0 to 4 over one second, so at time 0.25 each should
    // read 1.
    Owned<CEnvelope> ramp(NewLinearEnvelope(0, 0, 1, 4));
    material->SetDiffuseIntensityEnvelope(ramp);
    fog->SetFarDistanceEnvelope(ramp);
    ambient->SetIntensityEnvelope(ramp);
    scene->SetActiveCameraEnvelope(ramp);
    scene->AddMaterial(material);
    scene->SetFog(fog);
    scene->SetAmbientLight(ambient);
    Render(0.25f);
    EXPECT_FLOAT_EQ(material->GetDiffuseIntensity(), 1.0f);
    EXPECT_FLOAT_EQ(fog->GetFarDistance(), 1.0f);
    EXPECT_FLOAT_EQ(ambient->GetIntensity(), 1.0f);
    // The index is reported as animated, even though the scene has only camera 0. The fall back to
    // camera zero takes place when a camera is chosen for drawing and does not rewrite this value.
    EXPECT_EQ(scene->GetActiveCamera(), 1);
}

struct CameraChoiceCase {
    const char* name;
    float active;
    int chosen;
};
std::ostream& operator<<(std::ostream& out, const CameraChoiceCase& c) { return out << c.name; }

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// mixed in; TestWithParam would bring in that base a second time.
class SceneCameraChoice : public SceneRender,
                          public ::testing::WithParamInterface<CameraChoiceCase> {};

TEST_P(SceneCameraChoice, RendersThroughTheActiveCameraOrCameraZero)
{
    // Cameras at x = 0, 10 and 20, so the translation in the view matrix tells which one was used.
    for (int k = 0; k < 3; ++k)
        AddCamera(10.0f * k);
    AddProbe("probe");
    // Equal values at both ends make a constant, which is how a fractional index gets in:
    // SetActiveCamera is given whole numbers.
    Owned<CEnvelope> constant(NewLinearEnvelope(0, GetParam().active, 1, GetParam().active));
    scene->SetActiveCameraEnvelope(constant);
    Render();
    ASSERT_EQ(seen.size(), 3u);
    // The view matrix is the inverse of the camera's placement, hence the minus sign: for 2.99
    // camera 2 at x = 20 is chosen and _41 is -20.
    for (const DeviceSnapshot& s : seen)
        EXPECT_FLOAT_EQ(s.view._41, -10.0f * GetParam().chosen) << "pass " << s.pass;
}

INSTANTIATE_TEST_SUITE_P(Index, SceneCameraChoice,
                         ::testing::Values(CameraChoiceCase{"Zero", 0.0f, 0},
                                           CameraChoiceCase{"Fraction", 1.7f, 1},
                                           CameraChoiceCase{"JustBelowCount", 2.99f, 2},
                                           CameraChoiceCase{"Negative", -0.5f, 0},
                                           CameraChoiceCase{"Count", 3.0f, 0},
                                           CameraChoiceCase{"Far", 1e9f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneRender, GivenCameraIsAnimatedAndOrientedWithoutItsParent)
{
    AddCamera(0);
    AddProbe("probe");
    Owned<CHelper> carrier(new CHelper());
    D3DXVECTOR3 far(100, 0, 0), near(5, 0, 0);
    carrier->SetPosition(&far);
    scene->AddHelper(carrier);
    scene->AddRootNode(carrier);
    Owned<CCamera> camera(new CCamera());
    camera->SetPosition(&near);
    camera->SetParent(carrier);
    // The camera is in the camera list but is not a root, and it is not the active one either:
    // camera 0 at the origin is. It is used because it is passed to Render.
    scene->AddCamera(camera);
    Owned<CEnvelope> y(NewLinearEnvelope(0, 0, 1, 8));
    camera->SetPositionEnvelope(1, y);
    Owned<CEnvelope> fov(NewLinearEnvelope(0, 1, 1, 2));
    camera->SetFieldOfViewEnvelope(fov);

    CRenderContext context(0, 0.5f, 0.0f);
    scene->Render(&context, camera);
    ASSERT_EQ(seen.size(), 3u);
    // Were the carrier's offset of 100 included, this would be -105.
    EXPECT_FLOAT_EQ(seen[0].view._41, -5.0f);
    // The y envelope reaches 4 at time 0.5, so the given camera was animated before its view was
    // taken.
    EXPECT_FLOAT_EQ(seen[0].view._42, -4.0f);
    // At time 0.5 the field of view is 1.5 radians, and this matrix element is the cotangent of
    // half of it, 1 / tan(0.75).
    EXPECT_FLOAT_EQ(seen[0].projection._22, 1.0f / std::tan(0.75f));
}

TEST_F(SceneRender, GivenCameraNeedNotBelongToTheScene)
{
    AddProbe("probe");
    Owned<CCamera> camera(new CCamera());
    D3DXVECTOR3 position(0, 0, -3);
    camera->SetPosition(&position);
    CRenderContext context(0, 0.0f, 0.0f);
    // The scene has no camera of its own, yet it draws its three passes: having a camera list
    // matters only when none is passed in.
    scene->Render(&context, camera);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0].view._43, 3.0f);
}

// The argument for EnableDepthBuffer, followed by the three depth states a node should then see
// while it renders.
struct DepthCase {
    const char* name;
    int enabled;
    DWORD zEnable, zFunc, zWrite;
};
std::ostream& operator<<(std::ostream& out, const DepthCase& c) { return out << c.name; }

class SceneDepth : public SceneRender, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(SceneDepth, SetsTheDepthStatesForEveryPass)
{
    const DepthCase& c = GetParam();
    AddCamera(0);
    AddProbe("probe");
    scene->EnableDepthBuffer(c.enabled);
    m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    // The device is first put into the opposite of what is expected, so a state that the scene
    // failed to set would show up as a mismatch. The GREATER comparison above serves the same end,
    // as neither case expects it.
    m_Device->SetRenderState(D3DRS_ZENABLE, c.zEnable ? D3DZB_FALSE : D3DZB_TRUE);
    m_Device->SetRenderState(D3DRS_ZWRITEENABLE, c.zWrite ? FALSE : TRUE);
    Render();
    ASSERT_EQ(seen.size(), 3u);
    for (const DeviceSnapshot& s : seen) {
        EXPECT_EQ(s.zEnable, c.zEnable) << "pass " << s.pass;
        EXPECT_EQ(s.zFunc, c.zFunc) << "pass " << s.pass;
        EXPECT_EQ(s.zWrite, c.zWrite) << "pass " << s.pass;
    }
    // The device state of before comes back.
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), DWORD(D3DCMP_GREATER));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), DWORD(c.zEnable ? D3DZB_FALSE : D3DZB_TRUE));
}

INSTANTIATE_TEST_SUITE_P(
    Switch, SceneDepth,
    ::testing::Values(DepthCase{"On", 1, D3DZB_TRUE, D3DCMP_LESSEQUAL, TRUE},
                      DepthCase{"Off", 0, D3DZB_FALSE, D3DCMP_ALWAYS, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneRender, LightingOnEnablesAmbientAndEveryLightByIndexAndPassTwoIsUnlit)
{
    AddCamera(0);
    AddProbe("probe");
    for (int i = 0; i < 2; ++i) {
        auto* light = new CLight();
        // Light i stands at x = i + 1, so the two device slots can be told apart and a swap of
        // indexes would be seen.
        D3DXVECTOR3 position(float(i + 1), 0, 0);
        light->SetPosition(&position);
        scene->AddLight(light);
        scene->AddRootNode(light);
        light->Release();
    }
    Owned<CAmbientLight> ambient(new CAmbientLight());
    D3DXCOLOR grey(0.5f, 0.5f, 0.5f, 1);
    ambient->SetColor(&grey);
    scene->SetAmbientLight(ambient);
    scene->EnableLighting(1);
    Render();
    ASSERT_EQ(seen.size(), 3u);
    for (const DeviceSnapshot& s : seen) {
        // Passes 0 and 1 are lit; pass 2 runs with lighting off although the scene's switch is on.
        EXPECT_EQ(s.lighting, DWORD(s.pass == 2 ? FALSE : TRUE)) << "pass " << s.pass;
        // Each channel is 0.5 * 255 = 127.5, which becomes 128 or 0x80, and full alpha becomes
        // 0xFF.
        EXPECT_EQ(s.ambient, 0xFF808080u);
        EXPECT_EQ(s.lightEnabled[0], TRUE);
        EXPECT_EQ(s.lightEnabled[1], TRUE);
        EXPECT_EQ(s.lightEnabled[2], FALSE);
    }
    EXPECT_FLOAT_EQ(Light(0).Position.x, 1.0f);
    EXPECT_FLOAT_EQ(Light(1).Position.x, 2.0f);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD(FALSE)) << "restored";
}

TEST_F(SceneRender, LightingOnWithoutAmbientLightSendsBlackAmbient)
{
    AddCamera(0);
    AddProbe("probe");
    scene->EnableLighting(1);
    // White beforehand, so that the black seen in the pass can only have been sent by the scene.
    m_Device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    Render();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].ambient, 0u);
}

TEST_F(SceneRender, LightingOffLeavesTheLightsAsTheyWere)
{
    AddCamera(0);
    AddProbe("probe");
    Owned<CLight> light(new CLight());
    D3DXVECTOR3 position(7, 0, 0);
    light->SetPosition(&position);
    scene->AddLight(light);
    scene->AddRootNode(light);
    Owned<CAmbientLight> ambient(new CAmbientLight());
    scene->SetAmbientLight(ambient);
    // A directional light is put into slot 0, the slot the scene's own first light would take. If
    // the scene sent its lights with lighting off, the type and colour checked at the end would be
    // overwritten.
    D3DLIGHT8 before{};
    before.Type = D3DLIGHT_DIRECTIONAL;
    before.Direction = {0, 0, 1};
    before.Diffuse = {0.25f, 0.5f, 0.75f, 1};
    m_Device->SetLight(0, &before);
    m_Device->LightEnable(0, TRUE);
    m_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_Device->SetRenderState(D3DRS_AMBIENT, 0x01020304);
    Render();
    ASSERT_EQ(seen.size(), 3u);
    for (const DeviceSnapshot& s : seen) {
        EXPECT_EQ(s.lighting, DWORD(FALSE)) << "pass " << s.pass;
        EXPECT_EQ(s.lightEnabled[0], TRUE);
        // The scene does have an ambient light, but with lighting off it is not sent and the value
        // set above stays.
        EXPECT_EQ(s.ambient, 0x01020304u);
    }
    EXPECT_EQ(Light(0).Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(Light(0).Diffuse.g, 0.5f);
}

TEST_F(SceneRender, FogIsEnabledWhenTheSceneHasOneAndSwitchedOffOtherwise)
{
    AddCamera(0);
    AddProbe("probe");
    // Fog is on when the frame begins, so the scene has to switch it off actively; leaving the
    // state alone would fail the check.
    m_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    Render();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].fogEnable, DWORD(FALSE));

    Owned<CFog> fog(new CFog());
    fog->SetNearDistance(12);
    scene->SetFog(fog);
    // The snapshots of the first frame have to go, or the count below would be 6 and the loop
    // would meet frames without fog.
    seen.clear();
    Render();
    ASSERT_EQ(seen.size(), 3u);
    for (const DeviceSnapshot& s : seen) {
        EXPECT_EQ(s.fogEnable, DWORD(TRUE)) << "pass " << s.pass;
        EXPECT_FLOAT_EQ(s.fogStart, 12.0f);
    }
}

TEST_F(SceneRender, RestoresTheDeviceStateItFound)
{
    AddCamera(0);
    AddProbe("probe");
    Owned<CFog> fog(new CFog());
    scene->SetFog(fog);
    scene->EnableLighting(1);
    scene->EnableDepthBuffer(0);
    // A scale of 2 and a shift by (1, 2, 3), unlike the view of a camera at the origin, so a view
    // left over from the frame cannot pass for it. The comparison below allows no tolerance.
    D3DXMATRIX view(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1);
    m_Device->SetTransform(D3DTS_VIEW, &view);
    m_Device->SetRenderState(D3DRS_AMBIENT, 0x00ABCDEF);
    Render();
    ExpectMatrixNear(view, Transform(D3DTS_VIEW), 0);
    EXPECT_EQ(RenderState(D3DRS_AMBIENT), 0x00ABCDEFu);
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD(FALSE));
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
    // The state stack is back at its depth: one more pop returns to the default state.
    m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
    m_RenderDevice->PopState();
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
}

TEST_F(SceneRender, SceneWithoutACameraIsAnimatedButNotDrawnAndSaysSoOnce)
{
    AddProbe("probe");
    ::testing::internal::CaptureStderr();
    Render(0.5f);
    // A second frame of the same scene, to show that animation goes on but the message is not
    // repeated.
    Render(0.75f);
    const std::string told = ::testing::internal::GetCapturedStderr();
    const std::vector<RecordedCall> expected = {{"probe", "UpdateAnimation", 0, 0.5f},
                                                {"probe", "UpdateAnimation", 0, 0.75f}};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(seen.empty());
    // The context still has the pass it came with, since the pass loop was not entered.
    EXPECT_EQ(lastPass, 0);
    EXPECT_NE(told.find("no camera"), std::string::npos) << told;
    // Searching from the front and from the back meets the same position only if the text occurs
    // once.
    EXPECT_EQ(told.find("no camera"), told.rfind("no camera")) << "once: " << told;
    EXPECT_EQ(m_Device->BeginScene(), D3D_OK) << "no scene was begun and left open";
    m_Device->EndScene();

    // Another scene says it again.
    Owned<CScene> other(new CScene());
    ::testing::internal::CaptureStderr();
    CRenderContext context(0, 0.0f, 0.0f);
    // The message is remembered per scene, so one that has already reported does not silence the
    // next.
    other->Render(&context, nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no camera"), std::string::npos);
}

class SceneBackdrops : public SceneRender {
protected:
    void SetUp() override
    {
        // The base has to run first because it provides the device on which the box, the dome and
        // the texture are made.
        SceneRender::SetUp();
        box.Reset(new CSkyBox());  // its buffers are made on the device
        dome.Reset(new CSkyDome());
        ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        box->SetFront(texture);
        // This is the box's setter for its upper face, not the fixture's SetUp. Two of its faces
        // now have a texture, which is where the expected count of two indexed draws comes from.
        box->SetUp(texture);
        ASSERT_TRUE(dome->Create(100, 90, 45, 1, 1));
        dome->SetTexture(texture);
        scene->SetSkyBox(box);
        scene->SetSkyDome(dome);
        AddCamera(0);
        AddProbe("probe");
        // Attached last, after buffers and texture exist, so the journal holds what the frame
        // itself does and not the preparation.
        Internal()->SetJournal(&journal);
        g_Journal = &journal;
    }
    void TearDown() override
    {
        g_Journal = nullptr;
        // GoogleTest runs TearDown even when a fatal failure ended SetUp early, so the device and,
        // below, the texture may be missing.
        if (m_Device)
            Internal()->SetJournal(nullptr);
        // Box, dome and texture were made on the device and are let go before the base tears it
        // down. The scene must be reset too, as it holds its own references to the box and the
        // dome.
        box.Reset();
        dome.Reset();
        scene.Reset();
        if (texture)
            texture->Release();
        SceneRender::TearDown();
    }
    OrvaneD3d8::Device* Internal() { return static_cast<OrvaneD3d8::Device*>(m_Device); }
    int Count(OrvaneD3d8::JournalEntry::Kind kind) const
    {
        int n = 0;
        for (const auto& entry : journal)
            n += entry.kind == kind;
        return n;
    }
    // Triangles the dome's strip draws gave.
    int DomeTriangles() const
    {
        // The box draws with indexed calls, so the plain Draw entries are the dome's, and their
        // sizes are added up as triangles.
        int n = 0;
        for (const auto& entry : journal)
            if (entry.kind == OrvaneD3d8::JournalEntry::Draw)
                n += int(entry.size);
        return n;
    }

    IDirect3DTexture8* texture = nullptr;
    Owned<CSkyBox> box;
    Owned<CSkyDome> dome;
    OrvaneD3d8::DeviceJournal journal;
};

TEST_F(SceneBackdrops, DrawBeforeThePassesWithThePassTheContextBrought)
{
    Render(0.0f, 0);
    EXPECT_EQ(Count(OrvaneD3d8::JournalEntry::DrawIndexed), 2) << "two textured box faces";
    // A triangle strip of n vertices gives n - 2 triangles, so this expects the whole dome as one
    // unbroken strip.
    EXPECT_EQ(DomeTriangles(), dome->GetVertexCount() - 2);
    ASSERT_FALSE(seen.empty());
    // The first probe already found as many entries as there are after the frame, so nothing was
    // journaled once the passes had begun.
    EXPECT_EQ(seen[0].journalEntries, journal.size()) << "the backdrops come before pass 0";
}

TEST_F(SceneBackdrops, ContextArrivingWithPassTwoLeavesTheBoxUndrawnButNotTheDome)
{
    Render(0.0f, 2);
    EXPECT_EQ(Count(OrvaneD3d8::JournalEntry::DrawIndexed), 0);
    // The same amount as with pass 0: unlike the box, the dome does not depend on the pass the
    // context arrives with.
    EXPECT_EQ(DomeTriangles(), dome->GetVertexCount() - 2);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].pass, 0) << "the passes themselves still run from 0";
}

TEST_F(SceneBackdrops, ReusedContextDrawsNoBoxInTheNextFrame)
{
    CRenderContext context(0, 0.0f, 0.0f);
    scene->Render(&context, nullptr);
    const int first = Count(OrvaneD3d8::JournalEntry::DrawIndexed);
    // The first frame left the context at pass 2, and the backdrops are drawn before the loop
    // starts over from 0, so the box meets pass 2 and is skipped. A caller who wants the box in
    // each frame has to bring a context with pass 0.
    scene->Render(&context, nullptr);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(Count(OrvaneD3d8::JournalEntry::DrawIndexed), first);
}

}  // namespace
