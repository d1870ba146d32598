#include "platform/win32/AnsiText.h"

#include <cstdint>

namespace {

// The code points of bytes 0x80-0x9F in Windows 1252. The five bytes 1252 leaves unassigned
// keep the C1 control of their own value, as Windows' conversion to Unicode gives them.
const char32_t kHighBytes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsC1Control(char32_t codePoint)
{
    return codePoint >= 0x80 && codePoint < 0xA0;
}

// The 1252 byte of a code point; '?' for one without (the C1 controls of the unassigned bytes
// included: they are not text).
char AnsiByte(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    for (int i = 0; i < 32; ++i) {
        if (!IsC1Control(kHighBytes[i]) && kHighBytes[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Length of the UTF-8 sequence that starts with this byte; 0 for a byte that starts none.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

namespace OrvaneWin32 {

char32_t CodePointOfAnsi(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighBytes[byte - 0x80] : byte;
}

std::string AnsiFromUtf8(std::string_view utf8)
{
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int length = SequenceLength(lead);
        if (length == 0 || i + length > utf8.size()) {
            ++i;
            continue;
        }
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        out += AnsiByte(codePoint);
        i += length;
    }
    return out;
}

char AnsiOfCodePoint(char32_t codePoint, bool* hasByte)
{
    char byte = AnsiByte(codePoint);
    if (hasByte)
        *hasByte = byte != '?' || codePoint == U'?';
    return byte;
}

std::string AnsiFromUtf16(std::u16string_view utf16)
{
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            ++i; // a character beyond the 16-bit plane: never in 1252
            out += '?';
            continue;
        }
        out += (unit >= 0xD800 && unit <= 0xDFFF) ? '?' : AnsiByte(unit);
    }
    return out;
}

std::u16string Utf16FromAnsi(std::string_view ansi)
{
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi)
        out += static_cast<char16_t>(CodePointOfAnsi(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8FromAnsi(std::string_view ansi)
{
    std::string out;
    for (char c : ansi) {
        char32_t codePoint = CodePointOfAnsi(static_cast<unsigned char>(c));
        AppendUtf8(out, IsC1Control(codePoint) ? U'?' : codePoint);
    }
    return out;
}

} // namespace OrvaneWin32
