// Internal to the Win32 layer: the items of a list box or a combo box, and the selection
// among them.
#pragma once

#include "platform/win32/win32.h"

#include <string>
#include <string_view>
#include <vector>

namespace OrvaneWin32 {

class CStringList {
public:
    struct Item {
        std::string text; // ANSI code page
        std::string utf8; // the same for drawing
        LPARAM data = 0;
    };

    int Count() const { return static_cast<int>(m_Items.size()); }
    bool IsIndex(long index) const { return index >= 0 && index < Count(); }
    const Item& At(int index) const { return m_Items[static_cast<std::size_t>(index)]; }
    void SetData(int index, LPARAM data) { m_Items[static_cast<std::size_t>(index)].data = data; }

    // Appends, or in a sorted list inserts in order ignoring case (after equal items);
    // answers the index.
    int Add(std::string_view text, bool sorted);
    // At index, -1 for the end; -1 when the index lies beyond the end.
    int Insert(long index, std::string_view text);
    bool Erase(long index);
    void Clear();
    // The first item after start (from the first with -1, around the end) whose text starts
    // with (prefix) or equals (exact) text ignoring case; -1 when none does.
    int Find(long start, std::string_view text, bool exact) const;

    // The selected item, -1 for none; kept on its item as items come and go.
    int Selection() const { return m_Selection; }
    void Select(int index) { m_Selection = IsIndex(index) ? index : -1; }

    // The first item shown.
    int Top() const { return m_Top; }
    void SetTop(int index);

private:
    std::vector<Item> m_Items;
    int m_Selection = -1;
    int m_Top = 0;
};

// Compares ignoring the letter case of the ANSI code page: <0, 0, >0.
int CompareIgnoringCase(std::string_view a, std::string_view b);

} // namespace OrvaneWin32
