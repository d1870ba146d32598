// D3DX quaternion functions. A quaternion (x, y, z, w) for a rotation by angle a about the
// unit axis n is (n sin(a/2), cos(a/2)); D3DXMatrixRotationQuaternion gives its matrix.
#include "platform/d3dx8/d3dx8math.h"

#include <cmath>

float D3DXQuaternionDot(const D3DXQUATERNION* q1, const D3DXQUATERNION* q2)
{
    return q1->x * q2->x + q1->y * q2->y + q1->z * q2->z + q1->w * q2->w;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float length = std::sqrt(D3DXQuaternionDot(q, q));
    if (length == 0.0f) {
        *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
        return out;
    }
    *out = *q / length;
    return out;
}

// The Hamilton product q2 q1: rotating by the result is rotating by q1, then by q2.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                       const D3DXQUATERNION* q2)
{
    const D3DXQUATERNION a = *q2;
    const D3DXQUATERNION b = *q1;
    *out = D3DXQUATERNION(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    const float s = std::sin(angle / 2.0f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f));
    return out;
}

// Inverts D3DXMatrixRotationQuaternion starting from its largest component, which keeps the
// division well away from zero.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    const float trace = m->_11 + m->_22 + m->_33;
    if (trace > 0.0f) {
        const float w4 = 2.0f * std::sqrt(trace + 1.0f); // 4w
        *out = D3DXQUATERNION((m->_23 - m->_32) / w4, (m->_31 - m->_13) / w4,
                              (m->_12 - m->_21) / w4, w4 / 4.0f);
    } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
        const float x4 = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33); // 4x
        *out = D3DXQUATERNION(x4 / 4.0f, (m->_12 + m->_21) / x4, (m->_13 + m->_31) / x4,
                              (m->_23 - m->_32) / x4);
    } else if (m->_22 >= m->_33) {
        const float y4 = 2.0f * std::sqrt(1.0f - m->_11 + m->_22 - m->_33); // 4y
        *out = D3DXQUATERNION((m->_12 + m->_21) / y4, y4 / 4.0f, (m->_23 + m->_32) / y4,
                              (m->_31 - m->_13) / y4);
    } else {
        const float z4 = 2.0f * std::sqrt(1.0f - m->_11 - m->_22 + m->_33); // 4z
        *out = D3DXQUATERNION((m->_13 + m->_31) / z4, (m->_23 + m->_32) / z4, z4 / 4.0f,
                              (m->_12 - m->_21) / z4);
    }
    return out;
}

// Same order as D3DXMatrixRotationYawPitchRoll: roll about Z, then pitch about X, then yaw
// about Y.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch,
                                                   float roll)
{
    const D3DXQUATERNION rollQ(0.0f, 0.0f, std::sin(roll / 2.0f), std::cos(roll / 2.0f));
    const D3DXQUATERNION pitchQ(std::sin(pitch / 2.0f), 0.0f, 0.0f, std::cos(pitch / 2.0f));
    const D3DXQUATERNION yawQ(0.0f, std::sin(yaw / 2.0f), 0.0f, std::cos(yaw / 2.0f));
    D3DXQUATERNION result;
    D3DXQuaternionMultiply(&result, &rollQ, &pitchQ);
    D3DXQuaternionMultiply(&result, &result, &yawQ);
    *out = result;
    return out;
}

// Interpolates along the shorter arc; nearly equal rotations are blended linearly, where
// the sine ratio would divide by almost zero. The result is not renormalised.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                    const D3DXQUATERNION* q2, float t)
{
    float cosTheta = D3DXQuaternionDot(q1, q2);
    float sign = 1.0f;
    if (cosTheta < 0.0f) {
        cosTheta = -cosTheta;
        sign = -1.0f;
    }
    float w1 = 1.0f - t;
    float w2 = t;
    if (1.0f - cosTheta > 0.001f) {
        const float theta = std::acos(cosTheta);
        const float sinTheta = std::sin(theta);
        w1 = std::sin(theta * (1.0f - t)) / sinTheta;
        w2 = std::sin(theta * t) / sinTheta;
    }
    *out = *q1 * w1 + *q2 * (sign * w2);
    return out;
}
