/*
 * Keeps a picture as bytes and converts from and to float colours at each access. A colour read
 * back is therefore the written one clamped and rounded to a step of 1/255.
 */
#include "demo/generator/Image.h"

#include <algorithm>
#include <cstddef>

namespace OrvaneDemo {

namespace {

std::uint8_t ToByte(float value)
{
    // Clamping keeps the cast in range, and the added half rounds to nearest: 0.5 gives 127.5 +
    // 0.5 = 128.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

SColor Mix(const SColor& a, const SColor& b, float t)
{
    // t is not clamped, so values outside 0..1 extrapolate.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

CImage::CImage(int width, int height)
    : m_Width(width), m_Height(height), m_Pixels(std::size_t(width) * height * 3, 0)
{
}

void CImage::Set(int x, int y, const SColor& color)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    std::uint8_t* pixel = &m_Pixels[(std::size_t(y) * m_Width + x) * 3];
    pixel[0] = ToByte(color.r);
    pixel[1] = ToByte(color.g);
    pixel[2] = ToByte(color.b);
}

SColor CImage::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return {};
    const std::uint8_t* pixel = &m_Pixels[(std::size_t(y) * m_Width + x) * 3];
    return {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f};
}

void CImage::SetGrey(int x, int y, float value)
{
    Set(x, y, {value, value, value});
}

float CImage::GetGrey(int x, int y) const
{
    // Red stands for all three channels, which holds for pixels written by SetGrey.
    return Get(x, y).r;
}

} // namespace OrvaneDemo
