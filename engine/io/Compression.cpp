/*
 * Wraps zlib's one-shot calls so that each returns a newly allocated block or null, freeing the
 * block itself when zlib fails. The uncompressed size is not stored with the stream, so it must
 * travel separately to Decompress.
 */
#include "engine/io/Compression.h"

#include <zlib.h>

#include <cstdint>
#include <new>

namespace OrvaneEngine {

char* CCompression::Compress(DWORD* compressedSize, const char* data, DWORD size)
{
    if (compressedSize == nullptr)
        return nullptr;
    *compressedSize = 0;
    if (data == nullptr && size != 0)
        return nullptr;

    // Summed in 64 bits so that a size near the 32-bit limit is refused instead of wrapping to a
    // small block. A size of 1000 gives 1132.
    std::uint64_t blockSize = std::uint64_t(size) + size / 10 + 32;
    if (blockSize > 0xFFFFFFFFu)
        return nullptr;
    char* block = new (std::nothrow) char[blockSize];
    if (block == nullptr)
        return nullptr;

    // Capacity on entry, the stream's real length on return.
    uLongf streamLength = static_cast<uLongf>(blockSize);
    int result = compress2(reinterpret_cast<Bytef*>(block), &streamLength,
                           reinterpret_cast<const Bytef*>(data), size, Z_BEST_COMPRESSION);
    if (result != Z_OK) {
        delete[] block;
        return nullptr;
    }
    *compressedSize = static_cast<DWORD>(streamLength);
    return block;
}

char* CCompression::Decompress(DWORD size, const char* data, DWORD compressedSize)
{
    if (data == nullptr)
        return nullptr;
    char* block = new (std::nothrow) char[size];
    if (block == nullptr)
        return nullptr;

    uLongf produced = size;
    int result = uncompress(reinterpret_cast<Bytef*>(block), &produced,
                            reinterpret_cast<const Bytef*>(data), compressedSize);
    // A stream that inflates to fewer bytes still ends with Z_OK, so the length is compared too.
    if (result != Z_OK || produced != size) {
        delete[] block;
        return nullptr;
    }
    return block;
}

} // namespace OrvaneEngine
