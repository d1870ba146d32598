#include "kesto/LwsLineReader.h"

#include <cstring>

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

bool CLwsLineReader::SameWord(const char* a, const char* b)
{
    while (*a != '\0' && Lower(*a) == Lower(*b)) {
        ++a;
        ++b;
    }
    return Lower(*a) == Lower(*b);
}

CLwsLineReader::CLwsLineReader(const unsigned char* data, std::size_t size)
    : m_Data(data), m_Size(data != nullptr ? size : 0)
{
}

bool CLwsLineReader::ReadLine()
{
    // Tokens are NUL-terminated where they are written: emptying each one is enough.
    for (char* token : m_Tokens)
        token[0] = '\0';
    m_Line[0] = '\0';
    if (AtEnd())
        return false;

    // The line runs to the first line-end character within MaxLineLength + 1 characters.
    const unsigned char* text = m_Data + m_Position;
    const std::size_t available = m_Size - m_Position;
    const std::size_t scan = available < MaxLineLength + 1 ? available : MaxLineLength + 1;
    std::size_t length = 0;
    while (length < scan && text[length] != '\n' && text[length] != '\r')
        ++length;
    if (length == MaxLineLength + 1) {
        // Too long for the line buffer: this piece is dropped, reading goes on after it.
        m_Position += length;
        return true;
    }
    std::memcpy(m_Line, text, length);
    m_Line[length] = '\0';
    m_Position += length;
    if (length < available) {
        // Past the line end: CR LF counts as one.
        ++m_Position;
        if (text[length] == '\r' && m_Position < m_Size && m_Data[m_Position] == '\n')
            ++m_Position;
    }
    Tokenize();
    return true;
}

const char* CLwsLineReader::Token(int index) const
{
    if (index < 0 || index >= MaxTokens)
        return "";
    return m_Tokens[index];
}

bool CLwsLineReader::TokenIs(int index, const char* word) const
{
    return SameWord(Token(index), word);
}

void CLwsLineReader::Tokenize()
{
    const char* p = m_Line;
    for (int token = 0; token < MaxTokens; ++token) {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            break;
        std::size_t length = 0;
        while (p[length] != '\0' && p[length] != ' ')
            ++length;
        std::memcpy(m_Tokens[token], p, length);
        m_Tokens[token][length] = '\0';
        p += length;
    }
    if (std::strcmp(m_Tokens[0], "{") == 0)
        ++m_Depth;
    else if (std::strcmp(m_Tokens[0], "}") == 0)
        --m_Depth;
}
