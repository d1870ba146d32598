/*
 * Checks the D3DX matrix functions by what their results do to points and, where the layout
 * matters, element by element. Most groups pair a table of named cases with one test that builds
 * or takes a matrix, sends a point through Apply and compares the outcome within a tolerance.
 * Everything rests on the row-vector convention: a point multiplies from the left, the first
 * factor of a product acts first, and translation sits in the fourth row. Some tables hold
 * finished matrices, so small helpers build those during static initialisation, before any test
 * runs. Further tests cover output that aliases an input, singular input and degenerate axes or
 * cameras.
 */
#include "tests/d3dx8/MathExpect.h"

#include <cmath>

using namespace d3dx8test;

namespace {

// As a float this is not exactly pi / 2, so its cosine comes out as a tiny non-zero number.
// Quarter-turn results therefore need a tolerance.
const float kHalfPi = D3DX_PI / 2.0f;

// ---- Elementary rotations and D3DXMatrixRotationAxis ------------------------------------
enum class Rotation { X, Y, Z, Axis };

struct RotationCase {
    const char* name;
    Rotation kind;
    D3DXVECTOR3 axis; // for Rotation::Axis
    float angle;
    D3DXVECTOR3 point;
    D3DXVECTOR3 expected;
};

// Only the Axis branch reads c.axis, which is why the X, Y and Z rows of the table leave it empty.
// The switch has no default, so a new Rotation value needs its own case here or m is returned
// without a rotation in it.
D3DXMATRIX MakeRotation(const RotationCase& c)
{
    D3DXMATRIX m;
    switch (c.kind) {
    case Rotation::X: D3DXMatrixRotationX(&m, c.angle); break;
    case Rotation::Y: D3DXMatrixRotationY(&m, c.angle); break;
    case Rotation::Z: D3DXMatrixRotationZ(&m, c.angle); break;
    case Rotation::Axis: D3DXMatrixRotationAxis(&m, &c.axis, c.angle); break;
    }
    return m;
}

// Positive angles turn clockwise when looking from the positive axis toward the origin
// (left-handed), so a quarter turn about X takes +Y to +Z, about Y takes +Z to +X and about
// Z takes +X to +Y.
const RotationCase kRotations[] = {
    {"X quarter: +Y to +Z", Rotation::X, {}, kHalfPi, {0, 1, 0}, {0, 0, 1}},
    {"X quarter: +Z to -Y", Rotation::X, {}, kHalfPi, {0, 0, 1}, {0, -1, 0}},
    {"X leaves its axis", Rotation::X, {}, 1.0f, {2, 0, 0}, {2, 0, 0}},
    {"X negative quarter: +Y to -Z", Rotation::X, {}, -kHalfPi, {0, 1, 0}, {0, 0, -1}},
    {"Y quarter: +Z to +X", Rotation::Y, {}, kHalfPi, {0, 0, 1}, {1, 0, 0}},
    {"Y quarter: +X to -Z", Rotation::Y, {}, kHalfPi, {1, 0, 0}, {0, 0, -1}},
    {"Y half: +X to -X", Rotation::Y, {}, D3DX_PI, {1, 0, 0}, {-1, 0, 0}},
    {"Z quarter: +X to +Y", Rotation::Z, {}, kHalfPi, {1, 0, 0}, {0, 1, 0}},
    {"Z quarter: +Y to -X", Rotation::Z, {}, kHalfPi, {0, 1, 0}, {-1, 0, 0}},
    {"Z thirty degrees", Rotation::Z, {}, D3DX_PI / 6.0f, {2, 0, 0}, {1.7320508f, 1.0f, 0}},
    {"Z leaves its axis", Rotation::Z, {}, 0.7f, {0, 0, 3}, {0, 0, 3}},
    {"axis X equals RotationX", Rotation::Axis, {1, 0, 0}, kHalfPi, {0, 1, 0}, {0, 0, 1}},
    {"axis Y equals RotationY", Rotation::Axis, {0, 1, 0}, kHalfPi, {0, 0, 1}, {1, 0, 0}},
    {"axis of any length is normalised", Rotation::Axis, {0, 0, 5}, kHalfPi, {1, 0, 0}, {0, 1, 0}},
    {"diagonal axis third turn: X to Y", Rotation::Axis, {1, 1, 1}, 2.0f * D3DX_PI / 3.0f,
     {1, 0, 0}, {0, 1, 0}},
    {"diagonal axis third turn: Y to Z", Rotation::Axis, {1, 1, 1}, 2.0f * D3DX_PI / 3.0f,
     {0, 1, 0}, {0, 0, 1}},
    {"diagonal axis leaves its axis", Rotation::Axis, {1, 1, 1}, 1.3f, {2, 2, 2}, {2, 2, 2}},
};

TEST(MatrixRotation, MovesPointsAsTheRowVectorConventionSays)
{
    for (const RotationCase& c : kRotations) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m = MakeRotation(c);
        // For the thirty-degree case, (2, 0, 0) picks out twice the first row (cos 30, sin 30, 0),
        // giving (1.732, 1, 0). With column vectors the sine would change sign.
        ExpectVec3Near(c.expected, Apply(m, c.point));
        // A rotation has no translation or projection part.
        EXPECT_FLOAT_EQ(0.0f, m._14);
        EXPECT_FLOAT_EQ(0.0f, m._24);
        EXPECT_FLOAT_EQ(0.0f, m._34);
        EXPECT_FLOAT_EQ(0.0f, m._41);
        EXPECT_FLOAT_EQ(0.0f, m._42);
        EXPECT_FLOAT_EQ(0.0f, m._43);
        EXPECT_FLOAT_EQ(1.0f, m._44);
        // A single point can't tell a rotation from a reflection, but the determinant can: it is 1
        // for a rotation and -1 for a mirror image.
        EXPECT_NEAR(1.0f, D3DXMatrixDeterminant(&m), kTolerance);
    }
}

