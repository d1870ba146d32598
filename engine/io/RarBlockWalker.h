#pragma once

#include "engine/io/RarReader.h"
#include "platform/win32/win32.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace OrvaneEngine {

// One file header of the archive as the reader uses it.
struct RarFileHeader {
    WORD flags = 0;
    DWORD packedSize = 0;
    DWORD unpackedSize = 0;
    bool largeSizes = false; // the high 32 bits of a size are not zero
    BYTE hostOS = 0;
    DWORD fileCRC = 0;
    DWORD fileTime = 0;
    BYTE unpackVersion = 0;
    BYTE method = 0;
    DWORD attributes = 0;
    char name[RAR_MAX_NAME + 1] = {};
    WORD nameSize = 0;         // stored name length (as in the header)
    std::uint64_t dataPosition = 0;
};

// Walks the blocks of a RAR 1.5 - 2.x archive at a byte offset of its file: checks the marker
// (the RAR one or "Tolvak!") and the main header, then returns the file headers one by one,
// stepping over comments, sub-blocks, recovery records and unknown blocks by their sizes. Header
// CRCs of the main and file headers are checked; every size is checked against the file's end.
class CRarBlockWalker {
public:
    enum class Step { File, End, Error };

    CRarBlockWalker();
    ~CRarBlockWalker();
    CRarBlockWalker(const CRarBlockWalker&) = delete;
    CRarBlockWalker& operator=(const CRarBlockWalker&) = delete;

    // Opens the file and reads marker and main header; false for anything but an archive.
    bool Open(const char* path, DWORD offset);
    void Close();

    bool IsSolid() const { return m_Solid; }
    std::uint64_t ArchiveSize() const { return m_End - m_Start; }

    Step Next(RarFileHeader& header);

    // Reads the member's packed bytes into buffer (header.packedSize bytes).
    bool ReadData(const RarFileHeader& header, BYTE* buffer);

private:
    bool ReadAt(std::uint64_t position, void* buffer, std::size_t size);
    bool ReadMainHeader();
    Step ParseFileHeader(std::size_t size, RarFileHeader& header);

    std::FILE* m_File = nullptr;
    std::uint64_t m_Start = 0;
    std::uint64_t m_End = 0;
    std::uint64_t m_Next = 0;
    bool m_Solid = false;
    std::vector<BYTE> m_Header;
};

// Whether a listed entry is a directory: the directory value of the dictionary field, or the
// directory attribute of the host (DOS attribute 0x10, Unix mode S_IFDIR).
bool RarIsDirectory(WORD flags, BYTE hostOS, DWORD attributes);

} // namespace OrvaneEngine
