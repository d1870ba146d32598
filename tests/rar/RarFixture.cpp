/*
 * Builds small RAR archives in memory as byte strings, so a test can choose names, sizes, flags
 * and CRCs freely. Stored makes a Member from plain content, the ArchiveBuilder constructor writes
 * the marker and main header, and Add, AddBlock and End append further blocks in the order they
 * are called. Block frames the headers and puts the low 16 bits of their CRC in front.
 */
#include "tests/rar/RarFixture.h"

#include "engine/io/Crc32.h"

namespace RarTest {

void Put16(std::string& out, unsigned value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

// Low half first, so 0x12345678 becomes 78 56 34 12.
void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::uint32_t Crc(const std::string& bytes)
{
    return OrvaneEngine::CCrc32::Compute(bytes.data(), bytes.size());
}

// Characters other than 0-9 and a-f are skipped, capital letters included, and a last digit
// without a partner is dropped.
std::string FromHex(const std::string& hex)
{
    std::string out;
    int nibbles = 0;
    unsigned value = 0;
    for (char c : hex) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            continue;
        value = value * 16 + unsigned(digit);
        if (++nibbles == 2) {
            out += char(value);
            nibbles = 0;
            value = 0;
        }
    }
    return out;
}

std::string Block(BYTE type, WORD flags, const std::string& fields, std::size_t crcCovered)
{
    std::string body;
    body += char(type);
    Put16(body, flags);
    // Seven bytes for the CRC, type, flags and this size field itself.
    Put16(body, unsigned(7 + fields.size()));
    body += fields;
    // Coverage is counted from the type byte, because the CRC does not include itself.
    std::string crcPart = body.substr(0, crcCovered);
    std::string block;
    Put16(block, Crc(crcPart) & 0xFFFF);
    return block + body;
}

Member Stored(const std::string& name, const std::string& content)
{
    Member member;
    member.name = name;
    member.packed = content;
    member.unpackedSize = DWORD(content.size());
    member.crc = Crc(content);
    return member;
}

ArchiveBuilder::ArchiveBuilder(WORD mainFlags, const std::string& marker, const std::string& mainExtra)
    : m_Bytes(marker)
{
    std::string fields;
    Put16(fields, 0);
    Put32(fields, 0);
    std::string block = Block(0x73, mainFlags, fields);
    // An embedded comment is counted in the size but not covered by the CRC.
    unsigned size = unsigned(block.size() + mainExtra.size());
    // The size sits after two CRC bytes, the type and two flag bytes. It is part of what the CRC
    // covers, so the CRC is computed again below.
    block[5] = char(size & 0xFF);
    block[6] = char(size >> 8);
    std::string crcPart = block.substr(2);
    std::string fixed;
    Put16(fixed, Crc(crcPart) & 0xFFFF);
    block.replace(0, 2, fixed);
    m_Bytes += block + mainExtra;
}

ArchiveBuilder& ArchiveBuilder::Add(const Member& member)
{
    std::string fields;
    Put32(fields, DWORD(member.packed.size()));
    Put32(fields, member.unpackedSize);
    fields += char(member.hostOS);
    Put32(fields, member.crc);
    Put32(fields, 0x50210000u);
    fields += char(member.version);
    fields += char(member.method);
    Put16(fields, unsigned(member.name.size()));
    Put32(fields, member.attributes);
    WORD flags = member.flags;
    if (member.highSizes) {
        flags |= 0x0100;
        // Two 32-bit zeros for the high halves of the sizes, which must come before the name.
        Put32(fields, 0);
        Put32(fields, 0);
    }
    fields += member.name;
    // A file comment (flag 0x0008) is left out of the CRC.
    std::size_t covered = (flags & 0x0008) != 0 ? 5 + fields.size() : std::string::npos;
    // Added after covered was worked out from 5 bytes of type, flags and size plus the fields so
    // far. Block still counts the extra bytes in the header size.
    fields += member.extra;
    m_Bytes += Block(0x74, flags, fields, covered) + member.packed;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::AddBlock(BYTE type, WORD flags, const std::string& fields,
                                         const std::string& data)
{
    // The data follows the block uncounted: neither the header size nor the CRC includes it.
    m_Bytes += Block(type, flags, fields) + data;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::End()
{
    return AddBlock(0x7B, 0x4000, "");
}

} // namespace RarTest
