/*
 * Gives tests a windowless Direct3D device and reads what it rendered back as 32-bit pixels, rows
 * from the top. CreateDevice has to succeed before any target is read, since the readers use the
 * device unchecked. Pixel lookup and image saving both go through ReadTarget, which locks the
 * current render target by way of ReadSurface. ReleaseDevice ends the cycle and doubles as a leak
 * check on the test's own references.
 */
#include "tests/support/HeadlessDeviceTest.h"

#include "tests/support/PngImage.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>

namespace OrvaneTest {

// The answer is the smallest of four GL limits, so a square of that side fits each of them: 16384,
// 8192, 32768 and 32768 give 8192. If no device can be created the limits stay zero and so does
// the result.
UINT GlLargestSurfaceSide()
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d)
        return 0;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 1;
    parameters.BackBufferHeight = 1;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    IDirect3DDevice8* device = nullptr;
    GLint texture = 0;
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                          D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device) == D3D_OK) {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture); // the device's context is current
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        device->Release();
    }
    d3d->Release();
    return UINT(std::max(0, std::min({texture, renderbuffer, viewport[0], viewport[1]})));
}

void HeadlessDeviceTest::CreateDevice(const HeadlessDeviceOptions& options)
{
    // Lets a test call this again with other options; the previous device must have no references
    // left by then.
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
                                  options.vertexProcessing, &parameters, &m_Device),
              D3D_OK);
    ASSERT_NE(m_Device, nullptr);
}

void HeadlessDeviceTest::ReleaseDevice()
{
    // The device goes before the Direct3D object that created it, so that both counts can reach
    // zero.
    if (m_Device) {
        EXPECT_EQ(m_Device->Release(), 0u) << "the test left references on the device";
    }
    if (m_D3d) {
        EXPECT_EQ(m_D3d->Release(), 0u);
    }
    m_Device = nullptr;
    m_D3d = nullptr;
}

std::vector<D3DCOLOR> HeadlessDeviceTest::ReadSurface(IDirect3DSurface8* surface)
{
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    std::vector<D3DCOLOR> pixels(std::size_t(desc.Width) * desc.Height);
    D3DLOCKED_RECT locked;
    if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
        ADD_FAILURE() << "LockRect failed";
        // After a failed lock the pixels are all zero but full in number, so indexing by position
        // still works.
        return pixels;
    }
    // Rows are copied singly because Pitch may exceed Width * 4; four bytes per pixel limits this
    // to 32-bit formats.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[std::size_t(y) * desc.Width],
                    static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
    surface->UnlockRect();
    return pixels;
}

std::vector<D3DCOLOR> HeadlessDeviceTest::ReadTarget()
{
    IDirect3DSurface8* target = nullptr;
    if (m_Device->GetRenderTarget(&target) != D3D_OK || !target) {
        ADD_FAILURE() << "no render target";
        return {};
    }
    std::vector<D3DCOLOR> pixels = ReadSurface(target);
    // GetRenderTarget added a reference, which would otherwise fail the count check in
    // ReleaseDevice.
    target->Release();
    return pixels;
}

D3DCOLOR HeadlessDeviceTest::PixelAt(int x, int y)
{
    IDirect3DSurface8* target = nullptr;
    m_Device->GetRenderTarget(&target);
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    target->Release();
    // Coordinates must lie inside the target: at width 640, (320, 240) is index 153920. Each call
    // copies the whole target, so ReadTarget suits checks of many pixels better.
    return ReadTarget()[std::size_t(y) * desc.Width + x];
}

void HeadlessDeviceTest::SaveTarget(const std::string& name)
{
    IDirect3DSurface8* target = nullptr;
    m_Device->GetRenderTarget(&target);
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    target->Release();
    const std::vector<D3DCOLOR> pixels = ReadTarget();
    // An X8R8G8B8 target's fourth byte is not alpha.
    const bool opaque = desc.Format != D3DFMT_A8R8G8B8;
    EXPECT_TRUE(SaveTestImage(name, ImageFromArgb(int(desc.Width), int(desc.Height),
                                                  pixels.data(), opaque)));
}

} // namespace OrvaneTest
