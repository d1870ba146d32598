#include "engine/io/Crc32.h"

#include <array>

namespace OrvaneEngine {

namespace {

constexpr DWORD POLYNOMIAL = 0xEDB88320u;

// Table[0] is the byte table; Table[k][x] is the CRC of x followed by k zero bytes, which lets
// the loop below consume eight bytes per step.
using CrcTables = std::array<std::array<DWORD, 256>, 8>;

constexpr CrcTables MakeTables()
{
    CrcTables tables{};
    for (DWORD x = 0; x < 256; ++x) {
        DWORD c = x;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? (c >> 1) ^ POLYNOMIAL : c >> 1;
        tables[0][x] = c;
    }
    for (int k = 1; k < 8; ++k) {
        for (DWORD x = 0; x < 256; ++x) {
            DWORD previous = tables[k - 1][x];
            tables[k][x] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables TABLES = MakeTables();

DWORD LoadLittleEndian(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

} // namespace

DWORD CCrc32::Compute(const void* data, size_t size)
{
    return Update(0, data, size);
}

DWORD CCrc32::Update(DWORD crc, const void* data, size_t size)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    DWORD c = ~crc;
    if (p == nullptr)
        return crc;
    while (size >= 8) {
        DWORD low = c ^ LoadLittleEndian(p);
        DWORD high = LoadLittleEndian(p + 4);
        c = TABLES[7][low & 0xFF] ^ TABLES[6][(low >> 8) & 0xFF] ^ TABLES[5][(low >> 16) & 0xFF] ^
            TABLES[4][low >> 24] ^ TABLES[3][high & 0xFF] ^ TABLES[2][(high >> 8) & 0xFF] ^
            TABLES[1][(high >> 16) & 0xFF] ^ TABLES[0][high >> 24];
        p += 8;
        size -= 8;
    }
    for (; size > 0; --size, ++p)
        c = TABLES[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}

DWORD CCrc32::TableEntry(BYTE x)
{
    return TABLES[0][x];
}

} // namespace OrvaneEngine
