#pragma once

#include "platform/win32/win32.h"

#include <cstddef>

namespace OrvaneEngine {

// The standard CRC-32 (reflected polynomial 0xEDB88320, register preset to all ones, final value
// inverted), computed by zlib's crc32: Update(Compute(a), b) == Compute(a + b), Update(0, p, n) ==
// Compute(p, n).
class CCrc32 {
public:
    static DWORD Compute(const void* data, size_t size);
    static DWORD Update(DWORD crc, const void* data, size_t size);
    // Entry x of the byte table (the RAR 2.0 cipher uses it directly).
    static DWORD TableEntry(BYTE x);
};

} // namespace OrvaneEngine
