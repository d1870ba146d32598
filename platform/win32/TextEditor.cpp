/*
 * Edits a text that the caller owns and passes to each call; only the anchor, the caret and the
 * limit are kept here, as byte offsets and a byte count. Type filters a character and hands it to
 * Replace, which applies the limit, or to EraseBefore. The text may have changed between calls, so
 * Replace, Type, DeleteForward and Move first clamp the selection to its length. Deleting and
 * caret moves treat "\r\n" as one character. The letter case functions work on single bytes of
 * Windows 1252.
 */
#include "platform/win32/TextEditor.h"

#include <algorithm>

namespace OrvaneWin32 {

namespace {

const std::size_t kLargestLimit = 0x7FFFFFFE;

} // namespace

char AnsiUpper(char c)
{
    unsigned char b = static_cast<unsigned char>(c);
    // 0xF7 is the division sign, not a letter. Sharp s (0xDF) has no capital in this code page and
    // stays as it is.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<char>(b - 0x20);
    // These pairs do not lie 0x20 apart like the others, so they are mapped one by one.
    switch (b) {
    case 0x9A: return static_cast<char>(0x8A); // s caron
    case 0x9C: return static_cast<char>(0x8C); // oe
    case 0x9E: return static_cast<char>(0x8E); // z caron
    case 0xFF: return static_cast<char>(0x9F); // y diaeresis
    default: return c;
    }
}

char AnsiLower(char c)
{
    unsigned char b = static_cast<unsigned char>(c);
    // 0xD7 is the multiplication sign; the range ends before 0xDF, which is already a small
    // letter.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    switch (b) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

void CTextEditor::Select(long start, long end, std::size_t length)
{
    if (start == -1) {
        m_Anchor = m_Caret = std::min(m_Caret, length);
        return;
    }
    // A negative or too large position means the end of the text, so 0 and -1 select everything.
    auto place = [length](long position) {
        return position < 0 || static_cast<std::size_t>(position) > length ? length : static_cast<std::size_t>(position);
    };
    m_Anchor = place(start);
    m_Caret = place(end);
}

void CTextEditor::SetSelection(std::size_t anchor, std::size_t caret, std::size_t length)
{
    m_Anchor = std::min(anchor, length);
    m_Caret = std::min(caret, length);
}

void CTextEditor::SetLimit(std::size_t limit)
{
    m_Limit = limit == 0 || limit > kLargestLimit ? kLargestLimit : limit;
}

void CTextEditor::Clamp(std::size_t length)
{
    m_Anchor = std::min(m_Anchor, length);
    m_Caret = std::min(m_Caret, length);
}

bool CTextEditor::Replace(std::string& text, std::string_view insert, bool* full)
{
    Clamp(text.size());
    std::size_t start = Start();
    // What stays outside the selection counts against the limit. With limit 5 and "ell" selected
    // in "hello", 2 bytes remain and 3 fit: inserting "abcd" gives "habco" and sets full.
    std::size_t remaining = text.size() - (End() - start);
    // A text may already be longer than a limit set later; the test keeps the unsigned difference
    // from wrapping.
    std::size_t room = remaining >= m_Limit ? 0 : m_Limit - remaining;
    if (full)
        *full = insert.size() > room;
    insert = insert.substr(0, std::min(room, insert.size()));
    // With a selection the call goes on even if nothing fits or insert is empty: the selected text
    // is still deleted, which is how the delete keys use it.
    if (insert.empty() && start == End())
        return false;
    text.replace(start, End() - start, insert);
    m_Anchor = m_Caret = start + insert.size();
    return true;
}

// Relies on the caller having clamped the selection, as Type does; the erase below would otherwise
// reach past the text.
bool CTextEditor::EraseBefore(std::string& text)
{
    if (Start() != End())
        return Replace(text, "");
    if (m_Caret == 0)
        return false;
    // A line break of a multi-line box goes as one.
    std::size_t count = m_Caret >= 2 && text.compare(m_Caret - 2, 2, "\r\n") == 0 ? 2 : 1;
    text.erase(m_Caret - count, count);
    m_Anchor = m_Caret = m_Caret - count;
    return true;
}

bool CTextEditor::DeleteForward(std::string& text)
{
    Clamp(text.size());
    if (Start() != End())
        return Replace(text, "");
    if (m_Caret >= text.size())
        return false;
    // With a single byte left, compare sees only that byte and finds no line break.
    std::size_t count = text.compare(m_Caret, 2, "\r\n") == 0 ? 2 : 1;
    text.erase(m_Caret, count);
    return true;
}

bool CTextEditor::Type(std::string& text, char character, DWORD style, bool* full)
{
    Clamp(text.size());
    if (full)
        *full = false;
    unsigned char c = static_cast<unsigned char>(character);
    // Handled before the read-only test, so that all of a read-only text can still be selected.
    // The answer is false because the text itself is unchanged.
    if (c == 1) { // Ctrl+A
        m_Anchor = 0;
        m_Caret = text.size();
        return false;
    }
    if (style & ES_READONLY)
        return false;
    if (c == 8)
        return EraseBefore(text);
    // Either character is stored as the full pair, which the deleting and moving code looks for.
    if (c == '\r' || c == '\n')
        return (style & ES_MULTILINE) ? Replace(text, "\r\n", full) : false;
    if (c < 0x20 || c == 0x7F)
        return false;
    if ((style & ES_NUMBER) && !(c >= '0' && c <= '9'))
        return false;
    if (style & ES_UPPERCASE)
        character = AnsiUpper(character);
    else if (style & ES_LOWERCASE)
        character = AnsiLower(character);
    return Replace(text, std::string_view(&character, 1), full);
}

void CTextEditor::Move(const std::string& text, int virtualKey, bool extend)
{
    Clamp(text.size());
    std::size_t caret = m_Caret;
    // Without Shift, Left and Right first drop a selection by going to its edge instead of
    // stepping: from 2 to 5 selected, Left ends at 2 and Right at 5.
    bool collapse = !extend && Start() != End();
    switch (virtualKey) {
    case VK_LEFT:
        if (collapse)
            caret = Start();
        else if (caret > 0)
            caret -= caret >= 2 && text.compare(caret - 2, 2, "\r\n") == 0 ? 2 : 1;
        break;
    case VK_RIGHT:
        if (collapse)
            caret = End();
        else if (caret < text.size())
            caret += text.compare(caret, 2, "\r\n") == 0 ? 2 : 1;
        break;
    case VK_HOME:
        caret = 0;
        break;
    case VK_END:
        caret = text.size();
        break;
    default:
        // Other keys leave the caret and the selection alone.
        return;
    }
    m_Caret = caret;
    if (!extend)
        m_Anchor = caret;
}

} // namespace OrvaneWin32
