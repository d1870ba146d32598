// Small pieces of the sentences orvcheck writes.
#pragma once

#include <string>

namespace OrvaneCheck {

// "text" in double quotes.
std::string Quote(const std::string& text);
// The shortest decimal that reads back as the same float: 13.5, 0.3, 20.
std::string Number(float value);
// Number(seconds) + " s".
std::string Seconds(float seconds);
// "1 error", "2 errors".
std::string Count(long long count, const char* singular, const char* plural);

} // namespace OrvaneCheck
