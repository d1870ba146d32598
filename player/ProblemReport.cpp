#include "player/ProblemReport.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace OrvaneEngine {

namespace {

// The whole line is written at once, so that lines from two processes (a tool and the player
// it runs) never mix.
void WriteLine(const std::string& prefix, const char* format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, arguments);
    const std::string line = prefix + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

void CProblemReport::Say(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteLine("player: ", format, arguments);
    va_end(arguments);
}

void CProblemReport::AtLine(int row, const char* format, ...)
{
    std::string prefix = std::string("player: ") + SCRIPT_NAME;
    prefix += row > 0 ? " line " + std::to_string(row) + ": " : std::string(": ");
    va_list arguments;
    va_start(arguments, format);
    WriteLine(prefix, format, arguments);
    va_end(arguments);
}

} // namespace OrvaneEngine
