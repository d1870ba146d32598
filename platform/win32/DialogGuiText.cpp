/*
 * Converts text and positions between an edit control and its drawn field, and prepares labels for
 * display. FieldTextOf and ModelTextOf carry the text each way, while FieldOffsetOf and
 * ModelIndexOf carry positions and have to count line breaks the way the text is converted, or a
 * caret would drift with each line. For "a\r\nb" the field is "a\nb": index 3 gives offset 2, and
 * offset 2 gives index 3.
 */
#include "platform/win32/DialogGuiText.h"

#include "platform/win32/AnsiText.h"

namespace OrvaneWin32 {

namespace {

std::size_t Utf8Length(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string DisplayLabel(std::string_view utf8, bool noPrefix)
{
    if (noPrefix)
        return std::string(utf8);
    std::string label;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '&') {
            // Both characters of a pair are consumed here, so "A && &B" becomes "A & B"; a lone
            // '&' at the very end is dropped.
            if (i + 1 < utf8.size() && utf8[i + 1] == '&') {
                label += '&';
                ++i;
            }
            continue;
        }
        label += utf8[i];
    }
    return label;
}

std::string FieldTextOf(std::string_view ansi, bool multiline)
{
    std::string text;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        if (multiline && ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n')
            continue;
        text += ansi[i];
    }
    return Utf8FromAnsi(text);
}

std::string ModelTextOf(std::string_view utf8, bool multiline)
{
    std::string ansi = AnsiFromUtf8(utf8);
    if (!multiline)
        return ansi;
    std::string text;
    // The field text has to hold bare '\n', because each one gains a '\r' whatever stands before
    // it.
    for (char c : ansi) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

std::size_t FieldOffsetOf(std::string_view ansi, std::size_t index)
{
    std::size_t offset = 0;
    // An index between '\r' and '\n' gives the offset before the break; one past the end gives the
    // full length.
    for (std::size_t i = 0; i < ansi.size() && i < index; ++i) {
        if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n')
            continue; // "\r\n" is the one '\n' of the field
        char32_t codePoint = CodePointOfAnsi(static_cast<unsigned char>(ansi[i]));
        // The unassigned bytes show as '?'.
        offset += (codePoint >= 0x80 && codePoint < 0xA0) ? 1 : Utf8Length(codePoint);
    }
    return offset;
}

std::size_t ModelIndexOf(std::string_view fieldUtf8, std::size_t offset, bool multiline)
{
    std::size_t index = 0;
    for (std::size_t i = 0; i < fieldUtf8.size() && i < offset; ++i) {
        // Only lead bytes count, so an offset inside a two-byte character already includes that
        // character.
        if (IsContinuation(fieldUtf8[i]))
            continue;
        index += (multiline && fieldUtf8[i] == '\n') ? 2 : 1;
    }
    return index;
}

} // namespace OrvaneWin32
