/*
 * Turns POSIX file status into the attribute bits and 64-bit file times that the file and
 * directory-search calls report.
 */
#include "platform/win32/FileInfo.h"

namespace OrvaneWin32 {

DWORD AttributesFromStat(const struct stat& info)
{
    DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

FILETIME FileTimeFromTimespec(const timespec& time)
{
    constexpr std::int64_t secondsFrom1601To1970 = 11644473600;
    constexpr std::int64_t ticksPerSecond = 10000000;
    // The Unix epoch gives 116444736000000000 ticks; a remainder under 100 nanoseconds is dropped.
    std::int64_t ticks = (static_cast<std::int64_t>(time.tv_sec) + secondsFrom1601To1970) * ticksPerSecond +
                         time.tv_nsec / 100;
    // A time before 1601 becomes 0, as a negative count would read as a huge unsigned one.
    if (ticks < 0)
        ticks = 0;
    FILETIME result;
    result.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks));
    result.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    return result;
}

} // namespace OrvaneWin32
