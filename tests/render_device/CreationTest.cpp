// Device creation: what each creation flag turns into, the automatic format choices, the
// device's own window and a caller's window.
#include "RenderDeviceTestSupport.h"
#include "tests/support/HeadlessDeviceTest.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace RenderDeviceTest {
namespace {

// The size is small and not square, so swapped sides would fail the checks on Width and Height.
// SecondCreateReplacesTheFirstDevice doubles it to 128 x 96 to tell the new device from the old.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// ---- Flags against the device they give ---------------------------------------------

struct FlagCase {
    const char* name;
    // The bits fall into groups, and the lowest set bit of a group decides. 0x8 to 0x40 pick the
    // back buffer, 0x80 to 0x400 the depth format, 0x800 and 0x1000 the vertex processing, 0x2000
    // and 0x4000 the device type. So 0x40 | 0x8 expects R5G6B5 and 0x400 | 0x80 expects D16. A
    // group with no bit set falls back to its default.
    int flags;
    D3DDEVTYPE type;
    DWORD vertexProcessing;
    D3DFORMAT backBuffer;
    D3DFORMAT depth;
    // Differs from the count in the presentation parameters: a windowed device is asked for 0 back
    // buffers, as kPresentCases shows, and still holds 1. In full screen both counts are 3.
    UINT backBufferCount; // as the device holds them
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure. Without it the struct would show as raw bytes.
void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

// The platform's adapter shows X8R8G8B8 on the desktop and offers X8R8G8B8 and R5G6B5 modes;
// every depth format passes CheckDeviceFormat.
const FlagCase kFlagCases[] = {
    {"WindowedDefaults", 0x2, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"FullScreenDefaults", 0x0, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D24S8, 3},
    {"FullScreenR5G6B5", 0x8, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_R5G6B5, D3DFMT_D24S8, 3},
    {"FullScreenR8G8B8", 0x10, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_R8G8B8, D3DFMT_D24S8, 3},
    {"FullScreenX8R8G8B8", 0x20, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D24S8, 3},
    {"FullScreenA8R8G8B8", 0x40, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_A8R8G8B8, D3DFMT_D24S8, 3},
    {"FirstBackBufferFlagWins", 0x40 | 0x8, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_R5G6B5, D3DFMT_D24S8, 3},
    {"SecondBackBufferFlagBeforeThird", 0x20 | 0x10, D3DDEVTYPE_HAL,
     D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DFMT_R8G8B8, D3DFMT_D24S8, 3},
    {"WindowedIgnoresBackBufferFlags", 0x2 | 0x8, D3DDEVTYPE_HAL,
     D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"DepthD16", 0x2 | 0x80, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D16, 1},
    {"DepthD15S1", 0x2 | 0x100, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D15S1, 1},
    {"DepthD32", 0x2 | 0x200, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D32, 1},
    {"DepthD24S8", 0x2 | 0x400, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"FirstDepthFlagWins", 0x2 | 0x400 | 0x80, D3DDEVTYPE_HAL,
     D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8, D3DFMT_D16, 1},
    {"DepthFlagInFullScreen", 0x200, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D32, 3},
    {"SoftwareVertexProcessing", 0x2 | 0x800, D3DDEVTYPE_HAL,
     D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"MixedVertexProcessing", 0x2 | 0x1000, D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"SoftwareBeforeMixed", 0x2 | 0x1000 | 0x800, D3DDEVTYPE_HAL,
     D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"SoftwareDevice", 0x2 | 0x2000, D3DDEVTYPE_SW, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"ReferenceDevice", 0x2 | 0x4000, D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING,
     D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"SoftwareDeviceBeforeReference", 0x2 | 0x4000 | 0x2000, D3DDEVTYPE_SW,
     D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8, D3DFMT_D24S8, 1},
    {"EveryGroupAtOnce", 0x4 | 0x10 | 0x100 | 0x1000 | 0x4000, D3DDEVTYPE_REF,
     D3DCREATE_MIXED_VERTEXPROCESSING, D3DFMT_R8G8B8, D3DFMT_D15S1, 3},
};

// Combines the device fixture with the parameter interface, so TEST_P runs the fixture's set-up
// and tear-down anew for each row of the table.
class FlagTest : public CDeviceTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagTest, DeviceGetsTheFlagsChoices)
{
    const FlagCase& c = GetParam();
    DevicePtr device = NewDevice();
    // An assertion and not an expectation, because the rest of the test dereferences the device
    // that a failed Create would not provide.
    ASSERT_EQ(device->Create(-1, kWidth, kHeight, c.flags, nullptr, nullptr), 1);
    IDirect3DDevice8* d3d = CRenderDevice::GetDirect3DDevice();
    ASSERT_NE(d3d, nullptr);

