// The fixture of the device tests: a headless device (EGL surfaceless) of a small back buffer,
// helpers that draw pre-transformed and untransformed geometry, and read-back of the render
// target as ARGB values.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace D3d8Test {

// Pre-transformed vertex with a colour (FVF XYZRHW | DIFFUSE).
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Untransformed vertex with a colour (FVF XYZ | DIFFUSE).
struct ColorVertex {
    float x, y, z;
    D3DCOLOR color;
};
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Pre-transformed vertex with a colour and texture coordinates (XYZRHW | DIFFUSE | TEX1).
struct TexturedScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kTexturedScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct DeviceOptions {
    UINT width = 64;
    UINT height = 48;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    bool depth = true;
    D3DFORMAT depthFormat = D3DFMT_D24S8;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { CreateDevice(DeviceOptions{}); }
    void TearDown() override { ReleaseDevice(); }

    void CreateDevice(const DeviceOptions& options);
    void ReleaseDevice();

    // Every pixel of the current render target, ARGB, row 0 at the top.
    std::vector<std::uint32_t> ReadTarget();
    std::uint32_t PixelAt(int x, int y);
    // The pixels of a surface through LockRect (A8R8G8B8 or X8R8G8B8 surfaces).
    static std::vector<std::uint32_t> ReadSurface(IDirect3DSurface8* surface);

    // A pre-transformed rectangle from (left, top) to (right, bottom) in pixels, at depth z.
    void DrawScreenRect(float left, float top, float right, float bottom, D3DCOLOR color,
                        float z = 0.5f);
    // Writes the render target to $ORV_TEST_IMAGES/<name>.png when that variable is set.
    void SaveTarget(const std::string& name);

    // States that make untransformed draws simple: no lighting, no culling.
    void PlainStates();

    IDirect3D8* m_D3d = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    DeviceOptions m_Options;
};

// ARGB channel of a colour: 0 blue, 1 green, 2 red, 3 alpha.
inline int Channel(std::uint32_t color, int channel)
{
    return int((color >> (channel * 8)) & 0xFFu);
}

// Whether two colours agree within tolerance in every channel (alpha included when
// withAlpha).
::testing::AssertionResult ColorNear(std::uint32_t actual, std::uint32_t expected,
                                     int tolerance, bool withAlpha = true);

std::string Hex(std::uint32_t value);

} // namespace D3d8Test
