// Internal to the Win32 layer: a scroll bar control. It does not move its own thumb: it
// reports to its parent (WM_HSCROLL, WM_VSCROLL with the control as lParam), which sets the
// position, as on Windows. While the user drags the thumb it shows the dragged position.
#pragma once

#include "platform/win32/Control.h"

namespace OrvaneWin32 {

class CScrollBarControl : public CControl {
public:
    CScrollBarControl(HWND handle, const CREATESTRUCTA& create) : CControl(handle, EControlKind::ScrollBar, create) {}

    bool IsVertical() const { return (Style() & SBS_VERT) != 0; }
    int Minimum() const { return m_Minimum; }
    int Maximum() const { return m_Maximum; }
    int Position() const { return m_Position; }
    // Where the thumb is drawn: the dragged position while tracking, else the position.
    int ShownPosition() const { return m_Tracking ? m_TrackPosition : m_Position; }

    // The user scrolled: code is SB_LINEUP ... SB_ENDSCROLL; position counts for
    // SB_THUMBTRACK and SB_THUMBPOSITION.
    void ScrollByUser(int code, int position, bool byDrawing);

    int SetPosition(int position);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_Minimum = 0; // a scroll bar control's range is empty until set
    int m_Maximum = 0;
    int m_Position = 0;
    int m_TrackPosition = 0;
    bool m_Tracking = false;
};

} // namespace OrvaneWin32