    // The struct starts zeroed and the call's result is not tested. A call that wrote nothing
    // would still fail the test, since DeviceType would be 0 and the device type constants start
    // at 1.
    D3DDEVICE_CREATION_PARAMETERS creation{};
    d3d->GetCreationParameters(&creation);
    EXPECT_EQ(creation.AdapterOrdinal, 0u) << "adapter -1 is the default adapter";
    EXPECT_EQ(creation.DeviceType, c.type);
    // Compares the whole word, so an additional behaviour flag next to the vertex processing bit
    // fails the test too.
    EXPECT_EQ(creation.BehaviorFlags, c.vertexProcessing);
    EXPECT_NE(creation.hFocusWindow, nullptr);

    D3DDISPLAYMODE mode{};
    // The expected size is the 64 x 48 given to Create in windowed rows as well, not the size of
    // the desktop. The mode therefore tells the back buffer's format and size here.
    d3d->GetDisplayMode(&mode);
    EXPECT_EQ(mode.Format, c.backBuffer);
    EXPECT_EQ(mode.Width, UINT(kWidth));
    EXPECT_EQ(mode.Height, UINT(kHeight));

    // The getter adds a reference that the caller owns. It is given back as soon as the
    // description is read, before Close takes the device down.
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(d3d->GetDepthStencilSurface(&depth), D3D_OK) << "automatic depth-stencil is on";
    D3DSURFACE_DESC desc{};
    depth->GetDesc(&desc);
    depth->Release();
    EXPECT_EQ(desc.Format, c.depth);

    // Indices start at 0, so the count is pinned from both sides: with 3 buffers index 2 must
    // succeed and index 3 must fail. A success also hands over a reference, hence the Release.
    IDirect3DSurface8* backBuffer = nullptr;
    EXPECT_EQ(d3d->GetBackBuffer(c.backBufferCount - 1, D3DBACKBUFFER_TYPE_MONO, &backBuffer),
              D3D_OK);
    if (backBuffer)
        backBuffer->Release();
    backBuffer = nullptr;
    EXPECT_NE(d3d->GetBackBuffer(c.backBufferCount, D3DBACKBUFFER_TYPE_MONO, &backBuffer),
              D3D_OK);
    device->Close();
}

// The lambda turns the row's name into the end of the test name, as in
// Flags/FlagTest.DeviceGetsTheFlagsChoices/DepthD16. GoogleTest needs these names to be unique and
// made of letters, digits and underscores, so a new row may not reuse a name or contain a space.
INSTANTIATE_TEST_SUITE_P(Flags, FlagTest, ::testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Presentation parameters as asked -------------------------------------------------

// What a device cannot report back (windowed, interval, refresh rate, swap effect) comes from
// the parameters that Create builds.
struct PresentCase {
    const char* name;
    int flags;
    BOOL windowed;
    // The number requested from Direct3D. Zero in windowed mode is a valid request, which the
    // runtime treats as one.
    UINT backBufferCount;
    // Zero is D3DPRESENT_INTERVAL_DEFAULT, the value Direct3D 8 requires for a windowed swap
    // chain. That is why the row with 0x2 | 0x4 expects the same interval as 0x2 alone, while 0x4
    // in full screen gives INTERVAL_ONE.
    UINT interval;
};

void PrintTo(const PresentCase& c, std::ostream* out) { *out << c.name; }

const PresentCase kPresentCases[] = {
    {"Windowed", 0x2, TRUE, 0, 0},
    {"WindowedIgnoresVsync", 0x2 | 0x4, TRUE, 0, 0},
    {"FullScreenImmediate", 0x0, FALSE, 3, D3DPRESENT_INTERVAL_IMMEDIATE},
    {"FullScreenVsync", 0x4, FALSE, 3, D3DPRESENT_INTERVAL_ONE},
};

class PresentTest : public CDeviceTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(PresentTest, ParametersFollowTheFlags)
{
    const PresentCase& c = GetParam();
    IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    // An arbitrary number in place of a real window. The test makes no device from the parameters
    // and just checks that the same handle comes back in hDeviceWindow.
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t(0x1234));
    // Calls the builder directly, without opening a device, so the fields can be read before
    // Direct3D gets a chance to adjust them.
    const D3DPRESENT_PARAMETERS p = CTestDevice::MakePresentParameters(
        direct3d, 0, D3DDEVTYPE_HAL, 320, 200, c.flags, window);
    // The parameters were returned by value, so the interface can go before they are examined.
    direct3d->Release();

    EXPECT_EQ(p.Windowed, c.windowed);
    EXPECT_EQ(p.BackBufferCount, c.backBufferCount);
    EXPECT_EQ(p.FullScreen_PresentationInterval, c.interval);
    // Zero is the default rate, which leaves the choice of refresh rate to the driver.
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.BackBufferWidth, 320u);
    EXPECT_EQ(p.BackBufferHeight, 200u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.hDeviceWindow, window);
    EXPECT_TRUE(p.EnableAutoDepthStencil);
    // No flag is set, so the back buffer is not requested as lockable.
    EXPECT_EQ(p.Flags, 0u);
}

