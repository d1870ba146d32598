#pragma once

#include <cstdint>
#include <vector>

namespace OrvaneDemo {

// A colour in 0..1 per channel, for painting.
struct SColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

SColor Mix(const SColor& a, const SColor& b, float t);

// An RGB picture, rows top first, three bytes per pixel (red, green, blue).
class CImage {
public:
    CImage(int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const std::vector<std::uint8_t>& GetPixels() const { return m_Pixels; }

    // Coordinates outside the picture are ignored (Set) or read as black (Get).
    void Set(int x, int y, const SColor& color);
    SColor Get(int x, int y) const;
    // A grey value (0..1) in all three channels: the form of an alpha-map picture.
    void SetGrey(int x, int y, float value);
    float GetGrey(int x, int y) const;

private:
    int m_Width;
    int m_Height;
    std::vector<std::uint8_t> m_Pixels;
};

} // namespace OrvaneDemo
