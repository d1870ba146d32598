/*
 * Builds a RAR archive in memory whose members are stored without compression. After the signature
 * come the main header, then a header and the raw content for each member, then an end block.
 * Headers are assembled without their CRC, which Block puts in front, so each size field counts
 * two bytes more than the body.
 */
#include "tests/support/StoredRar.h"

#include <cstdint>
#include <zlib.h>

namespace OrvaneTest {

namespace {

std::uint32_t Crc32(const std::string& bytes)
{
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

void Put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A block: its CRC (the low half of the CRC-32 of everything after the CRC field) first.
std::string Block(const std::string& body)
{
    std::string block;
    // Covers the header alone; a member's content follows the block and has its own CRC-32 in the
    // header.
    Put16(block, Crc32(body) & 0xFFFF);
    return block + body;
}

} // namespace

std::string StoredRar(const std::vector<std::pair<std::string, std::string>>& members)
{
    // The length is given because the signature ends in a zero byte, which a plain C string would
    // lose.
    std::string archive("Rar!\x1A\x07\x00", 7);

    std::string main;
    main += '\x73';
    Put16(main, 0);   // flags
    // CRC 2, type 1, flags 2, size 2 and six zero bytes make 13.
    Put16(main, 13);  // header size
    Put16(main, 0);
    Put32(main, 0);
    archive += Block(main);

    for (const auto& [name, content] : members) {
        std::string file;
        file += '\x74';
        Put16(file, 0x8000);  // a data area follows
        // The fixed fields take 32 bytes with the CRC, so "a.txt" gives 37.
        Put16(file, static_cast<unsigned>(32 + name.size()));
        Put32(file, static_cast<std::uint32_t>(content.size()));  // packed
        Put32(file, static_cast<std::uint32_t>(content.size()));  // unpacked
        file += '\x00';                                          // host: MS-DOS
        Put32(file, Crc32(content));
        Put32(file, 0x50210000u);  // DOS date 2020-01-01, time 0:00
        file += '\x14';            // version 2.0
        file += '\x30';            // stored
        Put16(file, static_cast<unsigned>(name.size()));
        Put32(file, 0x20);  // archive attribute
        file += name;
        archive += Block(file) + content;
    }

    std::string end;
    end += '\x7B';
    Put16(end, 0x4000);
    // Only the CRC, type, flags and size: 2 + 1 + 2 + 2.
    Put16(end, 7);
    archive += Block(end);
    return archive;
}

std::string StoredRar(const std::string& name, const std::string& content)
{
    return StoredRar({{name, content}});
}

} // namespace OrvaneTest
