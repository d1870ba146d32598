// The file side of the image loaders and the alpha-map helpers. The decoders themselves are in
// TextureManagerJpeg.cpp and TextureManagerTga.cpp.
#include "engine/render/TextureManager.h"

#include "engine/io/File.h"

namespace OrvaneEngine {

void* CTextureManager::LoadJPG(const char* name, int* width, int* height, int alpha)
{
    // The function called alone picks the decoder. The file name's extension is not looked at, so
    // a TGA file passed here goes to the JPEG decoder and gives null.
    return LoadImageFile(name, width, height, alpha, DecodeJPG);
}

void* CTextureManager::LoadTGA(const char* name, int* width, int* height, int alpha)
{
    return LoadImageFile(name, width, height, alpha, DecodeTGA);
}

void* CTextureManager::LoadImageFile(const char* name, int* width, int* height, int alpha,
                                     Decoder decode)
{
    if (name == nullptr || width == nullptr || height == nullptr)
        return nullptr;
    // Sizes are collected in locals so that the caller's width and height stay untouched on every
    // failing path.
    DWORD size = 0;
    char* bytes = nullptr;
    {
        // The inner block ends the CFile's life before decoding starts. The loaded bytes outlive
        // it and are freed here as soon as the decoder has returned, whether or not it succeeded.
        CFile file(name, CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS);
        bytes = static_cast<char*>(file.Load(&size));
    }
    if (bytes == nullptr)
        return nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
    DWORD* image = decode(bytes, size, &imageWidth, &imageHeight);
    delete[] bytes;
    if (image == nullptr)
        return nullptr;

    void* result = image;
    if (alpha != 0) {
        // The colour image is only an intermediate for an alpha map, so it is freed before the
        // null check and goes on either outcome.
        result = MakeAlpha(image, imageWidth, imageHeight);
        delete[] image;
        if (result == nullptr)
            return nullptr;
    }
    *width = imageWidth;
    *height = imageHeight;
    return result;
}

unsigned char* CTextureManager::MakeAlpha(const DWORD* image, int width, int height)
{
    if (image == nullptr || width <= 0 || height <= 0)
        return nullptr;
    const long long count = static_cast<long long>(width) * height;
    unsigned char* map = new unsigned char[count];
    for (long long i = 0; i < count; ++i) {
        DWORD pixel = image[i];
        // The three colour bytes count equally and the top byte is ignored. For 0xFF204060 the sum
        // is 96 + 64 + 32 = 192, and 192 x 0.33 = 63.36 is stored as 63.
        int sum = int(pixel & 0xFF) + int(pixel >> 8 & 0xFF) + int(pixel >> 16 & 0xFF);
        // The factor is 0.33 in single precision, not a third: white gives 252.
        float a = float(sum) * 0.33f;
        a = a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a);
        map[i] = static_cast<unsigned char>(a);
    }
    return map;
}

namespace {

// Source positions of nearest-neighbour sampling: the step rounded to single precision and
// added up once per position, each sum truncated and clamped to 0..sourceSize - 1.
class SampleSteps {
public:
    SampleSteps(int sourceSize, int targetSize)
        : m_Step(float(sourceSize) / float(targetSize)), m_Last(sourceSize - 1)
    {
    }

    // Returns the position before stepping, so the first is 0. Scaling 2 source entries to 4 steps
    // by 0.5 and gives 0, 0, 1, 1; scaling 4 to 2 gives 0, 2.
    int Next()
    {
        int index = static_cast<int>(m_Sum);
        m_Sum += m_Step;
        return index < 0 ? 0 : (index > m_Last ? m_Last : index);
    }

private:
    float m_Step;
    float m_Sum = 0.0f;
    int m_Last;
};

} // namespace

bool CTextureManager::Combine(DWORD* image, int width, int height, const unsigned char* alpha,
                              int alphaWidth, int alphaHeight)
{
    if (image == nullptr || alpha == nullptr || width <= 0 || height <= 0 || alphaWidth <= 0 ||
        alphaHeight <= 0)
        return false;
    SampleSteps rows(alphaHeight, height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = alpha + static_cast<long long>(rows.Next()) * alphaWidth;
        DWORD* target = image + static_cast<long long>(y) * width;
        // Columns start afresh on each row, while the row sampler runs on through the whole image
        // and so must advance exactly once per row.
        SampleSteps columns(alphaWidth, width);
        for (int x = 0; x < width; ++x)
            target[x] = (target[x] & 0x00FFFFFFu) | DWORD(source[columns.Next()]) << 24;
    }
    return true;
}

} // namespace OrvaneEngine
