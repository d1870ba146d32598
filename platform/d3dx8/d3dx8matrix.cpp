// D3DX matrix functions (row-vector convention: a point is transformed as v x M).
#include "platform/d3dx8/d3dx8math.h"

#include <cmath>

namespace {

// The 2x2 minors of rows 0-1 (s) and rows 2-3 (c) that both the determinant and the
// inverse are built from (Laplace expansion along the first two rows).
struct Minors {
    // Both arrays list the column pairs in the order 01, 02, 03, 12, 13, 23, so entries i and 5 -
    // i use complementary columns. Determinant and D3DXMatrixInverse index by this order, so it
    // cannot change on its own.
    float s[6];
    float c[6];

    explicit Minors(const D3DXMATRIX& a)
    {
        const auto& m = a.m;
        s[0] = m[0][0] * m[1][1] - m[1][0] * m[0][1];
        s[1] = m[0][0] * m[1][2] - m[1][0] * m[0][2];
        s[2] = m[0][0] * m[1][3] - m[1][0] * m[0][3];
        s[3] = m[0][1] * m[1][2] - m[1][1] * m[0][2];
        s[4] = m[0][1] * m[1][3] - m[1][1] * m[0][3];
        s[5] = m[0][2] * m[1][3] - m[1][2] * m[0][3];

        c[0] = m[2][0] * m[3][1] - m[3][0] * m[2][1];
        c[1] = m[2][0] * m[3][2] - m[3][0] * m[2][2];
        c[2] = m[2][0] * m[3][3] - m[3][0] * m[2][3];
        c[3] = m[2][1] * m[3][2] - m[3][1] * m[2][2];
        c[4] = m[2][1] * m[3][3] - m[3][1] * m[2][3];
        c[5] = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    }