INSTANTIATE_TEST_SUITE_P(Flags, PresentTest, ::testing::ValuesIn(kPresentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Automatic formats against an adapter of chosen modes -----------------------------

// An adapter whose display modes, desktop format and depth formats a test sets; it records
// the depth checks it is asked.
class CScriptedDirect3D : public IDirect3D8 {
public:
    // The arguments of one CheckDeviceFormat call that the tests compare. The adapter index and
    // device type are not kept.
    struct Check {
        D3DFORMAT adapterFormat;
        DWORD usage;
        D3DRESOURCETYPE resourceType;
        D3DFORMAT format;
    };

    // Feeds both the mode count and the enumeration, so the two agree. An empty list is an adapter
    // without modes.
    std::vector<D3DFORMAT> m_ModeFormats;
    D3DFORMAT m_DesktopFormat = D3DFMT_X8R8G8B8;
    // CheckDeviceFormat accepts what is listed here and refuses everything else. Left empty, it
    // makes the automatic search run through all its candidates.
    std::vector<D3DFORMAT> m_DepthFormats;
    // Holds the calls in the order they came, refused ones included, which lets DepthTest compare
    // the search order.
    std::vector<Check> m_Checks;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are fixed and nothing is ever deleted, because the tests keep this object on the
    // stack. Its lifetime is the scope of the test, whatever references are taken or dropped.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT RegisterSoftwareDevice(void*) override { return D3DERR_NOTAVAILABLE; }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER8*) override
    {
        return D3DERR_NOTAVAILABLE;
    }
    UINT GetAdapterModeCount(UINT) override { return UINT(m_ModeFormats.size()); }
    HRESULT EnumAdapterModes(UINT, UINT mode, D3DDISPLAYMODE* displayMode) override
    {
        // Modes are numbered from 0, so an index equal to the size is already out of range and
        // must not reach the vector.
        if (mode >= m_ModeFormats.size())
            return D3DERR_INVALIDCALL;
        *displayMode = D3DDISPLAYMODE{640, 480, 60, m_ModeFormats[mode]};
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* displayMode) override
    {
        *displayMode = D3DDISPLAYMODE{1024, 768, 60, m_DesktopFormat};
        return D3D_OK;
    }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override
    {
        return D3D_OK;
    }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override
    {
        // Recorded before the answer is worked out, so a refused format leaves a trace as well.
        m_Checks.push_back(Check{adapterFormat, usage, resourceType, format});
        const bool offered = std::find(m_DepthFormats.begin(), m_DepthFormats.end(), format) !=
                             m_DepthFormats.end();
        return offered ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL,
                                       D3DMULTISAMPLE_TYPE) override
    {
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override
    {
        return D3D_OK;
    }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS8*) override { return D3DERR_NOTAVAILABLE; }
    HMONITOR GetAdapterMonitor(UINT) override { return nullptr; }
    // No test opens a device on this adapter. It serves MakePresentParameters, which needs the
    // queries and not a device.
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                         IDirect3DDevice8**) override
    {
        return D3DERR_NOTAVAILABLE;
    }
};

struct ModeCase {
    const char* name;
    std::vector<D3DFORMAT> modes;
    // The format expected with flags 0, where neither a windowed desktop nor a back buffer flag
    // settles the choice.
    D3DFORMAT expected;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

// The choice follows a fixed preference, not the order of the modes: X8R8G8B8, then R8G8B8, then
// R5G6B5, and X1R5G5B5 when none of these is listed. In the first row R5G6B5 comes first and last
// in the list and still loses to X8R8G8B8. The last two rows reach the fallback although the
// adapter does not list X1R5G5B5.
const ModeCase kModeCases[] = {
    {"X8R8G8B8AmongOthers", {D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5},
     D3DFMT_X8R8G8B8},
    {"R8G8B8BeforeR5G6B5", {D3DFMT_R5G6B5, D3DFMT_R8G8B8}, D3DFMT_R8G8B8},
    {"R5G6B5BeforeX1R5G5B5", {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}, D3DFMT_R5G6B5},
    {"A8R8G8B8IsNeverChosen", {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8}, D3DFMT_X1R5G5B5},
    {"NoModes", {}, D3DFMT_X1R5G5B5},
};

class ModeTest : public CDeviceTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, FullScreenFormatComesFromTheModes)
{
    CScriptedDirect3D adapter;
    adapter.m_ModeFormats = GetParam().modes;
    // D24S8 is the first depth format tried, so the depth search ends at once and has no part in
    // this test.
    adapter.m_DepthFormats = {D3DFMT_D24S8};
    const D3DPRESENT_PARAMETERS p =
        CTestDevice::MakePresentParameters(&adapter, 0, D3DDEVTYPE_HAL, 640, 480, 0, nullptr);
    EXPECT_EQ(p.BackBufferFormat, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, ModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DepthCase {
    const char* name;
    std::vector<D3DFORMAT> offered;
    D3DFORMAT expected;
    // The formats that must be checked, in order, up to and including the one accepted. D16 is
    // missing from these lists because it is the last resort and is taken without asking.
    std::vector<D3DFORMAT> asked;
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

// The offered lists run against the search order, so picking the first entry of the list would
// fail. With D16, D15S1 and D32 offered, D24S8 is asked and refused, then D32 is asked and taken,
// and D15S1 is not asked at all.
const DepthCase kDepthCases[] = {
    {"D24S8First", {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D32, D3DFMT_D24S8}, D3DFMT_D24S8,
     {D3DFMT_D24S8}},
    {"D32Next", {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D32}, D3DFMT_D32,
     {D3DFMT_D24S8, D3DFMT_D32}},
    {"D15S1Next", {D3DFMT_D15S1}, D3DFMT_D15S1, {D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D15S1}},
    {"D16WithoutACheck", {}, D3DFMT_D16, {D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D15S1}},
};

class DepthTest : public CDeviceTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthTest, DepthFormatIsTheFirstSupported)
{
    const DepthCase& c = GetParam();
    CScriptedDirect3D adapter;
    // With flag 0x2 the back buffer comes from the desktop format, so this list does not affect
    // the result here.
    adapter.m_ModeFormats = {D3DFMT_X8R8G8B8};
    adapter.m_DepthFormats = c.offered;
    const D3DPRESENT_PARAMETERS p =
        CTestDevice::MakePresentParameters(&adapter, 0, D3DDEVTYPE_HAL, 640, 480, 0x2, nullptr);
    EXPECT_EQ(p.AutoDepthStencilFormat, c.expected);
    std::vector<D3DFORMAT> asked;
    for (const CScriptedDirect3D::Check& check : adapter.m_Checks) {
        asked.push_back(check.format);
        EXPECT_EQ(check.usage, DWORD(D3DUSAGE_DEPTHSTENCIL));
        EXPECT_EQ(check.resourceType, D3DRTYPE_SURFACE);
    }
    // Comparing whole vectors checks order and count together: a repeated check, or one made after
    // a format was accepted, fails as well.
    EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(Formats, DepthTest, ::testing::ValuesIn(kDepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop and the mode list hold different formats, so the result shows which of the two was
// used. No depth format is offered, so several checks are recorded and the loop covers them all.
TEST_F(CDeviceTest, WindowedUsesTheDesktopFormatForBackBufferAndDepthCheck)
{
    CScriptedDirect3D adapter;
    adapter.m_ModeFormats = {D3DFMT_X8R8G8B8};
    adapter.m_DesktopFormat = D3DFMT_R5G6B5;
    const D3DPRESENT_PARAMETERS p =
        CTestDevice::MakePresentParameters(&adapter, 0, D3DDEVTYPE_HAL, 640, 480, 0x2, nullptr);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_R5G6B5);
    // Without this the loop would pass on an empty list and prove nothing.
    ASSERT_FALSE(adapter.m_Checks.empty());
    for (const CScriptedDirect3D::Check& check : adapter.m_Checks)
        EXPECT_EQ(check.adapterFormat, D3DFMT_R5G6B5);
}

// Three formats are in play: X8R8G8B8 in the modes, R5G6B5 on the desktop and A8R8G8B8 from flag
// 0x40. Only the last may appear in the depth checks, which rules out both other sources.
TEST_F(CDeviceTest, FullScreenChecksDepthAgainstTheBackBufferFormat)
{
    CScriptedDirect3D adapter;
    adapter.m_ModeFormats = {D3DFMT_X8R8G8B8};
    adapter.m_DesktopFormat = D3DFMT_R5G6B5;
    const D3DPRESENT_PARAMETERS p =
        CTestDevice::MakePresentParameters(&adapter, 0, D3DDEVTYPE_HAL, 640, 480, 0x40, nullptr);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_A8R8G8B8);
    ASSERT_FALSE(adapter.m_Checks.empty());
    for (const CScriptedDirect3D::Check& check : adapter.m_Checks)
        EXPECT_EQ(check.adapterFormat, D3DFMT_A8R8G8B8);
}

// The adapter offers no depth format at all, yet 0x200 still gives D32. A requested format is
// taken as it is, so support for it first shows when the device is created.
TEST_F(CDeviceTest, DepthFlagSkipsTheChecks)
{
    CScriptedDirect3D adapter;
    adapter.m_ModeFormats = {D3DFMT_X8R8G8B8};
    const D3DPRESENT_PARAMETERS p = CTestDevice::MakePresentParameters(
        &adapter, 0, D3DDEVTYPE_HAL, 640, 480, 0x2 | 0x200, nullptr);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D32);
    EXPECT_TRUE(adapter.m_Checks.empty());
}

// ---- The device's own window ----------------------------------------------------------

struct WindowCase {
    const char* name;
    int flags;
    const char* title;
    // Whether the window has a title bar. It takes both a windowed device and a title; either one
    // alone gives a bare popup.
    bool caption;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

const WindowCase kWindowCases[] = {
    {"WindowedWithTitle", 0x2, "Demo", true},
    {"WindowedWithoutTitle", 0x2, nullptr, false},
    {"FullScreenWithTitle", 0x0, "Demo", false},
    {"FullScreenWithoutTitle", 0x0, nullptr, false},
};

class WindowTest : public CDeviceTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTest, WindowIsCentredAndItsClientAreaIsTheSize)
{
    const WindowCase& c = GetParam();
    // Odd sizes show the integer halving of the centring.
    const int width = 201;
    const int height = 151;
    DevicePtr device = NewDevice();
    ASSERT_EQ(device->Create(-1, width, height, c.flags, c.title, nullptr), 1);
    const HWND window = ActiveWindow();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));

    const DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the full mask
    // keeps a window that has just a border from counting as captioned.
    EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, c.caption);

    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, width);
    EXPECT_EQ(client.bottom - client.top, height);

    RECT frame{};
    GetWindowRect(window, &frame);
    // Centring uses the requested size and not the frame, with a caption too, so a frame reaches
    // further right and down. On a screen 1024 wide the left edge is (1024 - 201) / 2 = 411, with
    // the half pixel dropped.
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    // Without a caption the frame and the client area coincide. With one, the exact frame depends
    // on system metrics, so the test asks just for a greater height.
    if (!c.caption) {
        EXPECT_EQ(frame.right - frame.left, width);
        EXPECT_EQ(frame.bottom - frame.top, height);
    } else {
        EXPECT_GT(frame.bottom - frame.top, height);
    }

    // Starts with text that no case expects, so a call that wrote nothing would fail even the rows
    // without a title. The full-screen row with a title expects the text to be set although no
    // caption shows it.
    char text[64] = "unchanged";
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, c.title ? c.title : "");

    device->Close();
    EXPECT_FALSE(IsWindow(window)) << "Close destroys the device's own window";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTest, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Sizes a script may ask for -------------------------------------------------------

