// The fixture of the tests that need a real device: a headless device (no display: EGL
// surfaceless) with a small back buffer, and read-back of what it rendered.
#pragma once

#include "platform/d3dx8/d3dx8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvaneTest {

class D3dxDeviceTest : public testing::Test {
protected:
    static const UINT kWidth = 160;
    static const UINT kHeight = 96;

    void SetUp() override;
    void TearDown() override;

    // Every pixel of the back buffer as ARGB, rows from the top.
    std::vector<D3DCOLOR> ReadTarget();
    void Clear(D3DCOLOR color);
    // Writes the back buffer to $ORV_TEST_IMAGES/<name>.png when that variable is set.
    void SaveTarget(const std::string& name);
    // The pixels of a texture level through LockRect, as ARGB.
    static std::vector<D3DCOLOR> ReadLevel(IDirect3DTexture8* texture, UINT level);

    IDirect3D8* m_Direct3D = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
};

} // namespace OrvaneTest
