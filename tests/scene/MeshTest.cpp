// Meshes and material groups: buffers and their descriptions, the pass each group draws in and
// the draw it makes, the mesh's world transform, fog and visibility flags, lookups, references
// and instances.
#include "engine/scene/Helper.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialGroup.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/MeshSkeleton.h"
#include "engine/scene/Morph.h"
#include "engine/scene/MorphMap.h"
#include "tests/scene/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

// Reads a COM object's count without changing it: Release returns what is left after dropping the
// reference AddRef has just taken. The result counts every holder, the test's own reference
// included, and the object must not be null.
ULONG RefCount(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// The corners go bottom left, top left, bottom right, top right, so the index list {0, 1, 2, 2, 1,
// 3} makes two triangles that share the edge between vertices 1 and 2 and have the same winding.
std::vector<CVertex> Quad()
{
    return {MakeVertex(-1, -1, 0), MakeVertex(-1, 1, 0), MakeVertex(1, -1, 0), MakeVertex(1, 1, 0)};
}

class MeshTest : public SceneDeviceTest {
protected:
    // A quad mesh with one group of two triangles drawn with a new material.
    void MakeQuadMesh(bool blended = false)
    {
        m_Mesh.Reset(NewMesh(Quad()));
        m_Material.Reset(new CMaterial());
        m_Material->EnableBlend(blended ? 1 : 0);
        // The group draws from the mesh's own vertex buffer and so holds a reference on it. After
        // the next line the group itself has two holders, the fixture and the mesh, and the
        // reference counts expected further down build on both facts.
        m_Group.Reset(NewGroup(m_Mesh, m_Material, {0, 1, 2, 2, 1, 3}));
        m_Mesh->AddMaterialGroup(m_Group);
    }

    // The group, material and mesh are given up before the base class tears down, so their buffers
    // are let go while the device fixture is still in place.
    void TearDown() override
    {
        m_Group.Reset();
        m_Material.Reset();
        m_Mesh.Reset();
        SceneDeviceTest::TearDown();
    }

    // The device's counters keep running through a test, so the draws made by the action are the
    // difference between a reading before it and one after it. Drawing done earlier in the same
    // test does not disturb the result.
    unsigned long long DrawsDuring(const std::function<void()>& action)
    {
        const auto before = DeviceCounters();
        action();
        return DeviceCounters().draws - before.draws;
    }

    Owned<CMesh> m_Mesh;
    Owned<CMaterial> m_Material;
    Owned<CMaterialGroup> m_Group;
};

// ---- Vertex and buffers -----------------------------------------------------------------

TEST(VertexLayout, IsTheFormatsVertexSize)
{
    // The vertex size is also the stride handed to the device. If it differed from the size
    // Direct3D derives from the format code, every vertex after the first would be read from the
    // wrong offset.
    EXPECT_EQ(D3DXGetFVFVertexSize(CVertex::FVF), CVertex::SIZE);
    // The literal pins the format itself. The check above would still pass if the format and the
    // structure changed together.
    EXPECT_EQ(CVertex::FVF, 0x252u);
}

TEST_F(MeshTest, CreateRefusesCountsNotAboveZeroAndKeepsItsBuffer)
{
    Owned<CMesh> mesh(new CMesh());
    EXPECT_EQ(mesh->GetVertexBuffer(), nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 0);
    ASSERT_TRUE(mesh->Create(3));
    // The getter returns a borrowed pointer and adds no reference, which is why this one is not
    // released before the explicit AddRef below.
    IDirect3DVertexBuffer8* first = mesh->GetVertexBuffer();
    ASSERT_NE(first, nullptr);
    // A refused count must leave the mesh as it was, so both the buffer pointer and the
    // description, still three vertices long, are checked after each refusal.
    for (int count : {0, -1}) {
        EXPECT_FALSE(mesh->Create(count)) << count;
        EXPECT_EQ(mesh->GetVertexBuffer(), first) << count;
        EXPECT_EQ(mesh->GetVertexBufferDesc()->Size, 3 * CVertex::SIZE) << count;
    }
    // This extra reference keeps the first buffer alive through the second Create. The new buffer
    // therefore cannot get the same address, and the final Release can return 0 only if the mesh
    // has dropped its own reference.
    first->AddRef();
    ASSERT_TRUE(mesh->Create(5));
    EXPECT_NE(mesh->GetVertexBuffer(), first);
    EXPECT_EQ(first->Release(), 0u) << "the replaced buffer is released";

    const D3DVERTEXBUFFER_DESC* desc = mesh->GetVertexBufferDesc();
    EXPECT_EQ(desc->Size, 5 * CVertex::SIZE);
    EXPECT_EQ(desc->FVF, CVertex::FVF);
    EXPECT_EQ(desc->Usage, 0u);
    EXPECT_EQ(desc->Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(mesh->GetVertexCount(), 5);
}

TEST_F(MeshTest, CreateOnAGivenBufferReferencesIt)
{
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(7 * CVertex::SIZE, 0, CVertex::FVF, D3DPOOL_DEFAULT,
                                           &buffer),
              D3D_OK);
    // Held by a plain pointer because the test gives up the mesh's only reference midway, to see
    // what happens to the buffer.
    CMesh* mesh = new CMesh();
    EXPECT_FALSE(mesh->Create(static_cast<IDirect3DVertexBuffer8*>(nullptr)));
    EXPECT_TRUE(mesh->Create(buffer));
    EXPECT_TRUE(mesh->Create(buffer)); // again: still one reference of the mesh's own
    // One reference is the test's, from CreateVertexBuffer, and one is the mesh's. A second Create
    // on the same buffer that did not balance its references would show 3 here.
    EXPECT_EQ(RefCount(buffer), 2u);
    EXPECT_EQ(mesh->GetVertexBuffer(), buffer);
    // No count was passed in, so it comes from the size of the buffer: 7 * SIZE bytes divided by
    // SIZE gives 7.
    EXPECT_EQ(mesh->GetVertexCount(), 7);
    mesh->Release();
    EXPECT_EQ(RefCount(buffer), 1u);
    buffer->Release();
}

TEST_F(MeshTest, GroupIndexBuffersAreSixteenBitWithTheirDescription)
{
    Owned<CMaterialGroup> group(new CMaterialGroup());
    EXPECT_FALSE(group->Create(0));
    EXPECT_EQ(group->GetIndexBuffer(), nullptr);
    ASSERT_TRUE(group->Create(9));
    // Nine indices of two bytes each make 18 bytes.
    EXPECT_EQ(group->GetIndexBufferDesc()->Size, 18u);
    EXPECT_EQ(group->GetIndexBufferDesc()->Format, D3DFMT_INDEX16);
    EXPECT_EQ(group->GetIndexBufferDesc()->Pool, D3DPOOL_DEFAULT);

    IDirect3DIndexBuffer8* shared = group->GetIndexBuffer();
    Owned<CMaterialGroup> other(new CMaterialGroup());
    EXPECT_FALSE(other->Create(static_cast<IDirect3DIndexBuffer8*>(nullptr)));
    EXPECT_TRUE(other->Create(shared));
    // Both groups now hold the one index buffer. The second takes its description from the buffer,
    // so it reports the same 18 bytes without being told a count.
    EXPECT_EQ(RefCount(shared), 2u);
    EXPECT_EQ(other->GetIndexBufferDesc()->Size, 18u);

    Owned<CMesh> mesh(NewMesh(Quad()));
    other->SetVertexBuffer(mesh->GetVertexBuffer());
    // The mesh and the group hold one reference each. Setting null below drops the group's and
    // brings the count back to 1.
    EXPECT_EQ(RefCount(mesh->GetVertexBuffer()), 2u);
    EXPECT_EQ(other->GetVertexBufferDesc()->Size, 4 * CVertex::SIZE);
    other->SetVertexBuffer(nullptr);
    EXPECT_EQ(other->GetVertexBuffer(), nullptr);
    EXPECT_EQ(RefCount(mesh->GetVertexBuffer()), 1u);
}

// ---- Passes -----------------------------------------------------------------------------

struct PassCase {
    bool blended;
    int pass;
    // Whether a group of this kind is expected to draw in this pass.
    bool draws;
};
std::ostream& operator<<(std::ostream& out, const PassCase& c)
{
    return out << (c.blended ? "Blended" : "Opaque") << "Pass" << c.pass;
}

class MaterialGroupPass : public MeshTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(MaterialGroupPass, DrawsOpaqueGroupsInPassZeroAndBlendedOnesInPassOneWithoutDepthWrites)
{
    const PassCase& c = GetParam();
    MakeQuadMesh(c.blended);
    m_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Blending starts as the opposite of what the material asks for, so its value afterwards tells
    // whether the material was enabled. For a blended group it starts FALSE, becomes TRUE in pass
    // 1 and stays FALSE in passes 0 and 2.
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, !c.blended);
    CRenderContext context(c.pass, 0.0f, 0.0f);
    EXPECT_EQ(DrawsDuring([&] { m_Group->Render(&context); }), c.draws ? 1u : 0u);
    // The material is enabled only for a draw; blended draws leave depth writes off.
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD(c.draws ? c.blended : !c.blended));
    // Depth writes start on and end up off in a single case, a blended group in pass 1. A blended
    // group that is skipped must leave them on.
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), DWORD(c.draws && c.blended ? FALSE : TRUE));
}

