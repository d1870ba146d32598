// Morphs: morph maps acting one after another, blends toward a source mesh, the multi-target
// chain, animation, buffer locks and meshes of unequal length.
#include "engine/scene/Mesh.h"
#include "engine/scene/Morph.h"
#include "engine/scene/MorphMap.h"
#include "tests/scene/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

using Positions = std::vector<D3DXVECTOR3>;

// Three vertices whose normals, colours and coordinates differ, so that what a morph keeps shows.
std::vector<CVertex> BaseVertices()
{
    return {MakeVertex(0, 0, 0, 0, 0, -1, 0xFF112233u, 0.1f, 0.2f),
            MakeVertex(2, 0, 0, 1, 0, 0, 0xFF445566u, 0.3f, 0.4f),
            MakeVertex(0, 4, 0, 0, 1, 0, 0xFF778899u, 0.5f, 0.6f)};
}

// One target for each base vertex, in the same order. The two sets differ at every vertex, so a
// result shows which map acted last.
const Positions kTargetsA = {{2, 2, 2}, {4, 0, 0}, {0, 4, 8}};
const Positions kTargetsB = {{0, 0, 4}, {2, 2, 0}, {4, 4, 0}};

// The map comes back with its creation reference, which the caller's Owned takes over. Targets are
// absolute positions, not offsets from the base.
CMorphMap* NewMap(const char* name, const Positions& targets, float strength)
{
    auto* map = new CMorphMap();
    // Create reports success as 1, not the number of targets.
    EXPECT_EQ(map->Create(int(targets.size())), 1);
    for (size_t i = 0; i < targets.size(); ++i)
        *map->GetVertex(int(i)) = targets[i];
    map->SetName(name);
    map->SetStrength(strength);
    return map;
}

// The size is asserted first, because the loop indexes both lists by the expected length.
void ExpectPositions(const Positions& expected, const std::vector<CVertex>& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        ExpectVectorNear(expected[i], PositionOf(actual[i]));
    }
}

// Everything but the position is the base's.
void ExpectBaseAttributes(const std::vector<CVertex>& actual, bool normals = true)
{
    // The base is built afresh here rather than read from a mesh, so it can't have been changed by
    // the morph under test.
    const std::vector<CVertex> base = BaseVertices();
    ASSERT_EQ(actual.size(), base.size());
    for (size_t i = 0; i < base.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        if (normals)
            ExpectVectorNear(NormalOf(base[i]), NormalOf(actual[i]));
        EXPECT_EQ(actual[i].m_Diffuse, base[i].m_Diffuse);
        EXPECT_EQ(actual[i].m_U, base[i].m_U);
        EXPECT_EQ(actual[i].m_V2, base[i].m_V2);
    }
}

D3DXVECTOR3 Lerp(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float weight)
{
    return from + (to - from) * weight;
}

// Gives each test a destination mesh filled with the three base vertices. Tests create their own
// morphs on it, render them, and read the mesh's buffer back.
class MorphTest : public SceneDeviceTest {
protected:
    void SetUp() override
    {
        SceneDeviceTest::SetUp();
        m_Dest.Reset(NewMesh(BaseVertices()));
    }

    void TearDown() override
    {
        // The mesh is released before the base class tears down what its SetUp prepared.
        m_Dest.Reset();
        SceneDeviceTest::TearDown();
    }

    // Renders without an animation step, so the strengths and morph values set by the test are
    // used as they stand.
    void RenderMorph(CMorph* morph)
    {
        CRenderContext context(0, 0.0f, 0.0f);
        morph->Render(&context);
    }

    Owned<CMesh> m_Dest;
};

// ---- Morph maps -------------------------------------------------------------------------

struct MapCase {
    const char* name;
    float strengthA;
    float strengthB; // negative: no second map
    Positions expected;
};
std::ostream& operator<<(std::ostream& out, const MapCase& c) { return out << c.name; }

