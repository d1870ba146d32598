/*
 * Holds the range and position of a scroll bar and turns user actions into messages to the parent.
 * ScrollByUser reports an action but leaves m_Position alone; the thumb settles only when the
 * parent answers with SBM_SETPOS, which OnMessage passes to SetPosition. Keyboard input takes the
 * same route through ScrollByUser.
 */
#include "platform/win32/ScrollBarControl.h"

#include <algorithm>

namespace OrvaneWin32 {

int CScrollBarControl::SetPosition(int position)
{
    int previous = m_Position;
    // std::clamp requires that the upper bound is not below the lower one, so a range of 10 to 0
    // is treated as 10 to 10.
    m_Position = std::clamp(position, m_Minimum, std::max(m_Minimum, m_Maximum));
    Changed();
    return previous;
}

void CScrollBarControl::ScrollByUser(int code, int position, bool byDrawing)
{
    if (!IsEnabled())
        return;
    if (code == SB_THUMBTRACK) {
        m_Tracking = true;
        m_TrackPosition = std::clamp(position, m_Minimum, std::max(m_Minimum, m_Maximum));
    } else if (code == SB_THUMBPOSITION || code == SB_ENDSCROLL) {
        // From here ShownPosition gives m_Position again, so the thumb goes back unless the parent
        // has moved it.
        m_Tracking = false;
    }
    if (byDrawing)
        ChangedByDrawing();
    else
        Changed();
    bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
    // Only the thumb codes carry a position, in the high word and so cut to 16 bits; it is sent as
    // given, not clamped.
    WPARAM wParam = MAKEWPARAM(code, thumb ? static_cast<WORD>(position) : 0);
    // Must stay the last step: the parent's handler may destroy this control, so no member may be
    // touched afterwards.
    SendMessageA(GetParent(Handle()), IsVertical() ? WM_VSCROLL : WM_HSCROLL, wParam, reinterpret_cast<LPARAM>(Handle()));
}

LRESULT CScrollBarControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SBM_SETPOS:
        return SetPosition(static_cast<int>(wParam));
    case SBM_GETPOS:
        return m_Position;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int previous = m_Position;
        m_Minimum = static_cast<int>(wParam);
        m_Maximum = static_cast<int>(lParam);
        // Clamps the old position into the new range: 50 becomes 20 when the range is set to 0 to
        // 20, while the message still returns 50.
        SetPosition(m_Position);
        return previous;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<LPINT>(wParam) = m_Minimum;
        if (lParam)
            *reinterpret_cast<LPINT>(lParam) = m_Maximum;
        return 0;
    case WM_KEYDOWN: {
        int code = -1;
        switch (wParam) {
        case VK_LEFT: case VK_UP: code = SB_LINEUP; break;
        case VK_RIGHT: case VK_DOWN: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
        }
        if (code >= 0) {
            // The handle is kept in a local because the parent may destroy the control during the
            // first report; SB_ENDSCROLL follows only if the window still exists.
            HWND self = Handle();
            ScrollByUser(code, 0, false);
            if (IsWindow(self))
                ScrollByUser(SB_ENDSCROLL, 0, false);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (Style() & WS_TABSTOP)
            SetFocus(Handle());
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Changed();
        return 0;
    default:
        return DefaultHandle(message, wParam, lParam);
    }
}

} // namespace OrvaneWin32
