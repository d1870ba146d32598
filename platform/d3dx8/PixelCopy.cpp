#include "platform/d3dx8/PixelCopy.h"

namespace OrvaneD3dx {

namespace {

// The formats whose channels are whole bytes, which CopyBytePixels converts without colours.
bool IsByteArgbSource(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R8G8B8;
}

bool IsByteArgbDest(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// The same bytes ReadImage and WriteImage make, pixel by pixel as 32-bit ARGB: an absent alpha
// reads as opaque, a key colour becomes transparent black, and X8R8G8B8 writes its unused byte
// as 0xFF. The loaded textures of a demo mostly take this way.
void CopyBytePixels(const CSourcePixels& source, const CDestPixels& dest, D3DCOLOR colorKey)
{
    const UINT sourceBytes = source.format == D3DFMT_R8G8B8 ? 3 : 4;
    const DWORD opaque = source.format == D3DFMT_A8R8G8B8 ? 0u : 0xFF000000u;
    const DWORD unused = dest.format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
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
