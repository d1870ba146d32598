/*
 * Checks MatchWildcard against a table of patterns, names and expected results. Case is ignored,
 * and the pattern has to cover the whole name.
 */
#include "platform/win32/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(WildcardTest, MatchesAsWindowsDoes)
{
    // In "*a" against "banana" the star has to stretch past the first two a's to reach the last; a
    // matcher that kept its first fit would fail. The final row also guards the running time: the
    // name has no b, and trying every way to share its letters among the stars would take
    // practically forever.
    const WildcardCase cases[] = {
        {"*", "abc", true},
        {"*", ".", true},
        {"*.fx", "std.fx", true},
        {"*.fx", "STD.FX", true},
        {"*.FX", "std.fx", true},
        {"*.fx", ".fx", true},
        {"*.fx", "a.fx.fx", true},
        {"*.fx", "a.fxx", false}, // no short names, so no 8.3 quirk
        {"*.fx", "a.fx.bak", false},
        {"*.fx", "fx", false},
        {"*.fx", "afx", false},
        {"*.*", "a.b", true},
        {"*.*", "noextension", true}, // the Windows quirk: ".*" at the end may match nothing
        {"*.*", ".hidden", true},
        {"*.*", "..", true},
        {"readme.*", "readme", true},
        {"readme.*", "README.TXT", true},
        {"readme.*", "readme2", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"?.txt", ".txt", false},
        {"a?c", "abc", true},
        {"a?c", "a.c", true},
        {"a?c", "ac", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "abc", true},
        {"a*b*c", "aXXbYY", false},
        {"*a", "banana", true},
        {"*an*", "banana", true},
        {"*x*", "banana", false},
        {"**", "x", true},
        {"abc", "ABC", true},
        {"ab", "abc", false},
        {"abc", "ab", false},
        {"data.bin", "data_bin", false}, // '.' is no wildcard
        {"*.tar.gz", "x.tar.gz", true},
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"*?*?*?*?*?*?*?*?*?*?b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const WildcardCase& c : cases) {
        // Every row fails on this same line, so the message names the pattern and the name to tell
        // them apart.
        EXPECT_EQ(OrvaneWin32::MatchWildcard(c.pattern, c.name), c.matches)
            << "pattern \"" << c.pattern << "\", name \"" << c.name << "\"";
    }
}

} // namespace
