/*
 * Checks the D3DX quaternion functions against closed-form values and against the matrix functions
 * that describe the same rotation. Most tests build a quaternion through AxisAngle, turn it into a
 * matrix with MatrixOf, and compare that with a matrix made another way or with a rotated vector.
 * Where a function is free to return either sign of a quaternion, ExpectSameRotation removes the
 * sign before comparing; elsewhere the sign is part of what is tested. The tests share only
 * constant data, so they can run in any order.
 */
#include "tests/d3dx8/MathExpect.h"

#include <cmath>

using namespace d3dx8test;

namespace {

const float kHalfPi = D3DX_PI / 2.0f;

// The axis need not have unit length, since D3DXQuaternionRotationAxis normalises it. It is taken
// by value so that callers can pass a braced list while the function still has an object whose
// address it can hand on.
D3DXQUATERNION AxisAngle(D3DXVECTOR3 axis, float angle)
{
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

D3DXMATRIX MatrixOf(const D3DXQUATERNION& q)
{
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

// q and -q are the same rotation.
void ExpectSameRotation(const D3DXQUATERNION& expected, const D3DXQUATERNION& actual)
{
    // A negative dot product means the two lie on opposite sides, so the actual value is negated
    // first. For (0, 0, 0, 1) against (0, 0, 0, -1) the dot is -1, the sign becomes -1 and the
    // comparison succeeds.
    const float sign = D3DXQuaternionDot(&expected, &actual) < 0.0f ? -1.0f : 1.0f;
    ExpectQuaternionNear(expected, actual * sign);
}

struct AxisAngleCase {
    D3DXVECTOR3 axis;
    float angle;
};

// Shared by the matrix comparison and the round trip. The rows mix unit and longer axes, a
// negative angle, a half turn, and a zero angle for which the axis must not matter.
const AxisAngleCase kAxisAngles[] = {
    {{1, 0, 0}, kHalfPi},
    {{0, 1, 0}, -0.7f},
    {{0, 0, 1}, D3DX_PI},
    {{1, 2, 3}, 0.8f},
    {{-1, 1, 0.5f}, 2.5f},
    {{0, 0, 4}, 0.0f},
    {{3, -1, 2}, 3.0f},
};

TEST(QuaternionRotationAxis, IsHalfAngleSineAndCosine)
{
    // Half of a quarter turn is 45 degrees, whose sine and cosine are both sqrt(0.5). The axis has
    // length 2 on purpose: without normalisation z would come out near 1.41.
    const D3DXQUATERNION q = AxisAngle({0, 0, 2}, kHalfPi);
    ExpectQuaternionNear({0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, q);
}

TEST(QuaternionToMatrix, AgreesWithTheAxisAngleMatrix)
{
    for (const AxisAngleCase& c : kAxisAngles) {
        SCOPED_TRACE(c.angle);
        D3DXMATRIX expected;
        D3DXMatrixRotationAxis(&expected, &c.axis, c.angle);
        ExpectMatrixNear(expected, MatrixOf(AxisAngle(c.axis, c.angle)));
    }
}

TEST(QuaternionFromMatrix, RoundTripsEveryBranch)
{
    // Small angles take the positive-trace path; half turns about each axis make one of
    // the diagonal elements the largest.
    for (const AxisAngleCase& c : kAxisAngles) {
        SCOPED_TRACE(c.angle);
        const D3DXQUATERNION q = AxisAngle(c.axis, c.angle);
        D3DXQUATERNION back;
        const D3DXMATRIX m = MatrixOf(q);
        // The function returns its out pointer, which is what lets calls be nested in other tests
        // here.
        EXPECT_EQ(&back, D3DXQuaternionRotationMatrix(&back, &m));
        ExpectSameRotation(q, back);
    }
    // For a unit quaternion the trace of the 3x3 part is 4w² - 1, so a half turn, with w = 0,
    // gives -1 and rules out the trace path. Axes such as (2, 0, 1), (1, 3, 0) and (0, 1, 2) make
    // x, y and z the largest in turn, while (1, 1, 0) and (0, 1, 1) make two diagonal elements
    // tie.
    const D3DXVECTOR3 halfTurnAxes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                        {0, 1, 1}, {2, 0, 1}, {1, 3, 0}, {0, 1, 2}};
    for (const D3DXVECTOR3& axis : halfTurnAxes) {
        const D3DXQUATERNION q = AxisAngle(axis, D3DX_PI);
        D3DXQUATERNION back;
        const D3DXMATRIX m = MatrixOf(q);
        D3DXQuaternionRotationMatrix(&back, &m);
        // With w close to zero, rounding can decide which sign comes back, so a direct comparison
        // could fail on a correct result.
        ExpectSameRotation(q, back);
    }
}

TEST(QuaternionFromMatrix, ReadsTheRotationOfTheElementaryMatrices)
{
    D3DXMATRIX m;
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, D3DXMatrixRotationZ(&m, kHalfPi));
    ExpectSameRotation({0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, q);
    D3DXQuaternionRotationMatrix(&q, D3DXMatrixRotationX(&m, D3DX_PI));
    ExpectSameRotation({1, 0, 0, 0}, q);
    D3DXQuaternionRotationMatrix(&q, D3DXMatrixIdentity(&m));
    // The sign is checked here: the identity matrix must give w = +1, not the equivalent -1.
    ExpectQuaternionNear({0, 0, 0, 1}, q);
}

TEST(QuaternionMultiply, FirstOperandRotatesFirst)
{
    const D3DXQUATERNION aboutZ = AxisAngle({0, 0, 1}, kHalfPi);
    const D3DXQUATERNION aboutX = AxisAngle({1, 0, 0}, kHalfPi);
    D3DXQUATERNION q;
    EXPECT_EQ(&q, D3DXQuaternionMultiply(&q, &aboutZ, &aboutX));
    // +X turns to +Y about Z, then to +Z about X.
    ExpectVec3Near({0, 0, 1}, Apply(MatrixOf(q), {1, 0, 0}));
    // Row vectors meet the left matrix first, so the matrix product has its operands in the same
    // order as the quaternion product.
    ExpectMatrixNear(MatrixOf(aboutZ) * MatrixOf(aboutX), MatrixOf(q));
    ExpectQuaternionNear(q, aboutZ * aboutX);

    // With the order swapped, +X lies on the first axis and stays put, then the turn about Z takes
    // it to +Y. The different result proves that the operand order matters.
    D3DXQuaternionMultiply(&q, &aboutX, &aboutZ);
    ExpectVec3Near({0, 1, 0}, Apply(MatrixOf(q), {1, 0, 0}));
}

TEST(QuaternionMultiply, OutMayBeEitherInputAndOperatorsAgree)
{
    const D3DXQUATERNION a = AxisAngle({1, 2, 3}, 0.8f);
    const D3DXQUATERNION b = AxisAngle({-1, 0, 2}, 1.9f);
    D3DXQUATERNION expected;
    D3DXQuaternionMultiply(&expected, &a, &b);

    // Writing a component of the output before all inputs are read would spoil the later
    // components. The comparisons are exact because each form must give the very same result, not
    // just a close one.
    D3DXQUATERNION first = a;
    D3DXQuaternionMultiply(&first, &first, &b);
    EXPECT_EQ(expected, first);
    D3DXQUATERNION second = b;
    D3DXQuaternionMultiply(&second, &a, &second);
    EXPECT_EQ(expected, second);
    D3DXQUATERNION compound = a;
    compound *= b;
    EXPECT_EQ(expected, compound);
}

TEST(QuaternionRotationYawPitchRoll, MatchesTheMatrixVersion)
{
    // The quarter turns taken singly show which axis each angle drives; the combined rows show the
    // order in which the three are applied.
    const float angles[][3] = {
        {kHalfPi, 0, 0}, {0, kHalfPi, 0}, {0, 0, kHalfPi}, {kHalfPi, kHalfPi, kHalfPi},
        {0.3f, -1.1f, 2.0f}, {-2.5f, 0.4f, -0.9f},
    };
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << ", " << a[1] << ", " << a[2]);
        D3DXMATRIX expected;
        D3DXMatrixRotationYawPitchRoll(&expected, a[0], a[1], a[2]);
        D3DXQUATERNION q;
        EXPECT_EQ(&q, D3DXQuaternionRotationYawPitchRoll(&q, a[0], a[1], a[2]));
        ExpectMatrixNear(expected, MatrixOf(q));
    }
}

TEST(QuaternionSlerp, InterpolatesTheAngleAlongTheShorterArc)
{
    D3DXQUATERNION identity;
    D3DXQuaternionIdentity(&identity);
    const D3DXQUATERNION quarter = AxisAngle({0, 0, 1}, kHalfPi);
    struct Case {
        float t;
        float angle; // of the result about Z
    };
    // The angle must grow in proportion to t: at t = 0.25 a 90 degree arc has reached 22.5
    // degrees, which is kHalfPi / 4.
    const Case cases[] = {{0.0f, 0.0f}, {0.25f, kHalfPi / 4}, {0.5f, kHalfPi / 2}, {1.0f, kHalfPi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        D3DXQUATERNION q;
        EXPECT_EQ(&q, D3DXQuaternionSlerp(&q, &identity, &quarter, c.t));
        ExpectQuaternionNear(AxisAngle({0, 0, 1}, c.angle), q);
        // -quarter is the same rotation: the shorter arc gives the same path.
        const D3DXQUATERNION negated = -quarter;
        // The dot product of the ends is now about -0.707, so one end has to be negated to stay on
        // the short arc. The result must also keep the sign of the first end, because this
        // comparison does not ignore sign.
        D3DXQuaternionSlerp(&q, &identity, &negated, c.t);
        ExpectQuaternionNear(AxisAngle({0, 0, 1}, c.angle), q);
    }
}

TEST(QuaternionSlerp, EqualOrNearlyEqualEndsStayFinite)
{
    const D3DXQUATERNION a = AxisAngle({1, 2, 3}, 0.8f);
    const D3DXQUATERNION b = AxisAngle({1, 2, 3}, 0.8001f);
    D3DXQUATERNION q;
    D3DXQuaternionSlerp(&q, &a, &a, 0.3f);
    ExpectQuaternionNear(a, q);
    // Exactly parallel ends: the angle between them is 0 and its sine too.
    const D3DXQUATERNION exact[] = {{0, 0, 0, 1}, {0, 0, 0.6f, 0.8f}, {0, -1, 0, 0}};
    for (const D3DXQUATERNION& e : exact) {
        D3DXQuaternionSlerp(&q, &e, &e, 0.5f);
        ExpectQuaternionNear(e, q);
        const D3DXQUATERNION opposite = -e;
        // The dot product is -1 here. Once the second end is negated both ends are e, so the
        // midpoint is e; blending without that step would cancel to zero.
        D3DXQuaternionSlerp(&q, &e, &opposite, 0.5f);
        ExpectQuaternionNear(e, q);
    }
    // The ends are 0.00005 apart in half angle, so their cosine differs from 1 by about 1e-9,
    // which a float cannot hold. The midpoint must still be correct when the angle appears to be
    // 0.
    D3DXQuaternionSlerp(&q, &a, &b, 0.5f);
    ExpectQuaternionNear(AxisAngle({1, 2, 3}, 0.80005f), q);
}

TEST(QuaternionBasics, IdentityConjugateNormalizeDot)
{
    D3DXQUATERNION q;
    EXPECT_EQ(D3DXQUATERNION(0, 0, 0, 1), *D3DXQuaternionIdentity(&q));
    const D3DXMATRIX m = MatrixOf(q);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));

    const D3DXQUATERNION p(1, 2, 3, 4);
    EXPECT_EQ(D3DXQUATERNION(-1, -2, -3, 4), *D3DXQuaternionConjugate(&q, &p));
    EXPECT_FLOAT_EQ(30.0f, D3DXQuaternionDot(&p, &p));

    const D3DXQUATERNION unnormalised(0, 0, 3, 4);
    ExpectQuaternionNear({0, 0, 0.6f, 0.8f}, *D3DXQuaternionNormalize(&q, &unnormalised));
    // A zero quaternion has no direction, so it must come back as zero instead of being divided by
    // its length.
    const D3DXQUATERNION zero(0, 0, 0, 0);
    EXPECT_EQ(zero, *D3DXQuaternionNormalize(&q, &zero));

    // A unit quaternion times its conjugate is the identity rotation.
    const D3DXQUATERNION r = AxisAngle({1, -1, 2}, 1.2f);
    D3DXQUATERNION conjugate;
    D3DXQuaternionConjugate(&conjugate, &r);
    ExpectQuaternionNear({0, 0, 0, 1}, r * conjugate);
}

} // namespace
