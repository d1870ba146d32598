// MultiByteToWideChar and WideCharToMultiByte (the UTF-16 of dialog templates), and MulDiv
// (dialog units).
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Converts in the two usual calls: the first has no buffer and only asks for the size, the second
// fills a string of that size and must report the same number. With a length of -1 the terminator
// is counted and stays in the result.
std::u16string Wide(UINT codePage, const char* text, int length = -1)
{
    int size = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(size), u'\0');
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, text, length, out.data(), size), size);
    return out;
}

TEST(TextConversion, AnsiBytesBecomeTheirUnicodeCharacters)
{
    // The explicit length 4 keeps the terminator in the expected string too; without it the two
    // would differ in length.
    EXPECT_EQ(Wide(CP_ACP, "Abc"), std::u16string(u"Abc", 4)) << "-1 counts the terminator";
    EXPECT_EQ(Wide(CP_ACP, "Abc", 3), u"Abc");
    // Latin-1 as itself, 0x80-0x9F as Windows 1252 has them.
    EXPECT_EQ(Wide(1252, "\xE9\xFF\x80\x96\x9F\x8C", 6), u"\u00E9\u00FF\u20AC\u2013\u0178\u0152");
    // Sequences of 2, 3 and 4 bytes; the last becomes a surrogate pair, so 9 bytes give 4 UTF-16
    // units.
    EXPECT_EQ(Wide(CP_UTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 9), u"\u00E9\u20AC\U0001F600");
}

TEST(TextConversion, SizesAndFailures)
{
    // "abc" needs 4 units with its terminator, so 2 are too few.
    char16_t small[2];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -1, nullptr, 0), 0) << "a code page this system lacks";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, nullptr, 0), 0);
}

TEST(TextConversion, UnicodeBecomesAnsiWithQuestionMarksForTheRest)
{
    char out[16] = {};
    BOOL usedDefault = FALSE;
    // The surrogate pair gives one question mark, not two: 4 characters and the terminator make 5
    // bytes.
    int written = WideCharToMultiByte(CP_ACP, 0, u"\u00E9\u20AC\u4E2D\U0001F600", -1, out, sizeof out, nullptr, &usedDefault);
    EXPECT_EQ(written, 5);
    EXPECT_STREQ(out, "\xE9\x80??");
    EXPECT_TRUE(usedDefault);
    // usedDefault is still TRUE from the call before, so the check below shows that the function
    // also clears it.
    written = WideCharToMultiByte(CP_ACP, 0, u"plain", 5, out, sizeof out, "#", &usedDefault);
    EXPECT_EQ(written, 5);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", 1, out, sizeof out, "#", nullptr), 1);
    EXPECT_EQ(out[0], '#');
    // 3 bytes, 4 bytes and the terminator.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC\U0001F600", -1, nullptr, 0, nullptr, nullptr), 8);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC\U0001F600", -1, out, sizeof out, nullptr, nullptr), 8);
    EXPECT_STREQ(out, "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(TextConversion, MulDivRoundsHalfAwayFromZero)
{
    // 11 * 6 / 4 is 16.5 and gives 17, and -16.5 gives -17. A result that does not fit an int,
    // such as 2^30 * 8 / 4 = 2^31, gives -1, as does a zero denominator.
    struct {
        int number, numerator, denominator, result;
    } const cases[] = {
        {10, 6, 4, 15}, {11, 6, 4, 17}, {-11, 6, 4, -17}, {13, 13, 8, 21}, {5, 1, 2, 3}, {-5, 1, 2, -3},
        {7, 3, -2, -11}, {1 << 30, 8, 4, -1}, {1, 1, 0, -1}, {0, 5, 3, 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(MulDiv(test.number, test.numerator, test.denominator), test.result)
            << test.number << " * " << test.numerator << " / " << test.denominator;
}

} // namespace
