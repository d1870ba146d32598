#pragma once

#include "tools/orvcapture/RgbaImage.h"

#include <string>

namespace OrvaneCapture {

// Writes the picture as an 8-bit RGB PNG (alpha is dropped: captured frames are opaque).
// False when the file cannot be written.
bool WritePng(const std::string& path, const SRgbaImage& image);

} // namespace OrvaneCapture
