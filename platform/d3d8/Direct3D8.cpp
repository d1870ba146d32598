/*
 * Answers an application's questions about the single adapter and then creates the device. The
 * answers come from small constant tables and the format table, not from the graphics driver; only
 * the current display mode is asked of SDL. Direct3DCreate8 at the end is the entry point: it
 * returns the object whose checks a program usually runs before CreateDevice, which passes the
 * work on to Device::Create. Adapter numbers other than 0 are refused, or get a mode count of 0.
 */
#include "platform/d3d8/Direct3D8.h"

#include "platform/d3d8/Device.h"
#include "platform/d3d8/FormatTable.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

namespace OrvaneD3d8 {
namespace {

struct ModeSize {
    UINT width;
    UINT height;
};
// The order of both tables sets the mode numbers that EnumAdapterModes gives out, so a new size
// shifts the numbers of the second format's modes.
const ModeSize kModeSizes[] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                               {1280, 1024}, {1600, 1200}, {1920, 1080}};
const D3DFORMAT kModeFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
// Every size in every format: 7 sizes times 2 formats make 14 modes.
constexpr UINT kModeCount = (sizeof kModeSizes / sizeof kModeSizes[0]) *
                            (sizeof kModeFormats / sizeof kModeFormats[0]);
constexpr UINT kRefreshRate = 60;

// Wider than the list of enumerated modes: A8R8G8B8, X1R5G5B5 and R8G8B8 pass here too. The test
// serves both the display and the back buffer format.
bool IsDisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_R8G8B8;
}

} // namespace

D3DDISPLAYMODE CurrentDisplayMode()
{
    D3DDISPLAYMODE mode{1024, 768, kRefreshRate, D3DFMT_X8R8G8B8};
    SDL_DisplayMode desktop;
    // The video subsystem is checked first because SDL cannot report a desktop mode without it. If
    // any of the tests fails, the defaults above stand.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
        desktop.w > 0 && desktop.h > 0) {
        mode.Width = static_cast<UINT>(desktop.w);
        mode.Height = static_cast<UINT>(desktop.h);
        // SDL gives 0 when the refresh rate is unknown; the default of 60 is then kept. The format
        // stays X8R8G8B8 whatever the desktop uses.
        if (desktop.refresh_rate > 0)
            mode.RefreshRate = static_cast<UINT>(desktop.refresh_rate);
    }
    return mode;
}

HRESULT Direct3D8::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3D8) {
        // The returned pointer counts as a new reference, which the caller must release. For an
        // unknown interface the output is set to null.
        AddRef();
        *object = static_cast<IDirect3D8*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT Direct3D8::RegisterSoftwareDevice(void*)
{
    return D3DERR_NOTAVAILABLE;
}

UINT Direct3D8::GetAdapterCount()
{
    return 1;
}

HRESULT Direct3D8::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier)
{
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    // Clears the fields that are not filled in below, such as the version and vendor numbers, so
    // the caller reads zeros there.
    std::memset(identifier, 0, sizeof *identifier);
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "orvplatform");
    std::snprintf(identifier->Description, sizeof identifier->Description,
                  "Direct3D 8 over OpenGL 3.3");
    return D3D_OK;
}

UINT Direct3D8::GetAdapterModeCount(UINT adapter)
{
    return adapter == 0 ? kModeCount : 0;
}

HRESULT Direct3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode)
{
    if (adapter != 0 || mode >= kModeCount || !displayMode)
        return D3DERR_INVALIDCALL;
    const UINT sizes = sizeof kModeSizes / sizeof kModeSizes[0];
    // The remainder picks the size and the quotient the format, so all sizes come first in
    // X8R8G8B8 and then in R5G6B5. Mode 9 gives 9 % 7 = 2, which is 1024 x 768, and 9 / 7 = 1,
    // which is R5G6B5.
    const ModeSize& size = kModeSizes[mode % sizes];
    *displayMode = D3DDISPLAYMODE{size.width, size.height, kRefreshRate, kModeFormats[mode / sizes]};
    return D3D_OK;
}

HRESULT Direct3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode)
{
    if (adapter != 0 || !displayMode)
        return D3DERR_INVALIDCALL;
    *displayMode = CurrentDisplayMode();
    return D3D_OK;
}

HRESULT Direct3D8::CheckDeviceType(UINT adapter, D3DDEVTYPE, D3DFORMAT displayFormat,
                                   D3DFORMAT backBufferFormat, BOOL)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // Each format is judged by itself: the pair need not match, and the device type and the
    // windowed flag play no part.
    return IsDisplayFormat(displayFormat) && IsDisplayFormat(backBufferFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    const FormatInfo* info = FindFormat(checkFormat);
    if (!info)
        return D3DERR_NOTAVAILABLE;
    if (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE)
        return D3DERR_NOTAVAILABLE;
    // The depth-stencil usage and the format must agree in both directions: a colour format fails
    // with the flag and a depth format fails without it. Depth formats are then allowed only as
    // surfaces, not as textures.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) && !info->isDepth)
        return D3DERR_NOTAVAILABLE;
    if (!(usage & D3DUSAGE_DEPTHSTENCIL) && info->isDepth)
        return D3DERR_NOTAVAILABLE;
    if (info->isDepth && resourceType == D3DRTYPE_TEXTURE)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D8::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                              D3DMULTISAMPLE_TYPE multiSampleType)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    return multiSampleType == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT,
                                          D3DFORMAT renderTargetFormat,
                                          D3DFORMAT depthStencilFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // Any known colour format goes with any known depth format; the adapter format is not
    // considered.
    return IsColorFormat(renderTargetFormat) && IsDepthFormat(depthStencilFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS8*)
{
    return D3DERR_NOTAVAILABLE; // this layer declares no caps structure
}

HMONITOR Direct3D8::GetAdapterMonitor(UINT)
{
    return nullptr;
}

HRESULT Direct3D8::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentParameters,
                                IDirect3DDevice8** device)
{
    // Cleared before the checks, so the caller holds null if the arguments are refused.
    if (device)
        *device = nullptr;
    if (adapter != 0 || !device || !presentParameters)
        return D3DERR_INVALIDCALL;
    return Device::Create(this, adapter, deviceType, focusWindow, behaviorFlags,
                          presentParameters, device);
}

} // namespace OrvaneD3d8

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    // Only these two version values are accepted. Others give null, which the caller must test for
    // before using the interface.
    if (sdkVersion != 120 && sdkVersion != 220)
        return nullptr;
    return new OrvaneD3d8::Direct3D8();
}
