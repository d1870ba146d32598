// Fuzzes the TGA decoder with arbitrary files. A decoded image must have every pixel written
// (opaque), and the alpha-map helpers must work on it within its bounds.
#include "engine/render/TextureManager.h"

#include <cstdint>
#include <cstdlib>

using namespace OrvaneEngine;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Combines the image's own grey map into it, read as smaller maps of several shapes.
void CheckAlphaHelpers(DWORD* image, int width, int height)
{
    unsigned char* map = CTextureManager::MakeAlpha(image, width, height);
    Check(map != nullptr);
    Check(CTextureManager::Combine(image, width, height, map, width, height));
    Check(CTextureManager::Combine(image, width, height, map, 1 + width / 3, 1 + height / 2));
    Check(CTextureManager::Combine(image, width, height, map, 1, 1));
    delete[] map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int width = -1;
    int height = -1;
    DWORD* image = CTextureManager::DecodeTGA(data, DWORD(size), &width, &height);
    if (image == nullptr) {
        Check(width == -1 && height == -1);
        return 0;
    }
    Check(width > 0 && height > 0 && width <= 65535 && height <= 65535);
    const long long pixels = static_cast<long long>(width) * height;
    for (long long i = 0; i < pixels; ++i)
        Check(image[i] >> 24 == 0xFF);
    CheckAlphaHelpers(image, width, height);
    delete[] image;
    return 0;
}