TEST(MatrixRotation, ElementsAreTheDocumentedOnes)
{
    // At 0.4 the sine and cosine are both non-zero and differ from each other, so a swapped pair,
    // a wrong sign or a transposed matrix shows up. At a quarter turn some of these mistakes would
    // hide among the zeros.
    const float a = 0.4f, c = std::cos(a), s = std::sin(a);
    D3DXMATRIX m;
    // Each builder returns the address it was given, so the result is dereferenced in place and m
    // can be reused by the next check.
    ExpectMatrixNear(D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1),
                     *D3DXMatrixRotationX(&m, a));
    ExpectMatrixNear(D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1),
                     *D3DXMatrixRotationY(&m, a));
    ExpectMatrixNear(D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                     *D3DXMatrixRotationZ(&m, a));
}

TEST(MatrixRotation, ZeroAxisGivesTheFiniteFormulaResult)
{
    const D3DXVECTOR3 zero(0, 0, 0);
    D3DXMATRIX m;
    // A zero axis can't be given unit length, yet the result must stay finite. With the axis at
    // zero the sine and (1 - cosine) terms of the axis-angle formula vanish, leaving the cosine on
    // the diagonal: cos 60 degrees = 0.5. A division by the zero length would put NaN here
    // instead.
    D3DXMatrixRotationAxis(&m, &zero, D3DX_PI / 3.0f);
    ExpectMatrixNear(D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1), m);
}

// ---- Yaw, pitch, roll -------------------------------------------------------------------
struct YawPitchRollCase {
    const char* name;
    // Listed in the argument order of D3DXMatrixRotationYawPitchRoll, which is the reverse of the
    // order in which the turns act.
    float yaw, pitch, roll;
    D3DXVECTOR3 point;
    D3DXVECTOR3 expected;
};

