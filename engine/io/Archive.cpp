/*
 * Serves the members of a RAR archive from memory, one at a time. Create lists the archive into
 * m_Entries and keeps copies of its path and password. CreateFileA looks a name up in that list,
 * unpacks the whole member and wraps the bytes in the stream m_Current, to which the reading and
 * positioning calls are forwarded. The solid cache passes from one extraction to the next and is
 * emptied with the archive.
 */
#include "engine/io/Archive.h"

#include "engine/io/BufferStream.h"
#include "engine/io/Rar20Format.h"
#include "engine/io/RarReader.h"
#include "engine/io/RarSolidCache.h"

#include <cstring>
#include <new>

namespace OrvaneEngine {

namespace {

// Room for any stored name (RAR_MAX_NAME characters) and its terminator.
constexpr std::size_t NAME_BUFFER = RAR_MAX_NAME + 1;
// Longest requested name CreateFileA looks at; longer ones can never match a stored name.
constexpr std::size_t REQUEST_BUFFER = 512;

char* CopyString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    std::size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void SlashesToBackslashes(char* text)
{
    for (; *text != '\0'; ++text) {
        if (*text == '/')
            *text = '\\';
    }
}

char AsciiLower(char c)
{
    // Only A to Z are folded, whatever the locale; other bytes must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (AsciiLower(*a) != AsciiLower(*b))
            return false;
    }
    // Equal only when both strings end together: "ab" against "abc" compares the terminator with
    // 'c' and fails.
    return *a == *b;
}

bool IsDirectory(const RarEntry* entry)
{
    return entry->directory;
}

// Copies an entry's stored name, cut to RAR_MAX_NAME characters, into a NAME_BUFFER-sized buffer.
void CopyStoredName(const RarEntry* entry, char* out)
{
    const char* stored = entry->name != nullptr ? entry->name : "";
    std::size_t length = strnlen(stored, RAR_MAX_NAME);
    std::memcpy(out, stored, length);
    out[length] = '\0';
}

} // namespace

CArchive::CArchive()
    : m_Path(nullptr), m_Password(nullptr), m_Offset(0), m_FileCount(0), m_Entries(nullptr),
      m_Current(nullptr), m_SolidCache(new (std::nothrow) CRarSolidCache())
{
}

CArchive::CArchive(const char* path, const char* password, DWORD offset) : CArchive()
{
    // The result is not reported here; after a failure the archive is empty and GetFileCount
    // returns 0.
    Create(path, password, offset);
}

CArchive::~CArchive()
{
    Close();
}

bool CArchive::Create(const char* path, const char* password, DWORD offset)
{
    Close();
    m_Path = CopyString(path);
    m_Password = CopyString(password);
    m_Offset = offset;
    // The offset is set in the reader, not passed along with the call, so it must come before the
    // listing.
    RarSetOffset(offset);
    RarList(path, &m_Entries);
    // The list alone decides success. Close then also frees the path and password copied above.
    if (m_Entries == nullptr) {
        Close();
        return false;
    }
    // Counts files only, which is the numbering GetFile uses for its index.
    for (const RarEntry* entry = m_Entries; entry != nullptr; entry = entry->next) {
        if (!IsDirectory(entry))
            ++m_FileCount;
    }
    return true;
}

void CArchive::Close()
{
    CloseFile();
    FreeEntries();
    delete[] m_Path;
    delete[] m_Password;
    m_Path = nullptr;
    m_Password = nullptr;
    m_Offset = 0;
    m_FileCount = 0;
    // What the cache holds was decoded from the archive being closed and must not serve the next
    // one.
    if (m_SolidCache)
        m_SolidCache->Clear();
}

void CArchive::FreeEntries()
{
    RarFreeList(m_Entries);
    m_Entries = nullptr;
}

int CArchive::GetFileCount()
{
    return m_FileCount;
}

char* CArchive::GetFile(int index, char* name)
{
    if (m_FileCount == 0 || index < 0 || index >= m_FileCount || name == nullptr)
        return nullptr;
    int fileIndex = 0;
    for (const RarEntry* entry = m_Entries; entry != nullptr; entry = entry->next) {
        // The counter moves only on file entries, because the directory test comes first. With a
        // directory, then a, then b, index 1 gives b.
        if (!IsDirectory(entry) && fileIndex++ == index) {
            CopyStoredName(entry, name);
            return name;
        }
    }
    return nullptr;
}

