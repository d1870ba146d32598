// Out-of-line members of the D3DX value types.
#include "platform/d3dx8/d3dx8math.h"

#include <cstring>

namespace {

const float kByteToUnit = 1.0f / 255.0f;

// Moves the wanted byte to the bottom and scales it to 0..1. For 0xFF804020 a shift of 16 picks
// 0x80, which gives 128 / 255, about 0.502.
float ByteChannel(DWORD argb, int shift)
{
    return kByteToUnit * static_cast<float>((argb >> shift) & 0xFFu);
}

// >= 1 gives 255, <= 0 (and NaN) gives 0, otherwise rounded to nearest.
DWORD ChannelByte(float c)
{
    if (c >= 1.0f)
        return 0xFFu;
    // Written as a negated test because NaN fails every comparison; with c <= 0 it would slip
    // through to the cast below, where converting NaN to an integer is undefined.
    if (!(c > 0.0f))
        return 0u;
    // Adding a half before the cast, which cuts off the fraction, rounds to nearest: 0.5 becomes
    // 127.5 + 0.5 = 128. As c is below 1 here, the result cannot exceed 255.
    return static_cast<DWORD>(c * 255.0f + 0.5f);
}

} // namespace

// ---- D3DXCOLOR --------------------------------------------------------------------------
D3DXCOLOR::D3DXCOLOR(DWORD argb)
    : r(ByteChannel(argb, 16)), g(ByteChannel(argb, 8)), b(ByteChannel(argb, 0)),
      a(ByteChannel(argb, 24))
{
}

// Packs as A, R, G, B from the top byte down, the layout the DWORD constructor reads. Values
// outside 0..1 are clamped, so an over-bright colour loses its excess here. A colour that came
// from a DWORD packs back to the same DWORD.
D3DXCOLOR::operator DWORD() const
{
    return (ChannelByte(a) << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) |
           ChannelByte(b);
}

// ---- D3DXMATRIX -------------------------------------------------------------------------
D3DXMATRIX::D3DXMATRIX(const float* f)
{
    // Reads sixteen floats row by row, so f must point to that many.
    std::memcpy(m, f, sizeof(m));
}

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14,
                       float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34,
                       float f41, float f42, float f43, float f44)
{
    _11 = f11; _12 = f12; _13 = f13; _14 = f14;
    _21 = f21; _22 = f22; _23 = f23; _24 = f24;
    _31 = f31; _32 = f32; _33 = f33; _34 = f34;
    _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& mat)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[row][col] += mat.m[row][col];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& mat)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[row][col] -= mat.m[row][col];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(float f)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m[row][col] *= f;
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator/=(float f)
{
    // One division, then sixteen multiplications, so the last bit can differ from dividing each
    // element. Dividing by zero is not caught: non-zero elements become infinite and zeros become
    // NaN.
    return *this *= 1.0f / f;
}

D3DXMATRIX D3DXMATRIX::operator-() const
{
    return *this * -1.0f;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& mat) const
{
    // The binary operators work on a copy through the compound ones, so neither operand changes
    // and the arithmetic stays in one place.
    D3DXMATRIX result(*this);
    return result += mat;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& mat) const
{
    D3DXMATRIX result(*this);
    return result -= mat;
}

D3DXMATRIX D3DXMATRIX::operator*(float f) const
{
    D3DXMATRIX result(*this);
    return result *= f;
}

D3DXMATRIX D3DXMATRIX::operator/(float f) const
{
    D3DXMATRIX result(*this);
    return result /= f;
}

// Exact comparison with no tolerance, so matrices that differ by rounding are unequal. Being a
// float comparison and not a byte one, 0 equals -0, and a matrix holding NaN does not even equal
// itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (m[row][col] != mat.m[row][col])
                return false;
    return true;
}