// Roll (about Z) acts first, then pitch (about X), then yaw (about Y). Each combined case
// gives a different point if the order were another.
const YawPitchRollCase kYawPitchRoll[] = {
    {"yaw alone is about Y", kHalfPi, 0, 0, {1, 0, 0}, {0, 0, -1}},
    {"pitch alone is about X", 0, kHalfPi, 0, {0, 1, 0}, {0, 0, 1}},
    {"roll alone is about Z", 0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
    {"pitch before yaw", kHalfPi, kHalfPi, 0, {0, 1, 0}, {1, 0, 0}},
    {"roll before yaw", kHalfPi, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
    {"roll before pitch", 0, kHalfPi, kHalfPi, {1, 0, 0}, {0, 0, 1}},
    {"roll, pitch, yaw: X", kHalfPi, kHalfPi, kHalfPi, {1, 0, 0}, {1, 0, 0}},
    {"roll, pitch, yaw: Z", kHalfPi, kHalfPi, kHalfPi, {0, 0, 1}, {0, -1, 0}},
};

TEST(MatrixRotationYawPitchRoll, AppliesRollThenPitchThenYaw)
{
    for (const YawPitchRollCase& c : kYawPitchRoll) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m;
        // With all three at a quarter turn, (1, 0, 0) rolls to (0, 1, 0), pitches to (0, 0, 1) and
        // yaws back to (1, 0, 0), while (0, 0, 1) is kept by the roll, pitched to (0, -1, 0) and
        // kept by the yaw.
        D3DXMatrixRotationYawPitchRoll(&m, c.yaw, c.pitch, c.roll);
        ExpectVec3Near(c.expected, Apply(m, c.point));
    }
}

// ---- Identity, scaling, translation -----------------------------------------------------
TEST(MatrixBasics, ScalingAndTranslationMovePoints)
{
    D3DXMATRIX m;
    ExpectVec3Near({2, -6, 12}, Apply(*D3DXMatrixScaling(&m, 2, -3, 4), {1, 2, 3}));
    ExpectVec3Near({11, 22, 33}, Apply(*D3DXMatrixTranslation(&m, 10, 20, 30), {1, 2, 3}));
    // m still holds the translation from the line above. Row vectors put the offset in the fourth
    // row, not in the fourth column.
    EXPECT_FLOAT_EQ(10.0f, m._41);
    EXPECT_FLOAT_EQ(20.0f, m._42);
    EXPECT_FLOAT_EQ(30.0f, m._43);
}

TEST(MatrixBasics, IdentityIsRecognisedExactly)
{
    D3DXMATRIX m;
    EXPECT_EQ(&m, D3DXMatrixIdentity(&m));
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // A fresh copy each time keeps the change to one element: i = 6 touches row 1, column 2.
        D3DXMATRIX changed = m;
        // The step is smaller than kTolerance but still representable next to 1, so a comparison
        // that allowed for rounding would wrongly accept the matrix.
        changed.m[i / 4][i % 4] += 1e-6f;
        EXPECT_FALSE(D3DXMatrixIsIdentity(&changed));
    }
    D3DXMATRIX zero;
    EXPECT_FALSE(D3DXMatrixIsIdentity(&zero));
}

TEST(MatrixBasics, TransposeSwapsRowsAndColumnsInPlaceToo)
{
    const D3DXMATRIX original = Counting();
    D3DXMATRIX t;
    EXPECT_EQ(&t, D3DXMatrixTranspose(&t, &original));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(original.m[col][row], t.m[row][col]);

    // Plain element-by-element copying breaks when input and output are one matrix: _12 takes the
    // 5 from _21, and _21 then reads that 5 back instead of the original 2.
    D3DXMATRIX aliased = original;
    D3DXMatrixTranspose(&aliased, &aliased);
    EXPECT_EQ(t, aliased);
}

// ---- Multiply ---------------------------------------------------------------------------
TEST(MatrixMultiply, FirstOperandActsFirst)
{
    D3DXMATRIX translate, rotate, product;
    D3DXMatrixTranslation(&translate, 10, 0, 0);
    D3DXMatrixRotationZ(&rotate, kHalfPi);

    // Translate to (11, 0, 0), then turn a quarter about Z.
    D3DXMatrixMultiply(&product, &translate, &rotate);
    ExpectVec3Near({0, 11, 0}, Apply(product, {1, 0, 0}));

    // Turn to (0, 1, 0), then translate.
    D3DXMatrixMultiply(&product, &rotate, &translate);
    ExpectVec3Near({10, 1, 0}, Apply(product, {1, 0, 0}));
}

