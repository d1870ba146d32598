// Bones and skins: rest frames, falloff weights and their normalisation, and the skinned
// vertices written into the mesh, checked against the formulas worked out here.
#include "engine/scene/Bone.h"
#include "engine/scene/Helper.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/MeshSkeleton.h"
#include "engine/scene/Morph.h"
#include "engine/scene/MorphMap.h"
#include "tests/scene/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

constexpr float kHalfPi = 1.5707963268f;

CBone* NewBone(D3DXVECTOR3 position, D3DXVECTOR3 direction = {0, 0, 0}, float length = 1.0f,
               float strength = 1.0f)
{
    auto* bone = new CBone();
    bone->SetRestPosition(&position);
    bone->SetRestDirection(&direction);
    bone->SetRestLength(length);
    bone->SetStrength(strength);
    return bone;
}

// ---- Bones ------------------------------------------------------------------------------

TEST(BoneTest, ANewBoneHasTheDocumentedRestFrame)
{
    Owned<CBone> bone(new CBone());
    EXPECT_EQ(bone->GetNodeType(), NODETYPE_BONE);
    EXPECT_EQ(bone->GetFalloff(), 16);
    ExpectVectorNear(D3DXVECTOR3(0, 0, 0), *bone->GetRestPosition());
    ExpectVectorNear(D3DXVECTOR3(0, 0, 0), *bone->GetRestDirection());
    EXPECT_EQ(bone->GetRestLength(), 1.0f);
    EXPECT_EQ(bone->GetStrength(), 1.0f);
    EXPECT_EQ(bone->GetScaleStrengthByLength(), 0);
    ExpectMatrixNear(IdentityMatrix(), *bone->GetRestMatrix());
    ExpectMatrixNear(IdentityMatrix(), *bone->GetInvRestMatrix());
}

TEST(BoneTest, TheRestMatrixTurnsThenMovesThenFollowsTheParentBone)
{
    Owned<CHelper> helper(new CHelper());
    Owned<CBone> parent(NewBone({1, 2, 3}, {0, 0, kHalfPi}));
    Owned<CBone> child(NewBone({0, 3, 0}));
    parent->SetParent(helper); // not a bone: its frame does not count
    child->SetParent(parent);

    const D3DXMATRIX& rest = *child->GetParentMatrix();
    // The child's base: (0, 3, 0) in the parent's frame, turned a quarter about z to (-3, 0, 0)
    // and moved by (1, 2, 3).
    ExpectVectorNear(D3DXVECTOR3(-2, 2, 3), TransformPoint(rest, D3DXVECTOR3(0, 0, 0)));
    // One unit along the child's x is one unit along the parent's x, which points along +y.
    ExpectVectorNear(D3DXVECTOR3(-2, 3, 3), TransformPoint(rest, D3DXVECTOR3(1, 0, 0)));
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &rest, child->GetInvRestMatrix());
    ExpectMatrixNear(IdentityMatrix(), product);
    // The parent's own matrix was recomputed on the way.
    ExpectVectorNear(D3DXVECTOR3(1, 2, 3), TransformPoint(*parent->GetRestMatrix(), {0, 0, 0}));

    // Set matrices are overwritten by the next computation.
    D3DXMATRIX scaled;
    D3DXMatrixScaling(&scaled, 5, 5, 5);
    child->SetRestMatrix(&scaled);
    child->SetInvRestMatrix(&scaled);
    ExpectMatrixNear(scaled, *child->GetInvRestMatrix());
    child->GetParentMatrix();
    ExpectVectorNear(D3DXVECTOR3(-2, 2, 3), TransformPoint(*child->GetRestMatrix(), {0, 0, 0}));
}

struct WeightCase {
    const char* name;
    std::function<void(CBone&)> setUp;
    D3DXVECTOR3 point;
    double expected;
};
std::ostream& operator<<(std::ostream& out, const WeightCase& c) { return out << c.name; }