INSTANTIATE_TEST_SUITE_P(Passes, MaterialGroupPass,
                         ::testing::Values(PassCase{false, 0, true}, PassCase{false, 1, false},
                                           PassCase{false, 2, false}, PassCase{true, 0, false},
                                           PassCase{true, 1, true}, PassCase{true, 2, false},
                                           PassCase{false, 3, false}),
                         [](const auto& info) {
                             // The test name comes from the stream operator above, for example
                             // OpaquePass0. Names within a suite have to be unique and made of
                             // letters and digits, so a new case needs its own pair of blending
                             // and pass.
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

TEST_F(MeshTest, AGroupWithoutMaterialIndicesOrVerticesNeverDraws)
{
    MakeQuadMesh();
    CRenderContext context(0, 0.0f, 0.0f);
    Owned<CMaterialGroup> noMaterial(NewGroup(m_Mesh, nullptr, {0, 1, 2}));
    Owned<CMaterialGroup> noIndices(new CMaterialGroup());
    noIndices->SetMaterial(m_Material);
    noIndices->SetVertexBuffer(m_Mesh->GetVertexBuffer());
    Owned<CMaterialGroup> noVertices(NewGroup(m_Mesh, m_Material, {0, 1, 2}));
    // Each of the three groups lacks exactly one thing, so a draw would point to the check that
    // failed. This one starts complete and then loses its vertex buffer.
    noVertices->SetVertexBuffer(nullptr);
    for (CMaterialGroup* group : {noMaterial.get(), noIndices.get(), noVertices.get()})
        EXPECT_EQ(DrawsDuring([&] { group->Render(&context); }), 0u);
    // The complete group draws with the same context, which shows that the zeros above come from
    // the missing parts and not from the pass.
    EXPECT_EQ(DrawsDuring([&] { m_Group->Render(&context); }), 1u);
}

TEST_F(MeshTest, AGroupDrawsItsTrianglesFromItsBuffers)
{
    Owned<CMesh> mesh(NewMesh({MakeVertex(0, 0, 0), MakeVertex(1, 0, 0), MakeVertex(0, 1, 0),
                               MakeVertex(1, 1, 0), MakeVertex(2, 0, 0)}));
    Owned<CMaterial> material(new CMaterial());
    // Ten indices: three whole triangles, the tenth index belongs to none.
    Owned<CMaterialGroup> group(NewGroup(mesh, material, {0, 1, 2, 2, 1, 3, 1, 4, 3, 0}));
    CRenderContext context(0, 0.0f, 0.0f);
    const auto before = DeviceCounters();
    group->Render(&context);
    const auto after = DeviceCounters();
    EXPECT_EQ(after.draws - before.draws, 1u);
    // Ten indices divided by three give 3 whole triangles, and the remainder is dropped.
    EXPECT_EQ(after.primitives - before.primitives, 3u);

    IDirect3DVertexBuffer8* stream = nullptr;
    UINT stride = 0;
    m_Device->GetStreamSource(0, &stream, &stride);
    EXPECT_EQ(stream, mesh->GetVertexBuffer());
    EXPECT_EQ(stride, CVertex::SIZE);
    // GetStreamSource adds a reference to the buffer it returns, as GetIndices does below, so both
    // have to be released here or the buffers would outlive their owners.
    if (stream)
        stream->Release();
    IDirect3DIndexBuffer8* indices = nullptr;
    // Starts at a value other than the expected 0, so the check proves that the device reported
    // it.
    UINT base = 99;
    m_Device->GetIndices(&indices, &base);
    EXPECT_EQ(indices, group->GetIndexBuffer());
    EXPECT_EQ(base, 0u);
    if (indices)
        indices->Release();
    DWORD shader = 0;
    m_Device->GetVertexShader(&shader);
    // In Direct3D 8 a format code passed as the vertex shader selects the fixed-function pipeline,
    // so the current shader reads back as the format itself.
    EXPECT_EQ(shader, CVertex::FVF);
}

// ---- The mesh's Render ------------------------------------------------------------------

TEST_F(MeshTest, RenderSetsTheOrientationAsWorldTransformThenDrawsGroupsAndChildren)
{
    MakeQuadMesh();
    Owned<CMaterialGroup> second(NewGroup(m_Mesh, m_Material, {0, 1, 2}));
    m_Mesh->AddMaterialGroup(second);
    std::vector<RecordedCall> log;
    Owned<CRecordingNode> child(new CRecordingNode("child", &log));
    child->SetParent(m_Mesh);
    D3DXVECTOR3 position(3, 4, 5);
    m_Mesh->SetPosition(&position);
    CRenderContext context(0, 0.0f, 0.0f);
    D3DXMATRIX identity = IdentityMatrix();
    // Render hands the stored orientation to the device, so the orientation has to be updated from
    // the position first.
    m_Mesh->UpdateOrientation(&context, &identity);

    EXPECT_EQ(DrawsDuring([&] { m_Mesh->Render(&context); }), 2u);
    ExpectMatrixNear(*m_Mesh->GetOrientation(), Transform(D3DTS_WORLD));
    // Direct3D matrices carry the translation in the fourth row, so _42 is the y of the position,
    // 4. This guards against two matrices that agree only because neither was set.
    EXPECT_FLOAT_EQ(Transform(D3DTS_WORLD)._42, 4.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (RecordedCall{"child", "Render", 0, 0.0f}));
}

TEST_F(MeshTest, AMeshUnseenByCameraStillAnimatesButDrawsNothingNorItsChildren)
{
    MakeQuadMesh();
    std::vector<RecordedCall> log;
    Owned<CRecordingNode> child(new CRecordingNode("child", &log));
    child->SetParent(m_Mesh);
    // The ramp climbs from 0 at time 0 to 10 at time 1, so at the context's time of 0.5 the x
    // position is 5.
    Owned<CEnvelope> ramp(NewLinearEnvelope(0.0f, 0.0f, 1.0f, 10.0f));
    m_Mesh->SetPositionEnvelope(0, ramp);
    m_Mesh->UnseenByCamera(1);
    EXPECT_EQ(m_Mesh->UnseenByCamera(), 1);
    // The morph still writes the buffer.
    Owned<CMorph> morph(new CMorph());
    Owned<CMorphMap> map(new CMorphMap());
    ASSERT_EQ(map->Create(4), 1);
    for (int i = 0; i < 4; ++i)
        *map->GetVertex(i) = D3DXVECTOR3(float(i), 7, 0);
    // At full strength the vertices land on their targets: vertex 3 has y = 1 at rest and moves by
    // (7 - 1) * 1 to 7.
    map->SetStrength(1.0f);
    ASSERT_TRUE(morph->Create(m_Mesh));
    morph->AddMorphMap(map);
    m_Mesh->SetMorph(morph);

    CRenderContext context(0, 0.5f, 0.0f);
    m_Mesh->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(m_Mesh->GetPosition()->x, 5.0f);
    EXPECT_FLOAT_EQ(ReadVertices(m_Mesh)[3].m_Position.y, 7.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].call, "UpdateAnimation");

    D3DXMATRIX world;
    // A world transform the mesh would not produce itself. Finding it unchanged after Render shows
    // that a hidden mesh leaves the device's transform alone as well as drawing nothing.
    D3DXMatrixTranslation(&world, 9, 9, 9);
    m_Device->SetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(DrawsDuring([&] { m_Mesh->Render(&context); }), 0u);
    EXPECT_EQ(log.size(), 1u) << "the child was drawn";
    ExpectMatrixNear(world, Transform(D3DTS_WORLD));
}

// The cases pair both values of the mesh's flag with both states of the device's fog switch.
struct FogCase {
    const char* name;
    bool unaffected;
    DWORD fogBefore;
};
std::ostream& operator<<(std::ostream& out, const FogCase& c) { return out << c.name; }

class MeshFog : public MeshTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(MeshFog, LeavesTheFogSwitchAsItFoundIt)
{
    const FogCase& c = GetParam();
    MakeQuadMesh();
    m_Mesh->UnaffectedByFog(c.unaffected ? 1 : 0);
    EXPECT_EQ(m_Mesh->UnaffectedByFog(), c.unaffected ? 1 : 0);
    m_Device->SetRenderState(D3DRS_FOGENABLE, c.fogBefore);
    CRenderContext context(0, 0.0f, 0.0f);
    EXPECT_EQ(DrawsDuring([&] { m_Mesh->Render(&context); }), 1u);
    // The switch belongs to the device and not to the mesh, so a value left changed here would
    // carry over to whatever is drawn next.
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), c.fogBefore);
}