TEST(MatrixMultiply, ElementsAreRowTimesColumn)
{
    // The two shears do not commute, so each order gives its own product. In a * b, element _11 is
    // 1 * 1 + 2 * 3 = 7; in b * a the 7 moves to _22 as 3 * 2 + 1 * 1. Small whole numbers keep
    // the products exact.
    const D3DXMATRIX a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const D3DXMATRIX b(1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX out;
    EXPECT_EQ(&out, D3DXMatrixMultiply(&out, &a, &b));
    EXPECT_EQ(D3DXMATRIX(7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), out);
    D3DXMatrixMultiply(&out, &b, &a);
    EXPECT_EQ(D3DXMATRIX(1, 2, 0, 0, 3, 7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), out);
}

TEST(MatrixMultiply, OutMayBeEitherInput)
{
    // Element _11 is 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13 = 90. If that were stored into m at once, _12
    // would start from 90 instead of 1 and come out as 278 rather than 100.
    const D3DXMATRIX squared(90, 100, 110, 120, 202, 228, 254, 280,
                             314, 356, 398, 440, 426, 484, 542, 600);
    D3DXMATRIX m = Counting();
    D3DXMatrixMultiply(&m, &m, &m);
    EXPECT_EQ(squared, m);

    const D3DXMATRIX a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const D3DXMATRIX b(1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Aliasing is tried on each side separately, because a routine that saves only one operand
    // would pass with one of them and fail with the other.
    D3DXMATRIX first = a;
    D3DXMatrixMultiply(&first, &first, &b);
    EXPECT_EQ(a * b, first);
    D3DXMATRIX second = b;
    D3DXMatrixMultiply(&second, &a, &second);
    EXPECT_EQ(a * b, second);
}

// ---- Determinant and inverse ------------------------------------------------------------
struct DeterminantCase {
    const char* name;
    D3DXMATRIX m;
    float det;
};

// The full matrix expands along its third row (1, 0, 2, 0): 1 * -2 + 2 * -4 = -10. In the diagonal
// case the translation row adds nothing, so 2 * 3 * 4 = 24 remains. The two swaps check the sign
// in the upper block and in the last two rows.
const DeterminantCase kDeterminants[] = {
    {"identity", D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 1.0f},
    {"diagonal with translation", D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1), 24.0f},
    {"2x2 block", D3DXMATRIX(1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), -2.0f},
    {"row swap", D3DXMATRIX(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), -1.0f},
    {"last-row swap", D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0), -1.0f},
    {"full", D3DXMATRIX(2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 2, 0, 3, 1, 1, 2), -10.0f},
    {"dependent rows", Counting(), 0.0f},
};

TEST(MatrixDeterminant, MatchesHandExpansion)
{
    for (const DeterminantCase& c : kDeterminants) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.det, D3DXMatrixDeterminant(&c.m), 1e-4f);
    }
}

// Combines the three usual parts of a world transform. The scale differs per axis, so the
// transpose can't pass for the inverse. Rotation and translation leave the determinant alone,
// which makes it 2 * 3 * 0.5 = 3.
D3DXMATRIX SampleTransform()
{
    D3DXMATRIX s, r, t, m;
    D3DXMatrixScaling(&s, 2, 3, 0.5f);
    D3DXVECTOR3 axis(1, 2, 3);
    D3DXMatrixRotationAxis(&r, &axis, 0.8f);
    D3DXMatrixTranslation(&t, -4, 5, 6);
    return s * r * t;
}

// Its fourth column is (0, 0, 1, 0), so an inverse that assumes an affine matrix fails on it. The
// determinant is the product of the x and y scales, 0.5 and 1, and 100/99 from the depth block.
D3DXMATRIX SampleProjection()
{
    D3DXMATRIX m;
    return *D3DXMatrixPerspectiveFovLH(&m, kHalfPi, 2.0f, 1.0f, 100.0f);
}

struct InverseCase {
    const char* name;
    D3DXMATRIX m;
    float det;
};

// The entries call the helpers above while the table is initialised. Constants used by those
// helpers, such as kHalfPi, must stay defined ahead of it in this file.
const InverseCase kInvertible[] = {
    {"identity", Identity(), 1.0f},
    {"scale, rotate, translate", SampleTransform(), 3.0f},
    {"projection", SampleProjection(), 0.5f * 100.0f / 99.0f},
    {"full", D3DXMATRIX(2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 2, 0, 3, 1, 1, 2), -10.0f},
};

