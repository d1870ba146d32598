// Internal to the Win32 layer: an edit box.
#pragma once

#include "platform/win32/Control.h"
#include "platform/win32/TextEditor.h"

namespace OrvaneWin32 {

class CEditControl : public CControl {
public:
    CEditControl(HWND handle, const CREATESTRUCTA& create) : CControl(handle, EControlKind::Edit, create) {}

    const CTextEditor& Editor() const { return m_Editor; }
    bool IsMultiline() const { return (Style() & ES_MULTILINE) != 0; }
    // A multi-line box with ES_WANTRETURN takes Return itself; other boxes leave it to the
    // dialog (the default button).
    bool WantsReturn() const { return (Style() & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN); }

    // What the user did in the drawn box: the whole text after an edit (EN_UPDATE and
    // EN_CHANGE follow when it differs), and the selection.
    void SetTextFromUser(std::string text);
    void SetSelectionFromUser(std::size_t anchor, std::size_t caret);

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Report(bool full);
    bool MovedSince(const CTextEditor& before) const;
    LRESULT GetSelection(WPARAM wParam, LPARAM lParam) const;

    CTextEditor m_Editor;
    bool m_Modified = false;
};

} // namespace OrvaneWin32
