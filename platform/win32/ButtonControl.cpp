/*
 * Turns window messages into the check, pushed and focus state of a button. A mouse release, the
 * release of Space and BM_CLICK all end in Click, which sets the check before it notifies the
 * parent, so the parent's handler already reads the new value. SetCheck and SetPushed raise the
 * revision only when the value differs, and send no notification themselves.
 */
#include "platform/win32/ButtonControl.h"

#include "platform/win32/Desktop.h"

#include <vector>

namespace {

using OrvaneWin32::CButtonControl;
using OrvaneWin32::CControl;
using OrvaneWin32::CDesktop;

// The controls of the group the button is in: from the nearest WS_GROUP control at or before
// it up to the next WS_GROUP control, in creation order.
std::vector<HWND> GroupOf(HWND control)
{
    std::vector<HWND> group;
    bool inGroup = false;
    for (const auto& sibling : CDesktop::Instance().m_Windows.ChildrenOf(GetParent(control))) {
        // With siblings A (WS_GROUP), B, C (WS_GROUP), D, a search for B stops at C with {A, B}; a
        // search for D drops A and B at C and ends with {C, D}.
        if (sibling->m_Style & WS_GROUP) {
            if (inGroup)
                break;
            group.clear();
        }
        group.push_back(sibling->m_Handle);
        if (sibling->m_Handle == control)
            inGroup = true;
    }
    // A control that is not among its parent's children forms a group of its own.
    return inGroup ? group : std::vector<HWND>{control};
}

} // namespace

namespace OrvaneWin32 {

bool CButtonControl::IsCheckBox() const
{
    UINT type = Type();
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool CButtonControl::IsRadioButton() const
{
    UINT type = Type();
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void CButtonControl::SetCheck(WPARAM check)
{
    if (!IsCheckBox() && !IsRadioButton())
        return;
    int most = (Type() == BS_3STATE || Type() == BS_AUTO3STATE) ? BST_INDETERMINATE : BST_CHECKED;
    // WPARAM is unsigned, so -1 is a huge number and is cut to the highest state too. A check of 2
    // becomes 1 on a two-state button and stays 2 on a three-state one.
    int value = check > static_cast<WPARAM>(most) ? most : static_cast<int>(check);
    if (value != m_Check) {
        m_Check = value;
        Changed();
    }
}

void CButtonControl::SetPushed(bool pushed)
{
    if (pushed != m_Pushed) {
        m_Pushed = pushed;
        Changed();
    }
}

void CButtonControl::Click()
{
    if (IsGroupBox() || !IsEnabled())
        return;
    HWND self = Handle();
    switch (Type()) {
    case BS_AUTOCHECKBOX:
        SetCheck(m_Check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Goes from unchecked (0) to checked (1), indeterminate (2) and back to 0.
        SetCheck((m_Check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        for (HWND member : GroupOf(self)) {
            // A sibling that is no standard control gives null here and is passed over, as are
            // buttons of other types.
            auto* button = dynamic_cast<CButtonControl*>(CControl::Of(member));
            if (button && member != self && button->Type() == BS_AUTORADIOBUTTON)
                button->SetCheck(BST_UNCHECKED);
        }
        SetCheck(BST_CHECKED);
        break;
    default:
        break;
    }
    // The notification may destroy the button: nothing of it is used afterwards.
    Notify(BN_CLICKED);
}

LRESULT CButtonControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK:
        return (IsCheckBox() || IsRadioButton()) ? m_Check : BST_UNCHECKED;
    case BM_SETCHECK:
        SetCheck(wParam);
        return 0;
    case BM_GETSTATE:
        // The check takes the low two bits, so a checked, pushed button with the focus answers 1 |
        // 4 | 8 = 13.
        return m_Check | (m_Pushed ? BST_PUSHED : 0) | (GetFocus() == Handle() ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // The BS_ bits are in the low word; the high word with the WS_ bits must survive.
        SetWindowLongA(Handle(), GWL_STYLE, static_cast<LONG>((Style() & 0xFFFF0000u) | (wParam & 0xFFFFu)));
        Changed();
        return 0;
    case BM_CLICK:
        Click();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (IsGroupBox())
            return 0;
        m_MouseDown = true;
        SetPushed(true);
        SetFocus(Handle());
        return 0;
    case WM_LBUTTONUP: {
        if (!m_MouseDown)
            return 0;
        // Both flags are reset before Click, whose notification may destroy the button.
        m_MouseDown = false;
        SetPushed(false);
        RECT client{};
        GetClientRect(Handle(), &client);
        int x = GET_X_LPARAM(lParam);
        int y = GET_Y_LPARAM(lParam);
        // The coordinates are signed, so a release left of or above the button is negative. The
        // right and bottom edges lie outside: at a width of 75, x = 74 clicks and x = 75 does not.
        if (x >= 0 && y >= 0 && x < client.right && y < client.bottom)
            Click();
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !IsGroupBox()) {
            m_SpaceDown = true;
            SetPushed(true);
        }
        return 0;
    case WM_KEYUP:
        // A release counts only after a press that this button saw, for instance not when Space
        // went down in another control.
        if (wParam == VK_SPACE && m_SpaceDown) {
            m_SpaceDown = false;
            SetPushed(false);
            Click();
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Changed();
        if (Style() & BS_NOTIFY)
            Notify(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    default:
        return DefaultHandle(message, wParam, lParam);
    }
}

} // namespace OrvaneWin32
