// The dialog functions of the window layer: the dialog box, the dialog manager's default
// processing and keyboard, and the helpers that reach controls by id.
#include "platform/win32/ButtonControl.h"
#include "platform/win32/ComboBoxControl.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/DialogBox.h"
#include "platform/win32/EditControl.h"
#include "platform/win32/win32.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

using OrvaneWin32::CButtonControl;
using OrvaneWin32::CComboBoxControl;
using OrvaneWin32::CControl;
using OrvaneWin32::CDesktop;
using OrvaneWin32::CDialogBox;
using OrvaneWin32::CEditControl;
using OrvaneWin32::EControlKind;

namespace {

// Messages whose answer is the dialog procedure's own result rather than DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    switch (message) {
    case WM_INITDIALOG:
    case 0x002E: // WM_VKEYTOITEM
    case 0x002F: // WM_CHARTOITEM
    case 0x0037: // WM_QUERYDRAGICON
    case 0x0039: // WM_COMPAREITEM
        return true;
    default:
        // DefDlgProcA clears DWLP_MSGRESULT before it calls the dialog procedure, so a brush
        // returned directly for one of these messages would be lost if that slot were the answer.
        return message >= 0x0132 && message <= 0x0138; // WM_CTLCOLOR...
    }
}

void FocusControl(HWND control)
{
    SetFocus(control);
    // As the dialog manager does, an edit box reached by the keyboard has its text selected.
    if (CControl* state = CControl::Of(control); state && state->Kind() == EControlKind::Edit)
        SendMessageA(control, EM_SETSEL, 0, -1);
}

LRESULT NextControl(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    // A nonzero low word in lParam means that wParam is the handle of the control to go to.
    // Otherwise wParam is a direction: zero for the next tab stop, nonzero for the previous one.
    HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
    // A handle from outside the dialog is ignored, so the message cannot move the focus to another
    // window.
    if (target && CDesktop::Instance().m_Windows.IsSelfOrDescendant(dialog, target))
        FocusControl(target);
    return 0;
}

