// RGBA images for rendering tests: written as PNG so a person can look at what a test rendered,
// and read back for reference comparisons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace OrvaneTest {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top first, 4 bytes (R, G, B, A) per pixel

    std::uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const
    {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
};

bool WritePng(const std::filesystem::path& file, const RgbaImage& image);
bool ReadPng(const std::filesystem::path& file, RgbaImage& image);

// width x height D3DCOLOR values (0xAARRGGBB), rows top first, as an image; opaque sets every
// alpha to 255 (for targets whose fourth byte is not alpha).
RgbaImage ImageFromArgb(int width, int height, const std::uint32_t* argb, bool opaque = false);

// Writes image to $ORV_TEST_IMAGES/<name>.png when that variable names a directory, for a
// person to look at. False only when the file could not be written.
bool SaveTestImage(const std::string& name, const RgbaImage& image);

// The largest difference of any channel of any pixel, and how many pixels differ by more than
// the tolerance. Images of different sizes differ everywhere.
struct ImageDifference {
    int largest = 0;
    long pixelsOver = 0;
};
ImageDifference CompareImages(const RgbaImage& a, const RgbaImage& b, int tolerance);

} // namespace OrvaneTest