class MorphMaps : public MorphTest, public ::testing::WithParamInterface<MapCase> {};

// The maps act in the order they were added, each on the result of the one before. Normals,
// colours and coordinates must come through unchanged.
TEST_P(MorphMaps, PullEveryPositionTowardEachMapInTurn)
{
    const MapCase& c = GetParam();
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(m_Dest));
    Owned<CMorphMap> a(NewMap("A", kTargetsA, c.strengthA));
    morph->AddMorphMap(a);
    // Map B is built even when its strength is negative, but then it is never added, so the -1 has
    // no effect on the result.
    Owned<CMorphMap> b(NewMap("B", kTargetsB, c.strengthB));
    if (c.strengthB >= 0.0f)
        morph->AddMorphMap(b);
    RenderMorph(morph);
    const std::vector<CVertex> result = ReadVertices(m_Dest);
    ExpectPositions(c.expected, result);
    ExpectBaseAttributes(result);
}

// Each step is p + (target - p) * strength, without clamping. In Overshoot the third vertex has z
// = 0 + 8 * 1.5 = 12. In HalfThenHalf the first vertex goes from (0, 0, 0) halfway to (2, 2, 2),
// giving (1, 1, 1), then halfway to (0, 0, 4), giving (0.5, 0.5, 2.5). A strength of 1 in the last
// map hides whatever the earlier ones did.
INSTANTIATE_TEST_SUITE_P(
    Strengths, MorphMaps,
    ::testing::Values(
        MapCase{"FullOnTargets", 1.0f, -1.0f, kTargetsA},
        MapCase{"NoneOnBase", 0.0f, -1.0f, {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}},
        MapCase{"Halfway", 0.5f, -1.0f, {{1, 1, 1}, {3, 0, 0}, {0, 4, 4}}},
        MapCase{"Overshoot", 1.5f, -1.0f, {{3, 3, 3}, {5, 0, 0}, {0, 4, 12}}},
        // The second map pulls the first map's result halfway to its own targets.
        MapCase{"FullThenHalf", 1.0f, 0.5f, {{1, 1, 3}, {3, 1, 0}, {2, 4, 4}}},
        MapCase{"HalfThenHalf", 0.5f, 0.5f, {{0.5f, 0.5f, 2.5f}, {2.5f, 1, 0}, {2, 4, 2}}},
        MapCase{"NoneThenFull", 0.0f, 1.0f, kTargetsB}),
    [](const auto& info) { return std::string(info.param.name); });

// The destination buffer is output only. Were the second render to start from it, the first vertex
// would go from (1, 1, 1) halfway to (2, 2, 2) and land on 1.5 instead of 1.
TEST_F(MorphTest, StartsEveryFrameFromTheCopyTakenAtCreate)
{
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(m_Dest));
    EXPECT_EQ(morph->GetVertexCount(), 3);
    Owned<CMorphMap> a(NewMap("A", kTargetsA, 0.5f));
    morph->AddMorphMap(a);
    RenderMorph(morph);
    RenderMorph(morph); // not halfway from halfway
    ExpectPositions({{1, 1, 1}, {3, 0, 0}, {0, 4, 4}}, ReadVertices(m_Dest));
}

// The map has one target for a mesh of three vertices. The other two must still be written with
// their base positions.
TEST_F(MorphTest, AShortMapMovesOnlyTheVerticesItHas)
{
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(m_Dest));
    Owned<CMorphMap> shortMap(NewMap("Short", {{2, 2, 2}}, 1.0f));
    morph->AddMorphMap(shortMap);
    RenderMorph(morph);
    ExpectPositions({{2, 2, 2}, {2, 0, 0}, {0, 4, 0}}, ReadVertices(m_Dest));
}

// ---- Source-mesh targets ----------------------------------------------------------------

