#include "DeviceFixture.h"

#include "PngWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace D3d8Test {

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

::testing::AssertionResult ColorNear(std::uint32_t actual, std::uint32_t expected,
                                     int tolerance, bool withAlpha)
{
    for (int channel = 0; channel < (withAlpha ? 4 : 3); ++channel) {
        if (std::abs(Channel(actual, channel) - Channel(expected, channel)) > tolerance)
            return ::testing::AssertionFailure()
                   << Hex(actual) << " is not within " << tolerance << " of " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

void DeviceTest::CreateDevice(const DeviceOptions& options)
{
    ReleaseDevice();
    m_Options = options;
    m_D3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(m_D3d, nullptr);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = options.width;
    parameters.BackBufferHeight = options.height;
    parameters.BackBufferFormat = options.format;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = options.depth;
    parameters.AutoDepthStencilFormat = options.depthFormat;
    ASSERT_EQ(m_D3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_Device),
              D3D_OK);
    ASSERT_NE(m_Device, nullptr);
}

void DeviceTest::ReleaseDevice()
{
    if (m_Device) {
        EXPECT_EQ(m_Device->Release(), 0u) << "the test left references on the device";
    }
    if (m_D3d) {
        EXPECT_EQ(m_D3d->Release(), 0u);
    }
    m_Device = nullptr;
    m_D3d = nullptr;
}

std::vector<std::uint32_t> DeviceTest::ReadSurface(IDirect3DSurface8* surface)
{
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    std::vector<std::uint32_t> pixels(std::size_t(desc.Width) * desc.Height);
    D3DLOCKED_RECT locked;
    if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
        ADD_FAILURE() << "LockRect failed";
        return pixels;
    }
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[std::size_t(y) * desc.Width],
                    static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
    surface->UnlockRect();
    return pixels;
}

std::vector<std::uint32_t> DeviceTest::ReadTarget()
{
    IDirect3DSurface8* target = nullptr;
    EXPECT_EQ(m_Device->GetRenderTarget(&target), D3D_OK);
    std::vector<std::uint32_t> pixels = ReadSurface(target);
    target->Release();
    return pixels;
}

std::uint32_t DeviceTest::PixelAt(int x, int y)
{
    IDirect3DSurface8* target = nullptr;
    m_Device->GetRenderTarget(&target);
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    target->Release();
    return ReadTarget()[std::size_t(y) * desc.Width + x];
}

void DeviceTest::DrawScreenRect(float left, float top, float right, float bottom,
                                D3DCOLOR color, float z)
{
    const ScreenVertex quad[4] = {{left, top, z, 1.0f, color},
                                  {right, top, z, 1.0f, color},
                                  {right, bottom, z, 1.0f, color},
                                  {left, bottom, z, 1.0f, color}};
    m_Device->SetVertexShader(kScreenFvf);
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
}

void DeviceTest::SaveTarget(const std::string& name)
{
    const char* directory = std::getenv("ORV_TEST_IMAGES");
    if (!directory || !*directory)
        return;
    IDirect3DSurface8* target = nullptr;
    m_Device->GetRenderTarget(&target);
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    target->Release();
    WritePng(std::string(directory) + "/" + name + ".png", int(desc.Width), int(desc.Height),
             ReadTarget());
}

void DeviceTest::PlainStates()
{
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

} // namespace D3d8Test
