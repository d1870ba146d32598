/*
 * Turns a Windows file name into a path that a case-sensitive file system can open. A name that
 * exists once its backslashes are turned is returned at once; otherwise the path is rebuilt one
 * component at a time, with a directory listing read for each component that is missing as
 * written. OrvNativePath offers the same result through a caller's buffer.
 */
#include "platform/win32/NativePath.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing and keeps its name.
    return ::lstat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& directory, std::string_view name)
{
    if (directory.empty())
        return std::string(name);
    if (directory.back() == '/')
        return directory + std::string(name);
    return directory + "/" + std::string(name);
}

std::vector<std::string_view> SplitComponents(std::string_view path)
{
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        // Empty components are dropped: "a//b/" gives "a" and "b".
        if (end > start)
            components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// The entry of the directory whose name equals name ignoring case.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name)
{
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view entryName(entry->d_name);
        // Keeping the smallest name makes the choice independent of the order in which readdir
        // lists the entries.
        if (OrvaneWin32::EqualIgnoringCase(entryName, name) && (!best || entryName < *best))
            best = std::string(entryName);
    }
    ::closedir(dir);
    return best;
}

} // namespace

namespace OrvaneWin32 {

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

std::string NativePath(std::string_view windowsName)
{
    std::string path(windowsName);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || Exists(path))
        return path;

    std::string resolved = path.front() == '/' ? "/" : "";
    bool searching = true;
    // With "data/map.txt" on disk, "Data\MAP.TXT" first resolves to "data", and "MAP.TXT" is then
    // looked up inside that, giving "data/map.txt". Each lookup needs the directory already
    // resolved.
    for (std::string_view component : SplitComponents(path)) {
        std::string next = Join(resolved, component);
        if (searching && component != "." && component != ".." && !Exists(next)) {
            if (std::optional<std::string> match = FindIgnoringCase(resolved, component))
                next = Join(resolved, *match);
            else
                searching = false;
        }
        resolved = std::move(next);
    }
    // SplitComponents loses a final slash, so it is put back here.
    if (path.back() == '/' && (resolved.empty() || resolved.back() != '/'))
        resolved += '/';
    return resolved;
}

} // namespace OrvaneWin32

bool OrvNativePath(LPCSTR windowsName, char* out, std::size_t size)
{
    if (!windowsName || !out || size == 0)
        return false;
    std::string path = OrvaneWin32::NativePath(windowsName);
    // The terminator needs room too: a path of 10 characters needs a size of 11. When it does not
    // fit, the caller gets an empty string, not a cut path.
    if (path.size() + 1 > size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}
