// Internal to the Win32 layer: the editing of an edit box's (or a combo box's) text: the
// selection with its anchor, typing, deleting and caret moves, as an edit control does them.
#pragma once

#include "platform/win32/win32.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace OrvaneWin32 {

class CTextEditor {
public:
    // Windows' default limit of an edit box, in characters.
    static constexpr std::size_t kDefaultLimit = 30000;

    std::size_t Start() const { return m_Anchor < m_Caret ? m_Anchor : m_Caret; }
    std::size_t End() const { return m_Anchor < m_Caret ? m_Caret : m_Anchor; }
    std::size_t Anchor() const { return m_Anchor; }
    std::size_t Caret() const { return m_Caret; }
    std::size_t Limit() const { return m_Limit; }

    // EM_SETSEL: start -1 drops the selection (the caret stays), end -1 (or past the text)
    // is the end of the text; the caret goes to end, which may lie before start.
    void Select(long start, long end, std::size_t length);
    void SetSelection(std::size_t anchor, std::size_t caret, std::size_t length);
    // EM_LIMITTEXT: 0 is the largest limit.
    void SetLimit(std::size_t limit);

    // Replaces the selection with what fits of insert within the limit; the caret follows
    // it. False when the text stays as it was; full is set when the limit cut the text.
    bool Replace(std::string& text, std::string_view insert, bool* full = nullptr);
    // A typed character (WM_CHAR): printable characters through the style's filters
    // (ES_NUMBER, ES_UPPERCASE, ES_LOWERCASE), Backspace, Return in a multi-line box, Ctrl+A.
    bool Type(std::string& text, char character, DWORD style, bool* full);
    // The Delete key: the selection, else the character after the caret.
    bool DeleteForward(std::string& text);
    // VK_LEFT, VK_RIGHT, VK_HOME, VK_END; extend (Shift) keeps the anchor.
    void Move(const std::string& text, int virtualKey, bool extend);
    // After the text was replaced as a whole: the caret at the start, nothing selected.
    void Reset() { m_Anchor = m_Caret = 0; }
    // Keeps the selection inside a text of that length.
    void Clamp(std::size_t length);

private:
    bool EraseBefore(std::string& text);

    std::size_t m_Anchor = 0;
    std::size_t m_Caret = 0;
    std::size_t m_Limit = kDefaultLimit;
};

// Letter case of the ANSI code page (Windows 1252).
char AnsiUpper(char c);
char AnsiLower(char c);

} // namespace OrvaneWin32
