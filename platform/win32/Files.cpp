// CreateFileA and the calls on file handles, over POSIX file descriptors. Share modes are
// accepted and not enforced: Linux has no mandatory locks, so other handles, in this process or
// any other, may always read, write and delete an open file.
#include "platform/win32/FileInfo.h"
#include "platform/win32/HandleTable.h"
#include "platform/win32/LastError.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/win32.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns one descriptor and closes it when the last shared pointer goes, be it the table's or that
// of a call in progress. The access flags are kept because ReadFile and WriteFile check them
// before they touch the descriptor.
class CFileObject : public OrvaneWin32::CHandleObject {
public:
    CFileObject(int fd, bool canRead, bool canWrite) : m_Fd(fd), m_CanRead(canRead), m_CanWrite(canWrite) {}
    ~CFileObject() override { ::close(m_Fd); }
    // A copy would close the same descriptor twice, perhaps after its number had been reused for
    // another file.
    CFileObject(const CFileObject&) = delete;
    CFileObject& operator=(const CFileObject&) = delete;

    int Fd() const { return m_Fd; }
    bool CanRead() const { return m_CanRead; }
    bool CanWrite() const { return m_CanWrite; }

private:
    int m_Fd;
    bool m_CanRead;
    bool m_CanWrite;
};

// Callers hold the returned pointer for their whole call, so a CloseHandle on another thread
// cannot close the descriptor under them. A handle of another kind, such as a directory search,
// also ends as ERROR_INVALID_HANDLE.
std::shared_ptr<CFileObject> FindFile(HANDLE file)
{
    auto object = OrvaneWin32::CHandleTable::Instance().Find<CFileObject>(file);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

bool IsReadOnly(const struct stat& info)
{
    return (OrvaneWin32::AttributesFromStat(info) & FILE_ATTRIBUTE_READONLY) != 0;
}

// A file that exists with the read-only attribute. Checked before opening, so that a read-only
// file is neither written nor truncated even when the process runs as root.
bool IsReadOnlyFile(const std::string& path)
{
    struct stat info;
    // A path that cannot be examined gives false, which leaves it to the open that follows to
    // report the real error.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && IsReadOnly(info);
}

// Opens the file, creating it when absent; tells whether it existed before.
int OpenOrCreate(const std::string& path, int flags, int existingFlags, mode_t mode, bool& existed)
{
    // A file deleted or created by someone else between the two opens is retried.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // O_EXCL makes the test and the creation one atomic step, so success proves that this call
        // made the file.
        int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            existed = false;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Only this open gets existingFlags, so O_TRUNC is applied to a file that was already
        // there.
        fd = ::open(path.c_str(), flags | existingFlags);
        if (fd >= 0) {
            existed = true;
            return fd;
        }
        // ENOENT means the name has gone since the first open. A symbolic link to a missing target
        // gives EEXIST and then ENOENT in each round, so the attempts must be limited.
        if (errno != ENOENT)
            return -1;
    }
    return -1;
}

HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

} // namespace