// One side: pixels, or the GL's largest surface side plus an offset.
struct SizeSide {
    bool fromLimit;
    long long value;

    // The sum is made in long long, so the unsigned limit cannot wrap. With a limit of 16384,
    // {true, 1} gives 16385, and {false, -1} stays -1.
    int Resolve(UINT limit) const { return int(fromLimit ? limit + value : value); }
};

struct ExtremeSizeCase {
    const char* name;
    SizeSide width;
    SizeSide height;
    bool made; // 0 takes the size of the device's window
};

void PrintTo(const ExtremeSizeCase& c, std::ostream* out) { *out << c.name; }

// The large rows also probe the arithmetic. 100000 x 100000 pixels at four bytes each are 40 GB,
// and INT_MAX times INT_MAX wraps to 1 in 32 bits, so a test of the area alone could let it
// through. INT_MAX also leaves no room for adding a window frame.
const ExtremeSizeCase kExtremeSizeCases[] = {
    {"Zero", {false, 0}, {false, 0}, true},
    {"One", {false, 1}, {false, 1}, true},
    {"WidestTheGlTakes", {true, 0}, {false, 1}, true},
    {"OneWiderThanTheGlTakes", {true, 1}, {false, 1}, false},
    {"OneTallerThanTheGlTakes", {false, 1}, {true, 1}, false},
    {"HundredThousandSquare", {false, 100000}, {false, 100000}, false},
    {"LargestIntSquare", {false, INT_MAX}, {false, INT_MAX}, false},
    {"NegativeWidth", {false, -1}, {false, 480}, false},
    {"NegativeHeight", {false, 640}, {false, -480}, false},
    {"SmallestIntSquare", {false, INT_MIN}, {false, INT_MIN}, false},
};

