#include "platform/win32/AnsiText.h"

#include <gtest/gtest.h>

namespace {

using OrvaneWin32::AnsiFromUtf8;
using OrvaneWin32::Utf8FromAnsi;

TEST(AnsiTextTest, Windows1252AndUtf8TranslateBothWays)
{
    struct Case {
        const char* ansi;
        const char* utf8;
    };
    const Case cases[] = {
        {"Orvane-Player", "Orvane-Player"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80 5", "\xE2\x82\xAC 5"},             // the euro sign
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"\x9F\xFF", "\xC5\xB8\xC3\xBF"},        // Y and y with diaeresis
        {"\xA0", "\xC2\xA0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8FromAnsi(c.ansi), c.utf8) << c.ansi;
        EXPECT_EQ(AnsiFromUtf8(c.utf8), c.ansi) << c.ansi;
    }
}

TEST(AnsiTextTest, WhatHasNoEquivalentBecomesAQuestionMarkAndBrokenUtf8IsSkipped)
{
    EXPECT_EQ(AnsiFromUtf8("\xCE\xA9"), "?");              // Greek omega
    EXPECT_EQ(AnsiFromUtf8("\xF0\x9F\x99\x82!"), "?!");    // beyond the BMP
    EXPECT_EQ(AnsiFromUtf8("a\xC3"), "a");                 // cut off
    EXPECT_EQ(AnsiFromUtf8("a\xC3" "b"), "ab");            // a lead byte without its follower
    EXPECT_EQ(AnsiFromUtf8("\x80x"), "x");                 // a follower without its lead
    EXPECT_EQ(AnsiFromUtf8("\xC2\x81"), "?");              // a control code 1252 does not have
    EXPECT_EQ(Utf8FromAnsi("\x81\x8D"), "??");             // bytes 1252 leaves unassigned
}

} // namespace
