/*
 * Replaces the global array new and delete with malloc and free, noting the last size requested
 * and whether one watched address was freed. The notes are plain globals, so just one DeleteWatch
 * can be in use at a time: a second one takes over the first one's state.
 */
#include "tests/io/AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t g_LastArraySize = 0;
const void* g_Watched = nullptr;
bool g_WatchedFreed = false;

void* AllocateArray(std::size_t size)
{
    g_LastArraySize = size;
    // malloc(0) may return null, which the throwing form would report as bad_alloc, so an empty
    // array asks for one byte.
    return std::malloc(size != 0 ? size : 1);
}

void FreeArray(void* block)
{
    if (block != nullptr && block == g_Watched) {
        g_WatchedFreed = true;
        g_Watched = nullptr; // the address may be handed out again
    }
    std::free(block);
}

} // namespace

void* operator new[](std::size_t size)
{
    void* block = AllocateArray(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateArray(size);
}

void operator delete[](void* block) noexcept
{
    FreeArray(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    FreeArray(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    FreeArray(block);
}

namespace OrvaneTest {

std::size_t LastArrayAllocationSize()
{
    return g_LastArraySize;
}

DeleteWatch::DeleteWatch(const void* block)
{
    g_Watched = block;
    g_WatchedFreed = false;
}

DeleteWatch::~DeleteWatch()
{
    g_Watched = nullptr;
}

bool DeleteWatch::Freed() const
{
    return g_WatchedFreed;
}

} // namespace OrvaneTest