class ExtremeSizeTest : public CDeviceTest,
                        public ::testing::WithParamInterface<ExtremeSizeCase> {};

// Windowed with a title (the frame is added to the size) and full screen: a size the GL
// cannot hold fails Create, without an abort and without allocating an image of that size.
TEST_P(ExtremeSizeTest, CreateFailsCleanlyForWhatTheGlCannotHold)
{
    const ExtremeSizeCase& c = GetParam();
    const UINT limit = OrvaneTest::GlLargestSurfaceSide();
    // A limit of 0 would turn the WidestTheGlTakes row into a width of 0, which asks for the
    // window's size and tests something else.
    ASSERT_GT(limit, 0u);
    const int width = c.width.Resolve(limit);
    const int height = c.height.Resolve(limit);
    for (int flags : {0x2, 0x0}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) +
                     (flags ? " windowed" : " full screen"));
        DevicePtr device = NewDevice();
        // Taken just before Create, so the difference below belongs to that call and not to
        // earlier tests' set-up.
        const long long before = OrvaneTest::PeakResidentBytes();
        if (c.made) {
            ASSERT_EQ(device->Create(-1, width, height, flags, "Demo", nullptr), 1);
            EXPECT_NE(CRenderDevice::GetDirect3DDevice(), nullptr);
        } else {
            EXPECT_EQ(device->Create(-1, width, height, flags, "Demo", nullptr), 0);
            EXPECT_EQ(CRenderDevice::GetDirect3DDevice(), nullptr);
            // 256ll << 20 is 268435456 bytes, or 256 MiB. That leaves room for ordinary set-up
            // costs and is far below the 40 GB of the 100000-pixel square.
            EXPECT_LT(OrvaneTest::PeakResidentBytes() - before, 256ll << 20);
        }
        // Runs after a failed Create as well, so Close has to cope with a device that did not
        // open.
        device->Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExtremeSizeTest, ::testing::ValuesIn(kExtremeSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CDeviceTest, OwnWindowCarriesTheDeviceAndTheEngineClass)
{
    DevicePtr device = NewDevice();
    ASSERT_EQ(device->Create(-1, kWidth, kHeight, 0x2, nullptr, nullptr), 1);
    const HWND window = ActiveWindow();
    // Index 0 is the start of the window's extra bytes, which the class sizes for one pointer. The
    // device's address there leads from a window handle back to its object.
    EXPECT_EQ(GetWindowLongPtrA(window, 0), reinterpret_cast<LONG_PTR>(device.get()));

    WNDCLASSA windowClass{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "ORVANE.ENGINE", &windowClass));
    EXPECT_EQ(windowClass.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(windowClass.lpfnWndProc, &CRenderDevice::m_WinProc);
    EXPECT_EQ(windowClass.cbWndExtra, int(sizeof(void*)));
    EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(windowClass.hIcon, nullptr) << "the program has no icon resource";
    // With no background brush, the default handling of WM_ERASEBKGND paints nothing over the
    // rendered picture.
    EXPECT_EQ(windowClass.hbrBackground, nullptr);
    EXPECT_EQ(windowClass.lpszMenuName, nullptr);
    device->Close();
}

