// Internal to the Win32 layer: text between the ANSI code page of the "A" functions (Windows
// 1252, Latin-1 with printable characters in 0x80-0x9F), the UTF-8 that SDL speaks and the
// UTF-16 of dialog templates.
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

// UTF-16 (WCHAR) text: surrogate pairs are one character, an unpaired surrogate becomes '?'.
// The ANSI byte of a code point, '?' (and false from hasByte) for one without.
char AnsiOfCodePoint(char32_t codePoint, bool* hasByte = nullptr);
std::string AnsiFromUtf16(std::u16string_view utf16);
std::u16string Utf16FromAnsi(std::string_view ansi);

} // namespace OrvaneWin32
