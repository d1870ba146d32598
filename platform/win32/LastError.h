// Internal to the Win32 layer: turning POSIX failures into Win32 error codes.
#pragma once

#include "platform/win32/win32.h"

#include <string>

namespace OrvaneWin32 {

// The Win32 error code closest to a POSIX errno value.
DWORD ErrorFromErrno(int error);

// SetLastError for a failed call on a native path: a missing name whose directory is missing
// too is ERROR_PATH_NOT_FOUND, as Windows reports it.
void SetLastErrorForPath(int error, const std::string& nativePath);

} // namespace OrvaneWin32
