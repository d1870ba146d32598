/*
 * Keeps one Win32 error code per thread and translates errno values into such codes. Failing calls
 * store their code through SetLastError, and it stays until the thread's next store, since reading
 * it doesn't clear it.
 */
#include "platform/win32/LastError.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

thread_local DWORD t_LastError = ERROR_SUCCESS;

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Trailing slashes are skipped before the last name is cut off: "/a/b/" gives "/a", "/a" gives
// "/", and a bare "a" gives ".". An empty path or one of slashes alone gives "/".
std::string ParentOf(const std::string& path)
{
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "/";
    std::size_t slash = path.find_last_of('/', end);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

DWORD GetLastError()
{
    return t_LastError;
}

void SetLastError(DWORD error)
{
    t_LastError = error;
}

namespace OrvaneWin32 {

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSYS:
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// The errno value comes in as an argument because the stat call in IsDirectory may overwrite
// errno. ErrorFromErrno can't see the path, so ENOENT with a missing directory is settled here
// first.
void SetLastErrorForPath(int error, const std::string& nativePath)
{
    if (error == ENOENT && !IsDirectory(ParentOf(nativePath))) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return;
    }
    SetLastError(ErrorFromErrno(error));
}

} // namespace OrvaneWin32
