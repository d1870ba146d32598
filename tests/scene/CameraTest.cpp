// Cameras: the lens values and their envelopes, and the projection and view transforms Enable
// sends to the device.
#include "engine/scene/Camera.h"
#include "engine/scene/Helper.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

// Sets up cameras, calls Enable and reads the projection and view matrices back from the device to
// compare them with values worked out independently. The projection follows from the four lens
// values, while the view comes from the node's orientation, so Orient has to run between the
// setters and Enable whenever position, rotation, scale or target matter. A camera with a target
// uses its orientation directly as the view, one without a target uses the inverse. Envelopes
// change the lens only through UpdateAnimation.
constexpr float kHalfPi = 1.5707963f;

// The left-handed perspective projection written out from its definition.
D3DXMATRIX ExpectedProjection(float fov, float aspect, float zn, float zf)
{
    // The work is done in double so that rounding in the reference stays well below the tolerance.
    // For near 1 and far 100, _33 is 1.0101 and _43 is -1.0101, so z = 1 gives 0 and z = 100 gives
    // 100 / 100 = 1 after the division by w.
    const double c = 1.0 / std::tan(double(fov) / 2.0);
    D3DXMATRIX p;
    p._11 = float(c / aspect);
    p._22 = float(c);
    p._33 = float(double(zf) / (double(zf) - zn));
    p._34 = 1.0f;
    p._43 = float(-double(zn) * zf / (double(zf) - zn));
    return p;
}

void Orient(CNode* node)
{
    // The identity stands for the parent, so the node is treated as a root and its own values
    // become world values.
    CRenderContext context(0, 0.0f, 0.0f);
    D3DXMATRIX identity = IdentityMatrix();
    node->UpdateOrientation(&context, &identity);
}

class CameraEnable : public SceneDeviceTest {};

TEST_F(CameraEnable, NewCameraHasTheDefaultLens)
{
    Owned<CCamera> camera(new CCamera());
    EXPECT_EQ(camera->GetNodeType(), NODETYPE_CAMERA);
    // The default is 65 degrees in radians, the same angle that the projection check below writes
    // out.
    EXPECT_EQ(camera->GetFieldOfView(), 1.1344640f);
    EXPECT_EQ(camera->GetAspectRatio(), 1.3333f);
    EXPECT_EQ(camera->GetClipNear(), 0.01f);
    EXPECT_EQ(camera->GetClipFar(), 1000.0f);
    camera->Enable();
    ExpectMatrixNear(ExpectedProjection(65.0f * 3.14159265f / 180.0f, 1.3333f, 0.01f, 1000.0f),
                     Transform(D3DTS_PROJECTION), 1e-5f);
    // Orient was not called, so the starting orientation must already be the identity. Its inverse
    // is exact, which allows a tolerance of 0.
    ExpectMatrixNear(IdentityMatrix(), Transform(D3DTS_VIEW), 0);
}

struct LensCase {
    const char* name;
    float fov, aspect, zn, zf;
};
// GoogleTest uses this operator to print the case name when a parameter appears in a message.
std::ostream& operator<<(std::ostream& out, const LensCase& c) { return out << c.name; }

class CameraLens : public SceneDeviceTest, public ::testing::WithParamInterface<LensCase> {};

