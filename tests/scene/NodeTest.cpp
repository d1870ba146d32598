// Nodes: the transform composed from the channels and the parent, targets, the hierarchy and its
// references, names, and the rotation-angle matrix.
#include "engine/scene/Helper.h"
#include "engine/scene/MatrixRotationAngles.h"
#include "engine/scene/Node.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

constexpr float kHalfPi = 1.5707963f;

// The reference result the tests compare with. D3DX multiplies row vectors from the left, so the
// leftmost factor acts first: X, then Y, then Z.
D3DXMATRIX ProductXYZ(float x, float y, float z)
{
    D3DXMATRIX rx, ry, rz;
    D3DXMatrixRotationX(&rx, x);
    D3DXMatrixRotationY(&ry, y);
    D3DXMatrixRotationZ(&rz, z);
    return rx * ry * rz;
}

// ---- MatrixRotationAngles -------------------------------------------------------------------

struct AnglesCase {
    const char* name;
    float x, y, z;
};

std::ostream& operator<<(std::ostream& out, const AnglesCase& c)
{
    return out << c.name;
}

class RotationAngles : public ::testing::TestWithParam<AnglesCase> {};

// The function returns its output pointer, as the D3DX matrix functions do, so calls can be
// nested. Angles need not lie within one turn: the "large" case uses 7.0, which is more than 2 pi.
TEST_P(RotationAngles, EqualsRotationXThenYThenZ)
{
    const AnglesCase& c = GetParam();
    D3DXMATRIX m;
    EXPECT_EQ(MatrixRotationAngles(&m, c.x, c.y, c.z), &m);
    ExpectMatrixNear(ProductXYZ(c.x, c.y, c.z), m);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotationAngles,
                         ::testing::Values(AnglesCase{"zero", 0, 0, 0},
                                           AnglesCase{"pitch", 0.7f, 0, 0},
                                           AnglesCase{"heading", 0, -1.1f, 0},
                                           AnglesCase{"bank", 0, 0, 2.5f},
                                           AnglesCase{"all", 0.3f, -0.8f, 1.9f},
                                           AnglesCase{"large", 7.0f, 4.0f, -5.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixes the direction of the turns with literal axes, independently of the D3DX product: a
// positive quarter turn takes X to Y about Z, and Y to Z about X.
TEST(RotationAngles, TurnsAxesAsDocumented)
{
    D3DXMATRIX m;
    MatrixRotationAngles(&m, 0, 0, kHalfPi);
    ExpectVectorNear({0, 1, 0}, TransformPoint(m, {1, 0, 0}));
    MatrixRotationAngles(&m, kHalfPi, 0, 0);
    ExpectVectorNear({0, 0, 1}, TransformPoint(m, {0, 1, 0}));
    // X acts before Y: (0, 1, 0) -> (0, 0, 1) about X, then -> (1, 0, 0) about Y.
    MatrixRotationAngles(&m, kHalfPi, kHalfPi, 0);
    ExpectVectorNear({1, 0, 0}, TransformPoint(m, {0, 1, 0}));
    // The matrix starts out uninitialised, so the function must write the last row and column as
    // well. They are compared exactly, being constants rather than rounded sines or cosines.
    EXPECT_EQ(m._14, 0.0f);
    EXPECT_EQ(m._24, 0.0f);
    EXPECT_EQ(m._34, 0.0f);
    EXPECT_EQ(m._41, 0.0f);
    EXPECT_EQ(m._42, 0.0f);
    EXPECT_EQ(m._43, 0.0f);
    EXPECT_EQ(m._44, 1.0f);
}

// ---- Untargeted transforms ------------------------------------------------------------------

struct TransformCase {
    const char* name;
    D3DXVECTOR3 position, rotation, scale, pivot, pivotRotation;
    // A point in the node's own space and the place where the node's matrix must carry it.
    D3DXVECTOR3 local, world;
};

std::ostream& operator<<(std::ostream& out, const TransformCase& c)
{
    return out << c.name;
}

class NodeTransform : public ::testing::TestWithParam<TransformCase> {};

// The node has no parent and no target, so its matrix comes from its own channels alone. The
// channels are set before UpdateOrientation, which composes the matrix from them.
TEST_P(NodeTransform, CarriesLocalPointToWorld)
{
    const TransformCase& c = GetParam();
    Owned<CHelper> node(new CHelper());
    D3DXVECTOR3 position = c.position, rotation = c.rotation, scale = c.scale, pivot = c.pivot,
                pivotRotation = c.pivotRotation;
    node->SetPosition(&position);
    node->SetRotation(&rotation);
    node->SetScale(&scale);
    node->SetPivotPosition(&pivot);
    node->SetPivotRotation(&pivotRotation);
    CRenderContext context(0, 0.0f, 0.0f);
    D3DXMATRIX identity = IdentityMatrix();
    node->UpdateOrientation(&context, &identity);
    ExpectVectorNear(c.world, TransformPoint(*node->GetOrientation(), c.local));
}

const D3DXVECTOR3 kZero(0, 0, 0), kOne(1, 1, 1);

// The order is scale, minus pivot, rotation, plus position. In the first case (1, 0, 0) is scaled
// to (2, 0, 0), the pivot takes it to (1, 0, 0) and the position to (6, 0, 0); taking the pivot
// off before scaling would give 5. The pivot isn't added back after the turn: in
// PivotIsTheTurningPoint (2, 0, 0) becomes (1, 0, 0) and then (0, 1, 0), so the pivot itself
// always lands on the position.
INSTANTIATE_TEST_SUITE_P(
    Channels, NodeTransform,
    ::testing::Values(
        TransformCase{"ScaleThenPivotThenPosition", {5, 0, 0}, kZero, {2, 2, 2}, {1, 0, 0}, kZero,
                      {1, 0, 0}, {6, 0, 0}},
        TransformCase{"ScaleBeforeRotation", kZero, {0, 0, kHalfPi}, {2, 1, 1}, kZero, kZero,
                      {1, 0, 0}, {0, 2, 0}},
        TransformCase{"PivotIsTheTurningPoint", kZero, {0, 0, kHalfPi}, kOne, {1, 0, 0}, kZero,
                      {2, 0, 0}, {0, 1, 0}},
        TransformCase{"PivotPointStaysAtPosition", {3, 4, 5}, {0.4f, 1.2f, -0.6f}, kOne,
                      {1, 2, 3}, kZero, {1, 2, 3}, {3, 4, 5}},
        TransformCase{"PositionAfterRotation", {0, 0, 5}, {0, kHalfPi, 0}, kOne, kZero, kZero,
                      {1, 0, 0}, {0, 0, 4}},
        TransformCase{"PitchBeforeHeading", kZero, {kHalfPi, kHalfPi, 0}, kOne, kZero, kZero,
                      {0, 1, 0}, {1, 0, 0}},
        TransformCase{"PivotRotationIgnored", {1, 1, 1}, kZero, kOne, kZero, {1.0f, 2.0f, 3.0f},
                      {1, 2, 3}, {2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero tolerance, as the defaults are stored constants. Scale has to start at one, or an untouched
// node would collapse to a point. An unset name is null, not an empty string.
TEST(Node, StartsWithDefaultChannelsAndIdentityOrientation)
{
    Owned<CHelper> node(new CHelper());
    ExpectVectorNear(kZero, *node->GetPosition(), 0);
    ExpectVectorNear(kZero, *node->GetRotation(), 0);
    ExpectVectorNear(kOne, *node->GetScale(), 0);
    ExpectVectorNear(kZero, *node->GetPivotPosition(), 0);
    ExpectVectorNear(kZero, *node->GetPivotRotation(), 0);
    ExpectMatrixNear(IdentityMatrix(), *node->GetOrientation(), 0);
    EXPECT_EQ(node->GetTarget(), nullptr);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetChildCount(), 0);
    EXPECT_EQ(node->GetNodeName(), nullptr);
    EXPECT_EQ(node->GetNodeType(), NODETYPE_HELPER);
}

// The sixteen entries all differ and don't form a valid transform, so the matrix must be stored as
// given, without any correction.
TEST(Node, SetOrientationCopiesTheMatrix)
{
    Owned<CHelper> node(new CHelper());
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    node->SetOrientation(&m);
    m._11 = 100;
    EXPECT_EQ(node->GetOrientation()->_11, 1.0f);
    EXPECT_EQ(node->GetOrientation()->_44, 16.0f);
}

// Only the parent is updated, so the child's matrix must come from the recursion. The child's
// origin is at (1, 0, 0) in the parent, which the quarter turn takes to (0, 1, 0) and the position
// to (10, 1, 0). A point one unit along the child's X starts from (2, 0, 0) and ends at (10, 2,
// 0).
TEST(Node, ParentMatrixCarriesTheChild)
{
    Owned<CHelper> parent(new CHelper()), child(new CHelper());
    D3DXVECTOR3 parentPosition(10, 0, 0), parentRotation(0, 0, kHalfPi), childPosition(1, 0, 0);
    parent->SetPosition(&parentPosition);
    parent->SetRotation(&parentRotation);
    child->SetPosition(&childPosition);
    child->SetParent(parent);
    CRenderContext context(0, 0.0f, 0.0f);
    D3DXMATRIX identity = IdentityMatrix();
    parent->UpdateOrientation(&context, &identity);
    ExpectVectorNear({10, 1, 0}, TransformPoint(*child->GetOrientation(), kZero));
    ExpectVectorNear({10, 2, 0}, TransformPoint(*child->GetOrientation(), {1, 0, 0}));
}

TEST(Node, NullParentMatrixActsAsIdentity)
{
    Owned<CHelper> node(new CHelper());
    D3DXVECTOR3 position(1, 2, 3);
    node->SetPosition(&position);
    CRenderContext context(0, 0.0f, 0.0f);
    node->UpdateOrientation(&context, nullptr);
    ExpectVectorNear(position, TransformPoint(*node->GetOrientation(), kZero));
}

// ---- Targeted transforms --------------------------------------------------------------------

D3DXMATRIX LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
{
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX m;
    return *D3DXMatrixLookAtLH(&m, &eye, &at, &up);
}

D3DXMATRIX RotationZ(float angle)
{
    D3DXMATRIX m;
    return *D3DXMatrixRotationZ(&m, angle);
}

// The target is a separate node, not a child or parent of the node that aims at it, so orienting
// one doesn't update the other.
class TargetedNode : public ::testing::Test {
protected:
    void Orient(CNode* root)
    {
        CRenderContext context(0, 0.0f, 0.0f);
        D3DXMATRIX identity = IdentityMatrix();
        root->UpdateOrientation(&context, &identity);
    }
    Owned<CHelper> node{new CHelper()};
    Owned<CHelper> target{new CHelper()};
};

// With a target, only the third rotation component is used: 0.3 is applied as bank after the
// look-at, while 0.9 and 0.4 have no effect.
TEST_F(TargetedNode, IsLookAtThenBankAndIgnoresScaleAndPivot)
{
    D3DXVECTOR3 eye(1, 2, -5), at(3, 0, 4), rotation(0.9f, 0.4f, 0.3f), scale(3, 3, 3),
        pivot(1, 1, 1);
    node->SetPosition(&eye);
    node->SetRotation(&rotation);
    node->SetScale(&scale);
    node->SetPivotPosition(&pivot);
    target->SetPosition(&at);
    node->SetTarget(target);
    Orient(node);
    ExpectMatrixNear(LookAt(eye, at) * RotationZ(0.3f), *node->GetOrientation());
    // A view-style matrix: the eye goes to the origin, the target onto +Z.
    ExpectVectorNear(kZero, TransformPoint(*node->GetOrientation(), eye));
    const D3DXVECTOR3 ahead = TransformPoint(*node->GetOrientation(), at);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    const D3DXVECTOR3 view = at - eye;
    // A look-at keeps distances, so the target ends up as far ahead as it was from the eye: (2,
    // -2, 9) has a length of about 9.43.
    EXPECT_NEAR(ahead.z, D3DXVec3Length(&view), 1e-4f);
}

// The target's parent puts it at (0, 50, 10) in the world, yet the node aims at the stored
// position (0, 0, 10). Looking from the origin along +Z is the identity, so what remains is the
// parent's translation by 100.
TEST_F(TargetedNode, UsesTheTargetsOwnPositionValueAndTheParentMatrix)
{
    Owned<CHelper> parent(new CHelper()), targetParent(new CHelper());
    D3DXVECTOR3 parentPosition(100, 0, 0), targetParentPosition(0, 50, 0), at(0, 0, 10);
    parent->SetPosition(&parentPosition);
    targetParent->SetPosition(&targetParentPosition);
    target->SetPosition(&at);
    target->SetParent(targetParent);
    node->SetParent(parent);
    node->SetTarget(target);
    // The target's side is updated first, so its world matrix is current when the node is
    // oriented; had the node used it, the result would differ.
    Orient(targetParent);
    Orient(parent);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, 100, 0, 0);
    ExpectMatrixNear(LookAt(kZero, at) * translation, *node->GetOrientation());
}

// Eye and target coincide, so there is no direction to look in. The node must pass on exactly what
// D3DX gives for such input, hence the zero tolerance.
TEST_F(TargetedNode, TargetAtTheSamePlaceGivesTheDegenerateLookAt)
{
    D3DXVECTOR3 place(2, 3, 4);
    node->SetPosition(&place);
    target->SetPosition(&place);
    node->SetTarget(target);
    Orient(node);
    ExpectMatrixNear(LookAt(place, place), *node->GetOrientation(), 0);
}

// ---- Hierarchy and references ---------------------------------------------------------------

class Hierarchy : public ::testing::Test {
protected:
    // Returns a node with one reference that belongs to the caller. Every node reports its
    // destruction to the same counter, which lets the tests see when a release was the last one.
    CRecordingNode* New(const char* name) { return new CRecordingNode(name, nullptr, 8, &destroyed); }
    int destroyed = 0;
};

// A child holds a reference to its parent, but the parent's list holds none to the child. The
// parent's 2 is one for the test and one for the child, and the second SetParent must not add
// another.
TEST_F(Hierarchy, SameParentTwiceKeepsOneEntryAndOneReference)
{
    Owned<CNode> parent(New("p")), child(New("c"));
    child->SetParent(parent);
    child->SetParent(parent);
    EXPECT_EQ(parent->GetChildCount(), 1);
    EXPECT_EQ(parent->GetChild(0), child.get());
    EXPECT_EQ(parent->GetRefCount(), 2);
    EXPECT_EQ(child->GetRefCount(), 1) << "children are not counted";
}

// Changing parents has to undo the old link completely: the first parent loses both the list entry
// and the reference, and is back at 1.
TEST_F(Hierarchy, NewParentMovesTheNodeToTheEndOfItsList)
{
    Owned<CNode> first(New("first")), second(New("second")), a(New("a")), b(New("b"));
    a->SetParent(first);
    b->SetParent(second);
    a->SetParent(second);
    EXPECT_EQ(first->GetChildCount(), 0);
    EXPECT_EQ(first->GetRefCount(), 1);
    ASSERT_EQ(second->GetChildCount(), 2);
    EXPECT_EQ(second->GetChild(0), b.get());
    EXPECT_EQ(second->GetChild(1), a.get());
    EXPECT_EQ(a->GetParent(), second.get());
}

// The list stays in order without gaps. The final 3 is the test's reference plus one each from a
// and c; b gave its own back.
TEST_F(Hierarchy, RemovalShiftsLaterChildrenDown)
{
    Owned<CNode> parent(New("p")), a(New("a")), b(New("b")), c(New("c"));
    a->SetParent(parent);
    b->SetParent(parent);
    c->SetParent(parent);
    b->SetParent(nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    ASSERT_EQ(parent->GetChildCount(), 2);
    EXPECT_EQ(parent->GetChild(0), a.get());
    EXPECT_EQ(parent->GetChild(1), c.get());
    EXPECT_EQ(parent->GetRefCount(), 3);
}

// Sixty children make the list grow while it is in use, and earlier entries must survive that. The
// nodes are held by plain pointers, so the loop at the end releases them by hand.
TEST_F(Hierarchy, ChildListGrowsPastItsFirstSlots)
{
    Owned<CNode> parent(New("p"));
    std::vector<CNode*> children;
    for (int i = 0; i < 60; ++i) {
        children.push_back(New("c"));
        children.back()->SetParent(parent);
    }
    ASSERT_EQ(parent->GetChildCount(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(parent->GetChild(i), children[i]);
    // As the parent doesn't count its children, each Release destroys one, which must then leave
    // the list and give back its reference. The parent goes from 61 references to 1.
    for (CNode* child : children)
        child->Release();
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(parent->GetRefCount(), 1);
}

// The check has to look up the whole chain of ancestors: setting c as the parent of a is refused
// because c leads through b to a.
TEST_F(Hierarchy, RefusesEveryCycle)
{
    Owned<CNode> a(New("a")), b(New("b")), c(New("c"));
    b->SetParent(a);
    c->SetParent(b);
    a->SetParent(c);  // a would become its own grandchild
    a->SetParent(a);
    b->SetParent(c);
    // A refused call changes nothing: b keeps its old parent instead of ending with none, and the
    // counts stay as they were. The 2 on a is the test's reference and that of b.
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), a.get());
    EXPECT_EQ(c->GetParent(), b.get());
    EXPECT_EQ(a->GetChildCount(), 1);
    EXPECT_EQ(b->GetChildCount(), 1);
    EXPECT_EQ(c->GetChildCount(), 0);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(c->GetRefCount(), 1);
    // Moving up the tree is no cycle.
    c->SetParent(a);
    // Here c moves from b to its former grandparent a, so an ancestor is allowed as the new
    // parent, and b loses its entry.
    EXPECT_EQ(c->GetParent(), a.get());
    EXPECT_EQ(b->GetChildCount(), 0);
}

// Setting the same parent again must not release the old reference before the new one is taken.
// The child's is the only one left, so the parent would be destroyed in the middle of the call.
TEST_F(Hierarchy, ParentHeldOnlyByTheChildSurvivesBeingSetAgain)
{
    CNode* parent = New("p");
    Owned<CNode> child(New("c"));
    child->SetParent(parent);
    parent->Release();  // now alive through the child alone
    child->SetParent(parent);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(parent->GetChildCount(), 1);
    // Now the last reference goes, and the parent is destroyed by its child's detaching.
    child->SetParent(nullptr);
    EXPECT_EQ(destroyed, 1);
}

// The child has only its creation reference, so the Release destroys it. It must leave the
// parent's list, or the parent would keep a dangling pointer, since it holds no reference of its
// own.
TEST_F(Hierarchy, DestroyingAChildDetachesItAndReleasesParentAndTarget)
{
    Owned<CNode> parent(New("p")), target(New("t"));
    CNode* child = New("c");
    child->SetParent(parent);
    child->SetTarget(target);
    EXPECT_EQ(target->GetRefCount(), 2);
    child->Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(parent->GetRefCount(), 1);
    EXPECT_EQ(target->GetRefCount(), 1);
}

// A target is counted by the node that aims at it, under the same rule as a parent: setting it
// again while the node holds the only reference must keep it alive.
TEST_F(Hierarchy, TargetReferences)
{
    Owned<CNode> node(New("n"));
    CNode* first = New("first");
    Owned<CNode> second(New("second"));
    node->SetTarget(first);
    first->Release();  // held by the node alone
    node->SetTarget(first);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(first->GetRefCount(), 1);
    // The node gives up the last reference to the first target, which is destroyed at once. The
    // second then has two, the test's and the node's.
    node->SetTarget(second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(node->GetTarget(), second.get());
    EXPECT_EQ(second->GetRefCount(), 2);
    node->SetTarget(nullptr);
    EXPECT_EQ(node->GetTarget(), nullptr);
    EXPECT_EQ(second->GetRefCount(), 1);
}

TEST(NodeName, IsCopiedReplacedAndCleared)
{
    Owned<CHelper> node(new CHelper());
    char name[] = "Null01";
    node->SetNodeName(name);
    // Changing the caller's buffer afterwards must not show in the node, which keeps its own copy.
    name[0] = 'X';
    ASSERT_NE(node->GetNodeName(), nullptr);
    EXPECT_STREQ(node->GetNodeName(), "Null01");
    node->SetNodeName("Other");
    EXPECT_STREQ(node->GetNodeName(), "Other");
    // The argument points into the name being replaced, so the old text must not be freed before
    // it has been copied.
    node->SetNodeName(node->GetNodeName());  // its own name
    EXPECT_STREQ(node->GetNodeName(), "Other");
    node->SetNodeName(nullptr);
    EXPECT_EQ(node->GetNodeName(), nullptr);
    node->SetNodeName("");
    ASSERT_NE(node->GetNodeName(), nullptr);
    EXPECT_STREQ(node->GetNodeName(), "");
}

// ---- Animation ------------------------------------------------------------------------------

TEST(NodeAnimation, HelperEvaluatesItsChannelsThenItsChildren)
{
    std::vector<RecordedCall> log;
    Owned<CHelper> helper(new CHelper());
    Owned<CNode> child(new CRecordingNode("child", &log));
    child->SetParent(helper);
    // Envelopes are given as time, value, time, value. At time 0.5 this one gives 10 * 0.5 / 2 =
    // 2.5, the next one 1.5 and the last one -2.
    Owned<CEnvelope> y(NewLinearEnvelope(0, 0, 2, 10));
    Owned<CEnvelope> bank(NewLinearEnvelope(0, 1, 1, 2));
    Owned<CEnvelope> pivotHeading(NewLinearEnvelope(0, 0, 1, -4));
    D3DXVECTOR3 position(7, 8, 9);
    helper->SetPosition(&position);
    helper->SetPositionEnvelope(1, y);
    helper->SetRotationEnvelope(2, bank);
    helper->SetPivotRotationEnvelope(1, pivotHeading);
    EXPECT_EQ(helper->GetPositionEnvelope(1), y.get());
    EXPECT_EQ(helper->GetPositionEnvelope(0), nullptr);
    EXPECT_EQ(y->GetRefCount(), 2);

    CRenderContext context(1, 0.5f, 0.02f);
    helper->UpdateAnimation(&context);
    ExpectVectorNear({7, 2.5f, 9}, *helper->GetPosition());
    ExpectVectorNear({0, 0, 1.5f}, *helper->GetRotation());
    ExpectVectorNear({0, -2, 0}, *helper->GetPivotRotation());
    // The child is called once, with the same context. The log is checked before Render, so a call
    // made there can't be mistaken for one from the animation step.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (RecordedCall{"child", "UpdateAnimation", 1, 0.5f}));

    helper->Render(&context);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], (RecordedCall{"child", "Render", 1, 0.5f}));
}

// One envelope with the constant value 3 serves five slots, each in a different channel. An
// envelope stored under the wrong channel or component would put the 3 in the wrong place.
TEST(NodeAnimation, EveryChannelHasItsEnvelopeFamily)
{
    Owned<CHelper> node(new CHelper());
    Owned<CEnvelope> e(NewLinearEnvelope(0, 3, 1, 3));
    node->SetPositionEnvelope(0, e);
    node->SetRotationEnvelope(1, e);
    node->SetScaleEnvelope(2, e);
    node->SetPivotPositionEnvelope(0, e);
    node->SetPivotRotationEnvelope(1, e);
    // One reference for the test and one for each of the five slots, even though they all share
    // the same envelope.
    EXPECT_EQ(e->GetRefCount(), 6);
    EXPECT_EQ(node->GetScaleEnvelope(2), e.get());
    EXPECT_EQ(node->GetPivotPositionEnvelope(0), e.get());
    EXPECT_EQ(node->GetRotationEnvelope(1), e.get());
    EXPECT_EQ(node->GetPivotRotationEnvelope(1), e.get());
    CRenderContext context(0, 0.25f, 0.0f);
    node->UpdateAnimation(&context);
    ExpectVectorNear({3, 0, 0}, *node->GetPosition());
    ExpectVectorNear({0, 3, 0}, *node->GetRotation());
    // Only the third component is driven; the other two keep the default scale of 1.
    ExpectVectorNear({1, 1, 3}, *node->GetScale());
    ExpectVectorNear({3, 0, 0}, *node->GetPivotPosition());
    ExpectVectorNear({0, 3, 0}, *node->GetPivotRotation());
    // Null clears the slot and gives back its reference. Destroying the node then releases the
    // other four, which leaves the test's own.
    node->SetScaleEnvelope(2, nullptr);
    EXPECT_EQ(e->GetRefCount(), 5);
    node.Reset();
    EXPECT_EQ(e->GetRefCount(), 1);
}

} // namespace