TEST(MatrixInverse, TimesTheMatrixGivesIdentity)
{
    for (const InverseCase& c : kInvertible) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX inverse;
        float det = 0.0f;
        // A null result ends the test here, since the checks below would otherwise compare an
        // inverse that was not written.
        ASSERT_EQ(&inverse, D3DXMatrixInverse(&inverse, &det, &c.m));
        EXPECT_NEAR(c.det, det, 1e-4f);
        // Both orders are multiplied out, with a wider tolerance because errors of the inversion
        // and the product add up.
        ExpectMatrixNear(Identity(), inverse * c.m, 1e-4f);
        ExpectMatrixNear(Identity(), c.m * inverse, 1e-4f);
    }
}

TEST(MatrixInverse, UndoesSimpleTransformsExactlyAsExpected)
{
    D3DXMATRIX m, inverse, expected;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    // The determinant output is optional, so null is passed where only the inverse is wanted.
    D3DXMatrixInverse(&inverse, nullptr, &m);
    ExpectMatrixNear(*D3DXMatrixTranslation(&expected, -1, -2, -3), inverse);

    D3DXMatrixScaling(&m, 2, 4, 8);
    float det = 0.0f;
    D3DXMatrixInverse(&inverse, &det, &m);
    EXPECT_FLOAT_EQ(64.0f, det);
    ExpectMatrixNear(*D3DXMatrixScaling(&expected, 0.5f, 0.25f, 0.125f), inverse);

    // A rotation's inverse is its transpose.
    D3DXMatrixRotationYawPitchRoll(&m, 0.3f, -1.1f, 2.0f);
    D3DXMatrixInverse(&inverse, nullptr, &m);
    ExpectMatrixNear(*D3DXMatrixTranspose(&expected, &m), inverse);
}

TEST(MatrixInverse, OutMayBeTheInput)
{
    D3DXMATRIX m = SampleTransform();
    D3DXMATRIX expected;
    D3DXMatrixInverse(&expected, nullptr, &m);
    EXPECT_EQ(&m, D3DXMatrixInverse(&m, nullptr, &m));
    // Exact equality: working in place must give the same numbers as writing to a separate matrix.
    // Storing early results over m would feed them into the later terms.
    EXPECT_EQ(expected, m);
}

TEST(MatrixInverse, SingularMatrixReturnsNullAndWritesNothing)
{
    D3DXMATRIX flattened;
    // A zero scale on Y flattens space onto a plane. Many points share each image, so there is
    // nothing to invert.
    D3DXMatrixScaling(&flattened, 1, 0, 1);
    const D3DXMATRIX singular[] = {D3DXMATRIX(), Counting(), flattened};
    // The sentinel and the starting -3 show any write on the failure path. Callers may thus rely
    // on both outputs keeping their old contents when the result is null.
    const D3DXMATRIX sentinel(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    for (const D3DXMATRIX& m : singular) {
        D3DXMATRIX out = sentinel;
        float det = -3.0f;
        EXPECT_EQ(nullptr, D3DXMatrixInverse(&out, &det, &m));
        EXPECT_EQ(sentinel, out);
        EXPECT_EQ(-3.0f, det);
        // The failure path must cope with a null determinant pointer as well.
        EXPECT_EQ(nullptr, D3DXMatrixInverse(&out, nullptr, &m));
    }
}

// ---- View matrices ----------------------------------------------------------------------
struct LookAtCase {
    const char* name;
    // The up vector needs neither unit length nor a right angle to the view direction, but it must
    // not be parallel to it, since the right axis comes from their cross product.
    D3DXVECTOR3 eye, at, up;
    D3DXVECTOR3 point;    // a world point
    D3DXVECTOR3 expected; // where the view puts it
};

// The view maps the eye to the origin and the target onto +Z at its distance; with the
// camera looking along -X and up +Y, the world +Z direction is the camera's right.
const LookAtCase kLookAtLH[] = {
    {"eye maps to origin", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {0, 0, -5}, {0, 0, 0}},
    {"target ahead on +Z", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 5}},
    {"axes kept", {0, 0, -5}, {0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {1, 2, 5}},
    {"looking down -X: target", {3, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 3}},
    {"looking down -X: right is +Z", {3, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 3}},
    {"up of any length", {3, 0, 0}, {0, 0, 0}, {0, 7, 0}, {0, 2, 0}, {0, 2, 3}},
    {"tilted up is made orthogonal", {0, 0, -5}, {0, 0, 0}, {0, 1, -1}, {0, 1, 0}, {0, 1, 5}},
    {"off-origin target", {1, 2, 3}, {1, 2, 13}, {0, 1, 0}, {2, 2, 8}, {1, 0, 5}},
};

TEST(MatrixLookAtLH, MapsEyeAndTargetAsExpected)
{
    for (const LookAtCase& c : kLookAtLH) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX view;
        EXPECT_EQ(&view, D3DXMatrixLookAtLH(&view, &c.eye, &c.at, &c.up));
        // For the camera at (3, 0, 0) looking at the origin, forward is (-1, 0, 0) and up x
        // forward is (0, 0, 1). The point (0, 0, 1) lies at (-3, 0, 1) from the eye, so it lands
        // at x = 1 and depth 3.
        ExpectVec3Near(c.expected, Apply(view, c.point));
        EXPECT_FLOAT_EQ(1.0f, view._44);
        // A view only turns and moves, so its determinant is 1. Leftover length from the up vector
        // or a flipped axis would change it.
        EXPECT_NEAR(1.0f, D3DXMatrixDeterminant(&view), kTolerance);
    }
}

