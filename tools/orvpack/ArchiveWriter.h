#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace OrvanePack {

struct SMemberHeader {
    std::string name;          // stored name, backslashes as separators
    std::uint32_t packedSize = 0;
    std::uint32_t unpackedSize = 0;
    std::uint32_t crc = 0;     // CRC-32 of the unpacked bytes
    std::uint32_t dosTime = 0;
    std::uint8_t method = 0x30;
    std::uint16_t flags = 0;   // encrypted, solid; the packer adds the long-block and dictionary bits
};

// Writes the RAR 1.5 - 2.x container: marker, main header, file headers with their packed
// data, end block. Header CRCs are the low 16 bits of the CRC-32 of the header after the CRC field.
class CArchiveWriter {
public:
    explicit CArchiveWriter(std::FILE* file) : m_File(file) {}

    bool WriteStart(bool tolvakMarker, bool solid);
    bool WriteMember(const SMemberHeader& header, const std::uint8_t* data, size_t size);
    bool WriteEnd();

    // Bytes written so far.
    std::uint64_t Written() const { return m_Written; }

    static std::vector<std::uint8_t> FileHeader(const SMemberHeader& header);

private:
    bool Put(const void* data, size_t size);

    std::FILE* m_File;
    std::uint64_t m_Written = 0;
};

} // namespace OrvanePack
