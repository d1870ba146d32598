#pragma once

#include "tools/orvcapture/RgbaImage.h"

#include <string>

namespace OrvaneCapture {

// Writes the picture as an 8-bit RGB PNG through libpng (alpha is dropped: captured frames are
// opaque). False, and no file left behind, when the file cannot be written or the picture is
// empty.
bool WritePng(const std::string& path, const SRgbaImage& image);

} // namespace OrvaneCapture
