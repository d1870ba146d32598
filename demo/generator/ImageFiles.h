#pragma once

#include "demo/generator/Image.h"

#include <string>

namespace OrvaneDemo {

// A run-length encoded true-colour TGA at 24 bits per pixel (image type 10), rows stored bottom
// row first, packets ending at row ends. False when the file cannot be written.
bool WriteTga(const std::string& path, const CImage& image);

// A baseline JPEG of the given quality (0..100) through libjpeg. False when the file cannot be
// written.
bool WriteJpeg(const std::string& path, const CImage& image, int quality);

} // namespace OrvaneDemo