// A mesh of the same three vertices moved and turned, with colours of its own.
std::vector<CVertex> SourceVertices(float offset)
{
    // The offset moves each vertex along a different axis: with 10, the first has x = 14, the
    // second y = 14 and the third z = 14. Two source meshes can thus be told apart at every
    // vertex.
    return {MakeVertex(4 + offset, 0, 0, 1, 0, 0, 0xFF000000u),
            MakeVertex(2, 4 + offset, 0, 0, 1, 0, 0xFF000000u),
            MakeVertex(0, 4, 4 + offset, 0, 0, 1, 0xFF000000u)};
}

// At 0.25 the first vertex goes from (0, 0, 0) toward (4, 0, 0) and lands on (1, 0, 0).
TEST_F(MorphTest, BlendsPositionsAndNormalsTowardTheSourceMesh)
{
    Owned<CMesh> source(NewMesh(SourceVertices(0)));
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(m_Dest, source));
    EXPECT_EQ(morph->GetSource(), source.get());
    EXPECT_EQ(morph->GetDest(), m_Dest.get());
    morph->SetMorphValue(0.25f);
    RenderMorph(morph);

    const std::vector<CVertex> base = BaseVertices();
    const std::vector<CVertex> target = SourceVertices(0);
    const std::vector<CVertex> result = ReadVertices(m_Dest);
    for (size_t i = 0; i < base.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        ExpectVectorNear(Lerp(PositionOf(base[i]), PositionOf(target[i]), 0.25f),
                         PositionOf(result[i]));
        ExpectVectorNear(Lerp(NormalOf(base[i]), NormalOf(target[i]), 0.25f), NormalOf(result[i]));
    }
    // Normals are left out because they are blended too. The source's black must not leak in:
    // colours stay those of the base.
    ExpectBaseAttributes(result, false);
    // Normals are blended, not renormalised: halfway between x and -z is shorter than 1.
    const D3DXVECTOR3 blendedNormal = NormalOf(result[0]);
    // The first normal goes from (0, 0, -1) a quarter of the way to (1, 0, 0), giving (0.25, 0,
    // -0.75), whose length is about 0.79.
    EXPECT_LT(D3DXVec3Length(&blendedNormal), 1.0f);
}

// The value is 1, so the first vertex lands on the source's (4, 0, 0), while the two without a
// counterpart keep their base positions.
TEST_F(MorphTest, AShortSourceBlendsOnlyTheVerticesItHas)
{
    std::vector<CVertex> vertices = SourceVertices(0);
    vertices.resize(1);
    Owned<CMesh> source(NewMesh(vertices));
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(m_Dest, source));
    morph->SetMorphValue(1.0f);
    RenderMorph(morph);
    ExpectPositions({{4, 0, 0}, {2, 0, 0}, {0, 4, 0}}, ReadVertices(m_Dest));
}

// A chain: the destination's morph blends toward source 1, whose own morph blends toward
// source 2, which has no morph.
class MultiTarget : public MorphTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, since it creates the m_Dest that the first morph is
        // built on.
        MorphTest::SetUp();
        m_Source1.Reset(NewMesh(SourceVertices(0)));
        m_Source2.Reset(NewMesh(SourceVertices(10)));
        m_Morph.Reset(new CMorph());
        ASSERT_TRUE(m_Morph->Create(m_Dest, m_Source1));
        // Multi-target mode is switched on for the head of the chain only; m_Link takes part
        // merely by being the morph of source 1.
        m_Morph->EnableMultiTarget(1);
        m_Dest->SetMorph(m_Morph);
        m_Link.Reset(new CMorph());
        ASSERT_TRUE(m_Link->Create(m_Source1, m_Source2));
        m_Source1->SetMorph(m_Link);
    }
    void TearDown() override
    {
        // The meshes hold the morphs; the morphs do not hold the meshes.
        m_Morph.Reset();
        m_Link.Reset();
        m_Source1.Reset();
        m_Source2.Reset();
        MorphTest::TearDown();
    }

    Owned<CMesh> m_Source1;
    Owned<CMesh> m_Source2;
    Owned<CMorph> m_Morph;
    Owned<CMorph> m_Link;
};

