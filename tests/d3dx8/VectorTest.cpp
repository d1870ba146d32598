/*
 * Checks the D3DX vector transforms and vector arithmetic against results worked out by hand. The
 * transform tests share one constant matrix and differ in how they treat the fourth component: a
 * point takes w as 1, a coordinate is also divided by the resulting w, and a normal leaves out the
 * translation row. Several functions are called again with the output as one of the inputs, since
 * callers may transform in place.
 */
#include "tests/d3dx8/MathExpect.h"

#include <cmath>

using namespace d3dx8test;

namespace {

// ---- Transforms -------------------------------------------------------------------------
// A matrix whose every element is distinct, so a transposed or shifted index shows.
const D3DXMATRIX kCounting = Counting();

TEST(Vec3Transform, UsesWOfOneAndKeepsTheFourthComponent)
{
    D3DXVECTOR4 out;
    D3DXVECTOR3 v(1, 0, 0);
    // (1, 0, 0, 1) picks row 1 plus row 4.
    EXPECT_EQ(&out, D3DXVec3Transform(&out, &v, &kCounting));
    ExpectVec4Near({14, 16, 18, 20}, out);
    // The first component is 1*1 + 2*5 + 3*9 + 13 = 51 and the fourth is 1*4 + 2*8 + 3*12 + 16 =
    // 72. The fourth is the divisor in the TransformCoord cases that use the same vector.
    v = D3DXVECTOR3(1, 2, 3);
    D3DXVec3Transform(&out, &v, &kCounting);
    ExpectVec4Near({51, 58, 65, 72}, out);
}

TEST(Vec4Transform, IsRowVectorTimesMatrix)
{
    struct Case {
        D3DXVECTOR4 v;
        D3DXVECTOR4 expected;
    };
    // The first two rows pick out a single matrix row and the third adds up all four. The last
    // mixes signs and a fraction: its first component is 2*1 - 5 + 0.5*13 = 3.5.
    const Case cases[] = {
        {{1, 0, 0, 0}, {1, 2, 3, 4}},
        {{0, 0, 0, 1}, {13, 14, 15, 16}},
        {{1, 1, 1, 1}, {28, 32, 36, 40}},
        {{2, -1, 0, 0.5f}, {3.5f, 5, 6.5f, 8}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR4 out;
        ExpectVec4Near(c.expected, *D3DXVec4Transform(&out, &c.v, &kCounting));
    }
    // out may be the input
    D3DXVECTOR4 v(1, 1, 1, 1);
    D3DXVec4Transform(&v, &v, &kCounting);
    ExpectVec4Near({28, 32, 36, 40}, v);
}

TEST(Vec3TransformCoord, DividesByW)
{
    struct Case {
        const char* name;
        D3DXMATRIX m;
        D3DXVECTOR3 v;
        D3DXVECTOR3 expected;
    };
    // In the second case w is copied from z, so (2, 4, 4) is divided by 4. In the third the
    // translation is added before dividing, (1 + 3) / 4 = 1; dividing first would give 3.25.
    const Case cases[] = {
        {"w doubled", D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2), {2, 4, 6}, {1, 2, 3}},
        {"w from z", D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0), {2, 4, 4}, {0.5f, 1, 1}},
        {"translation then divide", D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 3, 3, 4),
         {1, 1, 1}, {1, 1, 1}},
        {"counting matrix", kCounting, {1, 2, 3}, {51.0f / 72, 58.0f / 72, 65.0f / 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 out;
        EXPECT_EQ(&out, D3DXVec3TransformCoord(&out, &c.v, &c.m));
        ExpectVec3Near(c.expected, out);
    }
}

TEST(Vec3TransformCoord, PointAtInfinityGivesZeroNotNaN)
{
    // w = z: the point on the plane z = 0 has w = 0.
    const D3DXMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);
    // x and y are non-zero, so an unguarded division by w would give infinities here. The call
    // also works in place, and the result must be exactly zero.
    D3DXVECTOR3 v(5, 6, 0);
    D3DXVec3TransformCoord(&v, &v, &m);
    EXPECT_EQ(D3DXVECTOR3(0, 0, 0), v);
}

