/*
 * Steps through an archive by file position: opening checks the marker and main header and leaves
 * a cursor on the first block after them. Each step loads one block header into a shared buffer,
 * works out how much data follows it, and moves the cursor past both before looking at the block's
 * type. Packed data is not read during the walk; a file header only records where it starts, so it
 * can be fetched later in any order. Reads go through one bounds-checked helper that seeks first,
 * so no step relies on where the previous read left the file.
 */
#include "engine/io/RarBlockWalker.h"

#include "engine/io/Crc32.h"
#include "engine/io/Rar20Format.h"

#include <algorithm>
#include <cstring>
#include <sys/types.h>

namespace OrvaneEngine {

namespace {

// A block's size field has 16 bits, so a buffer of this length holds any header without resizing.
constexpr std::size_t LARGEST_HEADER = 0xFFFF;

// Assembles the value byte by byte, low byte first, so p needs no alignment: bytes 34 12 give
// 0x1234.
WORD Get16(const BYTE* p)
{
    return WORD(p[0] | p[1] << 8);
}

DWORD Get32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// The first two bytes hold the stored checksum and are left out of the computation; only the low
// 16 bits of the CRC-32 are compared. covered counts from the start of the header and must be at
// least 2, or the subtraction wraps.
bool HeaderCrcMatches(const BYTE* header, std::size_t covered)
{
    return (CCrc32::Compute(header + 2, covered - 2) & 0xFFFF) == Get16(header);
}

} // namespace

bool RarIsDirectory(WORD flags, BYTE hostOS, DWORD attributes)
{
    if ((flags & Rar20::FILE_DICTIONARY_MASK) == Rar20::FILE_DICTIONARY_DIRECTORY)
        return true;
    // Here the attributes hold a Unix mode whose top four bits give the file type: 0x41ED masks to
    // 0x4000, a directory, while 0x81A4 masks to 0x8000.
    if (hostOS == Rar20::HOST_UNIX)
        return (attributes & 0xF000) == 0x4000;
    return (attributes & RAR_ATTRIBUTE_DIRECTORY) != 0;
}

CRarBlockWalker::CRarBlockWalker() : m_Header(LARGEST_HEADER) {}

CRarBlockWalker::~CRarBlockWalker()
{
    Close();
}

void CRarBlockWalker::Close()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
    m_Start = m_End = m_Next = 0;
    m_Solid = false;
}

