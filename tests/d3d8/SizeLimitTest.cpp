// Sizes at and beyond the limits: the device, its surfaces, textures and buffers, and the
// user-pointer draws refuse what the GL or this layer cannot hold, before anything of that size
// is allocated, and take everything up to the limit.
#include "DeviceFixture.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace D3d8Test {
namespace {

// Refusing a size may cost a little memory, never an image of that size.
constexpr long long kMostGrowth = 256ll << 20;

// The largest image surface side (image surfaces live in CPU memory only).
constexpr UINT kImageLimit = 16384;

// One side of a size: pixels, or the limit of what is made plus an offset.
struct Side {
    // True makes value an offset from the limit passed to Resolve, false makes value the side
    // itself.
    bool fromLimit;
    // Signed and 64 bits wide, so one field holds UINT_MAX pixels as well as a negative offset.
    std::int64_t value;

    // The sum is made in 64 bits and narrowed at the end. With a limit of 16384, Limit(1) gives
    // 16385, while Pixels(20000) gives 20000 whatever the limit is.
    UINT Resolve(UINT limit) const { return UINT(fromLimit ? limit + value : value); }
};
constexpr Side Pixels(std::int64_t value) { return Side{false, value}; }
constexpr Side Limit(int offset = 0) { return Side{true, offset}; }

struct SizeCase {
    const char* name;
    Side width;
    Side height;
    // Differs from resourceTakes just in the rows with a zero side: a device replaces the zero by
    // a size of its own, a resource has no default and is refused.
    bool deviceTakes;   // 0 asks the device for its default size
    bool resourceTakes;
};

// googletest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

// Sides are kept relative because the GL's limit is known only at run time, and differs between
// the kinds of resource. The rows at the limit pair it with a side of 1, so what is accepted stays
// small: 16384 x 1 at four bytes a pixel is 64 KB.
const SizeCase kSizeCases[] = {
    {"Zero", Pixels(0), Pixels(0), true, false},
    {"ZeroWidth", Pixels(0), Pixels(1), true, false},
    {"One", Pixels(1), Pixels(1), true, true},
    {"WidestAtTheLimit", Limit(), Pixels(1), true, true},
    {"TallestAtTheLimit", Pixels(1), Limit(), true, true},
    {"OneWiderThanTheLimit", Limit(1), Pixels(1), false, false},
    {"OneTallerThanTheLimit", Pixels(1), Limit(1), false, false},
    {"TwentyThousandSquare", Pixels(20000), Pixels(20000), false, false},
    {"HundredThousandSquare", Pixels(100000), Pixels(100000), false, false},
    {"LargestIntSquare", Pixels(INT_MAX), Pixels(INT_MAX), false, false},
    {"MinusOneWide", Pixels(UINT_MAX), Pixels(1), false, false}, // -1 passed on as a UINT
};

// The automatic depth-stencil buffer is asked for as well, so a device made from this needs two
// surfaces of the given size, not one.
D3DPRESENT_PARAMETERS Windowed(UINT width, UINT height)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    return parameters;
}

