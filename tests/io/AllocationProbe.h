// Observes the engine's block allocation (new char[] / delete[]) from inside a test: this test
// program replaces the global array new and delete, and the engine library's calls resolve to
// them.
#pragma once

#include <cstddef>

namespace OrvaneTest {

// The byte count of the most recent array new, anywhere in the process.
std::size_t LastArrayAllocationSize();

// Watches one block: Freed() tells whether delete[] has been called on it since construction.
class DeleteWatch {
public:
    explicit DeleteWatch(const void* block);
    ~DeleteWatch();
    DeleteWatch(const DeleteWatch&) = delete;
    DeleteWatch& operator=(const DeleteWatch&) = delete;

    bool Freed() const;
};

} // namespace OrvaneTest
