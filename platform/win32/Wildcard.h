// Internal to the Win32 layer: file-name patterns as FindFirstFileA matches them.
#pragma once

#include <string_view>

namespace OrvaneWin32 {

// Windows wildcard matching of one file name, ignoring ASCII letter case: '*' matches any run
// of characters (dots included), '?' exactly one character. As on Windows, a pattern that ends
// in ".*" also matches the name without that part, so "*.*" matches every name, dot or not,
// and "readme.*" matches "readme". There are no 8.3 short names: "*.fx" never matches "a.fxx".
bool MatchWildcard(std::string_view pattern, std::string_view name);

} // namespace OrvaneWin32