TEST_F(MultiTarget, TheWholePartOfTheValueStepsAlongTheChain)
{
    EXPECT_EQ(m_Morph->EnableMultiTarget(), 1);
    EXPECT_EQ(m_Morph->GetMorphMultiTarget(0.0f), m_Morph.get());
    EXPECT_EQ(m_Morph->GetMorphMultiTarget(0.99f), m_Morph.get());
    EXPECT_EQ(m_Morph->GetMorphMultiTarget(-0.25f), m_Morph.get());
    EXPECT_EQ(m_Morph->GetMorphMultiTarget(1.0f), m_Link.get());
    EXPECT_EQ(m_Morph->GetMorphMultiTarget(1.75f), m_Link.get());
    EXPECT_EQ(m_Morph->GetMorphMultiTarget(2.0f), nullptr) << "source 2 has no morph";
    // 1e20 is too large for an int and NaN has no whole part, so neither can simply be converted
    // to a step count. Both must end as a value beyond the chain.
    EXPECT_EQ(m_Morph->GetMorphMultiTarget(1e20f), nullptr);
    EXPECT_EQ(m_Morph->GetMorphMultiTarget(std::numeric_limits<float>::quiet_NaN()), nullptr);
    EXPECT_EQ(m_Link->GetMorphMultiTarget(1.0f), nullptr);
}

struct MultiTargetCase {
    const char* name;
    float value;
    int source;   // 1 or 2: the mesh blended toward
    float weight; // the blend weight
};
std::ostream& operator<<(std::ostream& out, const MultiTargetCase& c) { return out << c.name; }

class MultiTargetBlend : public MultiTarget,
                         public ::testing::WithParamInterface<MultiTargetCase> {};

// The blend starts from the destination's base, not from the previous source. For 1.25 the first
// vertex goes from (0, 0, 0) a quarter of the way to (14, 0, 0), giving x = 3.5; starting from
// source 1 would give 6.5.
TEST_P(MultiTargetBlend, BlendsTheBaseTowardTheSourceOfTheChosenLink)
{
    const MultiTargetCase& c = GetParam();
    m_Morph->SetMorphValue(c.value);
    RenderMorph(m_Morph);
    const std::vector<CVertex> base = BaseVertices();
    const std::vector<CVertex> target = SourceVertices(c.source == 1 ? 0.0f : 10.0f);
    const std::vector<CVertex> result = ReadVertices(m_Dest);
    for (size_t i = 0; i < base.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        ExpectVectorNear(Lerp(PositionOf(base[i]), PositionOf(target[i]), c.weight),
                         PositionOf(result[i]), 1e-4f);
        ExpectVectorNear(Lerp(NormalOf(base[i]), NormalOf(target[i]), c.weight),
                         NormalOf(result[i]), 1e-4f);
    }
}

