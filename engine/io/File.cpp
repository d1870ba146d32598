/*
 * Routes each stream call either to the one archive shared by all CFile objects or to this
 * object's own Win32 handle. The archive pointer is tested first in every operation, so installing
 * or removing an archive redirects files that are already open. On the disk path a null handle
 * means closed, and the operations then report STREAM_ERROR. Load is built from GetSize,
 * SetPosition and Read, and SetArchive manages the reference held on the shared archive.
 */
#include "engine/io/File.h"

#include "engine/io/Archive.h"

#include <new>

namespace OrvaneEngine {

// Holds a counted reference, taken and given back in SetArchive; null selects the disk path.
CArchive* CFile::m_Archive = nullptr;

CFile::CFile() : m_Handle(nullptr) {}

CFile::CFile(const char* name, int mode) : CFile()
{
    Create(name, mode);
}

CFile::~CFile()
{
    Close();
}

bool CFile::Create(const char* name, int mode)
{
    Close();
    if (m_Archive != nullptr)
        return m_Archive->CreateFileA(name);

    DWORD disposition;
    // Mode 5 (1 + 4) opens an existing file for reading; mode 14 (2 + 4 + 8) opens or creates one
    // for reading and writing.
    switch (mode & 3) {
    case OPEN_EXISTING_FILE:
        disposition = OPEN_EXISTING;
        break;
    case OPEN_OR_CREATE_FILE:
        disposition = OPEN_ALWAYS;
        break;
    default:
        return false;
    }
    DWORD access = 0;
    if ((mode & READ_ACCESS) != 0)
        access |= GENERIC_READ;
    if ((mode & WRITE_ACCESS) != 0)
        access |= GENERIC_WRITE;

    HANDLE handle = ::CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Failure is INVALID_HANDLE_VALUE, not null, so it must not reach m_Handle, where any non-null
    // value counts as open.
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return false;
    m_Handle = handle;
    return true;
}

// With an archive installed this closes the archive's current member, whatever this object
// opened. A disk handle still held from before the archive was installed is closed as well, so
// that no handle outlives its CFile.
void CFile::Close()
{
    if (m_Archive != nullptr)
        m_Archive->CloseFile();
    CloseHandleIfOpen();
}

void CFile::CloseHandleIfOpen()
{
    if (m_Handle != nullptr) {
        ::CloseHandle(m_Handle);
        m_Handle = nullptr;
    }
}

DWORD CFile::GetSize()
{
    if (m_Archive != nullptr)
        return m_Archive->GetSize();
    if (m_Handle == nullptr)
        return STREAM_ERROR;
    // Without a pointer for the high half, only the low 32 bits of the size are returned.
    return ::GetFileSize(m_Handle, nullptr);
}

bool CFile::Eof()
{
    if (m_Archive != nullptr)
        return m_Archive->Eof();
    // With no handle both calls give STREAM_ERROR, so a closed disk file counts as at its end.
    return GetPosition() >= GetSize();
}

DWORD CFile::Read(void* buffer, DWORD count)
{
    if (m_Archive != nullptr)
        return m_Archive->Read(buffer, count);
    // A count of 0 is an error here, whereas a memory stream returns 0 for it.
    if (m_Handle == nullptr || buffer == nullptr || count == 0)
        return STREAM_ERROR;
    // Stays 0 at the end of the file, so callers see 0 there and STREAM_ERROR only for refused
    // arguments or a closed file.
    DWORD transferred = 0;
    ::ReadFile(m_Handle, buffer, count, &transferred, nullptr);
    return transferred;
}

DWORD CFile::Write(const void* buffer, DWORD count)
{
    if (m_Archive != nullptr)
        return m_Archive->Write(buffer, count);
    if (m_Handle == nullptr || buffer == nullptr || count == 0)
        return STREAM_ERROR;
    DWORD transferred = 0;
    ::WriteFile(m_Handle, buffer, count, &transferred, nullptr);
    return transferred;
}

DWORD CFile::GetPosition()
{
    if (m_Archive != nullptr)
        return m_Archive->GetPosition();
    if (m_Handle == nullptr)
        return STREAM_ERROR;
    return ::SetFilePointer(m_Handle, 0, nullptr, FILE_CURRENT);
}

DWORD CFile::SetPosition(DWORD offset, int origin)
{
    if (m_Archive != nullptr)
        return m_Archive->SetPosition(offset, origin);
    if (m_Handle == nullptr)
        return STREAM_ERROR;
    // The offset is a signed 32-bit distance for the system: a backward move arrives as its
    // two's complement.
    LONG distance = static_cast<LONG>(offset);
    switch (origin) {
    case 1:
        ::SetFilePointer(m_Handle, distance, nullptr, FILE_BEGIN);
        break;
    case 2:
        ::SetFilePointer(m_Handle, distance, nullptr, FILE_CURRENT);
        break;
    case 3:
        ::SetFilePointer(m_Handle, distance, nullptr, FILE_END);
        break;
    default:
        break;
    }
    // Asks the system again, so a move it refused, such as one before the start, reports the
    // unchanged position.
    return GetPosition();
}

void* CFile::Load(DWORD* size)
{
    if (m_Archive != nullptr)
        return m_Archive->Load(size);
    DWORD fileSize = GetSize();
    if (m_Handle == nullptr || fileSize == 0 || fileSize == STREAM_ERROR)
        return nullptr;
    char* block = new (std::nothrow) char[fileSize];
    if (block == nullptr)
        return nullptr;
    // The whole file is loaded wherever the position was; afterwards the position is just past the
    // bytes read.
    SetPosition(0, 1);
    DWORD transferred = Read(block, fileSize);
    if (transferred == STREAM_ERROR)
        transferred = 0;
    // This is the count actually read, which may be less than the block's length if the read came
    // up short.
    if (size != nullptr)
        *size = transferred;
    return block;
}

bool CFile::SetArchive(CArchive* archive)
{
    // Take the new reference first: installing the archive already installed must not destroy it.
    if (archive != nullptr)
        archive->AddRef();
    if (m_Archive != nullptr)
        m_Archive->Release();
    m_Archive = archive;
    return true;
}

CArchive* CFile::GetArchive()
{
    return m_Archive;
}

} // namespace OrvaneEngine
