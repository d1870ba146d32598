/*
 * Draws screen-space rectangles and compares colours for the device tests. The draw helpers build
 * four vertices on the stack, select the matching vertex format and submit them straight from
 * memory, so they leave that format selected on the device. ColorNear compares packed colours byte
 * by byte and reports a mismatch through Hex.
 */
#include "DeviceFixture.h"

#include <cstdio>
#include <cstdlib>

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
    // Alpha is channel 3, so stopping at 3 leaves it out. The first channel beyond the tolerance
    // ends the comparison.
    for (int channel = 0; channel < (withAlpha ? 4 : 3); ++channel) {
        if (std::abs(Channel(actual, channel) - Channel(expected, channel)) > tolerance)
            return ::testing::AssertionFailure()
                   << Hex(actual) << " is not within " << tolerance << " of " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

void DeviceTest::DrawScreenRect(float left, float top, float right, float bottom,
                                D3DCOLOR color, float z)
{
    // Corners run round the edge because the fan forms triangles 0-1-2 and 0-2-3; another order
    // would leave a gap. An rhw of 1 goes with coordinates already in pixels.
    const ScreenVertex quad[4] = {{left, top, z, 1.0f, color},
                                  {right, top, z, 1.0f, color},
                                  {right, bottom, z, 1.0f, color},
                                  {left, bottom, z, 1.0f, color}};
    m_Device->SetVertexShader(kScreenFvf);
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
}

void DeviceTest::DrawTexturedScreenRect(float right, float bottom, float uMax, float vMax)
{
    const TexturedScreenVertex quad[4] = {{0, 0, 0.5f, 1.0f, 0xFFFFFFFFu, 0, 0},
                                          {right, 0, 0.5f, 1.0f, 0xFFFFFFFFu, uMax, 0},
                                          {right, bottom, 0.5f, 1.0f, 0xFFFFFFFFu, uMax, vMax},
                                          {0, bottom, 0.5f, 1.0f, 0xFFFFFFFFu, 0, vMax}};
    m_Device->SetVertexShader(kTexturedScreenFvf);
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
}

void DeviceTest::PlainStates()
{
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

} // namespace D3d8Test