// Arguments and the read-only attribute are checked first, then the disposition picks the open
// call. The handle is added to the table last, so no failure path has a handle to take back.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    if (!fileName)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!*fileName)
        return Fail(ERROR_PATH_NOT_FOUND);

    bool canRead = (desiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
    bool canWrite = (desiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    // With neither access requested the file is opened O_RDONLY, since open needs some mode;
    // canRead stays false, so ReadFile still refuses. O_CLOEXEC keeps the descriptor out of
    // programs started with exec.
    int flags = O_CLOEXEC | (canRead && canWrite ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY);
    // Permission bits for a newly created file, before the umask. With 0444 the new file has the
    // read-only attribute, yet this descriptor can still write to it, because the mode governs
    // later opens.
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    std::string path = OrvaneWin32::NativePath(fileName);

    bool truncates = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    // CREATE_NEW is left out so that an existing read-only file is reported as existing, not as
    // access denied.
    if (creationDisposition != CREATE_NEW && (canWrite || truncates) && IsReadOnlyFile(path))
        return Fail(ERROR_ACCESS_DENIED);

    int fd = -1;
    bool existed = false;
    switch (creationDisposition) {
    case CREATE_NEW:
        fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
        break;
    case CREATE_ALWAYS:
        fd = OpenOrCreate(path, flags, O_TRUNC, mode, existed);
        break;
    case OPEN_EXISTING:
        fd = ::open(path.c_str(), flags);
        break;
    case OPEN_ALWAYS:
        fd = OpenOrCreate(path, flags, 0, mode, existed);
        break;
    case TRUNCATE_EXISTING:
        // Truncating counts as writing, so a request without write access is refused before the
        // file is touched.
        if (!canWrite)
            return Fail(ERROR_INVALID_PARAMETER);
        fd = ::open(path.c_str(), flags | O_TRUNC);
        break;
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (fd < 0) {
        // errno must be read before any other call can change it.
        OrvaneWin32::SetLastErrorForPath(errno, path);
        return INVALID_HANDLE_VALUE;
    }

    // Windows opens no directory as a file.
    struct stat info;
    // open with O_RDONLY accepts a directory, so the check is made afterwards, on the descriptor
    // itself, where a renamed path cannot mislead it.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }

    auto object = std::make_shared<CFileObject>(fd, canRead, canWrite);
    HANDLE handle = OrvaneWin32::CHandleTable::Instance().Add(std::move(object));
    // The last error is set on success too: CREATE_ALWAYS and OPEN_ALWAYS return a valid handle
    // together with ERROR_ALREADY_EXISTS when the file was there. The other dispositions leave
    // existed false.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    // Cleared before the checks, so every early failure reports 0 bytes.
    if (bytesRead)
        *bytesRead = 0;
    auto object = FindFile(file);
    if (!object)
        return FALSE;
    // Only synchronous reads are supported. A null buffer is accepted when nothing is to be read.
    if (overlapped || (!buffer && bytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!object->CanRead()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }

    // Reading at the end of the file succeeds with 0 bytes, as on Windows.
    DWORD total = 0;
    // read may deliver less than asked, so it is repeated. With 60 bytes left and 100 requested,
    // the first pass gives 60, the next gives 0, and the call succeeds with 60.
    while (total < bytesToRead) {
        ssize_t count = ::read(object->Fd(), static_cast<char*>(buffer) + total, bytesToRead - total);
        if (count < 0 && errno == EINTR)
            continue;
        // Bytes that arrived before the error are still reported, since the file position has
        // already moved past them.
        if (count < 0) {
            SetLastError(OrvaneWin32::ErrorFromErrno(errno));
            if (bytesRead)
                *bytesRead = total;
            return FALSE;
        }
        if (count == 0)
            break;
        total += static_cast<DWORD>(count);
    }
    if (bytesRead)
        *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    auto object = FindFile(file);
    if (!object)
        return FALSE;
    if (overlapped || (!buffer && bytesToWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!object->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }

    DWORD total = 0;
    // Continues after a partial write; a zero-length request skips the loop and succeeds.
    while (total < bytesToWrite) {
        ssize_t count = ::write(object->Fd(), static_cast<const char*>(buffer) + total, bytesToWrite - total);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A count of 0 sets no errno and would repeat forever, so it is treated as a full
            // disk.
            SetLastError(count < 0 ? OrvaneWin32::ErrorFromErrno(errno) : ERROR_DISK_FULL);
            if (bytesWritten)
                *bytesWritten = total;
            return FALSE;
        }
        total += static_cast<DWORD>(count);
    }
    if (bytesWritten)
        *bytesWritten = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod)
{
    auto object = FindFile(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;

    // Without a high part the distance is a signed 32-bit value; with one, the two form a
    // signed 64-bit value.
    std::int64_t distance = distanceToMove;
    if (distanceToMoveHigh) {
        std::uint64_t high = static_cast<DWORD>(*distanceToMoveHigh);
        // The low part is made unsigned first, or its sign would overwrite the high part. Low -1
        // with high 0 means 4294967295; low -1 with high -1 means -1.
        distance = static_cast<std::int64_t>((high << 32) | static_cast<DWORD>(distanceToMove));
    }

    std::int64_t origin = 0;
    struct stat info;
    switch (moveMethod) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        origin = ::lseek(object->Fd(), 0, SEEK_CUR);
        break;
    case FILE_END:
        // -1 sends an fstat failure down the same path as a failed lseek, with errno intact.
        origin = ::fstat(object->Fd(), &info) == 0 ? info.st_size : -1;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (origin < 0) {
        SetLastError(OrvaneWin32::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }

    std::int64_t target = 0;
    if (__builtin_add_overflow(origin, distance, &target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // The caller has no place for the high part, so a position beyond 32 bits is refused before
    // the file position moves.
    if (!distanceToMoveHigh && target > 0xFFFFFFFFll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(object->Fd(), target, SEEK_SET) < 0) {
        SetLastError(OrvaneWin32::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }

    // Position 0x100000005 stores 1 here and returns 5.
    if (distanceToMoveHigh)
        *distanceToMoveHigh = static_cast<LONG>(target >> 32);
    // A position whose low part is 0xFFFFFFFF is told from a failure by this.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh)
{
    auto object = FindFile(file);
    if (!object)
        return INVALID_FILE_SIZE;
    struct stat info;
    if (::fstat(object->Fd(), &info) != 0) {
        SetLastError(OrvaneWin32::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (fileSizeHigh)
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // Tells a size whose low part equals INVALID_FILE_SIZE from a failure.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size);
}

BOOL CloseHandle(HANDLE object)
{
    auto& table = OrvaneWin32::CHandleTable::Instance();
    auto found = table.Find<OrvaneWin32::CHandleObject>(object);
    // Any kind of object is found here, but a directory search is refused and must go to
    // FindClose. Remove fails if another thread closed the handle in between. The object outlives
    // the removal at least until found goes out of scope.
    if (!found || !found->ClosesWithCloseHandle() || !table.Remove<OrvaneWin32::CHandleObject>(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (!*fileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path = OrvaneWin32::NativePath(fileName);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        OrvaneWin32::SetLastErrorForPath(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return OrvaneWin32::AttributesFromStat(info);
}

BOOL DeleteFileA(LPCSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!*fileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = OrvaneWin32::NativePath(fileName);
    struct stat info;
    // lstat looks at the link itself, as unlink does, so a dangling link or a link to a directory
    // can be deleted.
    if (::lstat(path.c_str(), &info) != 0) {
        OrvaneWin32::SetLastErrorForPath(errno, path);
        return FALSE;
    }
    // Windows deletes neither directories nor read-only files with DeleteFile.
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && IsReadOnly(info))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // unlink depends on the directory's permissions, not the file's, so without the check above
    // read-only files would be deleted.
    if (::unlink(path.c_str()) != 0) {
        OrvaneWin32::SetLastErrorForPath(errno, path);
        return FALSE;
    }
    return TRUE;
}