// Reached when the dialog has no procedure or its procedure returned 0. The box can be null, so
// the default id messages check it first.
LRESULT DefaultProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialogBox* box = CDialogBox::Of(dialog);
    switch (message) {
    case WM_CLOSE: {
        // The close box means Cancel, unless the Cancel button is disabled.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // The command is posted, not sent, and the dialog is not closed here: its procedure
        // decides when WM_COMMAND arrives. A dialog without a Cancel button still gets the
        // command, with a null lParam.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID: {
        int id = box ? box->DefaultId() : 0;
        // The high word marks that the low word holds an id. DialogKey tests it, and a plain 0
        // tells it that no default is set.
        return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        if (box)
            box->SetDefaultId(static_cast<int>(wParam));
        return TRUE;
    case WM_NEXTDLGCTL:
        return NextControl(dialog, wParam, lParam);
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// The cast gives null for a null pointer as well as for another kind of control, so any window
// that is not a button answers false.
bool IsPushButton(HWND window)
{
    auto* button = dynamic_cast<CButtonControl*>(CControl::Of(window));
    return button && button->IsPushButton();
}

// A multi-line edit box that takes Return itself.
bool WantsReturn(HWND window)
{
    auto* edit = dynamic_cast<CEditControl*>(CControl::Of(window));
    return edit && edit->WantsReturn();
}

// Acts as a click on the control with this id. A disabled control swallows the command, but a
// missing one does not: Escape sends IDCANCEL even to a dialog that has no such button.
void Command(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control))
        return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// True means the dialog used up the key, and IsDialogMessageA then neither translates nor
// dispatches it. False lets the key reach the focused control.
bool DialogKey(HWND dialog, WPARAM key)
{
    HWND focus = GetFocus();
    switch (key) {
    case VK_TAB: {
        bool previous = GetKeyState(VK_SHIFT) < 0;
        // If there is no tab stop at all, the search gives back the focused window itself, which
        // then simply takes the focus again.
        if (HWND next = GetNextDlgTabItem(dialog, focus, previous ? TRUE : FALSE))
            FocusControl(next);
        return true;
    }
    case VK_RETURN: {
        if (WantsReturn(focus))
            return false;
        // Return in a shown list takes its item and closes it.
        auto* combo = dynamic_cast<CComboBoxControl*>(CControl::Of(focus));
        if (combo && combo->IsDropped()) {
            SendMessageA(focus, CB_SHOWDROPDOWN, FALSE, 0);
            return true;
        }
        LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        // A focused push button wins, then the default id of the dialog, then IDOK. With the focus
        // in an edit box and a default id of 5, Return sends command 5.
        int id = IsPushButton(focus) ? GetDlgCtrlID(focus) : HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
        Command(dialog, id);
        return true;
    }
    case VK_ESCAPE: {
        auto* combo = dynamic_cast<CComboBoxControl*>(CControl::Of(focus));
        // The first Escape only closes an open list; it takes another one to cancel the dialog.
        if (combo && combo->IsDropped())
            SendMessageA(focus, CB_SHOWDROPDOWN, FALSE, 0);
        else
            Command(dialog, IDCANCEL);
        return true;
    }
    default:
        return false;
    }
}

// The order of this list is the tab order that GetNextDlgTabItem walks.
std::vector<HWND> ChildrenOf(HWND dialog)
{
    std::vector<HWND> children;
    for (const auto& child : CDesktop::Instance().m_Windows.ChildrenOf(dialog))
        children.push_back(child->m_Handle);
    return children;
}

bool IsTabStop(HWND window)
{
    DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // Testing the three bits together demands a tab stop that is visible and not disabled, so Tab
    // skips hidden and disabled controls.
    return (style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// If several children share an id, the first one is found. Unlike GetDlgItem this leaves the last
// error alone, which suits CheckRadioButton, where gaps in the ids are no failure.
HWND DialogItem(HWND dialog, int id)
{
    for (const auto& child : CDesktop::Instance().m_Windows.ChildrenOf(dialog)) {
        if (child->m_Id == id)
            return child->m_Handle;
    }
    return nullptr;
}

} // namespace

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC dialogProc,
                                LPARAM initParam)
{
    return CDialogBox::Run(instance, reinterpret_cast<const BYTE*>(dialogTemplate), owner, dialogProc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    CDialogBox* box = CDialogBox::Of(dialog);
    if (!box) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    box->End(result);
    return TRUE;
}

// The dialog's own procedure sees each message first, and DefaultProcessing runs only if that
// returns 0. A nonzero result means handled, and the answer is then mostly in DWLP_MSGRESULT.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (procedure) {
        // Cleared for each message, so that a procedure which handles one without setting a result
        // does not return the result of an earlier one.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = procedure(dialog, message, wParam, lParam);
        // The procedure may have destroyed the dialog. Its window data can then no longer be read,
        // and no default processing may follow.
        if (!IsWindow(dialog))
            return 0;
        if (handled)
            return AnswersDirectly(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    }
    return DefaultProcessing(dialog, message, wParam, lParam);
}

// TRUE means the message is fully dealt with, often by the dispatch below, so the caller must not
// dispatch it again. Messages for windows outside the dialog give FALSE and stay with the caller.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg)
{
    CDesktop& desktop = CDesktop::Instance();
    if (!msg || !dialog || !msg->hwnd || !desktop.m_Windows.IsSelfOrDescendant(dialog, msg->hwnd))
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (DialogKey(dialog, msg->wParam))
            return TRUE;
        break;
    case WM_CHAR:
        // The characters of the keys the dialog takes go nowhere.
        if (msg->wParam == '\t' || msg->wParam == 27 || (msg->wParam == '\r' && !WantsReturn(GetFocus())))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

// The last error tells the two failures apart: the dialog does not exist, or it has no child with
// this id.
HWND GetDlgItem(HWND dialog, int id)
{
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND control = DialogItem(dialog, id);
    if (!control)
        SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return control;
}

int GetDlgCtrlID(HWND control)
{
    if (!(GetWindowLongA(control, GWL_STYLE) & WS_CHILD))
        return 0;
    return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID));
}

