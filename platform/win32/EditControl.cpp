/*
 * Runs an edit box whose text can change from two sides: OnMessage handles window messages, and
 * SetTextFromUser and SetSelectionFromUser take over what was done in the drawn box. Both sides
 * share m_Editor for the selection and limit, and m_Modified for the changed flag. Message edits
 * call Changed and drawn ones ChangedByDrawing; user edits then end in Report, which has to come
 * last. Text set by WM_SETTEXT skips Report, because it must not count as a modification.
 */
#include "platform/win32/EditControl.h"

namespace OrvaneWin32 {

// After the user changed the text (by messages or in the drawn box).
void CEditControl::Report(bool full)
{
    // Set before the notifications, so a handler that sends EM_GETMODIFY already gets TRUE.
    m_Modified = true;
    // The notifications may destroy the box: nothing of it is used afterwards.
    if (full)
        Notify(EN_MAXTEXT);
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

void CEditControl::SetTextFromUser(std::string text)
{
    // Unchanged text neither sets the modified flag nor notifies the parent.
    if (text == Text())
        return;
    MutableText() = std::move(text);
    // The new text may be shorter, so a selection made in the old one may lie past its end.
    m_Editor.Clamp(Text().size());
    ChangedByDrawing();
    Report(false);
}

void CEditControl::SetSelectionFromUser(std::size_t anchor, std::size_t caret)
{
    m_Editor.SetSelection(anchor, caret, Text().size());
    ChangedByDrawing();
}

bool CEditControl::MovedSince(const CTextEditor& before) const
{
    // Compares the ends rather than the range: anchor 2 with caret 5 differs from anchor 5 with
    // caret 2, though both cover the same text.
    return before.Anchor() != m_Editor.Anchor() || before.Caret() != m_Editor.Caret();
}

LRESULT CEditControl::GetSelection(WPARAM wParam, LPARAM lParam) const
{
    DWORD start = static_cast<DWORD>(m_Editor.Start());
    DWORD end = static_cast<DWORD>(m_Editor.End());
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = start;
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = end;
    // The packed result has 16 bits for each end: 3 and 7 give 0x00070003. A position above 0xFFFF
    // gives -1, while the pointers still receive the full values.
    return (start > 0xFFFF || end > 0xFFFF) ? -1 : MAKELRESULT(start, end);
}

LRESULT CEditControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR: {
        bool full = false;
        // The copy shows whether a character that edited nothing still moved the caret or
        // selection.
        CTextEditor before = m_Editor;
        bool edited = m_Editor.Type(MutableText(), static_cast<char>(wParam), Style(), &full);
        if (edited || MovedSince(before))
            Changed();
        if (edited)
            Report(full);
        else if (full)
            Notify(EN_MAXTEXT);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_DELETE) {
            // Read-only is checked here because DeleteForward, unlike Type, is not given the
            // style.
            if (!(Style() & ES_READONLY) && m_Editor.DeleteForward(MutableText())) {
                Changed();
                Report(false);
            }
        } else {
            // Keys that move nothing (Shift itself, for one) leave the box as it is.
            CTextEditor before = m_Editor;
            // A negative key state means Shift is down. Moving stays possible in a read-only box.
            m_Editor.Move(Text(), static_cast<int>(wParam), GetKeyState(VK_SHIFT) < 0);
            if (MovedSince(before))
                Changed();
        }
        return 0;
    case WM_SETTEXT:
        DefaultHandle(message, wParam, lParam);
        m_Editor.Reset();
        // Cleared before the notifications below, so their handlers see an unmodified box.
        m_Modified = false;
        // As Windows does, a single-line box reports a text set by the program.
        if (!IsMultiline()) {
            Notify(EN_UPDATE);
            Notify(EN_CHANGE);
        }
        return TRUE;
    case EM_GETSEL:
        return GetSelection(wParam, lParam);
    case EM_SETSEL:
        // The casts through int restore the sign where a 64-bit parameter holds 0xFFFFFFFF, so the
        // usual 0 and -1 for selecting everything arrives as -1.
        m_Editor.Select(static_cast<long>(static_cast<int>(wParam)), static_cast<long>(static_cast<int>(lParam)),
                        Text().size());
        Changed();
        return 0;
    case EM_REPLACESEL:
        // A null pointer counts as empty text.
        if (m_Editor.Replace(MutableText(), lParam ? reinterpret_cast<LPCSTR>(lParam) : "")) {
            Changed();
            Report(false);
        }
        return 0;
    case EM_LIMITTEXT:
        m_Editor.SetLimit(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_Editor.Limit());
    case EM_GETMODIFY:
        return m_Modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_Modified = wParam != 0;
        return 0;
    case EM_SETREADONLY: {
        // The flag is kept in the window style, which typing and Delete consult on each key.
        DWORD style = wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY);
        SetWindowLongA(Handle(), GWL_STYLE, static_cast<LONG>(style));
        Changed();
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        // A click message only takes the focus; its position is not used here.
        SetFocus(Handle());
        return 0;
    case WM_SETFOCUS:
        Notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(EN_KILLFOCUS);
        return 0;
    default:
        return DefaultHandle(message, wParam, lParam);
    }
}

} // namespace OrvaneWin32
