// Comparisons with a tolerance for the D3DX value types, reporting the failing component.
#pragma once

#include "platform/d3dx8/d3dx8.h"

#include <gtest/gtest.h>

#include <cmath>

namespace d3dx8test {

// An absolute bound, not a relative one. From 128 upward neighbouring floats lie more than 1e-5
// apart, so at that size the default demands equality; pass a wider tolerance for large values.
constexpr float kTolerance = 1e-5f;

// A failure is reported at the line inside this helper, so table-driven callers add SCOPED_TRACE
// to name the case. A NaN component fails, because no comparison with NaN holds.
inline void ExpectVec3Near(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual,
                           float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "z";
}

inline void ExpectVec4Near(const D3DXVECTOR4& expected, const D3DXVECTOR4& actual,
                           float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "z";
    EXPECT_NEAR(expected.w, actual.w, tolerance) << "w";
}

// Compares component by component, so q and -q count as different although they describe the same
// rotation.
inline void ExpectQuaternionNear(const D3DXQUATERNION& expected, const D3DXQUATERNION& actual,
                                 float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "z";
    EXPECT_NEAR(expected.w, actual.w, tolerance) << "w";
}

inline void ExpectColorNear(const D3DXCOLOR& expected, const D3DXCOLOR& actual,
                            float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.r, actual.r, tolerance) << "r";
    EXPECT_NEAR(expected.g, actual.g, tolerance) << "g";
    EXPECT_NEAR(expected.b, actual.b, tolerance) << "b";
    EXPECT_NEAR(expected.a, actual.a, tolerance) << "a";
}

inline void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual,
                             float tolerance = kTolerance)
{
    // The label is one-based to match the member names: row 1, column 2 is reported as element
    // _23.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(expected.m[row][col], actual.m[row][col], tolerance)
                << "element _" << row + 1 << col + 1;
}

inline D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The point p carried by m (row vector, w = 1, projected back to w = 1).
inline D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p)
{
    D3DXVECTOR3 out;
    // The transform divides by w. Under a perspective matrix w is the point's z, so p.z must not
    // be 0 there.
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

inline bool AllFinite(const D3DXMATRIX& m)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (!std::isfinite(m.m[row][col]))
                return false;
    return true;
}

// The classic matrix with rows (1 2 3 4), (5 6 7 8), ...: every element distinct.
inline D3DXMATRIX Counting()
{
    // Twice the second row equals the first plus the third, so this matrix is singular and serves
    // as a case without an inverse.
    return D3DXMATRIX(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
}

} // namespace d3dx8test