bool CArchive::CreateFileA(const char* name)
{
    // Set before any check, so that each early return below reports NotFound.
    m_LastFailure = RarFailure::NotFound;
    if (m_FileCount == 0 || m_Entries == nullptr || name == nullptr)
        return false;
    // From here on a failure leaves no member open, as the previous one is already closed.
    CloseFile();

    char requested[REQUEST_BUFFER];
    std::size_t length = strnlen(name, REQUEST_BUFFER);
    // Reaching the limit means no terminator was found within the buffer size; the longest name
    // accepted has 511 characters.
    if (length == REQUEST_BUFFER)
        return false;
    std::memcpy(requested, name, length + 1);
    SlashesToBackslashes(requested);

    // Names that are not listed are turned away here, before any unpacking starts.
    if (!HasFile(requested))
        return false;

    void* data = nullptr;
    DWORD size = 0;
    // Set again for each extraction, because another archive may have changed the reader's offset
    // since Create.
    RarSetOffset(m_Offset);
    // A result of 0 is failure, and the reader's own reason replaces NotFound. The cache pointer
    // may be null.
    if (RarExtract(&data, &size, name, m_Path, m_Password, m_SolidCache.get()) == 0) {
        m_LastFailure = RarGetLastFailure();
        return false;
    }

    CBufferStream* member = new (std::nothrow) CBufferStream();
    if (member == nullptr) {
        // No stream exists to take over the unpacked block, so it is freed here.
        delete[] static_cast<char*>(data);
        m_LastFailure = RarFailure::Damaged;
        return false;
    }
    m_LastFailure = RarFailure::None;
    // An empty member opens, but its stream stays closed; its block (if any) is then ours to free.
    if (!member->Create(data, size, 1))
        delete[] static_cast<char*>(data);
    // Takes over the reference from the creation; CloseFile releases it.
    m_Current = member;
    return true;
}

// Whether a file entry's name equals the requested one (its slashes already turned into
// backslashes), ignoring letter case and with '/' and '\' equal. Directories never match.
bool CArchive::HasFile(const char* requested)
{
    char stored[NAME_BUFFER];
    for (const RarEntry* entry = m_Entries; entry != nullptr; entry = entry->next) {
        if (IsDirectory(entry))
            continue;
        // Works on a copy, so the listed name keeps its own slashes for GetFile.
        CopyStoredName(entry, stored);
        SlashesToBackslashes(stored);
        if (EqualIgnoringCase(stored, requested))
            return true;
    }
    return false;
}

bool CArchive::HasEncryptedFiles() const
{
    for (const RarEntry* entry = m_Entries; entry != nullptr; entry = entry->next) {
        // One encrypted file is enough, so the search stops at the first.
        if (!IsDirectory(entry) && (entry->flags & Rar20::FILE_ENCRYPTED) != 0)
            return true;
    }
    return false;
}

void CArchive::CloseFile()
{
    if (m_Current != nullptr) {
        // Releasing the stream also ends the use of any memory Load returned from it.
        m_Current->Release();
        m_Current = nullptr;
    }
}

DWORD CArchive::GetSize()
{
    return m_Current != nullptr ? m_Current->GetSize() : STREAM_ERROR;
}

DWORD CArchive::GetPosition()
{
    return m_Current != nullptr ? m_Current->GetPosition() : STREAM_ERROR;
}

DWORD CArchive::SetPosition(DWORD offset, int origin)
{
    return m_Current != nullptr ? m_Current->SetPosition(offset, origin) : STREAM_ERROR;
}

DWORD CArchive::Read(void* buffer, DWORD count)
{
    return m_Current != nullptr ? m_Current->Read(buffer, count) : STREAM_ERROR;
}

DWORD CArchive::Write(const void* buffer, DWORD count)
{
    return m_Current != nullptr ? m_Current->Write(buffer, count) : STREAM_ERROR;
}

void* CArchive::Load(DWORD* size)
{
    return m_Current != nullptr ? m_Current->Load(size) : nullptr;
}

bool CArchive::Eof()
{
    // With no member open the answer is true, so a loop that reads until the end stops at once.
    return m_Current != nullptr ? m_Current->Eof() : true;
}

} // namespace OrvaneEngine
