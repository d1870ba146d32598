// The fixture of the tests that need a real device: the headless device of tests/support with
// a 32-bit back buffer and no depth buffer, and texture levels read back.
#pragma once

#include "platform/d3dx8/d3dx8.h"
#include "tests/support/HeadlessDeviceTest.h"

#include <vector>

namespace OrvaneTest {

class D3dxDeviceTest : public HeadlessDeviceTest {
protected:
    static const UINT kWidth = 160;
    static const UINT kHeight = 96;

    void SetUp() override;

    void Clear(D3DCOLOR color);
    // The pixels of a texture level through LockRect, as ARGB.
    static std::vector<D3DCOLOR> ReadLevel(IDirect3DTexture8* texture, UINT level);
};

} // namespace OrvaneTest
