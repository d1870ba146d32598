/*
 * Builds each block header in memory as a zeroed byte vector, fills in its little-endian fields,
 * seals it with its CRC and sends it out through Put, which counts the bytes. The calls must come
 * in the order of the format: WriteStart once, WriteMember for each file, then WriteEnd. False
 * means that a write came up short, and part of the block may already be in the file.
 */
#include "tools/orvpack/ArchiveWriter.h"

#include "engine/io/Crc32.h"
#include "engine/io/Rar20Format.h"

#include <algorithm>

namespace OrvanePack {

using namespace OrvaneEngine;

namespace {

// Low byte first: 0x1234 is stored as 34 12.
void Put16(std::vector<std::uint8_t>& bytes, size_t offset, std::uint32_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, size_t offset, std::uint32_t value)
{
    Put16(bytes, offset, value & 0xFFFF);
    Put16(bytes, offset + 2, value >> 16);
}

// Header CRC over everything after the CRC field.
void SealHeader(std::vector<std::uint8_t>& header)
{
    // Has to be the last change to a header, since any byte altered afterwards, the name included,
    // makes the CRC wrong.
    Put16(header, 0, CCrc32::Compute(header.data() + 2, header.size() - 2) & 0xFFFF);
}

// Fills the fields common to all blocks and leaves the CRC at 0 for SealHeader. The size field has
// 16 bits and counts the whole header, including a file's name.
std::vector<std::uint8_t> BlockHeader(std::uint8_t type, std::uint16_t flags, size_t size)
{
    std::vector<std::uint8_t> header(size, 0);
    header[2] = type;
    Put16(header, 3, flags);
    Put16(header, 5, static_cast<std::uint32_t>(size));
    return header;
}

} // namespace

bool CArchiveWriter::Put(const void* data, size_t size)
{
    // Returns before data is used, so an empty member may come with a null pointer.
    if (size == 0)
        return true;
    if (std::fwrite(data, 1, size, m_File) != size)
        return false;
    m_Written += size;
    return true;
}

bool CArchiveWriter::WriteStart(bool tolvakMarker, bool solid)
{
    if (!Put(tolvakMarker ? Rar20::ALT_MARKER : Rar20::MARKER, Rar20::MARKER_SIZE))
        return false;
    std::vector<std::uint8_t> main = BlockHeader(Rar20::BLOCK_MAIN, solid ? Rar20::MAIN_SOLID : 0, Rar20::MAIN_HEADER_SIZE);
    SealHeader(main);
    return Put(main.data(), main.size());
}

std::vector<std::uint8_t> CArchiveWriter::FileHeader(const SMemberHeader& member)
{
    const std::uint16_t flags = member.flags | Rar20::LONG_BLOCK | Rar20::FILE_DICTIONARY_1024K;
    // The name follows the fixed fields directly and is part of the header size, so a reader finds
    // the packed data right after it.
    std::vector<std::uint8_t> header = BlockHeader(Rar20::BLOCK_FILE, flags, Rar20::FILE_HEADER_SIZE + member.name.size());
    Put32(header, Rar20::FILE_PACK_SIZE_OFFSET, member.packedSize);
    Put32(header, Rar20::FILE_UNP_SIZE_OFFSET, member.unpackedSize);
    header[Rar20::FILE_HOST_OS_OFFSET] = Rar20::HOST_MSDOS;
    Put32(header, Rar20::FILE_CRC_OFFSET, member.crc);
    Put32(header, Rar20::FILE_TIME_OFFSET, member.dosTime);
    header[Rar20::FILE_UNP_VER_OFFSET] = Rar20::UNPACK_VERSION_20;
    header[Rar20::FILE_METHOD_OFFSET] = member.method;
    Put16(header, Rar20::FILE_NAME_SIZE_OFFSET, static_cast<std::uint32_t>(member.name.size()));
    Put32(header, Rar20::FILE_ATTR_OFFSET, Rar20::ATTRIBUTE_ARCHIVE);
    std::copy(member.name.begin(), member.name.end(), header.begin() + Rar20::FILE_HEADER_SIZE);
    SealHeader(header);
    return header;
}

bool CArchiveWriter::WriteMember(const SMemberHeader& member, const std::uint8_t* data, size_t size)
{
    // The header announces member.packedSize while size bytes are written. The two must be equal,
    // or a reader looks for the next block in the wrong place.
    const std::vector<std::uint8_t> header = FileHeader(member);
    return Put(header.data(), header.size()) && Put(data, size);
}

bool CArchiveWriter::WriteEnd()
{
    std::vector<std::uint8_t> end = BlockHeader(Rar20::BLOCK_END, Rar20::SKIP_IF_UNKNOWN, Rar20::BLOCK_HEADER_SIZE);
    SealHeader(end);
    return Put(end.data(), end.size());
}

} // namespace OrvanePack
