#include "engine/io/Crc32.h"

#include <zlib.h>

namespace OrvaneEngine {

DWORD CCrc32::Compute(const void* data, size_t size)
{
    return Update(0, data, size);
}

DWORD CCrc32::Update(DWORD crc, const void* data, size_t size)
{
    if (data == nullptr)
        return crc;
    return static_cast<DWORD>(crc32_z(crc, static_cast<const Bytef*>(data), size));
}

DWORD CCrc32::TableEntry(BYTE x)
{
    // zlib's first table is the byte table of the reflected polynomial.
    static const z_crc_t* const table = get_crc_table();
    return static_cast<DWORD>(table[x]);
}

} // namespace OrvaneEngine