bool CRarBlockWalker::ReadAt(std::uint64_t position, void* buffer, std::size_t size)
{
    // Subtracting from m_End, rather than adding size to position, keeps a huge size from wrapping
    // past the check.
    if (position > m_End || size > m_End - position)
        return false;
    if (fseeko(m_File, off_t(position), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, size, m_File) == size;
}

bool CRarBlockWalker::Open(const char* path, DWORD offset)
{
    Close();
    if (path == nullptr)
        return false;
    m_File = std::fopen(path, "rb");
    if (m_File == nullptr)
        return false;
    if (fseeko(m_File, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    off_t size = ftello(m_File);
    if (size < 0 || std::uint64_t(size) < offset) {
        Close();
        return false;
    }
    m_Start = offset;
    m_End = std::uint64_t(size);

    BYTE marker[Rar20::MARKER_SIZE];
    bool isArchive = ReadAt(m_Start, marker, sizeof(marker)) &&
                     (std::memcmp(marker, Rar20::MARKER, sizeof(marker)) == 0 ||
                      std::memcmp(marker, Rar20::ALT_MARKER, sizeof(marker)) == 0) &&
                     ReadMainHeader();
    if (!isArchive)
        Close();
    return isArchive;
}

bool CRarBlockWalker::ReadMainHeader()
{
    std::uint64_t position = m_Start + Rar20::MARKER_SIZE;
    BYTE* header = m_Header.data();
    if (!ReadAt(position, header, Rar20::MAIN_HEADER_SIZE))
        return false;
    WORD size = Get16(header + 5);
    if (header[2] != Rar20::BLOCK_MAIN || size < Rar20::MAIN_HEADER_SIZE)
        return false;
    // The CRC covers the 13 bytes only, never an embedded archive comment.
    if (!HeaderCrcMatches(header, Rar20::MAIN_HEADER_SIZE))
        return false;
    m_Solid = (Get16(header + 3) & Rar20::MAIN_SOLID) != 0;
    // Steps by the declared size, which may exceed the bytes read above. Next relies on m_Next
    // never passing m_End, since it subtracts the two as unsigned values.
    m_Next = position + size;
    return m_Next <= m_End;
}

CRarBlockWalker::Step CRarBlockWalker::Next(RarFileHeader& header)
{
    while (m_File != nullptr) {
        std::uint64_t position = m_Next;
        if (m_End - position < std::uint64_t(Rar20::BLOCK_HEADER_SIZE))
            return Step::End; // the physical end also ends an archive without end block
        BYTE* block = m_Header.data();
        if (!ReadAt(position, block, Rar20::BLOCK_HEADER_SIZE))
            return Step::Error;
        BYTE type = block[2];
        WORD flags = Get16(block + 3);
        std::size_t size = Get16(block + 5);
        // Rereads the header from its start, now at full length. The minimum size also guarantees
        // that the walk moves forward on every block.
        if (size < std::size_t(Rar20::BLOCK_HEADER_SIZE) || !ReadAt(position, block, size))
            return Step::Error;

        std::uint64_t dataSize = 0;
        if (type == Rar20::BLOCK_FILE || type == Rar20::BLOCK_SUB) {
            if (size < std::size_t(Rar20::FILE_HEADER_SIZE))
                return Step::Error;
            dataSize = Get32(block + Rar20::FILE_PACK_SIZE_OFFSET);
            if ((flags & Rar20::FILE_LARGE) != 0) {
                if (size < std::size_t(Rar20::FILE_HEADER_SIZE + Rar20::HIGH_SIZES_SIZE))
                    return Step::Error;
                // The high half follows the fixed file header: a high part of 1 and a low part of
                // 0 make 0x100000000 bytes.
                dataSize += std::uint64_t(Get32(block + Rar20::FILE_HEADER_SIZE)) << 32;
            }
        } else if (type == Rar20::BLOCK_OLD_SUB || type == Rar20::BLOCK_OLD_RECOVERY ||
                   (type != Rar20::BLOCK_MAIN && type != Rar20::BLOCK_COMMENT &&
                    type != Rar20::BLOCK_END && (flags & Rar20::LONG_BLOCK) != 0)) {
            if (size < std::size_t(Rar20::BLOCK_HEADER_SIZE + 4))
                return Step::Error;
            dataSize = Get32(block + Rar20::BLOCK_HEADER_SIZE);
        }
        // The read above proved that position + size lies within the file, so this subtraction
        // cannot wrap.
        if (dataSize > m_End - position - size)
            return Step::Error; // the block runs past the end of the file
        // Set before the header is parsed, so the cursor is already past this block whatever the
        // parse returns.
        m_Next = position + size + dataSize;

        if (type == Rar20::BLOCK_END)
            return Step::End;
        if (type == Rar20::BLOCK_FILE) {
            header.dataPosition = position + size;
            return ParseFileHeader(size, header);
        }
    }
    return Step::Error;
}

// Expects Next to have loaded the block and checked that size covers the fixed fields, plus the
// high sizes when FILE_LARGE is set.
CRarBlockWalker::Step CRarBlockWalker::ParseFileHeader(std::size_t size, RarFileHeader& header)
{
    const BYTE* block = m_Header.data();
    header.flags = Get16(block + 3);
    header.packedSize = Get32(block + Rar20::FILE_PACK_SIZE_OFFSET);
    header.unpackedSize = Get32(block + Rar20::FILE_UNP_SIZE_OFFSET);
    header.hostOS = block[Rar20::FILE_HOST_OS_OFFSET];
    header.fileCRC = Get32(block + Rar20::FILE_CRC_OFFSET);
    header.fileTime = Get32(block + Rar20::FILE_TIME_OFFSET);
    header.unpackVersion = block[Rar20::FILE_UNP_VER_OFFSET];
    header.method = block[Rar20::FILE_METHOD_OFFSET];
    header.nameSize = Get16(block + Rar20::FILE_NAME_SIZE_OFFSET);
    header.attributes = Get32(block + Rar20::FILE_ATTR_OFFSET);

    std::size_t nameOffset = Rar20::FILE_HEADER_SIZE;
    header.largeSizes = false;
    if ((header.flags & Rar20::FILE_LARGE) != 0) {
        // packedSize and unpackedSize keep only the low 32 bits, so this flag tells callers that
        // they are incomplete.
        header.largeSizes = Get32(block + Rar20::FILE_HEADER_SIZE) != 0 ||
                            Get32(block + Rar20::FILE_HEADER_SIZE + 4) != 0;
        nameOffset += Rar20::HIGH_SIZES_SIZE;
    }
    std::size_t nameEnd = nameOffset + header.nameSize;
    if (nameEnd > size)
        return Step::Error;
    // With an embedded file comment the CRC covers only the bytes before it.
    std::size_t covered = (header.flags & Rar20::FILE_COMMENT) != 0 ? nameEnd : size;
    if (!HeaderCrcMatches(block, covered))
        return Step::Error;

    // A Unicode name keeps its 8-bit form before a zero byte.
    const char* name = reinterpret_cast<const char*>(block + nameOffset);
    // An overlong name is cut to fit with its terminator, while nameSize keeps the stored length.
    std::size_t length = std::min<std::size_t>(header.nameSize, RAR_MAX_NAME);
    length = strnlen(name, length);
    std::memcpy(header.name, name, length);
    header.name[length] = '\0';
    return Step::File;
}

bool CRarBlockWalker::ReadData(const RarFileHeader& header, BYTE* buffer)
{
    // The caller provides at least packedSize bytes. m_Next is untouched, so this may be called
    // between steps of the walk.
    return m_File != nullptr && ReadAt(header.dataPosition, buffer, header.packedSize);
}

} // namespace OrvaneEngine