// Not built on DeviceTest, since making the device is itself what is tested here: each case calls
// CreateDevice with its own size.
class DeviceSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DeviceSizeTest, TheBackBufferFitsTheGlOrTheDeviceIsRefused)
{
    const SizeCase& c = GetParam();
    const UINT limit = OrvaneTest::GlLargestSurfaceSide();
    // With a limit of 0, Limit() would resolve to 0 and Limit(1) to 1, and the expectations in the
    // table would no longer fit their rows.
    ASSERT_GT(limit, 0u);
    const UINT width = c.width.Resolve(limit);
    const UINT height = c.height.Resolve(limit);

    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = Windowed(width, height);
    IDirect3DDevice8* device = nullptr;
    // Read right before the call, so that the difference taken afterwards leaves out what earlier
    // cases used. A peak also keeps memory that was taken and given back within the call.
    const long long before = OrvaneTest::PeakResidentBytes();
    const HRESULT result = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                             D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                             &device);
    if (c.deviceTakes) {
        // An ASSERT, because device is used right below and would be null after a refusal.
        ASSERT_EQ(result, D3D_OK) << width << " x " << height;
        IDirect3DSurface8* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        D3DSURFACE_DESC desc{};
        back->GetDesc(&desc);
        back->Release();
        // A zero side leaves the size to the device, so there is nothing to compare with.
        // ZeroWidth skips both checks too, including the one for its height of 1.
        if (width > 0 && height > 0) {
            EXPECT_EQ(desc.Width, width);
            EXPECT_EQ(desc.Height, height);
        }
        // Clearing colour and depth together needs both surfaces to exist at this size, not just a
        // device that reports success.
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->Release(), 0u);
    } else {
        EXPECT_EQ(result, D3DERR_INVALIDCALL) << width << " x " << height;
        EXPECT_EQ(device, nullptr);
        // 20000 x 20000 at four bytes a pixel is 1.6 GB, far over the 256 MB allowed, so an image
        // made first and refused later would show here.
        EXPECT_LT(OrvaneTest::PeakResidentBytes() - before, kMostGrowth);
    }
    EXPECT_EQ(d3d->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeviceSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Textures, render targets, depth-stencil and image surfaces against their limits.
class ResourceSizeTest : public DeviceTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ResourceSizeTest, ResourcesUpToTheirLimitAreMadeAndLargerOnesRefused)
{
    const SizeCase& c = GetParam();
    const UINT glLimit = OrvaneTest::GlLargestSurfaceSide();
    ASSERT_GT(glLimit, 0u);
    // The smaller of the two limits counts. A GL that takes 16384 still gives 8192 here, so
    // OneWiderThanTheLimit tries 8193; a GL that takes 4096 gives 4096.
    const UINT limit = std::min(glLimit, 8192u);
    // Puts the different Create calls behind one signature, so a single loop can check them. The
    // result is handed out as IUnknown, which is enough to release it.
    struct Kind {
        const char* name;
        UINT limit;
        std::function<HRESULT(UINT, UINT, IUnknown**)> make;
    };
    // A local copy of the pointer, so that the lambdas capture it by value instead of capturing
    // the fixture.
    IDirect3DDevice8* device = m_Device;
    const Kind kinds[] = {
        {"texture", limit,
         [device](UINT w, UINT h, IUnknown** out) {
             return device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                          reinterpret_cast<IDirect3DTexture8**>(out));
         }},
        {"render target texture", limit,
         [device](UINT w, UINT h, IUnknown** out) {
             return device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                          D3DPOOL_DEFAULT, reinterpret_cast<IDirect3DTexture8**>(out));
         }},
        {"render target", limit,
         [device](UINT w, UINT h, IUnknown** out) {
             return device->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, TRUE,
                                               reinterpret_cast<IDirect3DSurface8**>(out));
         }},
        {"depth-stencil surface", limit,
         [device](UINT w, UINT h, IUnknown** out) {
             return device->CreateDepthStencilSurface(w, h, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                                      reinterpret_cast<IDirect3DSurface8**>(out));
         }},
        {"image surface", kImageLimit,
         [device](UINT w, UINT h, IUnknown** out) {
             return device->CreateImageSurface(w, h, D3DFMT_A8R8G8B8,
                                               reinterpret_cast<IDirect3DSurface8**>(out));
         }},
    };
    for (const Kind& kind : kinds) {
        // Resolved for each kind, as the limits differ: on a GL that takes 8192 or more, Limit(1)
        // is 8193 for a texture and 16385 for an image surface.
        const UINT width = c.width.Resolve(kind.limit);
        const UINT height = c.height.Resolve(kind.limit);
        SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(width) + " x " +
                     std::to_string(height));
        IUnknown* made = nullptr;
        // Taken anew for each kind, so growth caused by an earlier kind is not counted against
        // this one.
        const long long before = OrvaneTest::PeakResidentBytes();
        const HRESULT result = kind.make(width, height, &made);
        if (c.resourceTakes) {
            EXPECT_EQ(result, D3D_OK);
            ASSERT_NE(made, nullptr);
            // Released at once, so the kinds do not add up in memory within one case.
            made->Release();
        } else {
            EXPECT_EQ(result, D3DERR_INVALIDCALL);
            EXPECT_EQ(made, nullptr);
            EXPECT_LT(OrvaneTest::PeakResidentBytes() - before, kMostGrowth);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResourceSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LimitTest : public DeviceTest {};

TEST_F(LimitTest, ResetToABackBufferTheGlCannotHoldLeavesTheDeviceAsItWas)
{
    const UINT limit = OrvaneTest::GlLargestSurfaceSide();
    // Just the width is too large; the height of 48 is harmless. The values run from one past the
    // limit to UINT_MAX, which would be -1 as an int.
    for (UINT width : {limit + 1, 100000u, UINT(INT_MAX), UINT_MAX}) {
        D3DPRESENT_PARAMETERS parameters = Windowed(width, 48);
        EXPECT_EQ(m_Device->Reset(&parameters), D3DERR_INVALIDCALL) << width;
    }
    D3DSURFACE_DESC desc{};
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    back->GetDesc(&desc);
    back->Release();
    EXPECT_EQ(desc.Width, m_Options.width);
    EXPECT_EQ(desc.Height, m_Options.height);
    // Size alone would not show that the old back buffer still works. It is cleared and its last
    // pixel read back, with a colour whose red, green and blue differ so that swapped channels
    // would be noticed.
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(PixelAt(int(m_Options.width) - 1, int(m_Options.height) - 1), 0xFF204080u);
}

TEST_F(LimitTest, BuffersBeyondTheLargestAreRefused)
{
    // 256 << 20 is 268435456 bytes, so the first refused length is 268435457. Buffers report
    // D3DERR_OUTOFVIDEOMEMORY here, where surfaces and textures report D3DERR_INVALIDCALL.
    const UINT largest = 256u << 20;
    for (UINT length : {largest + 1, UINT(INT_MAX), UINT_MAX}) {
        SCOPED_TRACE(length);
        // One reading for both calls below: the vertex and the index buffer together must stay
        // under kMostGrowth.
        const long long before = OrvaneTest::PeakResidentBytes();
        IDirect3DVertexBuffer8* vertices = nullptr;
        EXPECT_EQ(m_Device->CreateVertexBuffer(length, 0, kScreenFvf, D3DPOOL_DEFAULT, &vertices),
                  D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(vertices, nullptr);
        IDirect3DIndexBuffer8* indices = nullptr;
        EXPECT_EQ(m_Device->CreateIndexBuffer(length, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices),
                  D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(indices, nullptr);
        EXPECT_LT(OrvaneTest::PeakResidentBytes() - before, kMostGrowth);
    }
    // At the other end, a single byte is enough: the length need not hold a whole vertex of the
    // given format.
    IDirect3DVertexBuffer8* one = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(1, 0, kScreenFvf, D3DPOOL_DEFAULT, &one), D3D_OK);
    one->Release();
}

// Counts whose vertex or index bytes overflow 32 bits are refused, not wrapped to a small
// draw or a short copy of the caller's memory.
TEST_F(LimitTest, UserPointerDrawsWithOverflowingCountsAreRefused)
{
    PlainStates();
    m_Device->SetVertexShader(kScreenFvf);
    // Six equal vertices and six zero indices make two triangles without area. That is enough
    // memory for the valid draws at the end, and what matters is the returned result, not the
    // pixels.
    const std::vector<ScreenVertex> vertices(6, ScreenVertex{0, 0, 0.5f, 1, 0xFFFFFFFFu});
    const std::vector<WORD> indices(6, 0);
    const UINT stride = sizeof(ScreenVertex);
    // 0x55555556 triangles are 0x100000002 vertices: 2 once wrapped.
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0x55555556u, vertices.data(), stride),
              D3DERR_INVALIDCALL);
    // The vertex count itself fits in 32 bits. It is the count times the stride that does not:
    // from a stride of 16 bytes up, the product is 0x100000000 or more.
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 0x10000000u, vertices.data(), stride),
              D3DERR_INVALIDCALL);
    // One vertex of 0x80000000 bytes still fits an unsigned 32-bit number, but is negative once
    // taken as an int.
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, vertices.data(), 0x80000000u),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 0xFFFFFFFFu, 1, indices.data(),
                                               D3DFMT_INDEX16, vertices.data(), stride),
              D3DERR_INVALIDCALL);
    // Each number fits alone, but the vertex range ends at 0xFFFFFFF0 + 0x20 = 0x100000010, which
    // would wrap to 0x10 and look like a short range.
    EXPECT_EQ(m_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0xFFFFFFF0u, 0x20, 1,
                                               indices.data(), D3DFMT_INDEX16, vertices.data(),
                                               stride),
              D3DERR_INVALIDCALL);
    // The vertex range of 0 to 5 is fine here. The index count is what overflows: 0x55555556 * 3
    // wraps to 2.
    EXPECT_EQ(m_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 0x55555556u,
                                               indices.data(), D3DFMT_INDEX16, vertices.data(),
                                               stride),
              D3DERR_INVALIDCALL);
    // The same calls with sensible counts draw.
    EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices.data(), stride), D3D_OK);
    EXPECT_EQ(m_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 2, indices.data(),
                                               D3DFMT_INDEX16, vertices.data(), stride),
              D3D_OK);
}

