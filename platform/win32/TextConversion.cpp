// MultiByteToWideChar and WideCharToMultiByte between the ANSI code page (Windows 1252) or
// UTF-8 and UTF-16.
#include "platform/win32/AnsiText.h"
#include "platform/win32/win32.h"

#include <cstring>
#include <string>

namespace {

// CP_ACP does not ask the system for its code page: it stands for Windows 1252 here.
bool IsAnsi(UINT codePage)
{
    return codePage == CP_ACP || codePage == 1252;
}

// The UTF-16 of a UTF-8 text; malformed bytes are skipped.
std::u16string Utf16FromUtf8(std::string_view utf8)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 lie beyond U+10FFFF,
        // so they get length 0 like a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >= 0xC2 && lead <= 0xDF) ? 2 : (lead >= 0xE0 && lead <= 0xEF) ? 3
                                      : (lead >= 0xF0 && lead <= 0xF4) ? 4 : 0;
        // A sequence cut off by the end of the text loses its lead here; its remaining bytes are
        // then skipped one by one as stray continuations.
        if (length == 0 || i + length > utf8.size()) {
            ++i;
            continue;
        }
        // The shift leaves the payload bits of the lead: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length && valid; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // After a bad continuation only the lead is skipped, because the byte that broke the
        // sequence may itself begin a character.
        i += valid ? length : 1;
        if (!valid)
            continue;
        // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into
        // 0xD83D and 0xDE00.
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            out += static_cast<char16_t>(codePoint);
        }
    }
    return out;
}

// Writes the lead byte and then six bits per continuation byte. The range is not checked; the one
// caller stays within U+10FFFF, the largest value a surrogate pair can form.
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string Utf8FromUtf16(std::u16string_view utf16)
{
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The reverse of the split into a pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600. The low half is consumed as well, so it is not taken for a lone
            // surrogate.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            // A surrogate without its partner has no valid UTF-8 form and becomes the replacement
            // character.
            AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit);
        }
    }
    return out;
}

// Copies the converted units out as the API does: the size needed when size is 0.
template <class Unit>
int Deliver(const std::basic_string<Unit>& converted, Unit* out, int size)
{
    int needed = static_cast<int>(converted.size());
    if (size == 0)
        return needed;
    // Nothing is copied unless everything fits, so a buffer that is too small keeps its old
    // content.
    if (!out || needed > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No terminator is added: the output has one only when the converted input included it.
    std::memcpy(out, converted.data(), converted.size() * sizeof(Unit));
    return needed;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength)
{
    if (!multiByte || multiByteLength == 0 || multiByteLength < -1 || wideLength < 0 ||
        (!IsAnsi(codePage) && codePage != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator counts as part of the text, so it is converted and included in the
    // result: "ab" gives 3. With an explicit length the text need not be terminated.
    std::size_t length = multiByteLength == -1 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(multiByteLength);
    std::string_view text(multiByte, length);
    std::u16string converted = IsAnsi(codePage) ? OrvaneWin32::Utf16FromAnsi(text) : Utf16FromUtf8(text);
    return Deliver(converted, wide, wideLength);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (!wide || wideLength == 0 || wideLength < -1 || multiByteLength < 0 ||
        (!IsAnsi(codePage) && codePage != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Counted in UTF-16 units; with -1 the terminator is included, as in MultiByteToWideChar.
    std::size_t length = 0;
    if (wideLength == -1) {
        while (wide[length])
            ++length;
        ++length;
    } else {
        length = static_cast<std::size_t>(wideLength);
    }
    std::u16string_view text(wide, length);
    std::string converted;
    bool usedDefault = false;
    if (IsAnsi(codePage)) {
        char replacement = defaultChar ? *defaultChar : '?';
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t unit = text[i];
            // A surrogate pair is one character, so it yields one replacement byte rather than
            // two.
            bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                        text[i + 1] <= 0xDFFF;
            bool hasByte = false;
            // For a pair hasByte stays false, which leads to the replacement below.
            char byte = pair ? '?' : OrvaneWin32::AnsiOfCodePoint(unit, &hasByte);
            if (pair)
                ++i;
            if (!hasByte) {
                byte = replacement;
                usedDefault = true;
            }
            converted += byte;
        }
    } else {
        converted = Utf8FromUtf16(text);
    }
    // For UTF-8 this is FALSE in every case, even when a lone surrogate was replaced.
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return Deliver(converted, multiByte, multiByteLength);
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Rounded half away from zero, with a 64-bit product.
    long long product = static_cast<long long>(number) * numerator;
    // The sign is set aside so that the rounding works on magnitudes. A zero product with a
    // negative denominator also counts as negative, but negating 0 changes nothing.
    bool negative = (product < 0) != (denominator < 0);
    long long magnitude = product < 0 ? -product : product;
    // Widened before negating, because the smallest int has no positive counterpart in an int.
    long long divisor = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
    // Adding half the divisor rounds the half up: 5 * 1 / 2 becomes (5 + 1) / 2 = 3, and for -5
    // the sign restored below gives -3.
    long long result = (magnitude + divisor / 2) / divisor;
    if (negative)
        result = -result;
    // A result that does not fit an int is answered like a zero denominator, so a caller cannot
    // tell -1 the error from -1 the quotient.
    if (result > 0x7FFFFFFF || result < -0x7FFFFFFF - 1)
        return -1;
    return static_cast<int>(result);
}
