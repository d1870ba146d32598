// Internal to the Win32 layer: text between the ANSI code page of the "A" functions (Windows
// 1252, Latin-1 with printable characters in 0x80-0x9F) and the UTF-8 that SDL speaks.
#pragma once

#include <string>
#include <string_view>

namespace OrvaneWin32 {

// The Unicode code point of a Windows 1252 byte; the five unassigned bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) give the C1 control of the same value.
char32_t CodePointOfAnsi(unsigned char byte);

// Characters without a 1252 byte become '?', as Windows' conversion writes them; malformed
// UTF-8 bytes are skipped.
std::string AnsiFromUtf8(std::string_view utf8);
std::string Utf8FromAnsi(std::string_view ansi);

} // namespace OrvaneWin32
