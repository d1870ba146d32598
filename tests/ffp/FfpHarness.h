// A small headless renderer for the fixed-function pipeline tests: an EGL context, a 32-bit
// colour target with depth, and Draw calls that feed vertices laid out by their FVF exactly
// as the device does and let FixedFunctionCache::Prepare choose and feed the program.
#pragma once

#include "platform/d3d8/DeviceState.h"
#include "platform/d3d8/FixedFunctionCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OrvaneD3d8 {
class GLContext;
}

namespace FfpTest {

class Harness {
public:
    explicit Harness(int width = 32, int height = 32);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // False when no GL context could be made (the tests then fail with that message).
    bool Ready() const { return m_Ready; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    DeviceState state; // a fresh device's state; tests change it before drawing
    OrvaneD3d8::FixedFunctionCache& Cache() { return *m_Cache; }

    void Clear(DWORD argb, float z = 1.0f);
    // Draws vertexCount vertices of format fvf (tightly packed as Direct3D lays them out).
    void Draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, UINT vertexCount);
    // A texture of width x height ARGB texels (row 0 on top), bound to stage's unit, with
    // point filtering and clamped addressing; also marks the stage as textured in state.
    void SetTexture(int stage, int width, int height, const DWORD* argb, bool linear = false);
    void RemoveTexture(int stage);
    void SetDepthTest(bool enabled);

    // The target's pixel (x, y) as ARGB, row 0 on top; reads the target back.
    DWORD Pixel(int x, int y);
    std::vector<DWORD> ReadAll();
    // Writes the target to ffp-images/<name>.png in the working directory; returns the path.
    std::string SavePng(const std::string& name);

private:
    int m_Width;
    int m_Height;
    bool m_Ready = false;
    std::unique_ptr<OrvaneD3d8::GLContext> m_Context;
    std::unique_ptr<OrvaneD3d8::FixedFunctionCache> m_Cache;
    unsigned int m_Framebuffer = 0;
    unsigned int m_ColourBuffer = 0;
    unsigned int m_DepthBuffer = 0;
    unsigned int m_VertexArray = 0;
    unsigned int m_VertexBuffer = 0;
    unsigned int m_Textures[8] = {};
    unsigned char m_FakeTextures[8] = {}; // stand-ins for bound IDirect3DBaseTexture8 objects
};

// A pre-transformed vertex with both colours and one texture coordinate set.
struct ScreenVertex {
    float x, y, z, rhw;
    DWORD diffuse;
    DWORD specular;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Colour helpers.
int Red(DWORD argb);
int Green(DWORD argb);
int Blue(DWORD argb);
int Alpha(DWORD argb);
// The byte a float channel ends up as in an 8-bit target.
int ToByte(float value);
// Whether every channel of actual is within tolerance of expected (a, r, g, b as 0..255).
::testing::AssertionResult ColourNear(DWORD actual, int a, int r, int g, int b, int tolerance = 2);
::testing::AssertionResult ColourNear(DWORD actual, DWORD expected, int tolerance = 2);

DWORD FloatBits(float value);

// Writes width x height ARGB pixels (row 0 on top) to ffp-images/<name>.png in the working
// directory; returns the path.
std::string WritePng(const std::string& name, int width, int height, const std::vector<DWORD>& argb);

} // namespace FfpTest