TEST(MatrixLookAtLH, EyeOnTargetGivesFiniteDegenerateMatrix)
{
    const D3DXVECTOR3 eye(1, 2, 3), up(0, 1, 0);
    D3DXMATRIX view;
    // With the eye on the target there is no view direction. The axes must collapse to a
    // determinant of 0 without producing NaN or infinity, while _44 stays 1.
    D3DXMatrixLookAtLH(&view, &eye, &eye, &up);
    EXPECT_TRUE(AllFinite(view));
    EXPECT_FLOAT_EQ(0.0f, D3DXMatrixDeterminant(&view));
    EXPECT_FLOAT_EQ(1.0f, view._44);
}

TEST(MatrixLookAtRH, TargetLiesOnNegativeZ)
{
    // The eye sits on +Z because a right-handed view looks along -Z. The camera axes then match
    // the world axes, and only the depth of (1, 2, 0) shifts, to -5.
    const D3DXVECTOR3 eye(0, 0, 5), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    ExpectVec3Near({0, 0, -5}, Apply(view, at));
    ExpectVec3Near({0, 0, 0}, Apply(view, eye));
    ExpectVec3Near({1, 2, -5}, Apply(view, {1, 2, 0}));
}

// ---- Projections ------------------------------------------------------------------------
struct ProjectionCase {
    const char* name;
    D3DXMATRIX m;
    D3DXVECTOR3 point;
    D3DXVECTOR3 expected; // after the divide by w
};

// Returns the matrix by value, so the projection table can build it inline. The dereferenced
// pointer refers to the local m and is copied before m goes out of scope.
D3DXMATRIX Fov(float fovy, float aspect, float zn, float zf)
{
    D3DXMATRIX m;
    return *D3DXMatrixPerspectiveFovLH(&m, fovy, aspect, zn, zf);
}

D3DXMATRIX Perspective(float w, float h, float zn, float zf)
{
    D3DXMATRIX m;
    return *D3DXMatrixPerspectiveLH(&m, w, h, zn, zf);
}

D3DXMATRIX Ortho(float w, float h, float zn, float zf)
{
    D3DXMATRIX m;
    return *D3DXMatrixOrthoLH(&m, w, h, zn, zf);
}

// Bottom comes before top. The screen cases pass 480 and 0, so y grows downward and y = 0 maps to
// +1.
D3DXMATRIX OrthoOffCenter(float l, float r, float b, float t, float zn, float zf)
{
    D3DXMATRIX m;
    return *D3DXMatrixOrthoOffCenterLH(&m, l, r, b, t, zn, zf);
}

const float kSixtyDegrees = D3DX_PI / 3.0f;
// Half of the sixty-degree field of view: at depth 5 the top edge of the view is at 5 * kTan30.
const float kTan30 = 0.57735027f;