// ---- A caller's window ----------------------------------------------------------------

class CallerWindowTest : public CDeviceTest {
protected:
    static constexpr const char* kClass = "RenderDeviceTest.Caller";

    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        // Reserves the same space that the engine's own class has. Windows clears extra bytes to
        // zero, so a device pointer written there by mistake would show up in the test.
        windowClass.cbWndExtra = sizeof(void*);
        windowClass.lpszClassName = kClass;
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        // Created without WS_VISIBLE and at 10, 20, so a device that showed or centred the window
        // would be noticed.
        m_Window = CreateWindowExA(0, kClass, "Caller", WS_POPUP, 10, 20, 160, 120, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
    }

    void TearDown() override
    {
        // A class cannot be unregistered while one of its windows exists, so the window goes
        // first. If the class stayed behind, RegisterClassA would fail in the next test of this
        // fixture.
        if (IsWindow(m_Window))
            DestroyWindow(m_Window);
        UnregisterClassA(kClass, nullptr);
        CDeviceTest::TearDown();
    }

    HWND m_Window = nullptr;
};

TEST_F(CallerWindowTest, DeviceRendersIntoItAndLeavesItAlive)
{
    DevicePtr device = NewDevice();
    // The title differs from the window's own text, so the check below can tell whether Create
    // applied it.
    ASSERT_EQ(device->Create(-1, kWidth, kHeight, 0x2, "Ignored", m_Window), 1);
    EXPECT_EQ(ActiveWindow(), m_Window);
    EXPECT_EQ(GetWindowLongPtrA(m_Window, 0), 0) << "the extra bytes are not the device's";
    EXPECT_FALSE(IsWindowVisible(m_Window)) << "the caller's window is not shown";
    char text[32] = "";
    GetWindowTextA(m_Window, text, sizeof text);
    EXPECT_STREQ(text, "Caller");
    RECT frame{};
    GetWindowRect(m_Window, &frame);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 20);

    // Its messages go to its own procedure, not to the device's handler.
    SendMessageA(m_Window, WM_USER + 7, 0, 0);
    EXPECT_FALSE(device->Saw(WM_USER + 7));

    device->Close();
    EXPECT_TRUE(IsWindow(m_Window));
    EXPECT_EQ(CRenderDevice::GetDirect3DDevice(), nullptr);
}

