// Internal to the Win32 layer: Windows file names to native paths.
#pragma once

#include <string>
#include <string_view>

namespace OrvaneWin32 {

// The native path a Windows name refers to: '\' becomes '/'; when that path does not exist,
// each component that does not exist as written is replaced by a directory entry whose name
// equals it ignoring ASCII letter case (the byte-wise smallest when several do). From the
// first component that matches nothing the rest is kept as written, so a new file can be
// created under that name. Drive prefixes ("C:") are not interpreted.
std::string NativePath(std::string_view windowsName);

// Letter case folded for ASCII only, so results do not depend on the locale.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

} // namespace OrvaneWin32
