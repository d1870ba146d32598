#include "platform/d3dx8/PixelCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace OrvaneD3dx {

namespace {

// A word read from or written as little-endian bytes.
std::uint32_t ToLittleEndian(std::uint32_t word)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap32(word);
#else
    return word;
#endif
}

// The formats whose channels are whole bytes, which CopyBytePixels converts without colours.
bool IsByteArgbSource(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R8G8B8;
}

bool IsByteArgbDest(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// 32-bit pixels to 32-bit pixels without a key colour: each word with the bits of `ones` set.
void CopyWordPixels(const CSourcePixels& source, const CDestPixels& dest, DWORD ones)
{
    const std::size_t rowBytes = static_cast<std::size_t>(dest.width) * 4;
    for (UINT y = 0; y < dest.height; ++y) {
        const BYTE* in = source.bits + static_cast<std::size_t>(y) * source.pitch;
        BYTE* out = dest.bits + static_cast<std::size_t>(y) * dest.pitch;
        if (ones == 0) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        for (std::size_t x = 0; x < rowBytes; x += 4) {
            std::uint32_t word;
            std::memcpy(&word, in + x, 4);
            word = ToLittleEndian(ToLittleEndian(word) | ones);
            std::memcpy(out + x, &word, 4);
        }
    }
}

// The same bytes ReadImage and WriteImage make, pixel by pixel as 32-bit ARGB: an absent alpha
// reads as opaque, a key colour becomes transparent black, and X8R8G8B8 writes its unused byte
// as 0xFF. The loaded textures of a demo mostly take this way.
void CopyBytePixels(const CSourcePixels& source, const CDestPixels& dest, D3DCOLOR colorKey)
{
    const UINT sourceBytes = source.format == D3DFMT_R8G8B8 ? 3 : 4;
    const DWORD opaque = source.format == D3DFMT_A8R8G8B8 ? 0u : 0xFF000000u;
    const DWORD unused = dest.format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    if (sourceBytes == 4 && colorKey == 0) {
        CopyWordPixels(source, dest, opaque | unused);
        return;
    }
    for (UINT y = 0; y < dest.height; ++y) {
        const BYTE* in = source.bits + static_cast<std::size_t>(y) * source.pitch;
        BYTE* out = dest.bits + static_cast<std::size_t>(y) * dest.pitch;
        for (UINT x = 0; x < dest.width; ++x, in += sourceBytes, out += 4) {
            DWORD argb = DWORD(in[0]) | DWORD(in[1]) << 8 | DWORD(in[2]) << 16 | opaque;
            if (sourceBytes == 4 && opaque == 0)
                argb |= DWORD(in[3]) << 24;
            if (colorKey != 0 && argb == colorKey)
                argb = 0;
            argb |= unused;
            out[0] = BYTE(argb);
            out[1] = BYTE(argb >> 8);
            out[2] = BYTE(argb >> 16);
            out[3] = BYTE(argb >> 24);
        }
    }
}

// A byte channel as ReadImage reads it, halved: its share of a 2 x 2 box.
struct CHalfChannels {
    float values[256];
    CHalfChannels()
    {
        for (int v = 0; v < 256; ++v)
            values[v] = static_cast<float>(v) / 255.0f * 0.5f;
    }
};

// As WriteImage writes a channel of 8 bits.
DWORD ByteOf(float value)
{
    const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    return std::min(static_cast<DWORD>(clamped * 255.0f + 0.5f), 255u);
}

bool IsBoxHalving(const CSourcePixels& source, const CDestPixels& dest, const CFilterChoice& filter)
{
    return filter.kind == EFilter::Box && source.width == 2 * dest.width &&
           source.height == 2 * dest.height &&
           (source.format == D3DFMT_A8R8G8B8 || source.format == D3DFMT_X8R8G8B8) &&
           IsByteArgbDest(dest.format);
}

// The bytes of the colour path (ReadImage, Resample with a box to half the size, WriteImage)
// without its images: every channel is summed in the same order with the same weights of one
// half, across the row first and then down.
void HalveByBox(const CSourcePixels& source, const CDestPixels& dest)
{
    static const CHalfChannels half;
    const bool sourceAlpha = source.format == D3DFMT_A8R8G8B8;
    const bool destAlpha = dest.format == D3DFMT_A8R8G8B8;
    for (UINT y = 0; y < dest.height; ++y) {
        const BYTE* top = source.bits + static_cast<std::size_t>(2 * y) * source.pitch;
        const BYTE* bottom = top + source.pitch;
        BYTE* out = dest.bits + static_cast<std::size_t>(y) * dest.pitch;
        for (UINT x = 0; x < dest.width; ++x, top += 8, bottom += 8, out += 4) {
            for (int channel = 0; channel < 3; ++channel) {
                const float upper = half.values[top[channel]] + half.values[top[channel + 4]];
                const float lower = half.values[bottom[channel]] + half.values[bottom[channel + 4]];
                out[channel] = BYTE(ByteOf(upper * 0.5f + lower * 0.5f));
            }
            if (!destAlpha) {
                out[3] = 0xFF;
            } else if (!sourceAlpha) {
                out[3] = BYTE(ByteOf(1.0f)); // an absent alpha reads as 1 and averages to 1
            } else {
                const float upper = half.values[top[3]] + half.values[top[7]];
                const float lower = half.values[bottom[3]] + half.values[bottom[7]];
                out[3] = BYTE(ByteOf(upper * 0.5f + lower * 0.5f));
            }
        }
    }
}

} // namespace

void ReadImage(const CSourcePixels& source, D3DCOLOR colorKey, CImage& image)
{
    image.Resize(source.width, source.height);
    for (UINT y = 0; y < source.height; ++y) {
        CColor* row = &image.At(0, y);
        ReadRow(source.format, source.bits + static_cast<std::size_t>(y) * source.pitch,
                source.width, row);
        if (colorKey == 0)
            continue;
        for (UINT x = 0; x < source.width; ++x)
            if (ToArgb(row[x]) == colorKey)
                row[x] = CColor{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void WriteImage(const CImage& image, const CDestPixels& dest)
{
    for (UINT y = 0; y < dest.height; ++y)
        WriteRow(dest.format, &image.At(0, y), dest.width,
                 dest.bits + static_cast<std::size_t>(y) * dest.pitch);
}

HRESULT CopyPixels(const CSourcePixels& source, const CDestPixels& dest,
                   const CFilterChoice& filter, D3DCOLOR colorKey)
{
    if (PixelSize(source.format) == 0 || PixelSize(dest.format) == 0)
        return E_NOTIMPL;
    if (source.width == 0 || source.height == 0 || dest.width == 0 || dest.height == 0)
        return D3DERR_INVALIDCALL;

    if (source.width == dest.width && source.height == dest.height &&
        IsByteArgbSource(source.format) && IsByteArgbDest(dest.format)) {
        CopyBytePixels(source, dest, colorKey);
        return D3D_OK;
    }
    if (colorKey == 0 && IsBoxHalving(source, dest, filter)) {
        HalveByBox(source, dest);
        return D3D_OK;
    }
    CImage image;
    ReadImage(source, colorKey, image);
    if (source.width == dest.width && source.height == dest.height) {
        WriteImage(image, dest);
        return D3D_OK;
    }
    CImage scaled;
    scaled.Resize(dest.width, dest.height);
    Resample(image, filter, scaled);
    WriteImage(scaled, dest);
    return D3D_OK;
}

} // namespace OrvaneD3dx