INSTANTIATE_TEST_SUITE_P(Flags, MeshFog,
                         ::testing::Values(FogCase{"ImmuneInFog", true, TRUE},
                                           FogCase{"ImmuneWithoutFog", false, FALSE},
                                           FogCase{"FoggedInFog", false, TRUE},
                                           FogCase{"FoggedWithoutFog", true, FALSE}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lookups, references, instances -----------------------------------------------------

TEST_F(MeshTest, FindsGroupsByMaterialAndMorphMapsByNameIgnoringCase)
{
    MakeQuadMesh();
    Owned<CMaterial> other(new CMaterial());
    Owned<CMaterialGroup> second(NewGroup(m_Mesh, other, {0, 1, 2}));
    Owned<CMaterialGroup> third(NewGroup(m_Mesh, other, {1, 2, 3}));
    m_Mesh->AddMaterialGroup(second);
    m_Mesh->AddMaterialGroup(third);
    // Adding null is ignored, so the count below stays at 3.
    m_Mesh->AddMaterialGroup(nullptr);
    EXPECT_EQ(m_Mesh->GetMaterialGroupCount(), 3);
    EXPECT_EQ(m_Mesh->GetMaterialGroup(1), second.get());
    EXPECT_EQ(m_Mesh->FindMaterialGroup(m_Material), m_Group.get());
    // Two groups use this material, and the search returns the one added first.
    EXPECT_EQ(m_Mesh->FindMaterialGroup(other), second.get());
    Owned<CMaterial> unused(new CMaterial());
    EXPECT_EQ(m_Mesh->FindMaterialGroup(unused), nullptr);

    // A map without a name comes first in the list, so each search by name has to get past it to
    // reach the named one.
    Owned<CMorphMap> unnamed(new CMorphMap());
    Owned<CMorphMap> smile(new CMorphMap());
    smile->SetName("Smile");
    m_Mesh->AddMorphMap(unnamed);
    m_Mesh->AddMorphMap(smile);
    m_Mesh->AddMorphMap(nullptr);
    EXPECT_EQ(m_Mesh->GetMorphMapCount(), 2);
    EXPECT_EQ(m_Mesh->GetMorphMap(1), smile.get());
    EXPECT_EQ(m_Mesh->FindMorphMap("SMILE"), smile.get());
    EXPECT_EQ(m_Mesh->FindMorphMap("smile"), smile.get());
    EXPECT_EQ(m_Mesh->FindMorphMap("Frown"), nullptr);
    // A null name finds nothing, even though the mesh holds a map that was never given a name.
    EXPECT_EQ(m_Mesh->FindMorphMap(nullptr), nullptr);
}

TEST_F(MeshTest, HoldsAReferenceOnEverythingItKeepsAndReleasesItAll)
{
    CMesh* mesh = NewMesh(Quad());
    IDirect3DVertexBuffer8* buffer = mesh->GetVertexBuffer();
    // Keeps the buffer alive after the mesh has gone, so its last count can be read at the end of
    // the test.
    buffer->AddRef();
    Owned<CMaterialGroup> group(new CMaterialGroup());
    Owned<CMorphMap> map(new CMorphMap());
    Owned<CMorph> morph(new CMorph());
    Owned<CMorph> nextMorph(new CMorph());
    Owned<CMeshSkeleton> skeleton(new CMeshSkeleton());
    mesh->AddMaterialGroup(group);
    mesh->AddMorphMap(map);
    mesh->SetMorph(morph);
    mesh->SetMeshSkeleton(skeleton);
    mesh->SetFileName("Objects/Quad.lwo");
    // Each object has two holders, its Owned pointer here and the mesh.
    EXPECT_EQ(group->GetRefCount(), 2);
    EXPECT_EQ(map->GetRefCount(), 2);
    EXPECT_EQ(morph->GetRefCount(), 2);
    EXPECT_EQ(skeleton->GetRefCount(), 2);
    EXPECT_STREQ(mesh->GetFileName(), "Objects/Quad.lwo");
    mesh->SetMorph(nextMorph);
    // Replacing the morph drops the mesh's reference on the old one at once, not when the mesh is
    // destroyed.
    EXPECT_EQ(morph->GetRefCount(), 1);
    EXPECT_EQ(mesh->GetMorph(), nextMorph.get());
    EXPECT_EQ(mesh->GetMeshSkeleton(), skeleton.get());

    mesh->Release();
    EXPECT_EQ(group->GetRefCount(), 1);
    EXPECT_EQ(map->GetRefCount(), 1);
    EXPECT_EQ(nextMorph->GetRefCount(), 1);
    EXPECT_EQ(skeleton->GetRefCount(), 1);
    // The group was made without a vertex buffer, so the mesh was the only other holder, and 0
    // shows that it let go.
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(MeshTest, AnInstanceSharesGeometryAndCopiesOnlyNamesAndFlags)
{
    MakeQuadMesh();
    m_Mesh->SetNodeName("Tree");
    m_Mesh->SetFileName("Tree.lwo");
    m_Mesh->UnseenByCamera(1);
    m_Mesh->UnaffectedByFog(1);
    D3DXVECTOR3 position(1, 2, 3);
    m_Mesh->SetPosition(&position);
    Owned<CMorph> morph(new CMorph());
    Owned<CMeshSkeleton> skeleton(new CMeshSkeleton());
    Owned<CMorphMap> map(new CMorphMap());
    m_Mesh->SetMorph(morph);
    m_Mesh->SetMeshSkeleton(skeleton);
    m_Mesh->AddMorphMap(map);
    // The parent and the child give the mesh a place in a hierarchy, so that the checks at the end
    // can show the instance starts outside it.
    Owned<CHelper> parent(new CHelper());
    m_Mesh->SetParent(parent);
    Owned<CHelper> child(new CHelper());
    child->SetParent(m_Mesh);

    Owned<CMesh> instance(m_Mesh->MakeInstance());
    EXPECT_EQ(instance->GetRefCount(), 1);
    EXPECT_EQ(instance->GetVertexBuffer(), m_Mesh->GetVertexBuffer());
    EXPECT_EQ(RefCount(m_Mesh->GetVertexBuffer()), 3u); // the mesh, its group and the instance
    ASSERT_EQ(instance->GetMaterialGroupCount(), 1);
    EXPECT_EQ(instance->GetMaterialGroup(0), m_Group.get());
    // The holders are the fixture, the mesh and the instance: the instance refers to the same
    // group and does not copy it.
    EXPECT_EQ(m_Group->GetRefCount(), 3);
    EXPECT_STREQ(instance->GetNodeName(), "Tree");
    // This compares pointers, not text. The instance has its own copy of the name, so renaming or
    // destroying one mesh cannot affect the other's.
    EXPECT_NE(instance->GetNodeName(), m_Mesh->GetNodeName());
    EXPECT_STREQ(instance->GetFileName(), "Tree.lwo");
    EXPECT_EQ(instance->UnseenByCamera(), 1);
    EXPECT_EQ(instance->UnaffectedByFog(), 1);
    // The original stands at (1, 2, 3), but the instance starts at the origin and has to be placed
    // by its user.
    ExpectVectorNear(D3DXVECTOR3(0, 0, 0), *instance->GetPosition());
    EXPECT_EQ(instance->GetMorph(), nullptr);
    EXPECT_EQ(instance->GetMeshSkeleton(), nullptr);
    EXPECT_EQ(instance->GetMorphMapCount(), 0);
    EXPECT_EQ(instance->GetParent(), nullptr);
    EXPECT_EQ(instance->GetChildCount(), 0);
    EXPECT_EQ(instance->GetNodeType(), NODETYPE_MESH);
}

TEST_F(MeshTest, AnInstanceOfAMeshWithoutBufferHasNone)
{
    Owned<CMesh> mesh(new CMesh());
    Owned<CMesh> instance(mesh->MakeInstance());
    // With nothing to share or copy, making an instance still succeeds, and the buffer and both
    // names stay null.
    EXPECT_EQ(instance->GetVertexBuffer(), nullptr);
    EXPECT_EQ(instance->GetNodeName(), nullptr);
    EXPECT_EQ(instance->GetFileName(), nullptr);
}

} // namespace
