// Internal to the Win32 layer: a button: push button, check box, radio button or group box.
#pragma once

#include "platform/win32/Control.h"

namespace OrvaneWin32 {

class CButtonControl : public CControl {
public:
    CButtonControl(HWND handle, const CREATESTRUCTA& create) : CControl(handle, EControlKind::Button, create) {}

    UINT Type() const { return Style() & BS_TYPEMASK; }
    bool IsCheckBox() const;
    bool IsRadioButton() const;
    bool IsGroupBox() const { return Type() == BS_GROUPBOX; }
    bool IsPushButton() const { return !IsCheckBox() && !IsRadioButton() && !IsGroupBox(); }
    bool IsDefault() const { return Type() == BS_DEFPUSHBUTTON; }
    int Check() const { return m_Check; }
    bool IsPushed() const { return m_Pushed; }

    // A click of the mouse, of Space or of BM_CLICK: an automatic check box or radio button
    // changes its check (a radio button unchecks the automatic ones of its group), then the
    // parent gets BN_CLICKED. Group boxes and disabled buttons do nothing.
    void Click();

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SetCheck(WPARAM check);
    void SetPushed(bool pushed);

    int m_Check = BST_UNCHECKED;
    bool m_Pushed = false;
    bool m_MouseDown = false;
    bool m_SpaceDown = false;
};

} // namespace OrvaneWin32
