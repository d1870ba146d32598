/*
 * Opens a software vertex-processing device for a test and lets it clear the colour target and
 * read texture levels back as ARGB values.
 */
#include "tests/d3dx8tex/D3dxDeviceTest.h"

#include "platform/d3dx8/PixelFormat.h"

namespace OrvaneTest {

void D3dxDeviceTest::SetUp()
{
    HeadlessDeviceOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.format = D3DFMT_X8R8G8B8;
    options.depth = false;
    options.vertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    CreateDevice(options);
}

void D3dxDeviceTest::Clear(D3DCOLOR color)
{
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0);
}

// Pixels come row after row, so (x, y) is at y * Width + x. Rows are stepped by the locked pitch,
// which may be more than Width * size. If the description or the lock fails, the test is marked
// failed and the vector is empty, with nothing left to unlock.
std::vector<D3DCOLOR> D3dxDeviceTest::ReadLevel(IDirect3DTexture8* texture, UINT level)
{
    std::vector<D3DCOLOR> pixels;
    D3DSURFACE_DESC desc = {};
    D3DLOCKED_RECT locked = {};
    if (FAILED(texture->GetLevelDesc(level, &desc)) ||
        FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "level " << level << " cannot be read";
        return pixels;
    }
    UINT size = OrvaneD3dx::PixelSize(desc.Format);
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
            pixels.push_back(OrvaneD3dx::ToArgb(OrvaneD3dx::ReadPixel(
                desc.Format, static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * size)));
    texture->UnlockRect(level);
    return pixels;
}

} // namespace OrvaneTest
