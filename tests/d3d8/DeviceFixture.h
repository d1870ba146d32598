// The fixture of the device tests: the headless device of tests/support with a small back
// buffer, vertex formats, and helpers that draw pre-transformed rectangles.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "tests/support/HeadlessDeviceTest.h"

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

using DeviceOptions = OrvaneTest::HeadlessDeviceOptions;

class DeviceTest : public OrvaneTest::HeadlessDeviceTest {
protected:
    // A pre-transformed rectangle from (left, top) to (right, bottom) in pixels, at depth z.
    void DrawScreenRect(float left, float top, float right, float bottom, D3DCOLOR color,
                        float z = 0.5f);
    // A white pre-transformed rectangle from (0, 0) to (right, bottom) with texture
    // coordinates from (0, 0) to (uMax, vMax).
    void DrawTexturedScreenRect(float right, float bottom, float uMax = 1.0f, float vMax = 1.0f);

    // States that make untransformed draws simple: no lighting, no culling.
    void PlainStates();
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
