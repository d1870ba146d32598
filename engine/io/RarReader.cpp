#include "engine/io/RarReader.h"

#include "engine/io/Crc32.h"
#include "engine/io/Rar20Cipher.h"
#include "engine/io/Rar20Format.h"
#include "engine/io/Rar20Unpacker.h"
#include "engine/io/RarBlockWalker.h"
#include "engine/io/RarSolidCache.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace OrvaneEngine {

namespace {

DWORD g_ArchiveOffset = 0;
RarFailure g_LastFailure = RarFailure::None;

// Longest name compared when matching a requested member.
constexpr std::size_t MATCH_LENGTH = 512;
// A RAR 2.0 code is at least one bit long and produces at most this many bytes.
constexpr std::uint64_t MAX_BYTES_PER_BIT = Rar20::MAX_MATCH_LENGTH;
// Room above an unpacked size for the longest copy, which may run past it in corrupt data.
constexpr DWORD LARGEST_MEMBER = 0xFFFFFFFFu - 2 * Rar20::MAX_MATCH_LENGTH;

char MatchKey(char c)
{
    if (c == '/' || c == '\\')
        return '_';
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool NamesMatch(const char* stored, const char* requested)
{
    for (std::size_t i = 0; i < MATCH_LENGTH; ++i) {
        if (MatchKey(stored[i]) != MatchKey(requested[i]))
            return false;
        if (stored[i] == '\0')
            return true;
    }
    return true;
}

bool IsDirectory(const RarFileHeader& header)
{
    return RarIsDirectory(header.flags, header.hostOS, header.attributes);
}

bool IsCompressed(const RarFileHeader& header)
{
    return header.method != Rar20::METHOD_STORE;
}

bool IsRar20Algorithm(BYTE version)
{
    return version == Rar20::UNPACK_VERSION_20 || version == Rar20::UNPACK_VERSION_26;
}

// Whether the member's bytes can be produced at all, before anything is read or allocated.
bool CanExtract(const RarFileHeader& header, bool havePassword)
{
    BYTE version = header.unpackVersion;
    bool versionAccepted =
        (version >= Rar20::UNPACK_VERSION_13 && version <= Rar20::UNPACK_VERSION_20) ||
        version == Rar20::UNPACK_VERSION_26;
    if (!versionAccepted || header.largeSizes || header.unpackedSize > LARGEST_MEMBER)
        return false;
    if ((header.flags & (Rar20::FILE_SPLIT_BEFORE | Rar20::FILE_SPLIT_AFTER)) != 0)
        return false;
    if ((header.flags & Rar20::FILE_ENCRYPTED) != 0 &&
        (!havePassword || !IsRar20Algorithm(version) ||
         header.packedSize % Rar20::CIPHER_BLOCK_SIZE != 0))
        return false;
    if (!IsCompressed(header))
        return header.packedSize >= header.unpackedSize;
    return IsRar20Algorithm(version) &&
           header.unpackedSize <= std::uint64_t(header.packedSize) * 8 * MAX_BYTES_PER_BIT;
}

// Reads a member's packed bytes (with the bit reader's zero padding) and decrypts them when the
// member is encrypted.
std::unique_ptr<BYTE[]> ReadPacked(CRarBlockWalker& walker, const RarFileHeader& header,
                                   const CRar20Cipher& keys)
{
    std::size_t size = header.packedSize;
    std::unique_ptr<BYTE[]> packed(new (std::nothrow) BYTE[size + CRar20BitReader::PADDING]);
    if (!packed || !walker.ReadData(header, packed.get()))
        return nullptr;
    std::memset(packed.get() + size, 0, CRar20BitReader::PADDING);
    if ((header.flags & Rar20::FILE_ENCRYPTED) != 0) {
        CRar20Cipher cipher = keys; // every member starts from the fresh key schedule
        for (std::size_t i = 0; i + Rar20::CIPHER_BLOCK_SIZE <= size; i += Rar20::CIPHER_BLOCK_SIZE)
            cipher.DecryptBlock(packed.get() + i);
    }
    return packed;
}

// The earliest member whose decoding the wanted one depends on: solid members continue the
// previous compressed member, back to one that starts afresh.
std::size_t SolidChainStart(const std::vector<RarFileHeader>& headers, std::size_t wanted)
{
    std::size_t start = wanted;
    while ((headers[start].flags & Rar20::FILE_SOLID) != 0) {
        std::size_t previous = start;
        bool found = false;
        while (!found && previous > 0) {
            const RarFileHeader& h = headers[--previous];
            found = IsCompressed(h) && !IsDirectory(h) && h.unpackedSize > 0;
        }
        if (!found)
            break;
        start = previous;
    }
    return start;
}

class CExtraction {
public:
    CExtraction(const char* name, const char* path, const char* password, CRarSolidCache* cache)
        : m_Name(name), m_Path(path), m_Password(password), m_Cache(cache)
    {
    }

    // The wanted member's bytes in a new char[] block, or null.
    char* Run(DWORD* size);
    // Why Run returned null.
    RarFailure Failure() const;

private:
    bool FindMember();
    bool PrepareDecoder();
    bool DecodeEarlierMembers(std::size_t from);
    char* ExtractWanted();
    char* DeliverKept(const std::vector<BYTE>& kept);
    bool KeepsMembers() const { return m_Cache != nullptr && m_Walker.IsSolid(); }

    const char* m_Name;
    const char* m_Path;
    const char* m_Password;
    CRarSolidCache* m_Cache;
    CRarBlockWalker m_Walker;
    CRar20Cipher m_Keys; // the key schedule of the password, computed once
    std::vector<RarFileHeader> m_Headers; // up to and including the wanted member
    CRar20Unpacker m_OwnUnpacker;          // used without a cache
    CRar20Unpacker* m_Unpacker = &m_OwnUnpacker;
    bool m_DecodedEarlier = false; // members before the wanted one were decoded on the way
    RarFailure m_Failure = RarFailure::None;
};

bool CExtraction::FindMember()
{
    if (!m_Walker.Open(m_Path, g_ArchiveOffset))
        return false;
    RarFileHeader header;
    while (m_Walker.Next(header) == CRarBlockWalker::Step::File) {
        m_Headers.push_back(header);
        if (!IsDirectory(header) && NamesMatch(header.name, m_Name))
            return true;
    }
    return false;
}

// Readies the decoder for the wanted member: continues from the cache's decoder when it stopped
// at a member of the wanted one's solid chain, else decodes the chain from its start.
bool CExtraction::PrepareDecoder()
{
    const std::size_t wanted = m_Headers.size() - 1;
    const std::size_t start = SolidChainStart(m_Headers, wanted);
    std::size_t from = start;
    if (m_Cache != nullptr) {
        const int through = m_Cache->DecodedThrough(m_Headers);
        // Whatever follows changes the decoder; a successful unpack records it again.
        m_Cache->ForgetDecoder();
        m_Unpacker = m_Cache->Unpacker();
        if (m_Unpacker == nullptr)
            return false;
        if (through >= 0 && std::size_t(through) >= start && std::size_t(through) < wanted) {
            from = std::size_t(through) + 1;
            return DecodeEarlierMembers(from);
        }
    }
    return m_Unpacker->Init() && DecodeEarlierMembers(from);
}

// Decodes the members from..wanted - 1 (of the wanted one's solid chain) into the window; in a
// solid archive with a cache, their bytes are kept while there is room, as they are asked for
// out of order.
bool CExtraction::DecodeEarlierMembers(std::size_t from)
{
    bool havePassword = m_Password != nullptr && m_Password[0] != '\0';
    for (std::size_t i = from; i + 1 < m_Headers.size(); ++i) {
        const RarFileHeader& header = m_Headers[i];
        if (!IsCompressed(header) || IsDirectory(header) || header.unpackedSize == 0)
            continue;
        if (!CanExtract(header, havePassword))
            return false;
        std::unique_ptr<BYTE[]> packed = ReadPacked(m_Walker, header, m_Keys);
        bool solid = (header.flags & Rar20::FILE_SOLID) != 0;
        if (!packed)
            return false;
        std::unique_ptr<BYTE[]> output;
        if (KeepsMembers() && m_Cache->HasRoomFor(header.unpackedSize) &&
            m_Cache->Kept(int(i), header) == nullptr)
            output.reset(new (std::nothrow) BYTE[header.unpackedSize]);
        if (!m_Unpacker->Unpack(packed.get(), header.packedSize, header.unpackedSize, solid,
                                output.get()))
            return false;
        m_DecodedEarlier = true;
        if (output)
            m_Cache->Keep(int(i), header, output.get(), header.unpackedSize);
    }
    return true;
}

char* CExtraction::ExtractWanted()
{
    const RarFileHeader& header = m_Headers.back();
    const int index = int(m_Headers.size() - 1);
    m_Failure = RarFailure::Damaged;
    std::unique_ptr<char[]> result(new (std::nothrow) char[header.unpackedSize]);
    if (!result)
        return nullptr;
    const bool compressed = IsCompressed(header) && header.unpackedSize > 0;
    if (header.unpackedSize > 0) {
        std::unique_ptr<BYTE[]> packed = ReadPacked(m_Walker, header, m_Keys);
        if (!packed)
            return nullptr;
        BYTE* output = reinterpret_cast<BYTE*>(result.get());
        if (compressed) {
            bool solid = (header.flags & Rar20::FILE_SOLID) != 0;
            if (!m_Unpacker->Unpack(packed.get(), header.packedSize, header.unpackedSize, solid,
                                    output))
                return nullptr;
            if (m_Cache != nullptr)
                m_Cache->SetDecodedThrough(index, header);
        } else {
            std::memcpy(output, packed.get(), header.unpackedSize);
        }
    }
    if (CCrc32::Compute(result.get(), header.unpackedSize) != header.fileCRC) {
        m_Failure = RarFailure::CrcMismatch;
        return nullptr;
    }
    // Members opened in order need no copy: the decoder carries on to the next one.
    if (compressed && m_DecodedEarlier && KeepsMembers())
        m_Cache->Keep(index, header, reinterpret_cast<const BYTE*>(result.get()),
                      header.unpackedSize);
    m_Failure = RarFailure::None;
    return result.release();
}

// A kept copy goes through the same CRC check as freshly decoded bytes.
char* CExtraction::DeliverKept(const std::vector<BYTE>& kept)
{
    const RarFileHeader& header = m_Headers.back();
    m_Failure = RarFailure::Damaged;
    std::unique_ptr<char[]> result(new (std::nothrow) char[kept.size()]);
    if (!result)
        return nullptr;
    std::memcpy(result.get(), kept.data(), kept.size());
    if (CCrc32::Compute(result.get(), kept.size()) != header.fileCRC) {
        m_Failure = RarFailure::CrcMismatch;
        return nullptr;
    }
    m_Failure = RarFailure::None;
    return result.release();
}

char* CExtraction::Run(DWORD* size)
{
    m_Failure = RarFailure::NotFound;
    if (m_Cache != nullptr)
        m_Cache->Bind(m_Path, g_ArchiveOffset, m_Password);
    if (m_Name == nullptr || !FindMember())
        return nullptr;
    const RarFileHeader& wanted = m_Headers.back();
    bool havePassword = m_Password != nullptr && m_Password[0] != '\0';
    if (!CanExtract(wanted, havePassword)) {
        bool encrypted = (wanted.flags & Rar20::FILE_ENCRYPTED) != 0;
        m_Failure = encrypted && !havePassword ? RarFailure::NoPassword : RarFailure::Unsupported;
        return nullptr;
    }

    char* result = nullptr;
    const std::vector<BYTE>* kept =
        KeepsMembers() ? m_Cache->Kept(int(m_Headers.size() - 1), wanted) : nullptr;
    if (kept != nullptr) {
        result = DeliverKept(*kept);
    } else {
        if (havePassword)
            m_Keys.SetPassword(m_Password);
        if (IsCompressed(wanted) && wanted.unpackedSize > 0 && !PrepareDecoder()) {
            m_Failure = RarFailure::Damaged;
            return nullptr;
        }
        result = ExtractWanted();
    }
    if (result != nullptr)
        *size = wanted.unpackedSize;
    return result;
}

RarFailure CExtraction::Failure() const
{
    // Garbage from a wrong password does not unpack, or unpacks to bytes of another CRC.
    bool encrypted = !m_Headers.empty() && (m_Headers.back().flags & Rar20::FILE_ENCRYPTED) != 0;
    if (encrypted && (m_Failure == RarFailure::Damaged || m_Failure == RarFailure::CrcMismatch))
        return RarFailure::WrongPassword;
    return m_Failure;
}

} // namespace

void RarSetOffset(DWORD offset)
{
    g_ArchiveOffset = offset;
}

DWORD RarGetOffset()
{
    return g_ArchiveOffset;
}

int RarList(const char* path, RarEntry** list)
{
    if (list == nullptr)
        return 0;
    *list = nullptr;
    CRarBlockWalker walker;
    if (!walker.Open(path, g_ArchiveOffset))
        return 0;

    RarEntry* head = nullptr;
    RarEntry** tail = &head;
    int count = 0;
    RarFileHeader header;
    // A damaged block (or a failed allocation) ends the walk; the members before it stay listed.
    while (walker.Next(header) == CRarBlockWalker::Step::File) {
        RarEntry* entry = new (std::nothrow) RarEntry{};
        std::size_t length = std::strlen(header.name);
        char* name = entry != nullptr ? new (std::nothrow) char[length + 1] : nullptr;
        if (name == nullptr) {
            delete entry;
            break;
        }
        std::memcpy(name, header.name, length + 1);
        *entry = RarEntry{name,
                          header.nameSize,
                          header.packedSize,
                          header.unpackedSize,
                          header.hostOS,
                          header.fileCRC,
                          header.fileTime,
                          header.unpackVersion,
                          header.method,
                          header.attributes,
                          header.flags,
                          IsDirectory(header),
                          nullptr};
        *tail = entry;
        tail = &entry->next;
        ++count;
    }
    *list = head;
    return count;
}

void RarFreeList(RarEntry* list)
{
    while (list != nullptr) {
        RarEntry* next = list->next;
        delete[] list->name;
        delete list;
        list = next;
    }
}

int RarExtract(void** data, DWORD* size, const char* name, const char* path, const char* password,
               CRarSolidCache* cache)
{
    g_LastFailure = RarFailure::NotFound;
    if (data == nullptr || size == nullptr)
        return 0;
    *data = nullptr;
    *size = 0;
    CExtraction extraction(name, path, password, cache);
    char* result = extraction.Run(size);
    g_LastFailure = extraction.Failure();
    if (result == nullptr) {
        *size = 0;
        return 0;
    }
    *data = result;
    return 1;
}

RarFailure RarGetLastFailure()
{
    return g_LastFailure;
}

} // namespace OrvaneEngine
