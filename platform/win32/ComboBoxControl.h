// Internal to the Win32 layer: a combo box: a list with an edit field (CBS_SIMPLE, with the
// list always shown; CBS_DROPDOWN) or with a selection field only (CBS_DROPDOWNLIST).
#pragma once

#include "platform/win32/Control.h"
#include "platform/win32/StringList.h"
#include "platform/win32/TextEditor.h"

namespace OrvaneWin32 {

class CComboBoxControl : public CControl {
public:
    CComboBoxControl(HWND handle, const CREATESTRUCTA& create) : CControl(handle, EControlKind::ComboBox, create) {}

    UINT Type() const;
    bool HasEdit() const { return Type() != CBS_DROPDOWNLIST; }
    const CStringList& Items() const { return m_Items; }
    const CTextEditor& Editor() const { return m_Editor; }
    bool IsDropped() const { return m_Dropped; }
    // The height of the control with its list shown, from the template (the window itself is
    // as high as its field, except a CBS_SIMPLE one).
    int DropHeight() const { return m_DropHeight; }
    void SetDropHeight(int pixels) { m_DropHeight = pixels; }

    // What the user did: picked an item (the field shows it; CBN_SELCHANGE, and with the list
    // shown CBN_SELENDOK and the list closes), opened or closed the list (CBN_DROPDOWN,
    // CBN_CLOSEUP), edited the field's text (CBN_EDITUPDATE, CBN_EDITCHANGE).
    void SelectByUser(int index, bool byDrawing);
    void DropByUser(bool dropped, bool byDrawing);
    void SetTextFromUser(std::string text);
    void SetSelectionFromUser(std::size_t anchor, std::size_t caret);

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowItemText();
    void ReportEdit();
    LRESULT OnKey(WPARAM key);
    LRESULT OnChar(WPARAM character);

    CStringList m_Items;
    CTextEditor m_Editor;
    bool m_Dropped = false;
    int m_DropHeight = 0;
};

} // namespace OrvaneWin32
