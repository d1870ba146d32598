// Internal to the Win32 layer: a command line from separate arguments, written so that the
// Microsoft C runtime's parsing gives the same arguments back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace OrvaneWin32 {

// An argument after the program name. Empty arguments and arguments with white space are put
// in double quotes. A double quote becomes \" and the backslashes right before it are doubled;
// backslashes before the closing quote are doubled too; other backslashes stay as they are.
std::string QuoteArgument(std::string_view argument);

// The program name, which the runtime takes without escapes: quoted when it is empty or has
// white space, otherwise as it is.
std::string QuoteProgramName(std::string_view program);

// The program name and the arguments, separated by single blanks.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

} // namespace OrvaneWin32