TEST_F(CallerWindowTest, ReleasingTheDeviceLeavesItAlive)
{
    DevicePtr device = NewDevice();
    ASSERT_EQ(device->Create(-1, kWidth, kHeight, 0x2, nullptr, m_Window), 1);
    // No Close comes first: releasing the object has to close the device by itself and still spare
    // the caller's window.
    device.reset();
    EXPECT_TRUE(IsWindow(m_Window));
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
}

// ---- Lifecycle ------------------------------------------------------------------------

TEST_F(CDeviceTest, DirectDeviceExistsOnlyWhileOpen)
{
    // NewDevice makes the object without opening it, so there is no active instance until Create
    // succeeds.
    DevicePtr device = NewDevice();
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
    EXPECT_EQ(CRenderDevice::GetDirect3DDevice(), nullptr);
    ASSERT_EQ(device->Create(-1, kWidth, kHeight, 0x2, nullptr, nullptr), 1);
    EXPECT_EQ(CRenderDevice::GetInstance(), device.get());
    EXPECT_NE(CRenderDevice::GetDirect3DDevice(), nullptr);
    device->Close();
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
    EXPECT_EQ(CRenderDevice::GetDirect3DDevice(), nullptr);
    device->Close(); // a second Close has nothing left to release
    EXPECT_EQ(CRenderDevice::GetDirect3DDevice(), nullptr);
}

