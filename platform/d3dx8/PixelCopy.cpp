#include "platform/d3dx8/PixelCopy.h"

namespace OrvaneD3dx {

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
