#pragma once

#include "tools/orvcapture/RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneCapture {

// Writes the picture as an 8-bit RGB PNG through libpng (alpha is dropped: captured frames are
// opaque). False, and no file left behind, when the file cannot be written or the picture is
// empty.
bool WritePng(const std::string& path, const SRgbaImage& image);

// The same PNG into memory: bytes is replaced by the file's bytes (its capacity kept, so that a
// vector used frame after frame stops allocating). False for an empty picture.
bool EncodePng(const SRgbaImage& image, std::vector<std::uint8_t>& bytes);

// Writes bytes as the file at path; false, and no file left behind, when it cannot.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace OrvaneCapture
