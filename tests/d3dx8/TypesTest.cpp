/*
 * Pins down the memory layout, construction, operators and constants of the D3DX math types.
 * Layout rules are static_asserts, so a break stops the build, while values are checked when the
 * tests run. The operands are small whole numbers and the scale factors mostly powers of two,
 * which floats hold exactly, so most checks can use plain equality instead of a tolerance.
 */
#include "tests/d3dx8/MathExpect.h"

#include <cfloat>
#include <cstddef>
#include <cstring>
#include <type_traits>

using namespace d3dx8test;

namespace {

// Vertex data and matrices are copied as raw bytes into buffers and device state.
static_assert(std::is_trivially_copyable_v<D3DXVECTOR3>);
static_assert(std::is_trivially_copyable_v<D3DXMATRIX>);
static_assert(std::is_trivially_copyable_v<D3DXCOLOR>);
static_assert(std::is_trivially_copyable_v<D3DXQUATERNION>);
static_assert(std::is_standard_layout_v<D3DXMATRIX>);
// The named elements count from one and the array from zero, so _23 is m[1][2]. Rows are
// contiguous: _41 follows three rows of four floats, 12 * 4 = 48 bytes in.
static_assert(offsetof(D3DMATRIX, _23) == offsetof(D3DMATRIX, m[1][2]));
static_assert(offsetof(D3DMATRIX, _41) == 48);
static_assert(offsetof(D3DCOLORVALUE, a) == 12);
static_assert(offsetof(D3DRECT, y2) == 12);

TEST(D3DXTypes, DefaultConstructionIsZero)
{
    // Placement into a dirty buffer shows whether the constructor writes every component.
    alignas(16) unsigned char buffer[64];
    // The buffer is sized for the largest type built in it, a matrix of 16 floats. It is filled
    // again before each construction because the previous object left zeros behind, which would
    // hide a component that the next constructor skips.
    std::memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_EQ(D3DXVECTOR3(0, 0, 0), *new (buffer) D3DXVECTOR3);
    std::memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_EQ(D3DXVECTOR4(0, 0, 0, 0), *new (buffer) D3DXVECTOR4);
    std::memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_EQ(D3DXQUATERNION(0, 0, 0, 0), *new (buffer) D3DXQUATERNION);
    std::memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_EQ(D3DXCOLOR(0, 0, 0, 0), *new (buffer) D3DXCOLOR);
    std::memset(buffer, 0xAB, sizeof(buffer));
    const D3DXMATRIX* m = new (buffer) D3DXMATRIX;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0.0f, m->m[i / 4][i % 4]);
}

TEST(D3DXTypes, MatrixElementsHaveOneAddressUnderEveryName)
{
    // Counting() holds 1 to 16 row by row, so the element at row r and column c, both from zero,
    // is 4r + c + 1; for (1, 2) that is 7.
    D3DXMATRIX m = Counting();
    EXPECT_EQ(7.0f, m._23);
    EXPECT_EQ(7.0f, m.m[1][2]);
    EXPECT_EQ(7.0f, m(1, 2));
    m(3, 0) = -1.0f;
    EXPECT_EQ(-1.0f, m._41);
    // The implicit conversion gives a pointer into the matrix itself, not to a copy, and walks it
    // by rows: f[11] is row 2, column 3, which holds 12.
    const float* f = m;
    EXPECT_EQ(&m._11, f);
    EXPECT_EQ(12.0f, f[11]);
    EXPECT_EQ(m, D3DXMATRIX(f));
    const D3DMATRIX& base = m;
    EXPECT_EQ(m, D3DXMATRIX(base));
}

