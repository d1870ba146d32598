/*
 * Header-only vector arithmetic that returns new values and leaves its operands alone; Length is
 * the root of a vector's Dot with itself, and Normalize scales by the inverse of Length.
 */
#pragma once

#include <cmath>

namespace OrvaneDemo {

// A point or direction in LightWave's space: x right, y up, z forward (left-handed).
struct SVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline SVector operator+(const SVector& a, const SVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline SVector operator-(const SVector& a, const SVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline SVector operator*(const SVector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const SVector& a, const SVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline SVector Cross(const SVector& a, const SVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const SVector& a) { return std::sqrt(Dot(a, a)); }
// A vector of length zero comes back unchanged instead of being divided by zero; (3, 0, 4) has
// length 5 and becomes (0.6, 0, 0.8).
inline SVector Normalize(const SVector& a)
{
    const float length = Length(a);
    return length > 0.0f ? a * (1.0f / length) : a;
}

} // namespace OrvaneDemo
