// Reads a LightWave scene file line by line and splits each line into space-separated tokens.
#pragma once

#include <cstddef>
#include <cstdint>

class CLwsLineReader {
public:
    static constexpr int MaxTokens = 10;
    static constexpr std::size_t LineSize = 512;
    // Longest line kept; a longer run of characters is dropped in pieces of MaxLineLength + 1.
    static constexpr std::size_t MaxLineLength = 509;

    CLwsLineReader(const unsigned char* data, std::size_t size);

    // Case-insensitive comparison of two NUL-terminated ASCII words.
    static bool SameWord(const char* a, const char* b);

    // Reads the next line. Lines end at CR LF, LF or a lone CR; the last line of the data needs
    // no line end. An over-long piece or a read at the end of the data leaves every token empty.
    // Returns false when there was nothing left to read.
    bool ReadLine();
    bool AtEnd() const { return m_Position >= m_Size; }

    // Token 0 is the keyword; tokens past the last one on the line are empty strings.
    const char* Token(int index) const;
    bool TokenIsEmpty(int index) const { return Token(index)[0] == '\0'; }
    bool TokenIs(int index, const char* word) const;
    // The whole text of the last line read (empty for a dropped piece).
    const char* Line() const { return m_Line; }

    // Brace depth: a line whose keyword is "{" opens a level, "}" closes one.
    std::int64_t Depth() const { return m_Depth; }

private:
    void Tokenize();

    const unsigned char* m_Data;
    std::size_t m_Size;
    std::size_t m_Position = 0;
    std::int64_t m_Depth = 0;
    char m_Line[LineSize] = {};
    // Every token is a piece of the line, so the line's size bounds each of them.
    char m_Tokens[MaxTokens][LineSize] = {};
};
