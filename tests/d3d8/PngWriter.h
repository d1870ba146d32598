// A minimal PNG writer for looking at what the device tests render: 8-bit RGBA, stored
// (uncompressed) deflate blocks, so it needs no library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace D3d8Test {

// pixels: width * height D3DCOLOR values (ARGB), row 0 at the top. Returns false when the
// file cannot be written.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels);

} // namespace D3d8Test
