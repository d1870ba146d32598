#include "platform/d3dx8/TextDecoding.h"

namespace OrvaneD3dx {

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 controls of equal value.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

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
        out.push_back(byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
    }
}

void DecodeUtf16(const char16_t* text, INT count, std::vector<char32_t>& out)
{
    out.clear();
    for (INT i = 0; count < 0 || i < count; ++i) {
        char16_t unit = text[i];
        if (unit == 0)
            break;
        bool hasNext = count < 0 || i + 1 < count;
        if (IsHighSurrogate(unit) && hasNext && IsLowSurrogate(text[i + 1])) {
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
