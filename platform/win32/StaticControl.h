// Internal to the Win32 layer: static text, a frame or a filled rectangle.
#pragma once

#include "platform/win32/Control.h"

namespace OrvaneWin32 {

class CStaticControl : public CControl {
public:
    CStaticControl(HWND handle, const CREATESTRUCTA& create) : CControl(handle, EControlKind::Static, create) {}

    UINT Type() const { return Style() & SS_TYPEMASK; }
    // A click (or double click) tells the parent only with SS_NOTIFY.
    void Click(bool doubleClick);

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace OrvaneWin32
