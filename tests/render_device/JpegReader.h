// Reads a JPEG file back with libjpeg for the screenshot tests.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace RenderDeviceTest {

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    std::vector<unsigned char> pixels; // rows top first, components interleaved

    // Red, green, blue of a pixel packed as 0xRRGGBB.
    unsigned Rgb(int x, int y) const;
};

// Null when the file is missing or libjpeg rejects it.
std::optional<DecodedJpeg> DecodeJpeg(const std::filesystem::path& path);

// The start-of-frame marker code of the file (0xC0 baseline, 0xC1 extended sequential,
// 0xC2 progressive), or 0 when there is none. Walks the marker segments.
int FrameMarker(const std::filesystem::path& path);

} // namespace RenderDeviceTest
