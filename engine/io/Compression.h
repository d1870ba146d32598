#pragma once

#include "platform/win32/win32.h"

namespace OrvaneEngine {

// zlib compression of memory blocks. The result is the bare zlib stream; the caller keeps the
// uncompressed size and hands it back to Decompress. Returned blocks come from new char[] and are
// owned by the caller, who frees them with delete[].
class CCompression {
public:
    // Compresses at zlib's best level into a block of size + size / 10 + 32 bytes (larger than
    // the stream) and stores the stream's length in *compressedSize. Null, with *compressedSize
    // 0, when zlib fails or the block size would not fit 32 bits.
    static char* Compress(DWORD* compressedSize, const char* data, DWORD size);

    // Inflates a zlib stream into a new block of size bytes. Null when the stream is damaged or
    // does not inflate to exactly size bytes.
    static char* Decompress(DWORD size, const char* data, DWORD compressedSize);
};

} // namespace OrvaneEngine
