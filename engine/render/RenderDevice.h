#pragma once

#include "engine/core/Base.h"
#include "platform/d3d8/d3d8.h"
#include "platform/win32/win32.h"

namespace OrvaneEngine {

// Creation flags of CRenderDevice::Create. Within each group the first bit set, in the order
// listed here, wins.
enum ERenderDeviceFlag : int {
    RENDERDEVICE_WINDOWED = 0x2,
    RENDERDEVICE_VSYNC = 0x4, // full screen only

    RENDERDEVICE_BACKBUFFER_R5G6B5 = 0x8,
    RENDERDEVICE_BACKBUFFER_R8G8B8 = 0x10,
    RENDERDEVICE_BACKBUFFER_X8R8G8B8 = 0x20,
    RENDERDEVICE_BACKBUFFER_A8R8G8B8 = 0x40,

    RENDERDEVICE_DEPTH_D16 = 0x80,
    RENDERDEVICE_DEPTH_D15S1 = 0x100,
    RENDERDEVICE_DEPTH_D32 = 0x200,
    RENDERDEVICE_DEPTH_D24S8 = 0x400,

    RENDERDEVICE_SOFTWARE_VERTEXPROCESSING = 0x800,
    RENDERDEVICE_MIXED_VERTEXPROCESSING = 0x1000,

    RENDERDEVICE_DEVICE_SW = 0x2000,
    RENDERDEVICE_DEVICE_REF = 0x4000,
};

// The output window and the Direct3D 8 device of the process, with a stack of 32 captured device
// states. The device created last (and not yet closed) is the active instance that the rest of the
// engine reaches through GetInstance and GetDirect3DDevice.
class CRenderDevice : public CBase {
public:
    static constexpr int STATE_COUNT = 32;

    CRenderDevice();
    CRenderDevice(int adapter, int width, int height, int flags, const char* title, HWND window);
    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

    // 1 on success, 0 on failure. adapter -1 is the default adapter. A null window makes the device
    // create its own window; otherwise it renders into the given one.
    int Create(int adapter, int width, int height, int flags, const char* title, HWND window);
    // Releases the device and its window; the active instance is cleared only when it is this one.
    void Close();

    // Removes, translates and dispatches the messages waiting for the device's window.
    void Update();

    // Nonzero: the message's result; 0: the default window procedure runs.
    virtual LRESULT MessageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Sets the engine's default render and texture-stage states.
    void RestoreStates();
    // Captures the whole device state. The stack holds at most 31 states, the default state
    // at the bottom among them: a push on a full stack recaptures its top.
    void PushState();
    // Applies the state on top of the stack and removes it; nothing when the stack is empty.
    void PopState();

    // Saves the active device's front buffer as a baseline JPEG (quality 0..100). True when the
    // file was written; on any failure no file is left behind.
    bool Screenshot(const char* name, int quality);

    static CRenderDevice* GetInstance();
    static IDirect3DDevice8* GetDirect3DDevice();

    static LRESULT m_WinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    static CRenderDevice* m_ActiveInstance;

protected:
    ~CRenderDevice() override;

    // The presentation parameters Create asks the device for (a seam for tests: what the
    // device reports back does not show every field).
    static D3DPRESENT_PARAMETERS MakePresentParameters(IDirect3D8* direct3d, UINT adapter,
                                                       D3DDEVTYPE type, int width, int height,
                                                       int flags, HWND window);

private:
    bool CreateOwnWindow(int width, int height, int flags, const char* title);
    bool CreateStateBlocks();

    HINSTANCE m_Instance = nullptr;
    HWND m_Window = nullptr;
    int m_OwnsWindow = 0;
    IDirect3DDevice8* m_Device = nullptr;
    IDirect3D8* m_Direct3D = nullptr;
    DWORD* m_StateBlocks = nullptr;
    int m_Depth = 0;
};

} // namespace OrvaneEngine
