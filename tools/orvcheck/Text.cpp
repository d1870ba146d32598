/*
 * Builds the message fragments as new strings, taking numbers through std::to_chars so the decimal
 * mark is a point whatever locale is set.
 */
#include "tools/orvcheck/Text.h"

#include <charconv>

namespace OrvaneCheck {

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Number(float value)
{
    // Even -1.1754944e-38 needs only 14 characters, so the conversion cannot run out of room.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

std::string Seconds(float seconds)
{
    return Number(seconds) + " s";
}

std::string Count(long long count, const char* singular, const char* plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

} // namespace OrvaneCheck
