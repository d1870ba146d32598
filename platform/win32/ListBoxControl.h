// Internal to the Win32 layer: a list box (single selection).
#pragma once

#include "platform/win32/Control.h"
#include "platform/win32/StringList.h"

namespace OrvaneWin32 {

class CListBoxControl : public CControl {
public:
    CListBoxControl(HWND handle, const CREATESTRUCTA& create) : CControl(handle, EControlKind::ListBox, create) {}

    const CStringList& Items() const { return m_Items; }
    // The user picked an item (a click, the keyboard): the parent hears LBN_SELCHANGE when
    // the selection changed, and LBN_DBLCLK for a double click, both only with LBS_NOTIFY.
    void SelectByUser(int index, bool doubleClick, bool byDrawing);
    // The first item shown after the user scrolled the drawn list.
    void SetTopFromDrawing(int index);

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int VisibleCount() const;
    void EnsureVisible(int index);
    LRESULT OnKey(WPARAM key);

    CStringList m_Items;
};

} // namespace OrvaneWin32
