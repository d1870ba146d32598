#pragma once

#include "engine/core/Base.h"
#include "engine/io/RarReader.h"
#include "platform/win32/win32.h"

#include <memory>

namespace OrvaneEngine {

class CBufferStream;
class CRarSolidCache;

// A RAR archive at an optional byte offset of its file, with an optional password. It lists the
// archive once and then hands out one member at a time, extracted whole into memory. Installed
// with CFile::SetArchive, it serves every CFile open.
//
// Member names are matched ignoring letter case, with '/' and '\' equal. Directory entries are
// never counted, returned or opened.
//
// Members of a solid archive opened one after the other are decoded once: the decoder carries
// on from the member opened before; members decoded out of order are kept (up to
// CRarSolidCache::KEPT_BYTES) for when they are opened.
class CArchive : public CBase {
public:
    CArchive();
    CArchive(const char* path, const char* password, DWORD offset);
    ~CArchive() override;

    // Lists the archive; false (and the archive left empty) when nothing is listed. A damaged
    // block ends the listing: the members before it are listed and open as usual.
    bool Create(const char* path, const char* password, DWORD offset);
    void Close();

    int GetFileCount();
    // Copies the index-th file entry's stored name into name (260 bytes suffice) and returns
    // name; null for an index outside 0 to GetFileCount() - 1.
    char* GetFile(int index, char* name);

    // Opens a member as the current one, closing the previous one first. Fails (no member
    // open) for a name not listed, a directory, a member that cannot be unpacked, or bytes that
    // do not match the CRC-32 in the member's header (a wrong password, damaged data).
    bool CreateFileA(const char* name);
    void CloseFile();
    // Why the last CreateFileA failed (NotFound for a name not listed); None after one that
    // opened.
    RarFailure GetLastFailure() const { return m_LastFailure; }
    // Whether any listed file is encrypted (and so needs the password to open).
    bool HasEncryptedFiles() const;

    // Forwarded to the current member; without one STREAM_ERROR, Load null and Eof true.
    // Write changes only the in-memory copy.
    DWORD GetSize();
    DWORD GetPosition();
    DWORD SetPosition(DWORD offset, int origin);
    DWORD Read(void* buffer, DWORD count);
    DWORD Write(const void* buffer, DWORD count);
    void* Load(DWORD* size);
    bool Eof();

private:
    bool HasFile(const char* requested);
    void FreeEntries();

    char* m_Path;
    char* m_Password;
    DWORD m_Offset;
    int m_FileCount;
    RarEntry* m_Entries;
    CBufferStream* m_Current;
    std::unique_ptr<CRarSolidCache> m_SolidCache; // null when memory ran out: nothing is kept
    RarFailure m_LastFailure = RarFailure::None;
};

} // namespace OrvaneEngine
