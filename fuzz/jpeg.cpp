// Fuzzes the JPEG decoder with arbitrary files: it must give null or an image whose every pixel
// was written (opaque), never end the process, print, leak or read past the data.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int width = -1;
    int height = -1;
    DWORD* image = CTextureManager::DecodeJPG(data, DWORD(size), &width, &height);
    if (image == nullptr) {
        Check(width == -1 && height == -1);
        return 0;
    }
    Check(width > 0 && height > 0);
    const long long pixels = static_cast<long long>(width) * height;
    Check(pixels <= CTextureManager::MAX_IMAGE_PIXELS);
    for (long long i = 0; i < pixels; ++i)
        Check(image[i] >> 24 == 0xFF);
    delete[] image;
    return 0;
}
