/*
 * Keeps the items of a list in one vector, with the selection and the first shown item as indices
 * into it. Add works out the place and hands over to Insert, through which items enter; Insert and
 * Erase then shift the selection along with its item. Sorted order and both kinds of search rest
 * on CompareIgnoringCase, so they agree on which texts are equal.
 */
#include "platform/win32/StringList.h"

#include "platform/win32/AnsiText.h"
#include "platform/win32/TextEditor.h"

#include <algorithm>

namespace OrvaneWin32 {

int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Compared as unsigned, so that bytes from 0x80 up sort after ASCII.
        unsigned char x = static_cast<unsigned char>(AnsiLower(a[i]));
        unsigned char y = static_cast<unsigned char>(AnsiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text begins the other, the shorter comes first: "ab" before "ABC".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int CStringList::Add(std::string_view text, bool sorted)
{
    long index = Count();
    if (sorted) {
        // The binary search relies on the items already standing in this order.
        auto place = std::upper_bound(m_Items.begin(), m_Items.end(), text, [](std::string_view value, const Item& item) {
            return CompareIgnoringCase(value, item.text) < 0;
        });
        index = static_cast<long>(place - m_Items.begin());
    }
    return Insert(index, text);
}

int CStringList::Insert(long index, std::string_view text)
{
    if (index == -1)
        index = Count();
    if (index < 0 || index > Count())
        return -1;
    Item item{std::string(text), Utf8FromAnsi(text), 0};
    m_Items.insert(m_Items.begin() + index, std::move(item));
    // Without a selection this is -1, which is below any valid index, so nothing shifts.
    if (m_Selection >= index)
        ++m_Selection;
    return static_cast<int>(index);
}

bool CStringList::Erase(long index)
{
    if (!IsIndex(index))
        return false;
    m_Items.erase(m_Items.begin() + index);
    if (m_Selection == index)
        m_Selection = -1;
    else if (m_Selection > index)
        --m_Selection;
    // Losing an item may leave the first shown one past the end; SetTop clamps it again.
    SetTop(m_Top);
    return true;
}

void CStringList::Clear()
{
    m_Items.clear();
    m_Selection = -1;
    m_Top = 0;
}

int CStringList::Find(long start, std::string_view text, bool exact) const
{
    int count = Count();
    if (count == 0)
        return -1;
    // Of 5 items with start 3, the search visits 4, 0, 1, 2, 3: the start item comes last.
    int first = IsIndex(start) ? static_cast<int>(start) + 1 : 0;
    for (int step = 0; step < count; ++step) {
        int index = (first + step) % count;
        std::string_view item = m_Items[static_cast<std::size_t>(index)].text;
        if (exact ? CompareIgnoringCase(item, text) == 0
                  : item.size() >= text.size() && CompareIgnoringCase(item.substr(0, text.size()), text) == 0)
            return index;
    }
    return -1;
}

void CStringList::SetTop(int index)
{
    m_Top = std::clamp(index, 0, std::max(0, Count() - 1));
}

} // namespace OrvaneWin32
