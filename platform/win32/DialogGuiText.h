// Internal to the Win32 layer: text between the controls (ANSI code page, "\r\n" line breaks,
// '&' marking a mnemonic) and their drawing (UTF-8, '\n' line breaks).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OrvaneWin32 {

// The label as shown: "&&" is '&', a single '&' marks the next letter and is not shown
// (unless noPrefix).
std::string DisplayLabel(std::string_view utf8, bool noPrefix);

// An edit field's text for the drawing: UTF-8, a multi-line box's "\r\n" as '\n'.
std::string FieldTextOf(std::string_view ansi, bool multiline);
// The field's text back: ANSI code page, '\n' as "\r\n" in a multi-line box.
std::string ModelTextOf(std::string_view utf8, bool multiline);

// Where the control's character index lies in the drawn field (bytes), and back.
std::size_t FieldOffsetOf(std::string_view ansi, std::size_t index);
std::size_t ModelIndexOf(std::string_view fieldUtf8, std::size_t offset, bool multiline);

} // namespace OrvaneWin32