// The weight is what is left after the whole steps. At exactly 1.0 it is 0, so the result is the
// plain base, although values just below 1 come close to source 1. A negative value extrapolates:
// -0.25 takes the first vertex from x = 0 to x = -1.
INSTANTIATE_TEST_SUITE_P(Values, MultiTargetBlend,
                         ::testing::Values(MultiTargetCase{"QuarterOfFirst", 0.25f, 1, 0.25f},
                                           MultiTargetCase{"QuarterOfSecond", 1.25f, 2, 0.25f},
                                           MultiTargetCase{"SecondWhole", 1.0f, 2, 0.0f},
                                           MultiTargetCase{"AwayFromFirst", -0.25f, 1, -0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiTarget, AValueBeyondTheChainLeavesTheBufferAsLastWritten)
{
    m_Morph->SetMorphValue(0.5f);
    RenderMorph(m_Morph);
    const std::vector<CVertex> before = ReadVertices(m_Dest);
    // ReadVertices locks the buffer as well, so the count is taken after the first read and
    // checked before the second.
    const auto locks = DeviceCounters().bufferLocks;
    m_Morph->SetMorphValue(2.5f);
    RenderMorph(m_Morph);
    EXPECT_EQ(DeviceCounters().bufferLocks, locks);
    const std::vector<CVertex> after = ReadVertices(m_Dest);
    // The tolerance is zero because the buffer must not have been written at all, not merely
    // rewritten with close values.
    for (size_t i = 0; i < before.size(); ++i)
        ExpectVertexNear(before[i], after[i], 0.0f);
}

// ---- Animation, locks, references -------------------------------------------------------

TEST_F(MorphTest, TheMeshsAnimationStepEvaluatesAndRendersItsMorph)
{
    Owned<CMesh> source(NewMesh(SourceVertices(0)));
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(m_Dest, source));
    Owned<CEnvelope> value(NewLinearEnvelope(0.0f, 0.0f, 1.0f, 1.0f));
    morph->SetMorphEnvelope(value);
    EXPECT_EQ(morph->GetMorphEnvelope(), value.get());
    Owned<CMorphMap> unused(NewMap("Unused", kTargetsA, 0.0f));
    // This ramp would give a strength of 1 at time 0.5, so the strength of 0 checked below proves
    // that it was not evaluated.
    Owned<CEnvelope> strength(NewLinearEnvelope(0.0f, 0.0f, 1.0f, 2.0f));
    unused->SetStrengthEnvelope(strength);
    m_Dest->AddMorphMap(unused); // the mesh's maps are not the morph's
    m_Dest->SetMorph(morph);

    CRenderContext context(0, 0.5f, 0.0f);
    m_Dest->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(morph->GetMorphValue(), 0.5f);
    EXPECT_FLOAT_EQ(unused->GetStrength(), 0.0f);
    ExpectVectorNear(Lerp(PositionOf(BaseVertices()[0]), PositionOf(SourceVertices(0)[0]), 0.5f),
                     PositionOf(ReadVertices(m_Dest)[0]));
    // m_Dest outlives the local source mesh. Detaching the morph lets it end with this test's
    // references, before the source it points to.
    m_Dest->SetMorph(nullptr);
}

// At time 0.25 the rising ramp gives 0.25 and the falling one 1 - 0.25 = 0.75. Different results
// show that each map follows its own envelope.
TEST_F(MorphTest, UpdateAnimationEvaluatesEveryMapsStrength)
{
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(m_Dest));
    Owned<CMorphMap> a(NewMap("A", kTargetsA, 0.0f));
    Owned<CMorphMap> b(NewMap("B", kTargetsB, 0.0f));
    Owned<CEnvelope> ramp(NewLinearEnvelope(0.0f, 0.0f, 1.0f, 1.0f));
    Owned<CEnvelope> fall(NewLinearEnvelope(0.0f, 1.0f, 1.0f, 0.0f));
    a->SetStrengthEnvelope(ramp);
    b->SetStrengthEnvelope(fall);
    EXPECT_EQ(b->GetStrengthEnvelope(), fall.get());
    morph->AddMorphMap(a);
    morph->AddMorphMap(b);
    // A null map is ignored and takes no slot, so the count stays at 2.
    morph->AddMorphMap(nullptr);
    EXPECT_EQ(morph->GetMorphMapCount(), 2);
    EXPECT_EQ(morph->GetMorphMap(1), b.get());
    CRenderContext context(0, 0.25f, 0.0f);
    morph->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(a->GetStrength(), 0.25f);
    EXPECT_FLOAT_EQ(b->GetStrength(), 0.75f);
}

struct LockCase {
    const char* name;
    bool maps;
    bool source;
    // The number of locks one render may add: the total, then those that discard and those that
    // only read.
    unsigned long long locks, discard, readOnly;
};
std::ostream& operator<<(std::ostream& out, const LockCase& c) { return out << c.name; }

class MorphLocks : public MorphTest, public ::testing::WithParamInterface<LockCase> {};

