#include "platform/win32/StaticControl.h"

namespace OrvaneWin32 {

void CStaticControl::Click(bool doubleClick)
{
    if ((Style() & SS_NOTIFY) && IsEnabled())
        Notify(doubleClick ? STN_DBLCLK : STN_CLICKED);
}

LRESULT CStaticControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        Click(false);
        return 0;
    case WM_LBUTTONDBLCLK:
        Click(true);
        return 0;
    case WM_NCHITTEST:
        // Without SS_NOTIFY a static lets the mouse through to its parent.
        return (Style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    default:
        return DefaultHandle(message, wParam, lParam);
    }
}

} // namespace OrvaneWin32