class BoneWeight : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BoneWeight, FollowsTheFalloffFormula)
{
    const WeightCase& c = GetParam();
    Owned<CBone> bone(NewBone({0, 0, 0}, {0, 0, 0}, 2.0f));
    c.setUp(*bone);
    D3DXVECTOR3 point = c.point;
    const float weight = bone->GetWeight(&point);
    if (std::isinf(c.expected))
        EXPECT_TRUE(std::isinf(weight)) << weight;
    else
        EXPECT_NEAR(weight, c.expected, c.expected * 1e-5);
}

// A bone at the origin along +z of length 2 unless a case says otherwise. Ahead of the base
// D = sqrt(|d|); behind it D = sqrt(|d|) - k / length with k = d . (tip - base).
INSTANTIATE_TEST_SUITE_P(
    Cases, BoneWeight,
    ::testing::Values(
        // |d| = 16, D = 4, falloff 16: 4^-8 = 1 / 16^4.
        WeightCase{"Ahead", [](CBone&) {}, {0, 0, 16}, 1.0 / 65536.0},
        WeightCase{"AheadAtTheSide", [](CBone&) {}, {16, 0, 0.001f}, 1.0 / 65536.0},
        // k = -32: D = 4 + 32 / 2 = 20.
        WeightCase{"Behind", [](CBone&) {}, {0, 0, -16}, std::pow(20.0, -8.0)},
        // k = 0 counts as behind: nothing is added.
        WeightCase{"Beside", [](CBone&) {}, {16, 0, 0}, 1.0 / 65536.0},
        WeightCase{"Strength", [](CBone& b) { b.SetStrength(2); }, {0, 0, 16}, 2.0 / 65536.0},
        WeightCase{"StrengthByLength",
                   [](CBone& b) {
                       b.SetStrength(2);
                       b.SetRestLength(3);
                       b.SetScaleStrengthByLength(1);
                   },
                   {0, 0, 16}, 6.0 / 65536.0},
        WeightCase{"Falloff4", [](CBone& b) { b.SetFalloff(4); }, {0, 0, 16}, 1.0 / 16.0},
        WeightCase{"Falloff0", [](CBone& b) { b.SetFalloff(0); }, {0, 0, 16}, 1.0},
        WeightCase{"RestFrame",
                   [](CBone& b) {
                       D3DXVECTOR3 position(5, 0, 0);
                       D3DXVECTOR3 direction(0, kHalfPi, 0); // +z turns to +x
                       b.SetRestPosition(&position);
                       b.SetRestDirection(&direction);
                   },
                   {21, 0, 0}, 1.0 / 65536.0},
        WeightCase{"OnTheBase", [](CBone&) {}, {0, 0, 0}, std::numeric_limits<double>::infinity()},
        WeightCase{"OnTheBaseWithoutStrength", [](CBone& b) { b.SetStrength(0); }, {0, 0, 0}, 0.0},
        // A bone of length 0 has no behind: D = sqrt(|d|), not 0 / 0.
        WeightCase{"LengthZero", [](CBone& b) { b.SetRestLength(0); }, {0, 0, -16},
                   1.0 / 65536.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Skeletons: weights -----------------------------------------------------------------

class SkinTest : public SceneDeviceTest {
protected:
    void TearDown() override
    {
        m_Skeleton.Reset();
        m_Mesh.Reset();
        SceneDeviceTest::TearDown();
    }

    void MakeSkin(const std::vector<CVertex>& vertices)
    {
        m_Mesh.Reset(NewMesh(vertices));
        m_Skeleton.Reset(new CMeshSkeleton());
        ASSERT_TRUE(m_Skeleton->Create(m_Mesh));
        m_Mesh->SetMeshSkeleton(m_Skeleton);
    }

    CBone* AddBone(CBone* bone)
    {
        m_Skeleton->AddBone(bone);
        bone->Release(); // the skeleton holds it
        return bone;
    }

    Owned<CMesh> m_Mesh;
    Owned<CMeshSkeleton> m_Skeleton;
};

TEST_F(SkinTest, CreateCopiesTheMeshsVertices)
{
    Owned<CMeshSkeleton> skeleton(new CMeshSkeleton());
    EXPECT_FALSE(skeleton->Create(nullptr));
    MakeSkin({MakeVertex(1, 2, 3), MakeVertex(4, 5, 6)});
    EXPECT_EQ(m_Skeleton->GetMesh(), m_Mesh.get());
    EXPECT_EQ(m_Skeleton->GetVertexCount(), 2);
    WriteVertices(m_Mesh, {MakeVertex(0, 0, 0), MakeVertex(0, 0, 0)});
    ExpectVectorNear(D3DXVECTOR3(4, 5, 6), PositionOf(*m_Skeleton->GetRestVertex(1)));
}

TEST_F(SkinTest, WithoutBonesThereAreNoWeightsAndTheBufferIsNeverWritten)
{
    MakeSkin({MakeVertex(1, 2, 3)});
    m_Skeleton->PrecalcBoneWeights();
    EXPECT_EQ(m_Skeleton->GetWeightCount(), 0);
    const auto locks = DeviceCounters().bufferLocks;
    m_Skeleton->ApplyBonesToMesh();
    CRenderContext context(0, 0.0f, 0.0f);
    m_Mesh->UpdateAnimation(&context);
    EXPECT_EQ(DeviceCounters().bufferLocks, locks);
}

struct NormalisationCase {
    const char* name;
    std::vector<D3DXVECTOR3> bases;      // one bone per base, along +z, length 1
    std::vector<float> strengths;
    D3DXVECTOR3 vertex;
    std::vector<float> expected;         // normalised weight of each bone
};
std::ostream& operator<<(std::ostream& out, const NormalisationCase& c) { return out << c.name; }

class SkinWeights : public SkinTest, public ::testing::WithParamInterface<NormalisationCase> {};

TEST_P(SkinWeights, NormaliseEachVertexsWeights)
{
    const NormalisationCase& c = GetParam();
    MakeSkin({MakeVertex(c.vertex.x, c.vertex.y, c.vertex.z)});
    for (size_t b = 0; b < c.bases.size(); ++b)
        AddBone(NewBone(c.bases[b], {0, 0, 0}, 1.0f, c.strengths[b]));
    m_Skeleton->PrecalcBoneWeights();
    ASSERT_EQ(m_Skeleton->GetWeightCount(), int(c.bases.size()));
    for (size_t b = 0; b < c.bases.size(); ++b)
        EXPECT_NEAR(m_Skeleton->GetBoneWeight(int(b), 0), c.expected[b], 1e-6) << "bone " << b;
}

// Behind-the-base weights for the mixed case: bone 0 at the origin sees (0, 0, 2) ahead,
// D = sqrt(2); bone 1 at (0, 0, 4) sees it behind: |d| = 2, k = -2, D = sqrt(2) + 2.
const double kAhead = std::pow(std::sqrt(2.0), -8.0);
const double kBehind = std::pow(std::sqrt(2.0) + 2.0, -8.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, SkinWeights,
    ::testing::Values(
        NormalisationCase{"OneBone", {{0, 0, 0}}, {1}, {3, 1, 7}, {1}},
        NormalisationCase{"EqualDistanceAhead", {{-1, 0, 0}, {1, 0, 0}}, {1, 1}, {0, 0, 5}, {0.5f, 0.5f}},
        NormalisationCase{"DoubleStrength", {{-1, 0, 0}, {1, 0, 0}}, {2, 1}, {0, 0, 5},
                          {2.0f / 3.0f, 1.0f / 3.0f}},
        NormalisationCase{"AheadAndBehind", {{0, 0, 0}, {0, 0, 4}}, {1, 1}, {0, 0, 2},
                          {float(kAhead / (kAhead + kBehind)), float(kBehind / (kAhead + kBehind))}},
        // On a bone's base the distance is 0: that bone takes the vertex.
        NormalisationCase{"OnABase", {{0, 0, 0}, {0, 0, 4}, {9, 0, 0}}, {1, 1, 1}, {0, 0, 4}, {0, 1, 0}},
        NormalisationCase{"OnTwoBases", {{0, 0, 4}, {1, 0, 0}, {0, 0, 4}}, {1, 1, 1}, {0, 0, 4},
                          {0.5f, 0, 0.5f}},
        // Weights adding up to 0: the nearest bone takes the vertex.
        NormalisationCase{"NoStrengthNearest", {{0, 0, 9}, {0, 0, 1}, {0, 0, -9}}, {0, 0, 0},
                          {0, 0, 2}, {0, 1, 0}},
        // Equally near: the first of them.
        NormalisationCase{"CancellingStrengths", {{-1, 0, 0}, {1, 0, 0}}, {1, -1}, {0, 0, 5},
                          {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Skeletons: skinning ----------------------------------------------------------------

// A strip along +x: vertices at x = 0, 1, 2, 3, 4 with normals along +y, distinct colours.
std::vector<CVertex> Strip()
{
    std::vector<CVertex> vertices;
    for (int i = 0; i < 5; ++i)
        vertices.push_back(MakeVertex(float(i), 0.5f, 0, 0, 1, 0, 0xFF000000u | (i * 0x101010u),
                                      0.25f * i, 0.5f));
    return vertices;
}

// The skin the design describes, worked out with the D3DX functions: for every vertex the
// weighted sum of the rest position and normal carried by every bone's inverse rest matrix
// times its orientation.
std::vector<CVertex> ExpectedSkin(const std::vector<CVertex>& rest, CMeshSkeleton& skeleton)
{
    std::vector<CVertex> out = rest;
    for (size_t v = 0; v < rest.size(); ++v) {
        D3DXVECTOR3 position(0, 0, 0), normal(0, 0, 0);
        for (int b = 0; b < skeleton.GetBoneCount(); ++b) {
            CBone* bone = skeleton.GetBone(b);
            D3DXMATRIX m;
            D3DXMatrixMultiply(&m, bone->GetInvRestMatrix(), bone->GetOrientation());
            const float w = skeleton.GetBoneWeight(b, int(v));
            D3DXVECTOR3 p = PositionOf(rest[v]), n = NormalOf(rest[v]), carried;
            D3DXVec3TransformCoord(&carried, &p, &m);
            position += carried * w;
            D3DXVec3TransformNormal(&carried, &n, &m);
            normal += carried * w;
        }
        out[v].m_Position = position;
        out[v].m_Normal = normal;
    }
    return out;
}

void ExpectSkin(const std::vector<CVertex>& expected, const std::vector<CVertex>& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t v = 0; v < expected.size(); ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v));
        ExpectVertexNear(expected[v], actual[v], 1e-4f);
    }
}

void Orient(CNode* root)
{
    CRenderContext context(0, 0.0f, 0.0f);
    D3DXMATRIX identity = IdentityMatrix();
    root->UpdateOrientation(&context, &identity);
}

TEST_F(SkinTest, BonesAtTheirRestFramesLeaveTheVerticesWhereTheyWere)
{
    MakeSkin(Strip());
    // Upper arm along +x from the origin, forearm from x = 2; rest directions turn +z to +x.
    CBone* upper = AddBone(NewBone({0, 0, 0}, {0, kHalfPi, 0}, 2.0f));
    CBone* lower = AddBone(NewBone({0, 0, 2}, {0, 0, 0}, 2.0f));
    lower->SetParent(upper);
    m_Skeleton->PrecalcBoneWeights();
    // Orientations equal to the rest matrices.
    upper->SetOrientation(upper->GetParentMatrix());
    lower->SetOrientation(lower->GetParentMatrix());
    m_Skeleton->ApplyBonesToMesh();
    ExpectSkin(Strip(), ReadVertices(m_Mesh));
}

TEST_F(SkinTest, OneBoneCarriesTheMeshRigidly)
{
    MakeSkin(Strip());
    CBone* bone = AddBone(NewBone({0, 0, 0}));
    m_Skeleton->PrecalcBoneWeights();
    for (int v = 0; v < 5; ++v)
        EXPECT_EQ(m_Skeleton->GetBoneWeight(0, v), 1.0f);
    D3DXVECTOR3 rotation(0, 0, kHalfPi);
    D3DXVECTOR3 position(10, 0, 0);
    bone->SetRotation(&rotation);
    bone->SetPosition(&position);
    Orient(bone);
    m_Skeleton->ApplyBonesToMesh();
    const std::vector<CVertex> result = ReadVertices(m_Mesh);
    // A quarter turn about z takes (x, 0.5, 0) to (-0.5, x, 0), then 10 along x.
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v));
        ExpectVectorNear(D3DXVECTOR3(9.5f, float(v), 0), PositionOf(result[v]), 1e-5f);
        ExpectVectorNear(D3DXVECTOR3(-1, 0, 0), NormalOf(result[v]), 1e-5f);
        EXPECT_EQ(result[v].m_Diffuse, Strip()[v].m_Diffuse);
        EXPECT_EQ(result[v].m_U, Strip()[v].m_U);
    }
}

TEST_F(SkinTest, TwoBonesBlendByTheirWeights)
{
    MakeSkin(Strip());
    CBone* upper = AddBone(NewBone({0, 0, 0}, {0, kHalfPi, 0}, 2.0f));
    CBone* lower = AddBone(NewBone({0, 0, 2}, {0, 0, 0}, 2.0f));
    lower->SetParent(upper);
    m_Skeleton->PrecalcBoneWeights();
    // The scene's matrices: the forearm bends a quarter turn at the elbow.
    D3DXVECTOR3 upperRotation(0, kHalfPi, 0);
    D3DXVECTOR3 lowerPosition(0, 0, 2), lowerRotation(-kHalfPi, 0, 0);
    upper->SetRotation(&upperRotation);
    lower->SetPosition(&lowerPosition);
    lower->SetRotation(&lowerRotation);
    Orient(upper);
    m_Skeleton->ApplyBonesToMesh();
    const std::vector<CVertex> result = ReadVertices(m_Mesh);
    ExpectSkin(ExpectedSkin(Strip(), *m_Skeleton), result);
    // The hand end is mostly forearm, which now points along +y from the elbow at (2, 0, 0):
    // carried alone it would be at (1.5, 2, 0), by the upper arm alone at (4, 0.5, 0).
    const float forearm = m_Skeleton->GetBoneWeight(1, 4);
    EXPECT_GT(forearm, 0.9f);
    ExpectVectorNear(D3DXVECTOR3(1.5f, 2.0f, 0) * forearm + D3DXVECTOR3(4, 0.5f, 0) * (1 - forearm),
                     PositionOf(result[4]), 1e-4f);
    // The shoulder end stays.
    ExpectVectorNear(PositionOf(Strip()[0]), PositionOf(result[0]), 0.05f);
}

TEST_F(SkinTest, AProjectiveBoneMatrixIsAppliedWithItsDivision)
{
    MakeSkin(Strip());
    CBone* first = AddBone(NewBone({0, 0, 0}));
    CBone* second = AddBone(NewBone({4, 0, 0}));
    m_Skeleton->PrecalcBoneWeights();
    D3DXMATRIX projective = IdentityMatrix();
    projective._14 = 0.5f; // w = 1 + x / 2
    first->SetOrientation(&projective);
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 0, 3, 0);
    second->SetOrientation(&moved);
    m_Skeleton->ApplyBonesToMesh();
    ExpectSkin(ExpectedSkin(Strip(), *m_Skeleton), ReadVertices(m_Mesh));
}

