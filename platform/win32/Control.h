// Internal to the Win32 layer: the state of a standard control (a child window of a class
// this layer defines), shared by its window procedure, the dialog manager and the drawing.
#pragma once

#include "platform/win32/win32.h"

#include <string>

namespace OrvaneWin32 {

enum class EControlKind { Button, Edit, Static, ListBox, ScrollBar, ComboBox };

class CControl {
public:
    CControl(HWND handle, EControlKind kind, const CREATESTRUCTA& create);
    virtual ~CControl();
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    // The state of a standard control; null for any other window.
    static CControl* Of(HWND window);

    HWND Handle() const { return m_Handle; }
    EControlKind Kind() const { return m_Kind; }
    DWORD Style() const;
    int Id() const;
    bool IsEnabled() const { return !(Style() & WS_DISABLED); }

    // The window text in the ANSI code page, and the same in UTF-8 for drawing.
    const std::string& Text() const { return m_Text; }
    const std::string& Utf8Text();
    // Grows with every change of what the control shows. DrawnRevision is the revision that
    // the last change made through the drawn control (the user's) left: when the two differ,
    // the program or a message changed the control since.
    unsigned Revision() const { return m_Revision; }
    unsigned DrawnRevision() const { return m_DrawnRevision; }
    // The height of a line of the dialog's font, in pixels (list items, combo fields).
    void SetLineHeight(int pixels) { m_LineHeight = pixels; }
    int LineHeight() const { return m_LineHeight; }

    // WM_COMMAND with the control's id and the code to the parent.
    void Notify(WORD code) const;

    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void SetText(std::string text);
    std::string& MutableText() { return m_Text; }
    void Changed() { ++m_Revision; }
    void ChangedByDrawing() { m_DrawnRevision = ++m_Revision; }
    // WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH on the control's text; the rest to
    // DefWindowProcA.
    LRESULT DefaultHandle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_Handle;
    EControlKind m_Kind;
    std::string m_Text;
    std::string m_Utf8Text;
    unsigned m_Utf8Revision = ~0u;
    unsigned m_Revision = 0;
    unsigned m_DrawnRevision = 0;
    int m_LineHeight = 16;
};

// Copies text into a caller's buffer of size bytes with its terminator, as WM_GETTEXT does;
// answers the characters copied.
LRESULT CopyText(const std::string& text, LPSTR out, std::size_t size);

} // namespace OrvaneWin32
