/*
 * Matches a whole name against a pattern with a single forward scan that can fall back to the
 * latest star, and tries a pattern ending in ".*" a second time without that ending.
 */
#include "platform/win32/Wildcard.h"

namespace {

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Greedy matching that backtracks to the last '*' only: linear in practice, no recursion.
bool MatchPlain(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; its place and the name position are kept for a
            // retry.
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            // On a mismatch the last star takes one more character. "*ab" on "aab" fails at the
            // second 'a', then matches from there.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

namespace OrvaneWin32 {

bool MatchWildcard(std::string_view pattern, std::string_view name)
{
    if (MatchPlain(pattern, name))
        return true;
    return pattern.size() >= 2 && pattern.ends_with(".*") &&
           MatchPlain(pattern.substr(0, pattern.size() - 2), name);
}

} // namespace OrvaneWin32
