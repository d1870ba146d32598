/*
 * Runs a combo box from window messages and from what the user does on the drawn control. A change
 * goes through in a fixed order: first the items, text, editor selection or dropped flag, then the
 * revision, and last the notification, whose handler may query or even destroy the box. Keys use
 * the same SelectByUser and DropByUser as drawing does, with byDrawing false, so that the drawing
 * can tell the change was not its own. Messages such as CB_SETCURSEL change the state without
 * notifying the parent.
 */
#include "platform/win32/ComboBoxControl.h"

#include <algorithm>

namespace OrvaneWin32 {

UINT CComboBoxControl::Type() const
{
    // The type is in the low two bits: 1 simple, 2 drop-down, 3 drop-down list. A style with
    // neither bit set counts as simple.
    UINT type = Style() & 3u;
    return type == 0 ? CBS_SIMPLE : type;
}

void CComboBoxControl::ShowItemText()
{
    int selection = m_Items.Selection();
    MutableText() = selection < 0 ? std::string() : m_Items.At(selection).text;
    // The editor's old positions belonged to the previous text, so the selection is set again for
    // the new length.
    m_Editor.Select(0, -1, Text().size());
}

void CComboBoxControl::SelectByUser(int index, bool byDrawing)
{
    if (!m_Items.IsIndex(index) || !IsEnabled())
        return;
    // Must be compared before Select overwrites the old selection. Picking the current item again
    // sends no CBN_SELCHANGE but still closes an open list.
    bool changed = index != m_Items.Selection();
    m_Items.Select(index);
    ShowItemText();
    if (byDrawing)
        ChangedByDrawing();
    else
        Changed();
    HWND self = Handle();
    // Read before the notification, whose handler may close the list itself; CBN_SELENDOK is still
    // sent then, and DropByUser finds nothing left to do.
    bool wasDropped = m_Dropped;
    if (changed)
        Notify(CBN_SELCHANGE);
    // The notification may destroy the box: nothing more goes to one that is gone.
    if (wasDropped && IsWindow(self)) {
        Notify(CBN_SELENDOK);
        if (IsWindow(self))
            DropByUser(false, byDrawing);
    }
}

void CComboBoxControl::DropByUser(bool dropped, bool byDrawing)
{
    // Asking for the state the list is already in sends nothing, so callers need not check first.
    if (dropped == m_Dropped || Type() == CBS_SIMPLE)
        return;
    m_Dropped = dropped;
    if (byDrawing)
        ChangedByDrawing();
    else
        Changed();
    Notify(dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
}

void CComboBoxControl::ReportEdit()
{
    // The handle is copied because the first notification may destroy the box, after which no
    // member may be read.
    HWND self = Handle();
    Notify(CBN_EDITUPDATE);
    if (IsWindow(self))
        Notify(CBN_EDITCHANGE);
}

void CComboBoxControl::SetTextFromUser(std::string text)
{
    if (!HasEdit() || text == Text())
        return;
    MutableText() = std::move(text);
    // The new text may be shorter: when "abc" replaces "abcdef", a caret at 6 would lie past the
    // end, 3.
    m_Editor.Clamp(Text().size());
    ChangedByDrawing();
    ReportEdit();
}

void CComboBoxControl::SetSelectionFromUser(std::size_t anchor, std::size_t caret)
{
    m_Editor.SetSelection(anchor, caret, Text().size());
    ChangedByDrawing();
}

LRESULT CComboBoxControl::OnKey(WPARAM key)
{
    int count = m_Items.Count();
    int current = m_Items.Selection();
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        // Without a selection both keys pick item 0. With 3 items, Down on item 2 gives 3, cut
        // back to 2, which sends no CBN_SELCHANGE. The count is tested first because std::clamp
        // needs its upper bound, count - 1, to be no lower than 0.
        if (count > 0)
            SelectByUser(std::clamp(current < 0 ? 0 : current + (key == VK_UP ? -1 : 1), 0, count - 1), false);
        return 0;
    case VK_F4:
        DropByUser(!m_Dropped, false);
        return 0;
    case VK_DELETE:
        // The editor changes the text in place through MutableText, which does not raise the
        // revision; Changed must follow.
        if (HasEdit() && m_Editor.DeleteForward(MutableText())) {
            Changed();
            ReportEdit();
        }
        return 0;
    default:
        if (HasEdit()) {
            // The positions are compared before and after, so that a key that moves nothing leaves
            // the revision alone.
            std::size_t anchor = m_Editor.Anchor();
            std::size_t caret = m_Editor.Caret();
            m_Editor.Move(Text(), static_cast<int>(key), GetKeyState(VK_SHIFT) < 0);
            if (anchor != m_Editor.Anchor() || caret != m_Editor.Caret())
                Changed();
        }
        return 0;
    }
}

LRESULT CComboBoxControl::OnChar(WPARAM character)
{
    char typed = static_cast<char>(character);
    if (!HasEdit()) {
        // A letter selects the next item that starts with it.
        int found = m_Items.Find(m_Items.Selection(), std::string_view(&typed, 1), false);
        if (found >= 0)
            SelectByUser(found, false);
        return 0;
    }
    // The editor takes the edit control's ES_ flags, so the combo box's own case styles are
    // translated.
    DWORD style = 0;
    if (Style() & CBS_UPPERCASE)
        style |= ES_UPPERCASE;
    if (Style() & CBS_LOWERCASE)
        style |= ES_LOWERCASE;
    std::size_t anchor = m_Editor.Anchor();
    std::size_t caret = m_Editor.Caret();
    bool edited = m_Editor.Type(MutableText(), typed, style, nullptr);
    // A move of the caret or anchor alone raises the revision, but the edit notifications are kept
    // for a change of the text.
    if (edited || anchor != m_Editor.Anchor() || caret != m_Editor.Caret())
        Changed();
    if (edited)
        ReportEdit();
    return 0;
}

LRESULT CComboBoxControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast through int restores the sign: a wParam of 0xFFFFFFFF becomes -1 even where WPARAM
    // has 64 bits.
    long index = static_cast<long>(static_cast<int>(wParam));
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        // Only CB_ADDSTRING heeds CBS_SORT; CB_INSERTSTRING passes the caller's index whatever the
        // style.
        int added = message == CB_ADDSTRING ? m_Items.Add(text ? text : "", (Style() & CBS_SORT) != 0)
                                            : m_Items.Insert(index, text ? text : "");
        Changed();
        return added < 0 ? CB_ERR : added;
    }
    case CB_DELETESTRING:
        if (!m_Items.Erase(index))
            return CB_ERR;
        Changed();
        return m_Items.Count();
    case CB_RESETCONTENT:
        m_Items.Clear();
        MutableText().clear();
        m_Editor.Reset();
        Changed();
        return CB_OKAY;
    case CB_GETCOUNT:
        return m_Items.Count();
    case CB_GETCURSEL:
        return m_Items.Selection() < 0 ? CB_ERR : m_Items.Selection();
    case CB_SETCURSEL:
        // An index outside the list, -1 among them, clears the selection and the field.
        m_Items.Select(static_cast<int>(index));
        ShowItemText();
        Changed();
        return m_Items.IsIndex(index) ? index : CB_ERR;
    case CB_GETLBTEXT:
        if (!m_Items.IsIndex(index) || !lParam)
            return CB_ERR;
        // The message carries no buffer size, so the caller must have room for the item and its
        // terminator: 6 bytes for "Hello".
        return CopyText(m_Items.At(static_cast<int>(index)).text, reinterpret_cast<LPSTR>(lParam),
                        m_Items.At(static_cast<int>(index)).text.size() + 1);
    case CB_GETLBTEXTLEN:
        return m_Items.IsIndex(index) ? static_cast<LRESULT>(m_Items.At(static_cast<int>(index)).text.size()) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        int found = m_Items.Find(index, text ? text : "", message == CB_FINDSTRINGEXACT);
        return found < 0 ? CB_ERR : found;
    }
    case CB_SELECTSTRING: {
        int found = m_Items.Find(index, text ? text : "", false);
        if (found < 0)
            return CB_ERR;
        m_Items.Select(found);
        ShowItemText();
        Changed();
        return found;
    }
    case CB_GETITEMDATA:
        return m_Items.IsIndex(index) ? m_Items.At(static_cast<int>(index)).data : CB_ERR;
    case CB_SETITEMDATA:
        if (!m_Items.IsIndex(index))
            return CB_ERR;
        m_Items.SetData(static_cast<int>(index), lParam);
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        DropByUser(wParam != 0, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return (m_Dropped || Type() == CBS_SIMPLE) ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (!HasEdit())
            return CB_ERR;
        m_Editor.SetLimit(wParam);
        return TRUE;
    case CB_GETEDITSEL: {
        DWORD start = static_cast<DWORD>(m_Editor.Start());
        DWORD end = static_cast<DWORD>(m_Editor.End());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The answer holds only the low 16 bits of each position; the two DWORDs written above
        // hold the whole values.
        return MAKELRESULT(start, end);
    }
    case CB_SETEDITSEL:
        if (!HasEdit())
            return CB_ERR;
        // The casts to short keep the sign, so a half of 0xFFFF arrives as -1 and not as 65535.
        m_Editor.Select(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), Text().size());
        Changed();
        return TRUE;
    case WM_SETTEXT: {
        std::string value = text ? text : "";
        if (!HasEdit()) {
            // The field of a drop-down list shows items only.
            int found = m_Items.Find(-1, value, true);
            // Text that matches no item is refused, and the selection and field stay as they were.
            if (found < 0)
                return CB_ERR;
            m_Items.Select(found);
            ShowItemText();
        } else {
            MutableText() = value;
            m_Editor.Reset();
        }
        Changed();
        return TRUE;
    }
    case WM_KEYDOWN:
        return OnKey(wParam);
    case WM_CHAR:
        return OnChar(wParam);
    case WM_LBUTTONDOWN:
        SetFocus(Handle());
        // With an edit field, a click here only takes the focus; without one it also opens or
        // closes the list.
        if (!HasEdit())
            DropByUser(!m_Dropped, false);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        HWND self = Handle();
        Changed();
        Notify(message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        // Losing the focus closes the list.
        if (message == WM_KILLFOCUS && IsWindow(self))
            DropByUser(false, false);
        return 0;
    }
    default:
        return DefaultHandle(message, wParam, lParam);
    }
}

} // namespace OrvaneWin32
