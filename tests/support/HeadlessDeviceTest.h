// The fixture of the tests that draw on a real Direct3D 8 device without a window (EGL
// surfaceless): a device of the size and formats the test asks for, the render target read
// back as D3DCOLOR values with row 0 on top, and pictures written for a person to look at.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvaneTest {

struct HeadlessDeviceOptions {
    UINT width = 64;
    UINT height = 48;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    bool depth = true;
    D3DFORMAT depthFormat = D3DFMT_D24S8;
    DWORD vertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING;
};

// The largest back buffer side the GL of a headless device takes (the least of its largest
// texture, renderbuffer and viewport).
UINT GlLargestSurfaceSide();

class HeadlessDeviceTest : public ::testing::Test {
public:
    // The pixels of a 32-bit surface (A8R8G8B8 or X8R8G8B8) through LockRect.
    static std::vector<D3DCOLOR> ReadSurface(IDirect3DSurface8* surface);

protected:
    void SetUp() override { CreateDevice(HeadlessDeviceOptions{}); }
    void TearDown() override { ReleaseDevice(); }

    // Releases the device there is, if any, and makes a new one.
    void CreateDevice(const HeadlessDeviceOptions& options);
    // Fails the test when references to the device or the Direct3D object are left.
    void ReleaseDevice();

    // Every pixel of the current render target, row 0 at the top.
    std::vector<D3DCOLOR> ReadTarget();
    D3DCOLOR PixelAt(int x, int y);
    // Writes the render target to $ORV_TEST_IMAGES/<name>.png when that variable is set.
    void SaveTarget(const std::string& name);

    IDirect3D8* m_D3d = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    HeadlessDeviceOptions m_Options;
};

} // namespace OrvaneTest