TEST_F(LimitTest, CopyRectsToAPointFarOutsideIsRefused)
{
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(m_Device->CreateImageSurface(8, 4, D3DFMT_A8R8G8B8, &image), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // The right and bottom edges are exclusive, so this is the whole 8 x 4 image.
    const RECT from{0, 0, 8, 4};
    // The first two overflow an int once the 8 columns or 4 rows are added, and a wrapped negative
    // edge would pass a plain "edge <= size" test. The next two start left of the buffer. The last
    // runs over by one pixel: in a buffer 64 wide, 57 + 8 is 65.
    for (POINT to : {POINT{INT_MAX - 2, 0}, POINT{0, INT_MAX - 1}, POINT{INT_MIN, 0}, POINT{-1, 0},
                     POINT{LONG(m_Options.width) - 7, 0}}) {
        EXPECT_EQ(m_Device->CopyRects(image, &from, 1, back, &to), D3DERR_INVALIDCALL)
            << to.x << ", " << to.y;
    }
    // The last place where the image still fits: in a 64 x 48 buffer it is (56, 44), and the copy
    // ends exactly on both edges.
    const POINT corner{LONG(m_Options.width) - 8, LONG(m_Options.height) - 4};
    EXPECT_EQ(m_Device->CopyRects(image, &from, 1, back, &corner), D3D_OK);
    back->Release();
    image->Release();
}

} // namespace
} // namespace D3d8Test
