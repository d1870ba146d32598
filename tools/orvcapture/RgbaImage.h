#pragma once

#include <cstdint>
#include <vector>

namespace OrvaneCapture {

// A captured picture: rows top first, four bytes per pixel (red, green, blue, alpha).
struct SRgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    void Resize(int w, int h)
    {
        width = w;
        height = h;
        pixels.assign(std::size_t(w) * h * 4, 0);
    }
    std::uint8_t* Row(int y) { return pixels.data() + std::size_t(y) * width * 4; }
    const std::uint8_t* Row(int y) const { return pixels.data() + std::size_t(y) * width * 4; }
};

} // namespace OrvaneCapture
