// Directory search. FindFirstFileA reads the whole directory at once and hands out the matching
// entries in a fixed order: "." and ".." first when the pattern matches them (Windows lists
// them in every directory but a drive's root; here in every directory, as readdir does), then
// the names sorted ignoring letter case as NTFS orders them (upper-cased bytes; ties byte-wise).
// Files created or deleted after FindFirstFileA do not change the search.
#include "platform/win32/FileInfo.h"
#include "platform/win32/HandleTable.h"
#include "platform/win32/LastError.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/Wildcard.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class CFindSearch : public OrvaneWin32::CHandleObject {
public:
    bool ClosesWithCloseHandle() const override { return false; }

    std::vector<WIN32_FIND_DATAA> m_Entries;
    std::size_t m_Next = 0;
};

char UpperCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int Rank(const char* name)
{
    if (std::strcmp(name, ".") == 0)
        return 0;
    return std::strcmp(name, "..") == 0 ? 1 : 2;
}

bool ListedBefore(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b)
{
    int rankA = Rank(a.cFileName);
    int rankB = Rank(b.cFileName);
    if (rankA != rankB)
        return rankA < rankB;
    for (std::size_t i = 0;; ++i) {
        unsigned char x = static_cast<unsigned char>(UpperCase(a.cFileName[i]));
        unsigned char y = static_cast<unsigned char>(UpperCase(b.cFileName[i]));
        if (x != y)
            return x < y;
        if (x == 0)
            break;
    }
    return std::strcmp(a.cFileName, b.cFileName) < 0;
}

// The entry's find data; false when it vanished or its name does not fit.
bool DescribeEntry(const std::string& directory, const char* name, WIN32_FIND_DATAA& data)
{
    std::size_t length = std::strlen(name);
    if (length >= MAX_PATH)
        return false;
    std::string path = directory + "/" + name;
    struct stat info;
    // A dangling symbolic link is listed as the link itself.
    if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0)
        return false;

    data = WIN32_FIND_DATAA{};
    data.dwFileAttributes = OrvaneWin32::AttributesFromStat(info);
    data.ftCreationTime = OrvaneWin32::FileTimeFromTimespec(info.st_mtim);
    data.ftLastAccessTime = OrvaneWin32::FileTimeFromTimespec(info.st_atim);
    data.ftLastWriteTime = OrvaneWin32::FileTimeFromTimespec(info.st_mtim);
    if (!S_ISDIR(info.st_mode)) {
        std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
    }
    std::memcpy(data.cFileName, name, length + 1);
    return true;
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    if (!fileName || !findData)
        return Fail(ERROR_INVALID_PARAMETER);

    // The pattern is the last component; the directory before it is a Windows name too.
    std::string name(fileName);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::size_t slash = name.find_last_of('/');
    std::string pattern = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string directory = ".";
    if (slash != std::string::npos)
        directory = slash == 0 ? "/" : OrvaneWin32::NativePath(name.substr(0, slash));
    if (!IsDirectory(directory))
        return Fail(ERROR_PATH_NOT_FOUND);
    if (pattern.empty())
        return Fail(ERROR_FILE_NOT_FOUND);

    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        OrvaneWin32::SetLastErrorForPath(errno, directory);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<CFindSearch>();
    while (dirent* entry = ::readdir(dir)) {
        WIN32_FIND_DATAA data;
        if (!OrvaneWin32::MatchWildcard(pattern, entry->d_name))
            continue;
        if (DescribeEntry(directory, entry->d_name, data))
            search->m_Entries.push_back(data);
    }
    ::closedir(dir);

    if (search->m_Entries.empty())
        return Fail(ERROR_FILE_NOT_FOUND);
    std::sort(search->m_Entries.begin(), search->m_Entries.end(), ListedBefore);
    *findData = search->m_Entries[0];
    search->m_Next = 1;
    SetLastError(ERROR_SUCCESS);
    return OrvaneWin32::CHandleTable::Instance().Add(std::move(search));
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData)
{
    auto search = OrvaneWin32::CHandleTable::Instance().Find<CFindSearch>(findFile);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (search->m_Next >= search->m_Entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = search->m_Entries[search->m_Next++];
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    if (!OrvaneWin32::CHandleTable::Instance().Remove<CFindSearch>(findFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
