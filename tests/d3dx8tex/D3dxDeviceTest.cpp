#include "tests/d3dx8tex/D3dxDeviceTest.h"

#include "platform/d3dx8/PixelFormat.h"
#include "tests/support/PngImage.h"

#include <cstdlib>

namespace OrvaneTest {

void D3dxDeviceTest::SetUp()
{
    m_Direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, m_Direct3D);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    ASSERT_EQ(D3D_OK, m_Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                               &m_Device));
    ASSERT_NE(nullptr, m_Device);
}

void D3dxDeviceTest::TearDown()
{
    if (m_Device) {
        EXPECT_EQ(0u, m_Device->Release()) << "references left on the device";
    }
    if (m_Direct3D)
        m_Direct3D->Release();
}

std::vector<D3DCOLOR> D3dxDeviceTest::ReadTarget()
{
    std::vector<D3DCOLOR> pixels;
    IDirect3DSurface8* target = nullptr;
    if (FAILED(m_Device->GetRenderTarget(&target)) || !target) {
        ADD_FAILURE() << "no render target";
        return pixels;
    }
    D3DLOCKED_RECT locked = {};
    if (FAILED(target->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "the render target cannot be locked";
        target->Release();
        return pixels;
    }
    for (UINT y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) +
                                                         y * locked.Pitch);
        pixels.insert(pixels.end(), row, row + kWidth);
    }
    target->UnlockRect();
    target->Release();
    return pixels;
}

void D3dxDeviceTest::Clear(D3DCOLOR color)
{
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0);
}

void D3dxDeviceTest::SaveTarget(const std::string& name)
{
    const char* directory = std::getenv("ORV_TEST_IMAGES");
    if (!directory || !*directory)
        return;
    std::vector<D3DCOLOR> pixels = ReadTarget();
    RgbaImage image;
    image.width = kWidth;
    image.height = kHeight;
    for (D3DCOLOR argb : pixels) {
        image.pixels.push_back(static_cast<std::uint8_t>(argb >> 16));
        image.pixels.push_back(static_cast<std::uint8_t>(argb >> 8));
        image.pixels.push_back(static_cast<std::uint8_t>(argb));
        image.pixels.push_back(255);
    }
    EXPECT_TRUE(WritePng(std::filesystem::path(directory) / (name + ".png"), image));
}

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
