// D3DX vector and colour functions.
#include "platform/d3dx8/d3dx8math.h"

#include <algorithm>
#include <cmath>

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3LengthSq(v));
}

// Leaves out the square root, which is enough for comparing distances: (3, 4, 0) gives 25, where
// D3DXVec3Length gives 5.
float D3DXVec3LengthSq(const D3DXVECTOR3* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float D3DXVec3Dot(const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    return v1->x * v2->x + v1->y * v2->y + v1->z * v2->z;
}

// X cross Y gives Z: (1, 0, 0) and (0, 1, 0) produce (0, 0, 1), and swapping the inputs flips the
// sign. The right side is built completely before the store, so out may be one of the inputs; the
// same holds for the other functions here that assign a new vector.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = D3DXVECTOR3(v1->y * v2->z - v1->z * v2->y,
                       v1->z * v2->x - v1->x * v2->z,
                       v1->x * v2->y - v1->y * v2->x);
    return out;
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = D3DXVECTOR3(v1->x + v2->x, v1->y + v2->y, v1->z + v2->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = D3DXVECTOR3(v1->x - v2->x, v1->y - v2->y, v1->z - v2->z);
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s)
{
    *out = D3DXVECTOR3(v->x * s, v->y * s, v->z * s);
    return out;
}

// s is not clamped: from 2 to 6, 0.25 gives 3 and 1.5 gives 8, past the end.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, float s)
{
    *out = D3DXVECTOR3(v1->x + s * (v2->x - v1->x),
                       v1->y + s * (v2->y - v1->y),
                       v1->z + s * (v2->z - v1->z));
    return out;
}

// Works on each component separately, so the result can be a point that is neither input: (1, 5,
// 0) and (2, 3, 4) give (1, 3, 0).
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = D3DXVECTOR3(std::min(v1->x, v2->x), std::min(v1->y, v2->y), std::min(v1->z, v2->z));
    return out;
}

// Counterpart of D3DXVec3Minimize; running both over a set of points gives the two corners of its
// bounding box.
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    *out = D3DXVECTOR3(std::max(v1->x, v2->x), std::max(v1->y, v2->y), std::max(v1->z, v2->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    float length = D3DXVec3Length(v);
    // Keeps a zero vector zero where the division would give NaN. D3DXQuaternionRotationAxis takes
    // its axis through here, so a zero axis yields a zero vector part there. Squares of extremely
    // small components can underflow to 0, and such a vector then counts as zero too.
    if (length == 0.0f) {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    *out = D3DXVECTOR3(v->x / length, v->y / length, v->z / length);
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // A W of 1 makes the matrix's fourth row count in full, so the point is translated as well as
    // rotated and scaled.
    D3DXVECTOR4 point(v->x, v->y, v->z, 1.0f);
    return D3DXVec4Transform(out, &point, m);
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // The four-component result goes into a local because its W is needed for the divide.
    D3DXVECTOR4 h;
    D3DXVec3Transform(&h, v, m);
    // A point that lands at infinity (W = 0) has no finite projection: give zero, not NaN.
    if (h.w == 0.0f) {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    *out = D3DXVECTOR3(h.x / h.w, h.y / h.w, h.z / h.w);
    return out;
}

// Uses only the upper 3 by 3 part, so translation has no effect on a direction. The result is not
// renormalised: a matrix that scales by 2 doubles the length. Under uneven scaling, surface
// normals stay perpendicular only if the caller passes the inverse transpose.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    *out = D3DXVECTOR3(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                       v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                       v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    return out;
}

// The vector is a row on the left of the matrix, so each output component uses one column and the
// translation sits in _41, _42 and _43. No divide by W happens here.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    *out = D3DXVECTOR4(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                       v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                       v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                       v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    return out;
}

// Alpha is blended like the other channels. Neither s nor the result is clamped; clamping happens
// when the colour is converted to a DWORD.
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2, float s)
{
    *out = D3DXCOLOR(c1->r + s * (c2->r - c1->r),
                     c1->g + s * (c2->g - c1->g),
                     c1->b + s * (c2->b - c1->b),
                     c1->a + s * (c2->a - c1->a));
    return out;
}

// White with alpha 1 leaves the other colour unchanged, and 0.5 times 0.5 gives 0.25.
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2)
{
    *out = D3DXCOLOR(c1->r * c2->r, c1->g * c2->g, c1->b * c2->b, c1->a * c2->a);
    return out;
}
