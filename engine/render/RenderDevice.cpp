/*
 * Opens a window, makes a Direct3D 8 device for it, and looks after the device's state and screen
 * captures. Create first undoes an earlier one, then gets the window, the Direct3D object, the
 * device, the default states and the state blocks, in that order. Its last step makes the object
 * the active instance, which Screenshot and the static getters use. PushState and PopState share
 * the blocks and m_Depth. Close undoes it all and also clears up after a Create that stopped
 * halfway.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <csetjmp>
#include <jpeglib.h>
#include <sys/stat.h>

namespace OrvaneEngine {

CRenderDevice* CRenderDevice::m_ActiveInstance = nullptr;

namespace {

const char* const kWindowClass = "ORVANE.ENGINE";
constexpr int kTextureStagesRestored = 7;
// With 32 blocks this is 31, the depth at which PushState stops growing, so pushes write blocks 0
// to 30.
constexpr int kTopState = CRenderDevice::STATE_COUNT - 1;

// Takes 64 bits so that callers can do their sums without overflow first: 3,000,000,000 comes back
// as 2,147,483,647.
int ClampToInt(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

// First bit set in the order listed wins; none gives the fallback.
template <typename T, std::size_t N>
T FirstFlag(int flags, const int (&bits)[N], const T (&values)[N], T fallback)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (flags & bits[i])
            return values[i];
    }
    return fallback;
}

// Hardware is the default. With both bits set (0x6000) the software device wins, as FirstFlag
// meets its bit first.
D3DDEVTYPE DeviceTypeFromFlags(int flags)
{
    return FirstFlag(flags, {RENDERDEVICE_DEVICE_SW, RENDERDEVICE_DEVICE_REF},
                     {D3DDEVTYPE_SW, D3DDEVTYPE_REF}, D3DDEVTYPE_HAL);
}

DWORD VertexProcessingFromFlags(int flags)
{
    return FirstFlag(flags,
                     {RENDERDEVICE_SOFTWARE_VERTEXPROCESSING, RENDERDEVICE_MIXED_VERTEXPROCESSING},
                     {DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING),
                      DWORD(D3DCREATE_MIXED_VERTEXPROCESSING)},
                     DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
}

// The full-screen format when no flag names one: the best format among the adapter's modes.
D3DFORMAT ChooseFullScreenFormat(IDirect3D8* direct3d, UINT adapter)
{
    int x8r8g8b8 = 0;
    int r8g8b8 = 0;
    int r5g6b5 = 0;
    const UINT modeCount = direct3d->GetAdapterModeCount(adapter);
    for (UINT mode = 0; mode < modeCount; ++mode) {
        // Cleared for each mode, so that a failed call cannot count the mode before it again.
        D3DDISPLAYMODE displayMode{};
        direct3d->EnumAdapterModes(adapter, mode, &displayMode);
        x8r8g8b8 += displayMode.Format == D3DFMT_X8R8G8B8;
        r8g8b8 += displayMode.Format == D3DFMT_R8G8B8;
        r5g6b5 += displayMode.Format == D3DFMT_R5G6B5;
    }
    // The order of these tests is the preference: an adapter with R5G6B5 and X1R5G5B5 modes gets
    // R5G6B5.
    if (x8r8g8b8 > 0)
        return D3DFMT_X8R8G8B8;
    if (r8g8b8 > 0)
        return D3DFMT_R8G8B8;
    if (r5g6b5 > 0)
        return D3DFMT_R5G6B5;
    return D3DFMT_X1R5G5B5;
}

D3DFORMAT ChooseDepthFormat(IDirect3D8* direct3d, UINT adapter, D3DDEVTYPE type,
                            D3DFORMAT adapterFormat)
{
    // Best first. The answer depends on adapterFormat, so the colour format must be settled before
    // this is called. D16 is the fallback and is not itself checked.
    for (D3DFORMAT format : {D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D15S1}) {
        if (SUCCEEDED(direct3d->CheckDeviceFormat(adapter, type, adapterFormat,
                                                  D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                                  format)))
            return format;
    }
    return D3DFMT_D16;
}

D3DMATRIX IdentityMatrix()
{
    D3DMATRIX matrix{};
    matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
    return matrix;
}

// libjpeg's error handling, made to return: the standard manager prints the message and ends
// the process.
struct JpegErrorManager {
    // Must stay the first member: JpegErrorExit casts libjpeg's pointer to it back to the whole
    // struct.
    jpeg_error_mgr standard;
    std::jmp_buf returnPoint;
};

// libjpeg expects this handler not to return, so it jumps to the setjmp in WriteJpeg, which then
// sees the value 1.
void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->returnPoint, 1);
}

void JpegQuietMessage(j_common_ptr) {}

// Encodes width x height RGB rows, top row first, as a baseline JPEG into the file. Nothing
// with a destructor lives in this frame: a libjpeg error jumps back into it.
bool WriteJpeg(std::FILE* file, const unsigned char* rgb, int width, int height, int quality)
{
    // Zeroed so that jpeg_destroy_compress finds no memory manager to free if an error comes
    // before one is made.
    jpeg_compress_struct compressor{};
    JpegErrorManager errors;
    compressor.err = jpeg_std_error(&errors.standard);
    // Set after jpeg_std_error, which fills in the whole table and would put the standard handlers
    // back.
    errors.standard.error_exit = JpegErrorExit;
    errors.standard.output_message = JpegQuietMessage;
    // Has to come before the first libjpeg call that can fail. It gives 0 when first passed and 1
    // when JpegErrorExit jumps back.
    if (setjmp(errors.returnPoint)) {
        jpeg_destroy_compress(&compressor);
        return false;
    }
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = JDIMENSION(width);
    compressor.image_height = JDIMENSION(height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // Reads in_color_space, so that must be set already, and resets the quality, so
    // jpeg_set_quality comes after it.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    const std::size_t stride = std::size_t(width) * 3;
    // jpeg_write_scanlines moves next_scanline on, which ends the loop. Rows are packed: at 640
    // pixels the stride is 1920 bytes and row 2 starts at byte 3840.
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + compressor.next_scanline * stride);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    return true;
}

// Closes the file; a failed write leaves no partial file behind. Only a regular file is
// removed: a name such as /dev/full is not ours to unlink.
bool CloseJpegFile(std::FILE* file, const char* name, bool written)
{
    struct stat status {};
    // Asked before fclose, after which the descriptor is gone.
    const bool regular = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    // fclose flushes the last bytes and can fail on a full disk, so its result counts as much as
    // the encoder's.
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    if (regular)
        std::remove(name);
    return false;
}

// The front buffer as RGB rows, top row first; empty when it cannot be read.
std::vector<unsigned char> ReadFrontBuffer(IDirect3DDevice8* device, int& width, int& height)
{
    std::vector<unsigned char> rgb;
    D3DDISPLAYMODE mode{};
    // GetFrontBuffer needs an A8R8G8B8 surface of the display's size, so the size comes from the
    // display mode and not from the back buffer.
    device->GetDisplayMode(&mode);
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface)))
        return rgb;
    D3DLOCKED_RECT locked{};
    if (FAILED(device->GetFrontBuffer(surface)) ||
        FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        surface->Release();
        return rgb;
    }
    width = int(mode.Width);
    height = int(mode.Height);
    rgb.resize(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Source rows are Pitch bytes apart, which may be more than width * 4, while the target
        // rows are packed at width * 3.
        const BYTE* source = static_cast<const BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch;
        unsigned char* target = &rgb[std::size_t(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            // A8R8G8B8 lies in memory as blue, green, red, alpha.
            target[x * 3 + 0] = source[x * 4 + 2];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + 0];
        }
    }
    surface->UnlockRect();
    surface->Release();
    return rgb;
}

} // namespace

CRenderDevice::CRenderDevice() = default;

// The result of Create is dropped here. Right after it, GetInstance() returns this object only if
// it succeeded.
CRenderDevice::CRenderDevice(int adapter, int width, int height, int flags, const char* title,
                             HWND window)
{
    Create(adapter, width, height, flags, title, window);
}

CRenderDevice::~CRenderDevice()
{
    Close();
}

// Returns 0 at the first step that fails and leaves what was already made in the members, for the
// next Close, Create or the destructor to release.
int CRenderDevice::Create(int adapter, int width, int height, int flags, const char* title,
                          HWND window)
{
    // Lets Create be called again on an open object without leaking its window and device.
    Close();

    if (window) {
        m_Window = window;
        m_OwnsWindow = 0;
    } else if (!CreateOwnWindow(width, height, flags, title)) {
        return 0;
    }

    m_Direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!m_Direct3D)
        return 0;

    const D3DDEVTYPE type = DeviceTypeFromFlags(flags);
    const DWORD vertexProcessing = VertexProcessingFromFlags(flags);
    const UINT adapterIndex = adapter == -1 ? D3DADAPTER_DEFAULT : UINT(adapter);
    D3DPRESENT_PARAMETERS parameters =
        MakePresentParameters(m_Direct3D, adapterIndex, type, width, height, flags, m_Window);
    if (FAILED(m_Direct3D->CreateDevice(adapterIndex, type, m_Window, vertexProcessing,
                                        &parameters, &m_Device)))
        return 0;

    // Comes before the state blocks because CreateStateBlock captures the current state: all 32
    // blocks start out with the defaults.
    RestoreStates();

    if (!CreateStateBlocks())
        return 0;
    m_Depth = 0;
    // Puts the default state in block 0 and the depth at 1, so one PopState without a matching
    // push gives back the defaults.
    PushState();

    m_ActiveInstance = this;
    return 1;
}

bool CRenderDevice::CreateOwnWindow(int width, int height, int flags, const char* title)
{
    m_OwnsWindow = 1;
    m_Instance = GetModuleHandleA(nullptr);

    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = m_WinProc;
    // Room in each window for the pointer that m_WinProc reads back at offset 0. Windows clears
    // these bytes, so the pointer is null until it is stored.
    windowClass.cbWndExtra = sizeof(CRenderDevice*);
    windowClass.hInstance = m_Instance;
    windowClass.hIcon = LoadIconA(m_Instance, MAKEINTRESOURCE(32512));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass); // fails harmlessly once the class exists

    DWORD style = WS_POPUP | WS_VISIBLE;
    if ((flags & RENDERDEVICE_WINDOWED) && title)
        style |= WS_CAPTION;
    // Sizes beyond the screen's are the device's to refuse: here they only must not overflow.
    RECT rect{0, 0, width, height};
    // Grows the rectangle by the frame, so that the client area, not the whole window, comes out
    // as width x height.
    AdjustWindowRect(&rect, style, FALSE);
    // Centres the requested size: width 640 on a 1920 wide screen gives x = 640. A size larger
    // than the screen gives a negative position.
    const int x = ClampToInt((std::int64_t(GetSystemMetrics(SM_CXSCREEN)) - width) / 2);
    const int y = ClampToInt((std::int64_t(GetSystemMetrics(SM_CYSCREEN)) - height) / 2);
    m_Window = CreateWindowExA(0, kWindowClass, title, style, x, y,
                               ClampToInt(std::int64_t(rect.right) - rect.left),
                               ClampToInt(std::int64_t(rect.bottom) - rect.top), nullptr, nullptr,
                               m_Instance, nullptr);
    if (!m_Window)
        return false;

    // Messages reach MessageHandler only from here on; those sent during CreateWindowExA went to
    // the default procedure. Showing the window comes later, so its messages are seen.
    SetWindowLongPtrA(m_Window, 0, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(m_Window, SW_SHOWDEFAULT);
    UpdateWindow(m_Window);
    return true;
}

D3DPRESENT_PARAMETERS CRenderDevice::MakePresentParameters(IDirect3D8* direct3d, UINT adapter,
                                                           D3DDEVTYPE type, int width,
                                                           int height, int flags, HWND window)
{
    // The zeroes matter in windowed mode: refresh rate and presentation interval stay at 0, the
    // only values Direct3D 8 takes there.
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = UINT(width);
    parameters.BackBufferHeight = UINT(height);
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.EnableAutoDepthStencil = TRUE;

    D3DFORMAT adapterFormat;
    if (flags & RENDERDEVICE_WINDOWED) {
        D3DDISPLAYMODE mode{};
        direct3d->GetAdapterDisplayMode(adapter, &mode);
        parameters.Windowed = TRUE;
        parameters.BackBufferFormat = mode.Format;
        // Direct3D 8 treats 0 as one back buffer.
        parameters.BackBufferCount = 0;
        adapterFormat = mode.Format;
    } else {
        parameters.Windowed = FALSE;
        parameters.BackBufferCount = 3;
        parameters.FullScreen_RefreshRateInHz = 0;
        parameters.FullScreen_PresentationInterval = (flags & RENDERDEVICE_VSYNC)
                                                         ? D3DPRESENT_INTERVAL_ONE
                                                         : D3DPRESENT_INTERVAL_IMMEDIATE;
        // The lowest bit wins: 0x28 names both R5G6B5 and X8R8G8B8 and gets R5G6B5. D3DFMT_UNKNOWN
        // means no flag was set and leads to the search of the adapter's modes.
        parameters.BackBufferFormat =
            FirstFlag(flags,
                      {RENDERDEVICE_BACKBUFFER_R5G6B5, RENDERDEVICE_BACKBUFFER_R8G8B8,
                       RENDERDEVICE_BACKBUFFER_X8R8G8B8, RENDERDEVICE_BACKBUFFER_A8R8G8B8},
                      {D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8},
                      D3DFMT_UNKNOWN);
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN)
            parameters.BackBufferFormat = ChooseFullScreenFormat(direct3d, adapter);
        adapterFormat = parameters.BackBufferFormat;
    }

    parameters.AutoDepthStencilFormat =
        FirstFlag(flags,
                  {RENDERDEVICE_DEPTH_D16, RENDERDEVICE_DEPTH_D15S1, RENDERDEVICE_DEPTH_D32,
                   RENDERDEVICE_DEPTH_D24S8},
                  {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D32, D3DFMT_D24S8}, D3DFMT_UNKNOWN);
    // A format named by a flag is passed on untested and left for CreateDevice to refuse.
    if (parameters.AutoDepthStencilFormat == D3DFMT_UNKNOWN)
        parameters.AutoDepthStencilFormat = ChooseDepthFormat(direct3d, adapter, type,
                                                              adapterFormat);
    return parameters;
}

bool CRenderDevice::CreateStateBlocks()
{
    // The parentheses zero the array. If a block cannot be made, Close can tell by the zeroes
    // which ones were never created.
    m_StateBlocks = new DWORD[STATE_COUNT]();
    for (int i = 0; i < STATE_COUNT; ++i) {
        if (FAILED(m_Device->CreateStateBlock(D3DSBT_ALL, &m_StateBlocks[i])))
            return false;
    }
    return true;
}

// Can be called more than once, since each pointer is cleared after its release. The blocks go
// first because the device is needed to delete them, and the device goes before the window it
// draws into.
void CRenderDevice::Close()
{
    if (m_StateBlocks) {
        for (int i = 0; i < STATE_COUNT; ++i) {
            if (m_StateBlocks[i])
                m_Device->DeleteStateBlock(m_StateBlocks[i]);
        }
        delete[] m_StateBlocks;
        m_StateBlocks = nullptr;
    }
    m_Depth = 0;
    if (m_Device) {
        m_Device->Release();
        m_Device = nullptr;
    }
    if (m_Direct3D) {
        m_Direct3D->Release();
        m_Direct3D = nullptr;
    }
    // DestroyWindow sends messages to m_WinProc before it returns, so MessageHandler can still be
    // called here, with the device already gone.
    if (m_OwnsWindow && m_Window)
        DestroyWindow(m_Window);
    m_Window = nullptr;
    m_OwnsWindow = 0;
    m_Instance = nullptr;
    // Only this device's own close ends its being active: closing another device (or one that
    // was never opened) leaves the active one in place.
    if (m_ActiveInstance == this)
        m_ActiveInstance = nullptr;
}

void CRenderDevice::Update()
{
    // Without a window a null filter would take every message of the thread.
    if (!m_Window)
        return;
    MSG message;
    // PeekMessageA does not wait: the loop ends when nothing is queued for the window.
    while (PeekMessageA(&message, m_Window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

LRESULT CRenderDevice::MessageHandler(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

// The pointer is null for messages that arrive before CreateOwnWindow stores it. As 0 from
// MessageHandler means not handled, an override cannot return 0 to hold back DefWindowProcA.
LRESULT CRenderDevice::m_WinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* device = reinterpret_cast<CRenderDevice*>(GetWindowLongPtrA(window, 0));
    if (device) {
        const LRESULT result = device->MessageHandler(window, message, wParam, lParam);
        if (result)
            return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CRenderDevice::RestoreStates()
{
    IDirect3DDevice8* device = m_Device;
    if (!device)
        return;
    const D3DMATRIX identity = IdentityMatrix();
    for (DWORD stage = 0; stage < kTextureStagesRestored; ++stage) {
        device->SetTexture(stage, nullptr);
        device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        // Each stage reads the first set of texture coordinates; Direct3D's own default is the set
        // with the stage's number.
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &identity);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
    // The material sources matter only once lighting is switched on; until then vertex colours are
    // used as they are.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
}

// A full stack recaptures its top, so the next pop gives back the state of the last push.
void CRenderDevice::PushState()
{
    if (!m_StateBlocks)
        return;
    // m_Depth is the number of states held and also the next free block. The first push writes
    // block 0; at depth 31 a push writes block 30 again and the depth stays.
    if (m_Depth < kTopState) {
        m_Device->CaptureStateBlock(m_StateBlocks[m_Depth]);
        ++m_Depth;
    } else {
        m_Device->CaptureStateBlock(m_StateBlocks[m_Depth - 1]);
    }
}

void CRenderDevice::PopState()
{
    if (!m_StateBlocks || m_Depth < 1)
        return;
    // The top is one below m_Depth: at depth 3, block 2 is applied and the depth becomes 2.
    m_Device->ApplyStateBlock(m_StateBlocks[m_Depth - 1]);
    --m_Depth;
}

bool CRenderDevice::Screenshot(const char* name, int quality)
{
    // Takes the active instance's device, which need not be this object's.
    IDirect3DDevice8* device = GetDirect3DDevice();
    if (!device || !name)
        return false;
    int width = 0;
    int height = 0;
    // Lives here and not in WriteJpeg, whose frame a libjpeg error jumps back into. Reading comes
    // before fopen, so a failed read does not truncate an existing file.
    const std::vector<unsigned char> rgb = ReadFrontBuffer(device, width, height);
    if (rgb.empty())
        return false;
    std::FILE* file = std::fopen(name, "wb");
    if (!file)
        return false;
    const bool written = WriteJpeg(file, rgb.data(), width, height, quality);
    return CloseJpegFile(file, name, written);
}

CRenderDevice* CRenderDevice::GetInstance()
{
    return m_ActiveInstance;
}

// The pointer is borrowed: no reference is added for the caller.
IDirect3DDevice8* CRenderDevice::GetDirect3DDevice()
{
    return m_ActiveInstance ? m_ActiveInstance->m_Device : nullptr;
}

} // namespace OrvaneEngine
