// Internal to the Win32 layer: Win32 file attributes and times from POSIX file status.
#pragma once

#include "platform/win32/win32.h"

#include <sys/stat.h>
#include <ctime>

namespace OrvaneWin32 {

// Directories are FILE_ATTRIBUTE_DIRECTORY; everything else is FILE_ATTRIBUTE_ARCHIVE, as
// Windows marks files that were written. FILE_ATTRIBUTE_READONLY when no write permission bit
// is set (bits, not access(): root may write anything, yet a read-only file stays read-only).
DWORD AttributesFromStat(const struct stat& info);

// 100-nanosecond intervals since 1601-01-01 UTC.
FILETIME FileTimeFromTimespec(const timespec& time);

} // namespace OrvaneWin32