TEST(Vec3TransformNormal, IgnoresTranslationAndDoesNotDivide)
{
    D3DXMATRIX rotate, translate;
    D3DXMatrixRotationZ(&rotate, D3DX_PI / 2);
    D3DXMatrixTranslation(&translate, 5, 6, 7);
    struct Case {
        const char* name;
        D3DXMATRIX m;
        D3DXVECTOR3 v;
        D3DXVECTOR3 expected;
    };
    // The third case puts 9 in the w column, so any use of w would change the result. With the
    // counting matrix the first component is 1 + 10 + 27 = 38, which is the 51 of a point without
    // the 13 from the translation row.
    const Case cases[] = {
        {"translation only", translate, {1, 2, 3}, {1, 2, 3}},
        {"rotation then translation", rotate * translate, {1, 0, 0}, {0, 1, 0}},
        {"w column ignored", D3DXMATRIX(1, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9, 0, 0, 0, 9), {1, 2, 3}, {1, 2, 3}},
        {"counting matrix", kCounting, {1, 2, 3}, {38, 44, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 out;
        EXPECT_EQ(&out, D3DXVec3TransformNormal(&out, &c.v, &c.m));
        ExpectVec3Near(c.expected, out);
    }
}

TEST(Vec3Transforms, OutMayBeTheInput)
{
    D3DXVECTOR3 v(1, 2, 3);
    D3DXVec3TransformNormal(&v, &v, &kCounting);
    ExpectVec3Near({38, 44, 50}, v);
    v = D3DXVECTOR3(1, 2, 3);
    D3DXVec3TransformCoord(&v, &v, &kCounting);
    ExpectVec3Near({51.0f / 72, 58.0f / 72, 65.0f / 72}, v);
}

// ---- Vector arithmetic ------------------------------------------------------------------
TEST(Vec3Normalize, GivesUnitLengthAndZeroForZero)
{
    struct Case {
        D3DXVECTOR3 v;
        D3DXVECTOR3 expected;
    };
    // The square of 1e-15 is 1e-30, still well within float range, so the length can be computed.
    // A cut-off that treats short vectors as zero would fail this row.
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
        {{1e-15f, 0, 0}, {1, 0, 0}}, // tiny but not zero: still normalised
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starting from 9 shows that the output is written even when the input is zero.
        D3DXVECTOR3 out(9, 9, 9);
        EXPECT_EQ(&out, D3DXVec3Normalize(&out, &c.v));
        EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
        ExpectVec3Near(c.expected, out);
    }
    D3DXVECTOR3 inPlace(0, 5, 0);
    D3DXVec3Normalize(&inPlace, &inPlace);
    EXPECT_EQ(D3DXVECTOR3(0, 1, 0), inPlace);
}

TEST(Vec3Products, CrossDotAndLength)
{
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    D3DXVECTOR3 out;
    EXPECT_EQ(z, *D3DXVec3Cross(&out, &x, &y));
    EXPECT_EQ(-z, *D3DXVec3Cross(&out, &y, &x));
    EXPECT_EQ(x, *D3DXVec3Cross(&out, &y, &z));
    const D3DXVECTOR3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(D3DXVECTOR3(-3, 6, -3), *D3DXVec3Cross(&out, &a, &b));
    // out may be an input
    D3DXVECTOR3 c = a;
    // Each component of a cross product needs the other two of both inputs, so all of them must be
    // read before x is stored. If x had already become -3, y would be 3*4 + 3*6 = 30 instead of 6.
    D3DXVec3Cross(&c, &c, &b);
    EXPECT_EQ(D3DXVECTOR3(-3, 6, -3), c);

    EXPECT_FLOAT_EQ(32.0f, D3DXVec3Dot(&a, &b));
    const D3DXVECTOR3 d(1, -2, 2);
    EXPECT_FLOAT_EQ(3.0f, D3DXVec3Length(&d));
    EXPECT_FLOAT_EQ(9.0f, D3DXVec3LengthSq(&d));
}

TEST(Vec3Arithmetic, AddSubtractScaleLerp)
{
    const D3DXVECTOR3 a(1, 2, 3), b(10, 20, 30);
    D3DXVECTOR3 out;
    EXPECT_EQ(D3DXVECTOR3(11, 22, 33), *D3DXVec3Add(&out, &a, &b));
    EXPECT_EQ(D3DXVECTOR3(9, 18, 27), *D3DXVec3Subtract(&out, &b, &a));
    EXPECT_EQ(D3DXVECTOR3(-2, -4, -6), *D3DXVec3Scale(&out, &a, -2));

    struct LerpCase {
        float s;
        D3DXVECTOR3 expected;
    };
    // The factor is not clamped to 0..1: at s = 2 the first component is 1 + 2*9 = 19, and at s =
    // -1 it is 1 - 9 = -8.
    const LerpCase lerps[] = {
        {0.0f, a}, {1.0f, b}, {0.5f, {5.5f, 11, 16.5f}}, {2.0f, {19, 38, 57}}, {-1.0f, {-8, -16, -24}},
    };
    for (const LerpCase& c : lerps) {
        SCOPED_TRACE(c.s);
        ExpectVec3Near(c.expected, *D3DXVec3Lerp(&out, &a, &b, c.s));
    }
}

TEST(Vec3Arithmetic, MinimizeAndMaximizePerComponent)
{
    // Neither vector is smaller in every component, so returning one whole input would fail. The z
    // values are equal to cover the tie.
    const D3DXVECTOR3 a(1, -5, 3), b(-2, 4, 3);
    D3DXVECTOR3 out;
    EXPECT_EQ(D3DXVECTOR3(-2, -5, 3), *D3DXVec3Minimize(&out, &a, &b));
    EXPECT_EQ(D3DXVECTOR3(1, 4, 3), *D3DXVec3Maximize(&out, &a, &b));
    // A running bounding box, updated in place.
    D3DXVECTOR3 low = a, high = a;
    D3DXVec3Minimize(&low, &low, &b);
    D3DXVec3Maximize(&high, &high, &b);
    EXPECT_EQ(D3DXVECTOR3(-2, -5, 3), low);
    EXPECT_EQ(D3DXVECTOR3(1, 4, 3), high);
}

} // namespace
