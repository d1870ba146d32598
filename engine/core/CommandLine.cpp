#include "engine/core/CommandLine.h"

#include "platform/win32/win32.h"

#include <algorithm>
#include <cstring>

namespace OrvaneEngine {

namespace {

// The C isspace set of the "C" locale, whatever locale the program runs in.
bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A double quote followed by white space or by the end of the line closes a quoted argument.
bool IsClosingQuote(const char* text, std::size_t pos, std::size_t length)
{
    return text[pos] == '"' && (pos + 1 == length || IsWhiteSpace(text[pos + 1]));
}

} // namespace

CCommandLine::CCommandLine()
{
    const char* line = GetCommandLineA();
    if (!line)
        line = "";
    std::size_t length = std::strlen(line);
    m_Buffer.reset(new char[length + 1]);
    std::memcpy(m_Buffer.get(), line, length + 1);
    ParseCmdLine(length);
}

int CCommandLine::GetCount() const
{
    return static_cast<int>(m_Arguments.size());
}

const char* CCommandLine::GetArgument(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_Arguments[index];
}

const char* CCommandLine::operator[](int index) const
{
    return GetArgument(index);
}

// Cuts the buffer in place. No position ever passes length, where the terminator is.
void CCommandLine::ParseCmdLine(std::size_t length)
{
    char* text = m_Buffer.get();
    std::size_t pos = 0;
    while (pos < length) {
        while (pos < length && IsWhiteSpace(text[pos]))
            ++pos;

        if (text[pos] == '"') {
            std::size_t start = ++pos;
            while (pos < length && !IsClosingQuote(text, pos, length))
                ++pos;
            if (pos < length) {
                // Resumes after the quote and the character that follows it; a quote at the
                // very end of the line has only the terminator after it.
                text[pos] = '\0';
                pos = std::min(pos + 2, length);
            }
            m_Arguments.push_back(text + start);
        } else {
            std::size_t start = pos;
            while (pos < length && !IsWhiteSpace(text[pos]))
                ++pos;
            if (pos < length)
                text[pos++] = '\0';
            m_Arguments.push_back(text + start);
        }
    }
}

} // namespace OrvaneEngine
