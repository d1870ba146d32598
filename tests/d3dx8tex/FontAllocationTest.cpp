// Once its glyphs are cached, drawing text allocates no memory. Counted with a replacement of
// the global operator new for this test program (not under AddressSanitizer, which has its
// own).
#include "tests/d3dx8tex/D3dxDeviceTest.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_COUNT_ALLOCATIONS 0
#else
#define ORV_COUNT_ALLOCATIONS 1
#endif

#if ORV_COUNT_ALLOCATIONS
namespace {
std::atomic<long> g_Allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    ++g_Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

namespace {

class FontAllocationTest : public OrvaneTest::D3dxDeviceTest {};

TEST_F(FontAllocationTest, CachedTextIsDrawnWithoutAllocating)
{
#if !ORV_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#else
    LOGFONTA logFont = {};
    logFont.lfWeight = FW_NORMAL;
    std::strcpy(logFont.lfFaceName, "Arial");
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateFontIndirect(m_Device, &logFont, &font));
    const char* text = "TIME: 1.000000, FPS: 60.000000, DELTA: 0.016667";
    auto frame = [&] {
        RECT rect = {1, 1, LONG(kWidth), LONG(kHeight)};
        m_Device->BeginScene();
        font->Begin();
        font->DrawTextA(text, -1, &rect, DT_WORDBREAK, 0xFFFFFFFFu);
        font->End();
        m_Device->EndScene();
    };
    frame(); // caches the glyphs, makes the texture and the state block
    frame();

    long before = g_Allocations.load();
    RECT measure = {0, 0, LONG(kWidth), 0};
    font->DrawTextA(text, -1, &measure, DT_WORDBREAK | DT_CALCRECT, 0);
    EXPECT_EQ(before, g_Allocations.load()) << "measuring allocated";

    before = g_Allocations.load();
    frame();
    EXPECT_EQ(before, g_Allocations.load()) << "drawing allocated";
    font->Release();
#endif
}

} // namespace