TEST_F(SkinTest, EachApplyLocksTheBufferOnceDiscardingIt)
{
    MakeSkin(Strip());
    AddBone(NewBone({0, 0, 0}));
    m_Skeleton->PrecalcBoneWeights();
    const auto before = DeviceCounters();
    m_Skeleton->ApplyBonesToMesh();
    m_Skeleton->ApplyBonesToMesh();
    const auto after = DeviceCounters();
    EXPECT_EQ(after.bufferLocks - before.bufferLocks, 2u);
    EXPECT_EQ(after.discardLocks - before.discardLocks, 2u);
}

TEST_F(SkinTest, ChangingTheBonesDropsTheWeightsUntilTheyAreComputedAgain)
{
    MakeSkin(Strip());
    CBone* first = AddBone(NewBone({0, 0, 0}));
    m_Skeleton->PrecalcBoneWeights();
    ASSERT_EQ(m_Skeleton->GetWeightCount(), 5);
    Owned<CBone> second(NewBone({4, 0, 0}));
    m_Skeleton->AddBone(second);
    EXPECT_EQ(second->GetRefCount(), 2);
    EXPECT_EQ(m_Skeleton->GetWeightCount(), 0);
    const auto locks = DeviceCounters().bufferLocks;
    m_Skeleton->ApplyBonesToMesh();
    EXPECT_EQ(DeviceCounters().bufferLocks, locks);
    m_Skeleton->PrecalcBoneWeights();
    EXPECT_EQ(m_Skeleton->GetWeightCount(), 10);
    m_Skeleton->RemoveBone(second);
    m_Skeleton->RemoveBone(nullptr);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(m_Skeleton->GetBoneCount(), 1);
    EXPECT_EQ(m_Skeleton->GetBone(0), first);
    EXPECT_EQ(m_Skeleton->GetWeightCount(), 0);
}