TEST_P(CameraLens, ProjectsWithItsLens)
{
    const LensCase& c = GetParam();
    Owned<CCamera> camera(new CCamera());
    camera->SetFieldOfView(c.fov);
    camera->SetAspectRatio(c.aspect);
    camera->SetClipNear(c.zn);
    camera->SetClipFar(c.zf);
    camera->Enable();
    const D3DXMATRIX projection = Transform(D3DTS_PROJECTION);
    const D3DXMATRIX expected = ExpectedProjection(c.fov, c.aspect, c.zn, c.zf);
    // The tolerance grows with the element but never drops below 1e-5. For the narrow lens the
    // scale is about 6.62, which allows about 6.6e-5.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(expected.m[row][col], projection.m[row][col],
                        1e-5f * std::max(1.0f, std::fabs(expected.m[row][col])))
                << "_" << row + 1 << col + 1;
    // Depth 0 at the near plane and 1 at the far plane.
    D3DXVECTOR4 nearPoint, farPoint;
    const D3DXVECTOR3 onNear(0, 0, c.zn), onFar(0, 0, c.zf);
    // This transform returns four components without dividing, and w equals the view depth, so the
    // depth is z / w.
    D3DXVec3Transform(&nearPoint, &onNear, &projection);
    D3DXVec3Transform(&farPoint, &onFar, &projection);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Lenses, CameraLens,
                         ::testing::Values(LensCase{"narrow", 0.3f, 1.0f, 1.0f, 100.0f},
                                           LensCase{"wide", 2.5f, 1.7777f, 0.1f, 50.0f},
                                           LensCase{"tall", 1.0f, 0.5f, 2.0f, 4000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rotation holds pitch, heading and bank in x, y and z. The target position takes effect only when
// targeted is true.
struct ViewCase {
    const char* name;
    D3DXVECTOR3 position, rotation, scale, pivot;
    bool targeted;
    D3DXVECTOR3 targetPosition;
    D3DXVECTOR3 world, inView;  // a world point and where the view puts it
};
std::ostream& operator<<(std::ostream& out, const ViewCase& c) { return out << c.name; }

class CameraView : public SceneDeviceTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraView, PutsWorldPointsInViewSpace)
{
    const ViewCase& c = GetParam();
    Owned<CCamera> camera(new CCamera());
    Owned<CHelper> target(new CHelper());
    // The setters take pointers to non-const vectors and the case is const, so each value is
    // copied into a local first.
    D3DXVECTOR3 position = c.position, rotation = c.rotation, scale = c.scale, pivot = c.pivot,
                at = c.targetPosition;
    camera->SetPosition(&position);
    camera->SetRotation(&rotation);
    camera->SetScale(&scale);
    camera->SetPivotPosition(&pivot);
    target->SetPosition(&at);
    if (c.targeted)
        camera->SetTarget(target);
    // Only the camera is oriented, after all its setters and SetTarget. The target's own
    // orientation isn't updated, so its position alone has to be enough for the camera to find it.
    Orient(camera);
    camera->Enable();
    ExpectVectorNear(c.inView, TransformPoint(Transform(D3DTS_VIEW), c.world), 1e-4f);
}

// These stand above the table because globals in one source file are initialized in order, and the
// cases copy them.
const D3DXVECTOR3 kZero(0, 0, 0), kOne(1, 1, 1);

// The expected points follow from the distance along the line of sight. A camera at z = -7 with
// its target at z = 5 sees it 12 ahead. A heading of a quarter turn faces +x, so (5, 0, 0) lies 5
// ahead. Banked by a quarter turn, a point 1 to the right appears 1 up. In the last case scale,
// pivot, pitch and heading must not matter, so (1, 2, 0) keeps its offsets at depth 10.
INSTANTIATE_TEST_SUITE_P(
    Views, CameraView,
    ::testing::Values(
        ViewCase{"AtOriginLooksAlongZ", kZero, kZero, kOne, kZero, false, kZero, {1, 2, 3}, {1, 2, 3}},
        ViewCase{"MovedBack", {0, 0, -10}, kZero, kOne, kZero, false, kZero, {0, 0, 0}, {0, 0, 10}},
        ViewCase{"HeadingQuarterLooksAlongX", kZero, {0, kHalfPi, 0}, kOne, kZero, false, kZero,
                 {5, 0, 0}, {0, 0, 5}},
        ViewCase{"PitchQuarterLooksDown", {0, 10, 0}, {kHalfPi, 0, 0}, kOne, kZero, false, kZero,
                 {0, 0, 0}, {0, 0, 10}},
        ViewCase{"TargetedLooksAtTarget", {3, 4, -7}, kZero, kOne, kZero, true, {3, 4, 5},
                 {3, 4, 5}, {0, 0, 12}},
        ViewCase{"TargetedBanks", {0, 0, -10}, {0, 0, kHalfPi}, kOne, kZero, true, kZero,
                 {1, 0, 0}, {0, 1, 10}},
        ViewCase{"TargetedIgnoresScalePivotPitchHeading", {0, 0, -10}, {0.7f, 0.4f, 0}, {3, 2, 5},
                 {4, 4, 4}, true, kZero, {1, 2, 0}, {1, 2, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraEnable, TargetedViewIsTheOrientationUnchanged)
{
    Owned<CCamera> camera(new CCamera());
    Owned<CHelper> target(new CHelper());
    D3DXVECTOR3 eye(1, 2, 3), at(-4, 0, 9), rotation(0, 0, 0.25f);
    camera->SetPosition(&eye);
    camera->SetRotation(&rotation);
    target->SetPosition(&at);
    camera->SetTarget(target);
    Orient(camera);
    camera->Enable();
    // A tolerance of 0 demands a plain copy. An orientation that was inverted or recomputed on the
    // way would show small differences.
    ExpectMatrixNear(*camera->GetOrientation(), Transform(D3DTS_VIEW), 0);
}

TEST_F(CameraEnable, UntargetedViewIsTheInverseOrientation)
{
    Owned<CCamera> camera(new CCamera());
    // The axes have lengths 2, 3 and 1 and there is a translation, so transposing the rotation
    // part would not give the inverse. The determinant is 6, so an inverse exists.
    D3DXMATRIX orientation(0, 0, -2, 0, 0, 3, 0, 0, 1, 0, 0, 0, 5, 6, 7, 1);
    camera->SetOrientation(&orientation);
    camera->Enable();
    // Multiplying back to the identity checks the inverse without a second inversion routine in
    // the test.
    ExpectMatrixNear(IdentityMatrix(), orientation * Transform(D3DTS_VIEW), 1e-6f);
}

TEST_F(CameraEnable, SingularOrientationLeavesTheViewAlone)
{
    Owned<CCamera> camera(new CCamera());
    // A zero scale on y flattens the orientation, so its determinant is 0 and it has no inverse.
    D3DXVECTOR3 flat(1, 0, 1);
    camera->SetScale(&flat);
    Orient(camera);
    // This matrix is neither the identity nor anything the camera would produce, so any write to
    // the view would be noticed.
    D3DXMATRIX before(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1);
    m_Device->SetTransform(D3DTS_VIEW, &before);
    camera->Enable();
    ExpectMatrixNear(before, Transform(D3DTS_VIEW), 0);
    // The projection is still sent.
    ExpectMatrixNear(ExpectedProjection(camera->GetFieldOfView(), 1.3333f, 0.01f, 1000.0f),
                     Transform(D3DTS_PROJECTION), 1e-5f);
}

TEST_F(CameraEnable, LensEnvelopesTakeEffectAfterTheAnimationStep)
{
    Owned<CCamera> camera(new CCamera());
    // The arguments are two pairs of time and value. Halfway between them the four envelopes give
    // 1.0, 1.5, 2 and 200, all different from the defaults.
    Owned<CEnvelope> fov(NewLinearEnvelope(0, 0.5f, 1, 1.5f));
    Owned<CEnvelope> aspect(NewLinearEnvelope(0, 1, 1, 2));
    Owned<CEnvelope> zn(NewLinearEnvelope(0, 1, 1, 3));
    Owned<CEnvelope> zf(NewLinearEnvelope(0, 100, 1, 300));
    camera->SetFieldOfViewEnvelope(fov);
    camera->SetAspectRatioEnvelope(aspect);
    camera->SetClipNearEnvelope(zn);
    camera->SetClipFarEnvelope(zf);
    EXPECT_EQ(camera->GetFieldOfViewEnvelope(), fov.get());
    EXPECT_EQ(camera->GetAspectRatioEnvelope(), aspect.get());
    EXPECT_EQ(camera->GetClipNearEnvelope(), zn.get());
    EXPECT_EQ(camera->GetClipFarEnvelope(), zf.get());

    camera->Enable();  // not yet evaluated: the defaults
    ExpectMatrixNear(ExpectedProjection(1.1344640f, 1.3333f, 0.01f, 1000.0f),
                     Transform(D3DTS_PROJECTION), 1e-5f);

    CRenderContext context(0, 0.5f, 0.0f);
    // This step copies the envelope values at time 0.5 into the lens. Enable reads only the lens
    // values, so it must come afterwards.
    camera->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 1.0f);
    EXPECT_FLOAT_EQ(camera->GetAspectRatio(), 1.5f);
    EXPECT_FLOAT_EQ(camera->GetClipNear(), 2.0f);
    EXPECT_FLOAT_EQ(camera->GetClipFar(), 200.0f);
    camera->Enable();
    ExpectMatrixNear(ExpectedProjection(1.0f, 1.5f, 2.0f, 200.0f), Transform(D3DTS_PROJECTION),
                     1e-5f);

    camera->SetFieldOfViewEnvelope(nullptr);
    // Clearing the envelope has to drop the camera's reference, which leaves only the one held by
    // this test.
    EXPECT_EQ(fov->GetRefCount(), 1);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 1.0f) << "the value stays";
}

TEST(Camera, AnimatesItsNodeChannelsAndRendersOnlyItsChildren)
{
    // The child writes into the log through a pointer, so the log is declared first and outlives
    // the child.
    std::vector<RecordedCall> log;
    Owned<CCamera> camera(new CCamera());
    Owned<CNode> child(new CRecordingNode("child", &log));
    child->SetParent(camera);
    // The envelope runs from 0 to 4 over one time unit, so time 0.25 gives x = 1. Channel 0 is the
    // x position.
    Owned<CEnvelope> x(NewLinearEnvelope(0, 0, 1, 4));
    camera->SetPositionEnvelope(0, x);
    CRenderContext context(2, 0.25f, 0.0f);
    camera->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(camera->GetPosition()->x, 1.0f);
    camera->Render(&context);
    // The values 2 and 0.25 are those given to the context, so the child must receive the camera's
    // context unchanged, first for the animation and then for the rendering.
    const std::vector<RecordedCall> expected = {{"child", "UpdateAnimation", 2, 0.25f},
                                                {"child", "Render", 2, 0.25f}};
    EXPECT_EQ(log, expected);
}

} // namespace
