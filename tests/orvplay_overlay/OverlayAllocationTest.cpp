// A frame of the overlay allocates nothing of its own: the C++ allocations of this program
// are counted while frames are drawn (Dear ImGui keeps its buffers with malloc and reuses
// them from frame to frame, so they do not show here).
#include "OverlayFixture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_Counting{false};
std::atomic<long> g_Allocations{0};
} // namespace

// Every form of new and delete is replaced, so that all memory of this program's C++ comes
// from malloc and goes back to free (the sanitizers check that the pairs match).
void* operator new(std::size_t size)
{
    if (g_Counting.load(std::memory_order_relaxed))
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (g_Counting.load(std::memory_order_relaxed))
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = std::max(std::size_t(alignment), sizeof(void*));
    if (void* memory = std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return operator new(size, alignment, std::nothrow);
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace OverlayTest {
namespace {

TEST_F(OverlayTest, FramesAllocateNothing)
{
    // Hovering, dragging and the problems' tooltips exercised before and while counting.
    for (int i = 0; i < 3; ++i)
        DrawOnly(m_View);
    const float y = Layout().rows.top + 2.0f;
    Move(XOf(2.0f, m_View), y);
    DrawOnly(m_View);
    g_Allocations = 0;
    g_Counting = true;
    for (int i = 0; i < 20; ++i) {
        Move(XOf(2.0f + float(i) * 0.3f, m_View), y);
        SOverlayRequests requests;
        m_Overlay.Draw(m_View, 1.0f / 60.0f, requests);
    }
    g_Counting = false;
    EXPECT_EQ(g_Allocations.load(), 0);
}

} // namespace
} // namespace OverlayTest