TEST(D3DXTypes, MatrixOperators)
{
    // Only the upper left 2x2 block differs from the identity. The first row of a * b is (1*1 +
    // 2*3, 1*0 + 2*1) = (7, 2), while b * a starts with (1, 2), so swapped operands are noticed.
    const D3DXMATRIX a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const D3DXMATRIX b(1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(D3DXMATRIX(7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), a * b);
    D3DXMATRIX c = a;
    c *= b;
    EXPECT_EQ(a * b, c);
    EXPECT_NE(a * b, b * a);

    EXPECT_EQ(D3DXMATRIX(2, 2, 0, 0, 3, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2), a + b);
    EXPECT_EQ(D3DXMATRIX(0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), a - b);
    EXPECT_EQ(D3DXMATRIX(2, 4, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2), a * 2.0f);
    EXPECT_EQ(a * 2.0f, 2.0f * a);
    EXPECT_EQ(D3DXMATRIX(0.5f, 1, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f), a / 2.0f);
    EXPECT_EQ(a * -1.0f, -a);
    c = a;
    c += b;
    c -= b;
    EXPECT_EQ(a, c);
    c *= 4.0f;
    c /= 4.0f;
    EXPECT_EQ(a, c);
}

TEST(D3DXTypes, VectorOperators)
{
    const D3DXVECTOR3 a(1, 2, 3), b(4, 6, 8);
    EXPECT_EQ(D3DXVECTOR3(5, 8, 11), a + b);
    EXPECT_EQ(D3DXVECTOR3(3, 4, 5), b - a);
    EXPECT_EQ(D3DXVECTOR3(2, 4, 6), a * 2.0f);
    EXPECT_EQ(D3DXVECTOR3(2, 4, 6), 2.0f * a);
    EXPECT_EQ(D3DXVECTOR3(2, 3, 4), b / 2.0f);
    EXPECT_EQ(D3DXVECTOR3(-1, -2, -3), -a);
    EXPECT_TRUE(a == D3DXVECTOR3(1, 2, 3));
    EXPECT_TRUE(a != D3DXVECTOR3(1, 2, 4));

    // The value carries through the compound operators: (5, 8, 11) less a is b, half of b is (2,
    // 3, 4), and half of that is (1, 1.5, 2).
    D3DXVECTOR3 v = a;
    v += b;
    EXPECT_EQ(D3DXVECTOR3(5, 8, 11), v);
    v -= a;
    EXPECT_EQ(b, v);
    v *= 0.5f;
    EXPECT_EQ(D3DXVECTOR3(2, 3, 4), v);
    v /= 2.0f;
    EXPECT_EQ(D3DXVECTOR3(1, 1.5f, 2), v);

    const float raw[3] = {7, 8, 9};
    EXPECT_EQ(D3DXVECTOR3(7, 8, 9), D3DXVECTOR3(raw));
    const D3DVECTOR plain = {1, 2, 3};
    EXPECT_EQ(a, D3DXVECTOR3(plain));
    const float* f = a;
    EXPECT_EQ(3.0f, f[2]);

    const D3DXVECTOR2 p(1, 2), q(3, 5);
    EXPECT_EQ(D3DXVECTOR2(4, 7), p + q);
    EXPECT_EQ(D3DXVECTOR2(2, 3), q - p);
    EXPECT_EQ(D3DXVECTOR2(1.5f, 2.5f), q / 2.0f);
    const D3DXVECTOR4 r(1, 2, 3, 4);
    EXPECT_EQ(D3DXVECTOR4(2, 4, 6, 8), r + r);
    EXPECT_EQ(D3DXVECTOR4(-1, -2, -3, -4), -r);
    EXPECT_EQ(D3DXVECTOR4(0.5f, 1, 1.5f, 2), r / 2.0f);
}

TEST(D3DXConstants, DocumentedValues)
{
    EXPECT_FLOAT_EQ(3.141592654f, D3DX_PI);
    EXPECT_FLOAT_EQ(1.0f / 3.141592654f, D3DX_1BYPI);
    // The conversions multiply and divide by a rounded pi, so they are compared with a few units
    // of rounding allowed. The flag values below must match exactly.
    EXPECT_FLOAT_EQ(D3DX_PI, D3DXToRadian(180.0f));
    EXPECT_FLOAT_EQ(D3DX_PI / 4, D3DXToRadian(45.0f));
    EXPECT_FLOAT_EQ(90.0f, D3DXToDegree(D3DX_PI / 2));
    EXPECT_EQ(0xFFFFFFFFu, D3DX_DEFAULT);
    EXPECT_EQ(FLT_MAX, D3DX_DEFAULT_FLOAT);
    EXPECT_EQ(5u, D3DX_FILTER_BOX);
    EXPECT_EQ(D3DX_FILTER_MIRROR_U | D3DX_FILTER_MIRROR_V | D3DX_FILTER_MIRROR_W, D3DX_FILTER_MIRROR);
}

} // namespace
