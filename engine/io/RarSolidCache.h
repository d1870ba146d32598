#pragma once

#include "engine/io/Rar20Unpacker.h"
#include "engine/io/RarBlockWalker.h"
#include "platform/win32/win32.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OrvaneEngine {

// What extractions from one archive file keep for the next ones, so that the members of a solid
// group are not decoded again and again: the decoder as the last compressed member left it (the
// next member of the group continues from there), and copies of members of a solid archive that
// were decoded out of order (on the way to a later member, or opened again), while they add up
// to at most a budget.
// Everything kept is tied to the file as it was when kept (its device, inode, size and
// modification time) and to the member's header; anything else finds nothing.
class CRarSolidCache {
public:
    // Most bytes of decoded members kept, unless said otherwise.
    static constexpr std::size_t KEPT_BYTES = 32u << 20;

    explicit CRarSolidCache(std::size_t keptBytes = KEPT_BYTES);
    ~CRarSolidCache();
    CRarSolidCache(const CRarSolidCache&) = delete;
    CRarSolidCache& operator=(const CRarSolidCache&) = delete;

    // Forgets everything unless the file at path (and offset, password) is the one kept for.
    void Bind(const char* path, DWORD offset, const char* password);
    void Clear();

    // The decoder (allocated on first use; null when memory runs out).
    CRar20Unpacker* Unpacker();
    // The index (in archive order) of the member whose decoding left the decoder as it is, when
    // that member's header is the one given; -1 when the decoder holds no member's state.
    int DecodedThrough(const std::vector<RarFileHeader>& headers) const;
    void SetDecodedThrough(int index, const RarFileHeader& header);
    void ForgetDecoder();

    // A kept copy of the member at index with that header, or null.
    const std::vector<BYTE>* Kept(int index, const RarFileHeader& header) const;
    // Whether a member of size bytes would still be kept.
    bool HasRoomFor(DWORD size) const;
    void Keep(int index, const RarFileHeader& header, const BYTE* bytes, DWORD size);

private:
    struct SIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0; // nanoseconds
        bool operator==(const SIdentity&) const = default;
    };
    struct SKeptMember {
        int index;
        std::uint64_t dataPosition;
        DWORD fileCRC;
        std::vector<BYTE> bytes;
    };

    static bool SameMember(const RarFileHeader& a, std::uint64_t dataPosition, DWORD fileCRC,
                           DWORD unpackedSize);

    std::string m_Path;
    std::string m_Password;
    DWORD m_Offset = 0;
    SIdentity m_Identity;
    bool m_Bound = false;

    std::unique_ptr<CRar20Unpacker> m_Unpacker;
    int m_DecodedIndex = -1;
    RarFileHeader m_DecodedHeader;

    const std::size_t m_Budget;
    std::vector<SKeptMember> m_Kept;
    std::size_t m_KeptBytes = 0;
};

} // namespace OrvaneEngine
