/*
 * Keeps the decoder's progress and copies of decoded members between extractions from one archive.
 * Bind comes first: it compares the file's identity, the offset and the password with those held
 * and clears everything on a difference; until it succeeds, lookups find nothing and nothing is
 * stored. Lookups then check the member's header as well as its index, so an index alone is not
 * enough for a match.
 */
#include "engine/io/RarSolidCache.h"

#include <new>
#include <sys/stat.h>

namespace OrvaneEngine {

CRarSolidCache::CRarSolidCache(std::size_t keptBytes) : m_Budget(keptBytes) {}
CRarSolidCache::~CRarSolidCache() = default;

void CRarSolidCache::Bind(const char* path, DWORD offset, const char* password)
{
    SIdentity identity;
    struct stat status {};
    const bool exists = path != nullptr && ::stat(path, &status) == 0;
    if (exists) {
        identity.device = std::uint64_t(status.st_dev);
        identity.inode = std::uint64_t(status.st_ino);
        identity.size = std::uint64_t(status.st_size);
        // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2000000005, so two changes
        // within one second can still differ.
        identity.modified = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    }
    const std::string wantedPassword = password != nullptr ? password : "";
    if (m_Bound && exists && identity == m_Identity && offset == m_Offset && m_Path == path &&
        m_Password == wantedPassword)
        return;
    Clear();
    if (!exists)
        return;
    m_Path = path;
    m_Password = wantedPassword;
    m_Offset = offset;
    m_Identity = identity;
    m_Bound = true;
}

void CRarSolidCache::Clear()
{
    m_Bound = false;
    m_Path.clear();
    m_Password.clear();
    ForgetDecoder();
    m_Kept.clear();
    m_KeptBytes = 0;
}

CRar20Unpacker* CRarSolidCache::Unpacker()
{
    if (!m_Unpacker)
        m_Unpacker.reset(new (std::nothrow) CRar20Unpacker());
    return m_Unpacker.get();
}

bool CRarSolidCache::SameMember(const RarFileHeader& a, std::uint64_t dataPosition, DWORD fileCRC,
                                DWORD unpackedSize)
{
    return a.dataPosition == dataPosition && a.fileCRC == fileCRC && a.unpackedSize == unpackedSize;
}

int CRarSolidCache::DecodedThrough(const std::vector<RarFileHeader>& headers) const
{
    if (!m_Bound || m_DecodedIndex < 0 || std::size_t(m_DecodedIndex) >= headers.size())
        return -1;
    const RarFileHeader& header = headers[std::size_t(m_DecodedIndex)];
    if (!SameMember(header, m_DecodedHeader.dataPosition, m_DecodedHeader.fileCRC,
                    m_DecodedHeader.unpackedSize) ||
        header.packedSize != m_DecodedHeader.packedSize || header.flags != m_DecodedHeader.flags)
        return -1;
    return m_DecodedIndex;
}

void CRarSolidCache::SetDecodedThrough(int index, const RarFileHeader& header)
{
    if (!m_Bound)
        return;
    m_DecodedIndex = index;
    m_DecodedHeader = header;
}

// Drops only the claim about the decoder's state; the object stays allocated for Unpacker to hand
// out again.
void CRarSolidCache::ForgetDecoder()
{
    m_DecodedIndex = -1;
}

// The result points into m_Kept, so a later Keep or Clear may invalidate it.
const std::vector<BYTE>* CRarSolidCache::Kept(int index, const RarFileHeader& header) const
{
    if (!m_Bound)
        return nullptr;
    for (const SKeptMember& kept : m_Kept) {
        if (kept.index == index &&
            SameMember(header, kept.dataPosition, kept.fileCRC, DWORD(kept.bytes.size())))
            return &kept.bytes;
    }
    return nullptr;
}

bool CRarSolidCache::HasRoomFor(DWORD size) const
{
    // Keep adds only sizes that passed this test, so m_KeptBytes stays within m_Budget and the
    // subtraction cannot wrap. With a budget of 100 and 70 kept, 30 fits and 31 does not.
    return m_Bound && size <= m_Budget - m_KeptBytes;
}

void CRarSolidCache::Keep(int index, const RarFileHeader& header, const BYTE* bytes, DWORD size)
{
    if (!HasRoomFor(size) || Kept(index, header) != nullptr)
        return;
    SKeptMember kept{index, header.dataPosition, header.fileCRC, {}};
    try {
        kept.bytes.assign(bytes, bytes + size);
        m_Kept.push_back(std::move(kept));
    } catch (const std::bad_alloc&) {
        return; // nothing kept: the member is decoded again when asked for
    }
    // Counted only once push_back has succeeded, so a failed allocation leaves the total
    // unchanged.
    m_KeptBytes += size;
}

} // namespace OrvaneEngine
