// The tiles of the gallery, in the order they fill the grid (row by row).
#pragma once

#include "tests/gallery/Gallery.h"

#include <vector>

namespace GalleryTest {

// A tile draws into its area starting from the fresh device's state (the gallery applies a
// state block of it before each tile) with the viewport set to the area and the area cleared
// to black with depth 1.
struct GalleryTile {
    const char* label;
    void (*draw)(Gallery& gallery, const Area& area);
};

const std::vector<GalleryTile>& GalleryTiles();

} // namespace GalleryTest
