// Helpers of the render device's tests: a device class that records its messages and can
// answer them, an owning pointer that releases, and a fixture that leaves no device, window
// or message behind.
#pragma once

#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace RenderDeviceTest {

using OrvaneEngine::CRenderDevice;

class CTestDevice : public CRenderDevice {
public:
    using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

    using CRenderDevice::CRenderDevice;
    using CRenderDevice::MakePresentParameters;

    LRESULT MessageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_Messages.push_back(message);
        if (m_Handler)
            return m_Handler(window, message, wParam, lParam);
        return CRenderDevice::MessageHandler(window, message, wParam, lParam);
    }

    bool Saw(UINT message) const
    {
        for (UINT seen : m_Messages) {
            if (seen == message)
                return true;
        }
        return false;
    }

    std::vector<UINT> m_Messages;
    Handler m_Handler;
};

struct ReleaseDevice {
    void operator()(CRenderDevice* device) const { device->Release(); }
};
using DevicePtr = std::unique_ptr<CTestDevice, ReleaseDevice>;

inline DevicePtr NewDevice()
{
    return DevicePtr(new CTestDevice());
}

// The window the active device renders to, as the Direct3D device reports it.
inline HWND ActiveWindow()
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return nullptr;
    D3DDEVICE_CREATION_PARAMETERS creation{};
    device->GetCreationParameters(&creation);
    return creation.hFocusWindow;
}

inline void DrainMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class CDeviceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        DrainMessages();
        EXPECT_EQ(CRenderDevice::GetInstance(), nullptr) << "a test left a device open";
    }
};

} // namespace RenderDeviceTest
