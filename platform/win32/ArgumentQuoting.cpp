/*
 * JoinCommandLine sends the first element through QuoteProgramName and the others through
 * QuoteArgument, because the runtime reads escapes in the arguments but not in the program name.
 */
#include "platform/win32/ArgumentQuoting.h"

namespace {

// Blank and tab separate arguments for the runtime; the other white space is quoted too, for
// parsers that split at any of it.
bool NeedsQuotes(std::string_view text)
{
    return text.empty() || text.find_first_of(" \t\n\v\f\r") != std::string_view::npos;
}

} // namespace

namespace OrvaneWin32 {

std::string QuoteArgument(std::string_view argument)
{
    bool quoted = NeedsQuotes(argument);
    std::string result;
    if (quoted)
        result += '"';
    // A run of backslashes is held back until the next character shows whether it must be doubled.
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote gives 2 * 1 + 1 = 3: two stand for the backslash, the third
        // escapes the quote.
        if (c == '"') {
            result.append(2 * backslashes + 1, '\\');
        } else {
            result.append(backslashes, '\\');
        }
        result += c;
        backslashes = 0;
    }
    // Left single, a backslash at the end would escape the closing quote.
    result.append(quoted ? 2 * backslashes : backslashes, '\\');
    if (quoted)
        result += '"';
    return result;
}

std::string QuoteProgramName(std::string_view program)
{
    if (NeedsQuotes(program))
        return "\"" + std::string(program) + "\"";
    return std::string(program);
}

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            line += ' ';
        line += i == 0 ? QuoteProgramName(arguments[i]) : QuoteArgument(arguments[i]);
    }
    return line;
}

} // namespace OrvaneWin32