// Discarding is possible because every vertex is written anew from the copy taken at Create, so
// the old contents aren't needed.
TEST_P(MorphLocks, LocksTheDestinationOnceDiscardingAndTheSourceReadOnly)
{
    const LockCase& c = GetParam();
    Owned<CMesh> source(NewMesh(SourceVertices(0)));
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(c.source ? morph->Create(m_Dest, source) : morph->Create(m_Dest));
    Owned<CMorphMap> map(NewMap("A", kTargetsA, 0.5f));
    if (c.maps)
        morph->AddMorphMap(map);
    morph->SetMorphValue(0.5f);
    // The counters run on, and filling the meshes has already locked buffers, so only the
    // difference across the render counts.
    const auto before = DeviceCounters();
    RenderMorph(morph);
    const auto after = DeviceCounters();
    EXPECT_EQ(after.bufferLocks - before.bufferLocks, c.locks);
    EXPECT_EQ(after.discardLocks - before.discardLocks, c.discard);
    EXPECT_EQ(after.readOnlyLocks - before.readOnlyLocks, c.readOnly);
}

// Maps take precedence: with maps and a source there is still a single lock, so the source is not
// read. Blending toward a source takes two, one discarding on the destination and one read-only on
// the source. With neither, the destination isn't touched.
INSTANTIATE_TEST_SUITE_P(Ways, MorphLocks,
                         ::testing::Values(LockCase{"Maps", true, false, 1, 1, 0},
                                           LockCase{"MapsBeforeSource", true, true, 1, 1, 0},
                                           LockCase{"Source", false, true, 2, 1, 1},
                                           LockCase{"Neither", false, false, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every null mesh is refused, whichever argument it is in, and the same morph can still be created
// afterwards. A mesh without a buffer is accepted and gives a morph of zero vertices.
TEST_F(MorphTest, CreateNeedsItsMeshesAndAReadableBuffer)
{
    Owned<CMorph> morph(new CMorph());
    EXPECT_FALSE(morph->Create(nullptr));
    EXPECT_FALSE(morph->Create(m_Dest, nullptr));
    EXPECT_FALSE(morph->Create(nullptr, m_Dest));
    Owned<CMesh> empty(new CMesh());
    EXPECT_TRUE(morph->Create(empty));
    EXPECT_EQ(morph->GetVertexCount(), 0);
    Owned<CMorphMap> map(NewMap("A", kTargetsA, 1.0f));
    morph->AddMorphMap(map);
    RenderMorph(morph); // no copy: nothing to do, and nothing to crash on
    // One reference is the test's and one the morph's: the map was kept even though the morph has
    // no vertices to move.
    EXPECT_EQ(map->GetRefCount(), 2);
}

TEST(MorphMapTest, CreateAllocatesTargetsAndNamesAreCopies)
{
    Owned<CMorphMap> map(new CMorphMap());
    // Zero and negative counts are refused with 0 and leave the map without targets; a later valid
    // Create still works.
    EXPECT_EQ(map->Create(0), 0);
    EXPECT_EQ(map->Create(-3), 0);
    EXPECT_EQ(map->GetVertexCount(), 0);
    EXPECT_EQ(map->Create(2), 1);
    EXPECT_EQ(map->GetVertexCount(), 2);
    *map->GetVertex(1) = D3DXVECTOR3(1, 2, 3);
    // GetVertex points into the map's own storage, so a target written through it is there at the
    // next call.
    EXPECT_FLOAT_EQ(map->GetVertex(1)->z, 3.0f);
    EXPECT_EQ(map->GetName(), nullptr);
    map->SetName("Smile");
    EXPECT_STREQ(map->GetName(), "Smile");
    map->SetName(nullptr);
    EXPECT_EQ(map->GetName(), nullptr);
    // The strength starts at 0, so a new map moves nothing until it is given one.
    EXPECT_EQ(map->GetStrength(), 0.0f);
}

} // namespace
