// The TGA decoder: run-length-encoded true-colour files (image type 10) at 24 bits per pixel.
//
// The pixel data starts after the image-ID field and any colour map. The pixels form one
// stream of width x height values in file order: a packet that runs past the end of a row goes
// on at the start of the next one (older writers do that), and pixels of a last packet beyond
// the image are dropped. The image descriptor's origin bits place the stream: bottom-left
// (usual) rows go bottom up, top-origin files top down, right-origin rows right to left.
// A file that ends before the image is complete gives null.
#include "engine/render/TextureManager.h"

namespace OrvaneEngine {

namespace {

constexpr DWORD kHeaderSize = 18;
constexpr int kRunLengthTrueColour = 10;
constexpr int kPixelBytes = 3;
constexpr int kLargestPacket = 128;

// Image descriptor bits: pixels go right to left, rows top to bottom.
constexpr int kRightOrigin = 0x10;
constexpr int kTopOrigin = 0x20;

int ReadWord(const BYTE* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

DWORD ReadPixel(const BYTE* bytes)
{
    return 0xFF000000u | DWORD(bytes[2]) << 16 | DWORD(bytes[1]) << 8 | bytes[0];
}

// Puts the pixels of the file's stream where the origin bits say, one after the other.
class PixelPlacer {
public:
    PixelPlacer(DWORD* image, int width, int height, int descriptor)
        : m_Image(image), m_Width(width), m_Height(height),
          m_TopDown((descriptor & kTopOrigin) != 0), m_RightToLeft((descriptor & kRightOrigin) != 0),
          m_Remaining(static_cast<long long>(width) * height)
    {
        StartRow();
    }

    long long Remaining() const { return m_Remaining; }

    // Places the pixel count times, at most up to the end of the image.
    void Put(DWORD pixel, int count)
    {
        for (; count > 0 && m_Remaining > 0; --count) {
            m_Row[m_RightToLeft ? m_Width - 1 - m_Column : m_Column] = pixel;
            --m_Remaining;
            if (++m_Column == m_Width) {
                ++m_FileRow;
                StartRow();
            }
        }
    }

private:
    void StartRow()
    {
        m_Column = 0;
        if (m_FileRow < m_Height) {
            int imageRow = m_TopDown ? m_FileRow : m_Height - 1 - m_FileRow;
            m_Row = m_Image + static_cast<long long>(imageRow) * m_Width;
        }
    }

    DWORD* m_Image;
    int m_Width;
    int m_Height;
    bool m_TopDown;
    bool m_RightToLeft;
    long long m_Remaining;
    int m_FileRow = 0;
    int m_Column = 0;
    DWORD* m_Row = nullptr;
};

// Reads the packets from data[offset] on into the image; false when the data ends first.
bool ReadPackets(const BYTE* data, DWORD size, DWORD offset, PixelPlacer& placer)
{
    while (placer.Remaining() > 0) {
        if (offset >= size)
            return false;
        const int packet = data[offset++];
        const int count = (packet & 0x7F) + 1;
        const bool run = (packet & 0x80) != 0;
        const long long used = count < placer.Remaining() ? count : placer.Remaining();
        const DWORD bytes = DWORD(run ? 1 : used) * kPixelBytes;
        if (size - offset < bytes)
            return false;
        if (run) {
            placer.Put(ReadPixel(data + offset), count);
        } else {
            for (DWORD i = 0; i < bytes; i += kPixelBytes)
                placer.Put(ReadPixel(data + offset + i), 1);
        }
        offset += bytes;
    }
    return true;
}

} // namespace

DWORD* CTextureManager::DecodeTGA(const void* data, DWORD size, int* width, int* height)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (bytes == nullptr || width == nullptr || height == nullptr || size < kHeaderSize)
        return nullptr;
    if (bytes[2] != kRunLengthTrueColour || bytes[16] != 24)
        return nullptr;
    const int imageWidth = ReadWord(bytes + 12);
    const int imageHeight = ReadWord(bytes + 14);
    const long long pixels = static_cast<long long>(imageWidth) * imageHeight;
    if (pixels == 0 || pixels > MAX_IMAGE_PIXELS)
        return nullptr;

    // The image-ID field, then the colour map when one is present (type 1), then the pixels.
    DWORD offset = kHeaderSize + bytes[0];
    if (bytes[1] == 1)
        offset += DWORD(ReadWord(bytes + 5)) * ((bytes[7] + 7) / 8);
    if (offset > size)
        return nullptr;
    // No packet gives more than 128 pixels for its 4 bytes: refuse a file that cannot hold the
    // image before allocating it.
    if (static_cast<long long>((size - offset) / (1 + kPixelBytes)) * kLargestPacket < pixels)
        return nullptr;

    DWORD* image = new DWORD[pixels];
    PixelPlacer placer(image, imageWidth, imageHeight, bytes[17]);
    if (!ReadPackets(bytes, size, offset, placer)) {
        delete[] image;
        return nullptr;
    }
    *width = imageWidth;
    *height = imageHeight;
    return image;
}

} // namespace OrvaneEngine