// Walks the children in a ring from the given control and returns the first tab stop. The control
// itself is tried last, and it is also the result if nothing qualifies or the dialog has no
// children. A control that is not in the list counts as none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> children = ChildrenOf(dialog);
    int count = static_cast<int>(children.size());
    int start = previous ? 0 : count - 1; // without a control: from the end around
    for (int i = 0; i < count; ++i) {
        if (children[static_cast<std::size_t>(i)] == control)
            start = i;
    }
    int step = previous ? -1 : 1;
    for (int k = 1; k <= count; ++k) {
        // The second addition of count keeps the index from going negative, since % keeps the sign
        // in C++. With 4 children, going back from 0 gives -1, then 3; going on from 3 gives 0.
        HWND candidate = children[static_cast<std::size_t>(((start + step * k) % count + count) % count)];
        if (IsTabStop(candidate))
            return candidate;
    }
    return control;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // A missing control leaves the caller an empty string instead of old buffer contents,
        // provided there is room for the terminator.
        if (text && size > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(control, text, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The longest text, -2147483648, needs 12 characters with its terminator. The value 0xFFFFFFFF
    // is written as -1 if signed and as 4294967295 if not.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

// Skips leading spaces, takes a minus sign only if isSigned, and stops at the first character that
// is no digit: a signed " -12ab" gives -12. Since 0 is also a valid number, only translated tells
// a failure from it.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return 0;
    LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    // The extra character holds the terminator, which is neither a space nor a digit and so ends
    // the scans below.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    std::size_t i = 0;
    while (text[i] == ' ')
        ++i;
    bool negative = isSigned && text[i] == '-';
    if (negative)
        ++i;
    if (!std::isdigit(static_cast<unsigned char>(text[i])))
        return 0;
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value never grows past about 43 billion and a long row of
        // digits cannot overflow it.
        if (value > 0xFFFFFFFFLL)
            return 0;
    }
    if (negative)
        value = -value;
    // The loop admits up to 4294967295, so the signed limits are applied here, after the sign:
    // -2147483648 is accepted and 2147483648 refused.
    if (isSigned ? (value < INT_MIN || value > INT_MAX) : value > static_cast<long long>(UINT_MAX))
        return 0;
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    // A missing control gives 0, the same as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends of the range are included. A checkId outside it clears all the buttons that are found.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id) {
        if (HWND control = DialogItem(dialog, id))
            SendMessageA(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

// Converts dialog units to pixels in place, with the font of this very dialog. All four edges are
// converted as positions, not as widths.
BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    CDialogBox* box = CDialogBox::Of(dialog);
    if (!box || !rect) {
        SetLastError(box ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const OrvaneWin32::CDialogFont& font = box->Font();
    rect->left = font.PixelsX(rect->left);
    rect->right = font.PixelsX(rect->right);
    rect->top = font.PixelsY(rect->top);
    rect->bottom = font.PixelsY(rect->bottom);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // The low word is the horizontal unit and the high word the vertical one. They are fixed,
    // whereas MapDialogRect goes by the dialog's own font.
    return MAKELONG(8, 16);
}

// Returns the state before the call: TRUE if the window was disabled. If it is already as asked,
// nothing changes and no WM_ENABLE is sent.
BOOL EnableWindow(HWND window, BOOL enable)
{
    LONG style = GetWindowLongA(window, GWL_STYLE);
    if (!IsWindow(window))
        return FALSE;
    bool wasDisabled = (style & WS_DISABLED) != 0;
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    // The style changes before the focus is dropped and before WM_ENABLE goes out, so handlers
    // that ask find the new state.
    SetWindowLongA(window, GWL_STYLE, enable ? (style & ~static_cast<LONG>(WS_DISABLED)) : (style | static_cast<LONG>(WS_DISABLED)));
    // A disabled window keeps no focus.
    if (!enable && GetFocus() && CDesktop::Instance().m_Windows.IsSelfOrDescendant(window, GetFocus()))
        SetFocus(nullptr);
    SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    // Only the window's own flag counts, not that of its parent. A null or unknown handle is not
    // enabled, so callers for whom a control is optional test for null first.
    return IsWindow(window) && !(GetWindowLongA(window, GWL_STYLE) & WS_DISABLED) ? TRUE : FALSE;
}

// Works only for SB_CTL, where the window is itself the scroll bar. Since 0 can also be a
// position, the last error is what marks an unsupported bar.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    if (bar != SB_CTL) {
        SetLastError(ERROR_NOT_SUPPORTED); // windows of this layer have no scroll bars of their own
        return 0;
    }
    return static_cast<int>(SendMessageA(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
}

int GetScrollPos(HWND window, int bar)
{
    if (bar != SB_CTL) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return static_cast<int>(SendMessageA(window, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    if (bar != SB_CTL || !IsWindow(window)) {
        SetLastError(bar != SB_CTL ? ERROR_NOT_SUPPORTED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SendMessageA(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
    return TRUE;
}

// The control gets the two pointers and fills them in. If the bar or the window is refused,
// neither value is written.
BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    if (bar != SB_CTL || !IsWindow(window)) {
        SetLastError(bar != SB_CTL ? ERROR_NOT_SUPPORTED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SendMessageA(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
    return TRUE;
}