TEST_F(CDeviceTest, ConstructorCreatesAndReleaseCloses)
{
    // This constructor takes Create's arguments and opens the device at once. It returns no
    // result, so success is read from GetInstance.
    DevicePtr device(new CTestDevice(-1, kWidth, kHeight, 0x2, nullptr, nullptr));
    EXPECT_EQ(CRenderDevice::GetInstance(), device.get());
    const HWND window = ActiveWindow();
    EXPECT_TRUE(IsWindow(window));
    device.reset();
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(CDeviceTest, SecondCreateReplacesTheFirstDevice)
{
    DevicePtr device = NewDevice();
    ASSERT_EQ(device->Create(-1, kWidth, kHeight, 0x2, nullptr, nullptr), 1);
    const HWND first = ActiveWindow();
    // Both the size and the depth format change, so the checks below can tell that the second
    // device answers and not the first.
    ASSERT_EQ(device->Create(-1, 2 * kWidth, 2 * kHeight, 0x2 | 0x80, nullptr, nullptr), 1);
    const HWND second = ActiveWindow();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_EQ(CRenderDevice::GetInstance(), device.get());

    D3DDISPLAYMODE mode{};
    CRenderDevice::GetDirect3DDevice()->GetDisplayMode(&mode);
    EXPECT_EQ(mode.Width, UINT(2 * kWidth));
    IDirect3DSurface8* depth = nullptr;
    CRenderDevice::GetDirect3DDevice()->GetDepthStencilSurface(&depth);
    ASSERT_NE(depth, nullptr);
    D3DSURFACE_DESC desc{};
    depth->GetDesc(&desc);
    depth->Release();
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    device->Close();
}

TEST_F(CDeviceTest, LastCreatedObjectIsActiveAndOnlyItsOwnCloseClearsIt)
{
    DevicePtr first = NewDevice();
    DevicePtr second = NewDevice();
    ASSERT_EQ(first->Create(-1, kWidth, kHeight, 0x2, nullptr, nullptr), 1);
    IDirect3DDevice8* firstDevice = CRenderDevice::GetDirect3DDevice();
    ASSERT_EQ(second->Create(-1, kWidth, kHeight, 0x2, nullptr, nullptr), 1);
    IDirect3DDevice8* secondDevice = CRenderDevice::GetDirect3DDevice();
    EXPECT_EQ(CRenderDevice::GetInstance(), second.get());
    EXPECT_NE(secondDevice, firstDevice);
    EXPECT_NE(secondDevice, nullptr);

    // Closing the older object, or one that was never opened (as a second player that is made
    // and dropped without a window does), leaves the active one in place.
    first->Close();
    EXPECT_EQ(CRenderDevice::GetInstance(), second.get());
    // The temporary is closed and then destroyed at the end of the statement. The next lines
    // destroy an unopened object without a Close, which covers the other way out.
    NewDevice()->Close();
    DevicePtr neverOpened = NewDevice();
    neverOpened.reset();
    EXPECT_EQ(CRenderDevice::GetInstance(), second.get());
    EXPECT_EQ(CRenderDevice::GetDirect3DDevice(), secondDevice);

    second->Close();
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
}

TEST_F(CDeviceTest, FailedDeviceIsNotActive)
{
    DevicePtr device = NewDevice();
    // Ordinals start at 0, so with one adapter 1 is the first invalid number.
    EXPECT_EQ(device->Create(1, kWidth, kHeight, 0x2, nullptr, nullptr), 0)
        << "the platform has one adapter";
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
    EXPECT_EQ(CRenderDevice::GetDirect3DDevice(), nullptr);
    // A closed or failed device ignores the state stack.
    device->PushState();
    device->PopState();
    device->RestoreStates();
    device->Update();
    device->Close();
}

TEST_F(CDeviceTest, FailedCreateAfterAGoodOneLeavesNoActiveDevice)
{
    DevicePtr device = NewDevice();
    ASSERT_EQ(device->Create(-1, kWidth, kHeight, 0x2, nullptr, nullptr), 1);
    const HWND first = ActiveWindow();
    // The old window is gone although no new device took its place. A failed Create does not keep
    // the previous device, so a caller cannot carry on with it.
    EXPECT_EQ(device->Create(7, kWidth, kHeight, 0x2, nullptr, nullptr), 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
    device->Close();
}

} // namespace
} // namespace RenderDeviceTest
