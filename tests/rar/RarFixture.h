// Small RAR archives made by code for the reader tests.
#pragma once

#include "platform/win32/win32.h"

#include <cstdint>
#include <string>

namespace RarTest {

// A file header's fields; the defaults describe an unencrypted stored DOS member.
struct Member {
    std::string name;
    std::string packed;          // the data area as written
    DWORD unpackedSize = 0;
    DWORD crc = 0;
    WORD flags = 0x8000;
    BYTE hostOS = 0;
    BYTE version = 20;
    BYTE method = 0x30;
    DWORD attributes = 0x20;
    std::string extra;           // bytes after the name inside the header (a comment, ...)
    bool highSizes = false;      // writes the two high size fields (zero) with flag 0x0100
};

// A stored member of that content.
Member Stored(const std::string& name, const std::string& content);

// Builds an archive block by block; every header gets its correct CRC.
class ArchiveBuilder {
public:
    // Starts with a marker (the RAR one by default) and a main header.
    explicit ArchiveBuilder(WORD mainFlags = 0, const std::string& marker = RarMarker(),
                            const std::string& mainExtra = "");

    ArchiveBuilder& Add(const Member& member);
    // A block of any type: header bytes after the 7-byte generic header, then data bytes.
    ArchiveBuilder& AddBlock(BYTE type, WORD flags, const std::string& fields,
                             const std::string& data = "");
    ArchiveBuilder& End();

    const std::string& Bytes() const { return m_Bytes; }

    static std::string RarMarker() { return std::string("Rar!\x1A\x07\x00", 7); }

private:
    std::string m_Bytes;
};

// A header block: CRC, type, flags, size, then fields, the CRC over the first crcCovered bytes
// of type+flags+size+fields (all of them when crcCovered is npos).
std::string Block(BYTE type, WORD flags, const std::string& fields,
                  std::size_t crcCovered = std::string::npos);

void Put16(std::string& out, unsigned value);
void Put32(std::string& out, std::uint32_t value);
std::uint32_t Crc(const std::string& bytes);
std::string FromHex(const std::string& hex);

} // namespace RarTest
