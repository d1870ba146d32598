/*
 * Turns ANSI bytes or UTF-16 units into a vector of code points, replacing whatever the vector
 * held. Both decoders stop at a zero or after count units, and neither stores the terminator.
 */
#include "platform/d3dx8/TextDecoding.h"

#include "platform/win32/AnsiText.h"

namespace OrvaneD3dx {

namespace {

const char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

void DecodeAnsi(const char* text, INT count, std::vector<char32_t>& out)
{
    out.clear();
    for (INT i = 0; count < 0 || i < count; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0)
            break;
        out.push_back(OrvaneWin32::CodePointOfAnsi(byte));
    }
}

void DecodeUtf16(const char16_t* text, INT count, std::vector<char32_t>& out)
{
    out.clear();
    for (INT i = 0; count < 0 || i < count; ++i) {
        char16_t unit = text[i];
        if (unit == 0)
            break;
        // With a negative count, reading one unit ahead stays within the text, as the current unit
        // is not the terminator.
        bool hasNext = count < 0 || i + 1 < count;
        if (IsHighSurrogate(unit) && hasNext && IsLowSurrogate(text[i + 1])) {
            // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            out.push_back(kReplacement);
        } else {
            out.push_back(unit);
        }
    }
}

} // namespace OrvaneD3dx