    float Determinant() const
    {
        // Each minor of the upper rows is multiplied by the lower minor of the two remaining
        // columns, with the sign of that column permutation. For the identity only s[0] and c[5]
        // are 1, which gives 1.
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

// Fills the rows of a view matrix whose camera axes are x, y, z, placed at eye.
D3DXMATRIX* ViewMatrix(D3DXMATRIX* out, const D3DXVECTOR3& x, const D3DXVECTOR3& y,
                       const D3DXVECTOR3& z, const D3DXVECTOR3& eye)
{
    *out = D3DXMATRIX(x.x, y.x, z.x, 0.0f,
                      x.y, y.y, z.y, 0.0f,
                      x.z, y.z, z.z, 0.0f,
                      -D3DXVec3Dot(&x, &eye), -D3DXVec3Dot(&y, &eye), -D3DXVec3Dot(&z, &eye), 1.0f);
    return out;
}

// Camera looking along forward (already pointing the way the handedness wants).
D3DXMATRIX* LookAlong(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& forward,
                      const D3DXVECTOR3& up)
{
    // Builds an orthonormal basis from forward and an up vector that need not be unit length or
    // perpendicular to it. If up is parallel to forward, or either is zero, the cross product is
    // zero, normalising keeps it zero, and the x and y axes vanish from the matrix.
    D3DXVECTOR3 z;
    D3DXVec3Normalize(&z, &forward);
    D3DXVECTOR3 x;
    D3DXVec3Cross(&x, &up, &z);
    D3DXVec3Normalize(&x, &x);
    D3DXVECTOR3 y;
    // No normalising is needed here, since z and x are already perpendicular unit vectors. With up
    // (0, 1, 0) and forward (0, 0, 5), z is (0, 0, 1), x is (1, 0, 0) and y is (0, 1, 0).
    D3DXVec3Cross(&y, &z, &x);
    // The axes become columns, so v x M takes the dot product of a point with each axis; the
    // negated dot products in the last row move eye to the origin.
    return ViewMatrix(out, x, y, z, eye);
}

} // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f,
                      0.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return *m == identity ? TRUE : FALSE;
}

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    return Minors(*m).Determinant();
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // Filled separately because out may be m; writing in place would overwrite elements before
    // their mirror images are read.
    D3DXMATRIX result;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            result.m[row][col] = m->m[col][row];
    *out = result;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    D3DXMATRIX result; // out may be m1 or m2
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            result.m[row][col] = m1->m[row][0] * m2->m[0][col] + m1->m[row][1] * m2->m[1][col] +
                                 m1->m[row][2] * m2->m[2][col] + m1->m[row][3] * m2->m[3][col];
        }
    }
    *out = result;
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    const Minors minors(*m);
    const float det = minors.Determinant();
    // Only an exact zero is refused. A nearly singular matrix passes and yields very large
    // elements.
    if (det == 0.0f)
        return nullptr;

    const auto& a = m->m;
    const float* s = minors.s;
    const float* c = minors.c;
    const float inv = 1.0f / det;
    // This is the transposed cofactor matrix over the determinant: the first two columns use the
    // lower minors c, the last two the upper minors s. For a scaling by 2, 4, 5, s[0] is 8, c[5]
    // is 5 and det is 40, so _11 is 4 * 5 / 40 = 0.5. It is completed before out is written,
    // because a still refers to m.
    D3DXMATRIX result(
        (a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3]) * inv,
        (-a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3]) * inv,
        (a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3]) * inv,
        (-a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]) * inv,

        (-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1]) * inv,
        (a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1]) * inv,
        (-a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1]) * inv,
        (a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]) * inv,

        (a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0]) * inv,
        (-a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0]) * inv,
        (a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0]) * inv,
        (-a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]) * inv,

        (-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0]) * inv,
        (a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0]) * inv,
        (-a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0]) * inv,
        (a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]) * inv);

    if (determinant)
        *determinant = det;
    *out = result;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    // A positive angle turns +y towards +z: at 90 degrees (0, 1, 0) picks up the second row and
    // becomes (0, 0, 1).
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    // The minus sign sits above the diagonal here, unlike in the X and Z rotations, so that a
    // positive angle turns +z towards +x.
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    // The formula below holds only for a unit axis. An axis of (0, 0, 2) becomes (0, 0, 1), and
    // the result then matches D3DXMatrixRotationZ.
    D3DXVec3Normalize(&n, axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    *out = D3DXMATRIX(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0.0f,
                      t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0.0f,
                      t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    // Nothing is normalised here: (0, 0, 0.7071, 0.7071) gives about 0 in _11 and 1 in _12, a 90
    // degree turn about z, while (0, 0, 1, 1) gives -1 and 2, which is no rotation.
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f,
                      2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f,
                      2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f,
                      0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX rollMatrix, pitchMatrix, yawMatrix;
    D3DXMatrixRotationZ(&rollMatrix, roll);
    D3DXMatrixRotationX(&pitchMatrix, pitch);
    D3DXMatrixRotationY(&yawMatrix, yaw);
    // The order matters: with roll and yaw both 90 degrees, (1, 0, 0) rolls to (0, 1, 0) and yaw
    // leaves it there, whereas yaw first would end at (0, 0, -1).
    D3DXMatrixMultiply(out, &rollMatrix, &pitchMatrix);
    return D3DXMatrixMultiply(out, out, &yawMatrix);
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    return LookAlong(out, *eye, *at - *eye, *up);
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    // The reversed difference makes the camera's z axis point backwards, so what lies in front of
    // it gets negative z.
    return LookAlong(out, *eye, *eye - *at, *up);
}

D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float width, float height, float zn, float zf)
{
    *out = D3DXMATRIX();
    // Width and height are measured at the near plane: x = width / 2 at z = zn gives zn, which the
    // division by w turns into 1.
    out->_11 = 2.0f * zn / width;
    out->_22 = 2.0f * zn / height;
    out->_33 = zf / (zf - zn);
    // Copies view-space z into w for the perspective divide. With zn = 1 and zf = 2, _33 is 2 and
    // _43 is -2, so z = 1 maps to depth 0 and z = 2 to 2 / 2 = 1. The two planes must differ.
    out->_34 = 1.0f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    // The angle is the full vertical field of view: 90 degrees gives a scale of 1, and an aspect
    // (width over height) of 2 then gives 0.5 in _11.
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    *out = D3DXMATRIX();
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    out->_33 = zf / (zf - zn);
    out->_34 = 1.0f;
    out->_43 = -zn * zf / (zf - zn);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zn, float zf)
{
    // The identity leaves w at 1, so depth stays linear: with zn = 1 and zf = 5, z = 3 maps to
    // 0.75 - 0.25 = 0.5.
    D3DXMatrixIdentity(out);
    out->_11 = 2.0f / width;
    out->_22 = 2.0f / height;
    out->_33 = 1.0f / (zf - zn);
    out->_43 = zn / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom,
                                       float top, float zn, float zf)
{
    D3DXMatrixIdentity(out);
    out->_11 = 2.0f / (right - left);
    out->_22 = 2.0f / (top - bottom);
    out->_33 = 1.0f / (zf - zn);
    // These offsets centre the volume. Left 0 and right 800 give _41 = -1, so x runs from -1 to 1;
    // bottom 600 and top 0 make _22 negative and _42 = 1, so y = 0 lands at the top.
    out->_41 = (left + right) / (left - right);
    out->_42 = (top + bottom) / (bottom - top);
    out->_43 = zn / (zn - zf);
    return out;
}
