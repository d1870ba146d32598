#include "player/ProblemReport.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace OrvaneEngine {

namespace {

CProblemListener* g_Listener = nullptr;

// Where a problem stands: in the script (at a row and column when they are known) or not.
struct SPlace {
    bool inScript;
    int row;
    int column;
};

std::string Prefix(const SPlace& place)
{
    std::string prefix = "player: ";
    if (!place.inScript)
        return prefix;
    prefix += CProblemReport::SCRIPT_NAME;
    if (place.row > 0) {
        prefix += " line " + std::to_string(place.row);
        if (place.column > 0)
            prefix += ", column " + std::to_string(place.column);
    }
    return prefix + ": ";
}

// The whole line is written at once, so that lines from two processes (a tool and the player
// it runs) never mix.
void Report(ProblemSeverity severity, const SPlace& place, const char* format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, arguments);
    if (g_Listener) {
        g_Listener->OnProblem(severity, place.inScript && place.row > 0 ? place.row : 0,
                              place.inScript && place.row > 0 ? place.column : 0, text);
        return;
    }
    const std::string line = Prefix(place) + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

void CProblemReport::Say(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(ProblemSeverity::Error, {false, 0, 0}, format, arguments);
    va_end(arguments);
}

void CProblemReport::Warn(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(ProblemSeverity::Warning, {false, 0, 0}, format, arguments);
    va_end(arguments);
}

void CProblemReport::AtLine(int row, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(ProblemSeverity::Error, {true, row, 0}, format, arguments);
    va_end(arguments);
}

void CProblemReport::AtColumn(int row, int column, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(ProblemSeverity::Error, {true, row, column}, format, arguments);
    va_end(arguments);
}

void CProblemReport::SetListener(CProblemListener* listener)
{
    g_Listener = listener;
}

CProblemListener* CProblemReport::GetListener()
{
    return g_Listener;
}

} // namespace OrvaneEngine
