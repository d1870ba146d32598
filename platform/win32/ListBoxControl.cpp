/*
 * Runs a single-selection list box on top of a string list that holds the items, the selection and
 * the first row shown. OnMessage answers the LB_ messages directly and passes keys, letters and
 * clicks on to SelectByUser, the one place that reports a selection change to the parent.
 * Selections made by LB_ messages change the same state but send no notification.
 */
#include "platform/win32/ListBoxControl.h"

#include <algorithm>

namespace OrvaneWin32 {

// Counts whole rows only: a client height of 100 with lines of 16 gives 6. The inner max avoids a
// division by zero, and the outer one keeps the count at 1 or more, which EnsureVisible and paging
// rely on.
int CListBoxControl::VisibleCount() const
{
    RECT client{};
    GetClientRect(Handle(), &client);
    return std::max(1, static_cast<int>(client.bottom) / std::max(1, LineHeight()));
}

// Scrolls no further than needed. With top 0 and 5 rows visible, index 7 sets the top to 3, so
// rows 3 to 7 show. An invalid index, such as -1 for no selection, leaves the list where it is.
void CListBoxControl::EnsureVisible(int index)
{
    if (!m_Items.IsIndex(index))
        return;
    if (index < m_Items.Top())
        m_Items.SetTop(index);
    else if (index >= m_Items.Top() + VisibleCount())
        m_Items.SetTop(index - VisibleCount() + 1);
}

void CListBoxControl::SelectByUser(int index, bool doubleClick, bool byDrawing)
{
    if ((Style() & LBS_NOSEL) || !m_Items.IsIndex(index) || !IsEnabled())
        return;
    // Must be read before Select, which overwrites the old selection. Picking the selected item
    // again still scrolls it into view but sends no LBN_SELCHANGE.
    bool changed = m_Items.Selection() != index;
    m_Items.Select(index);
    EnsureVisible(index);
    if (byDrawing)
        ChangedByDrawing();
    else
        Changed();
    if (!(Style() & LBS_NOTIFY))
        return;
    // A notification may destroy the list: the second one goes only to a list that is left.
    HWND self = Handle();
    // Parent and id are fetched before the first notification, so that the lambda needs nothing
    // from the control once the window may be gone.
    HWND parent = GetParent(self);
    WPARAM id = static_cast<WPARAM>(Id());
    auto notify = [&](WORD code) {
        if (IsWindow(self))
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(self));
    };
    if (changed)
        notify(LBN_SELCHANGE);
    if (doubleClick)
        notify(LBN_DBLCLK);
}

void CListBoxControl::SetTopFromDrawing(int index)
{
    if (index != m_Items.Top()) {
        m_Items.SetTop(index);
        ChangedByDrawing();
    }
}

// Works out a target row and leaves the checks for style and enabled state to SelectByUser. With
// nothing selected (-1), Up and Down both go to row 0, and Page Down goes to the last row of the
// first page: 5 visible rows give row 4.
LRESULT CListBoxControl::OnKey(WPARAM key)
{
    int count = m_Items.Count();
    if (count == 0)
        return 0;
    int current = m_Items.Selection();
    int page = VisibleCount();
    int next = current;
    switch (key) {
    case VK_UP: next = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: next = current + 1; break;
    case VK_PRIOR: next = current - page; break;
    case VK_NEXT: next = current < 0 ? page - 1 : current + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return 0;
    }
    // The clamp stops movement at both ends: in a list of 10, Page Down by 5 from row 7 gives 12
    // and selects row 9. It needs a count above 0, hence the early return for an empty list.
    SelectByUser(std::clamp(next, 0, count - 1), false, false);
    return 0;
}

LRESULT CListBoxControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Narrowing to int first brings back the sign, so a -1 passed as 0xFFFFFFFF is still -1 in a
    // 64-bit WPARAM.
    long index = static_cast<long>(static_cast<int>(wParam));
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // LBS_SORT counts for LB_ADDSTRING only; LB_INSERTSTRING puts the text at the given index
        // even in a sorted list.
        int added = message == LB_ADDSTRING ? m_Items.Add(text ? text : "", (Style() & LBS_SORT) != 0)
                                            : m_Items.Insert(index, text ? text : "");
        Changed();
        return added < 0 ? LB_ERR : added;
    }
    case LB_DELETESTRING:
        if (!m_Items.Erase(index))
            return LB_ERR;
        Changed();
        return m_Items.Count();
    case LB_RESETCONTENT:
        m_Items.Clear();
        Changed();
        return 0;
    case LB_SETCURSEL:
        // Index -1 is valid and removes the selection. It also returns LB_ERR, so that result
        // doesn't mean failure for -1.
        if (index != -1 && !m_Items.IsIndex(index))
            return LB_ERR;
        m_Items.Select(static_cast<int>(index));
        EnsureVisible(static_cast<int>(index));
        Changed();
        return index == -1 ? LB_ERR : index;
    case LB_GETCURSEL:
        return m_Items.Selection() < 0 ? LB_ERR : m_Items.Selection();
    case LB_GETTEXT:
        if (!m_Items.IsIndex(index) || !lParam)
            return LB_ERR;
        // The message carries no buffer size, so the caller must provide room for the text and its
        // terminator: one more than LB_GETTEXTLEN returns.
        return CopyText(m_Items.At(static_cast<int>(index)).text, reinterpret_cast<LPSTR>(lParam),
                        m_Items.At(static_cast<int>(index)).text.size() + 1);
    case LB_GETTEXTLEN:
        return m_Items.IsIndex(index) ? static_cast<LRESULT>(m_Items.At(static_cast<int>(index)).text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return m_Items.Count();
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        int found = m_Items.Find(index, text ? text : "", message == LB_FINDSTRINGEXACT);
        return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
        int found = m_Items.Find(index, text ? text : "", false);
        if (found < 0)
            return LB_ERR;
        m_Items.Select(found);
        EnsureVisible(found);
        Changed();
        return found;
    }
    case LB_GETITEMDATA:
        return m_Items.IsIndex(index) ? m_Items.At(static_cast<int>(index)).data : LB_ERR;
    case LB_SETITEMDATA:
        if (!m_Items.IsIndex(index))
            return LB_ERR;
        m_Items.SetData(static_cast<int>(index), lParam);
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return LineHeight();
    case LB_GETTOPINDEX:
        return m_Items.Top();
    case LB_SETTOPINDEX:
        if (!m_Items.IsIndex(index))
            return LB_ERR;
        m_Items.SetTop(static_cast<int>(index));
        Changed();
        return LB_OKAY;
    case WM_KEYDOWN:
        return OnKey(wParam);
    case WM_CHAR: {
        // A letter selects the next item that starts with it.
        char letter = static_cast<char>(wParam);
        int found = m_Items.Find(m_Items.Selection(), std::string_view(&letter, 1), false);
        if (found >= 0)
            SelectByUser(found, false, false);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(Handle());
        int clicked = m_Items.Top() + GET_Y_LPARAM(lParam) / std::max(1, LineHeight());
        // Division rounds toward zero, so a y of -5 would hit the top row without this test. A
        // click below the last item gives an index that SelectByUser rejects.
        if (GET_Y_LPARAM(lParam) >= 0)
            SelectByUser(clicked, message == WM_LBUTTONDBLCLK, false);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Changed();
        if (Style() & LBS_NOTIFY)
            Notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    default:
        return DefaultHandle(message, wParam, lParam);
    }
}

} // namespace OrvaneWin32