TEST_F(SkinTest, AMeshWithMorphAndSkinShowsOnlyTheSkinAndLocksOnce)
{
    MakeSkin(Strip());
    CBone* bone = AddBone(NewBone({0, 0, 0}));
    m_Skeleton->PrecalcBoneWeights();
    D3DXVECTOR3 position(0, 5, 0);
    bone->SetPosition(&position);
    Orient(bone);
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(m_Mesh));
    Owned<CMorphMap> map(new CMorphMap());
    ASSERT_EQ(map->Create(5), 1);
    for (int v = 0; v < 5; ++v)
        *map->GetVertex(v) = D3DXVECTOR3(0, 0, 100);
    map->SetStrength(1.0f);
    morph->AddMorphMap(map);
    m_Mesh->SetMorph(morph);

    CRenderContext context(0, 0.0f, 0.0f);
    const auto before = DeviceCounters();
    m_Mesh->UpdateAnimation(&context);
    const auto after = DeviceCounters();
    EXPECT_EQ(after.bufferLocks - before.bufferLocks, 1u);
    const std::vector<CVertex> result = ReadVertices(m_Mesh);
    for (int v = 0; v < 5; ++v)
        ExpectVectorNear(D3DXVECTOR3(float(v), 5.5f, 0), PositionOf(result[v]), 1e-5f);

    // Without bones the skin writes nothing and the morph shows.
    m_Skeleton->RemoveBone(bone);
    m_Mesh->UpdateAnimation(&context);
    ExpectVectorNear(D3DXVECTOR3(0, 0, 100), PositionOf(ReadVertices(m_Mesh)[2]));
}

TEST_F(SkinTest, TheSkinFollowsTheOrientationsOfThePreviousFrame)
{
    MakeSkin(Strip());
    CBone* bone = AddBone(NewBone({0, 0, 0}));
    m_Skeleton->PrecalcBoneWeights();
    Owned<CEnvelope> rise(NewLinearEnvelope(0.0f, 0.0f, 1.0f, 1.0f));
    bone->SetPositionEnvelope(1, rise);
    m_Mesh->AddRef();
    bone->AddRef();
    // The mesh animates its skin with the bone's matrix as the last orientation left it.
    CRenderContext frame1(0, 1.0f, 0.0f);
    bone->UpdateAnimation(&frame1);
    m_Mesh->UpdateAnimation(&frame1);
    ExpectVectorNear(D3DXVECTOR3(0, 0.5f, 0), PositionOf(ReadVertices(m_Mesh)[0]));
    Orient(bone);
    CRenderContext frame2(0, 1.0f, 0.0f);
    m_Mesh->UpdateAnimation(&frame2);
    ExpectVectorNear(D3DXVECTOR3(0, 1.5f, 0), PositionOf(ReadVertices(m_Mesh)[0]));
    bone->Release();
    m_Mesh->Release();
}

} // namespace