const ProjectionCase kProjections[] = {
    {"fov: near plane gives depth 0", Fov(kHalfPi, 2, 1, 100), {0, 0, 1}, {0, 0, 0}},
    {"fov: far plane gives depth 1", Fov(kHalfPi, 2, 1, 100), {0, 0, 100}, {0, 0, 1}},
    {"fov: top edge at half the field of view", Fov(kHalfPi, 2, 1, 100), {0, 10, 10}, {0, 1, 0.90909094f}},
    {"fov: right edge widened by the aspect", Fov(kHalfPi, 2, 1, 100), {20, 0, 10}, {1, 0, 0.90909094f}},
    {"fov: sixty degrees near", Fov(kSixtyDegrees, 4.0f / 3.0f, 0.1f, 1000), {0, 0, 0.1f}, {0, 0, 0}},
    {"fov: sixty degrees far", Fov(kSixtyDegrees, 4.0f / 3.0f, 0.1f, 1000), {0, 0, 1000}, {0, 0, 1}},
    {"fov: sixty degrees corner", Fov(kSixtyDegrees, 4.0f / 3.0f, 0.1f, 1000),
     {-4.0f / 3.0f * kTan30 * 5, -kTan30 * 5, 5}, {-1, -1, 0.98009801f}},
    {"perspective: near corner", Perspective(2, 1, 1, 10), {1, 0.5f, 1}, {1, 1, 0}},
    {"perspective: far corner", Perspective(2, 1, 1, 10), {-10, -5, 10}, {-1, -1, 1}},
    {"ortho: near corner", Ortho(4, 2, 0, 10), {2, 1, 0}, {1, 1, 0}},
    {"ortho: far corner", Ortho(4, 2, 0, 10), {-2, -1, 10}, {-1, -1, 1}},
    {"ortho: depth offset by the near plane", Ortho(4, 2, 5, 15), {0, 0, 10}, {0, 0, 0.5f}},
    {"off-centre: screen top-left", OrthoOffCenter(0, 640, 480, 0, 0, 1), {0, 0, 0}, {-1, 1, 0}},
    {"off-centre: screen bottom-right", OrthoOffCenter(0, 640, 480, 0, 0, 1), {640, 480, 1}, {1, -1, 1}},
    {"off-centre: centre", OrthoOffCenter(0, 640, 480, 0, 0, 1), {320, 240, 0.5f}, {0, 0, 0.5f}},
    {"off-centre: shifted box", OrthoOffCenter(10, 20, 30, 50, 2, 4), {10, 50, 3}, {-1, 1, 0.5f}},
};

TEST(MatrixProjection, MapsTheViewVolumeToClipSpace)
{
    for (const ProjectionCase& c : kProjections) {
        SCOPED_TRACE(c.name);
        // Depth runs from 0 at the near plane to 1 at the far plane. For (0, 10, 10) with planes 1
        // and 100, y is 10 / 10 = 1 and depth is 100/99 * (10 - 1) / 10 = 0.909. Depth is not
        // linear in z: a tenth of the way out already uses nine tenths of the range.
        ExpectVec3Near(c.expected, Apply(c.m, c.point));
    }
}

TEST(MatrixProjection, FovLayoutIsTheDocumentedOne)
{
    // cot(45 deg) = 1; zf / (zf - zn) = 100/99; -zn zf / (zf - zn) = -100/99.
    ExpectMatrixNear(D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 100.0f / 99.0f, 1,
                                0, 0, -100.0f / 99.0f, 0),
                     Fov(kHalfPi, 2, 1, 100));
    // w carries the view depth.
    D3DXVECTOR4 h;
    const D3DXMATRIX fov = Fov(kHalfPi, 2, 1, 100);
    D3DXVECTOR3 p(3, 4, 7);
    // Uses the transform that keeps all four components, because Apply divides w away. The fourth
    // column (0, 0, 1, 0) copies z into w, and x, y and z all differ, so a wrong column can't give
    // 7 by chance.
    D3DXVec3Transform(&h, &p, &fov);
    EXPECT_FLOAT_EQ(7.0f, h.w);
}

} // namespace
