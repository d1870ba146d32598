// AdjustWindowRect and GetSystemMetrics with the frame sizes of Windows at 96 dots per inch.
#include "platform/win32/WindowMetrics.h"

#include "platform/win32/Display.h"

namespace {

const int kCaption = 23;
const int kSmallCaption = 17;
const int kBorder = 1;
const int kFixedFrame = 3;
// A sizing frame is this plus kPaddedBorder, 8 pixels a side, yet GetSystemMetrics reports the two
// parts separately.
const int kSizeFrame = 4;
const int kPaddedBorder = 4;
const int kEdge = 2;
const int kMenu = 20;
const int kScrollBar = 17;

// Moves each edge outwards, so repeated calls add up.
void Inflate(RECT& rect, int by)
{
    rect.left -= by;
    rect.top -= by;
    rect.right += by;
    rect.bottom += by;
}

} // namespace

namespace OrvaneWin32 {

// Starts from an empty rectangle and grows it by each part the styles ask for. WS_OVERLAPPEDWINDOW
// without a menu gives -8, -31, 8, 8: a sizing frame of 8 and a caption of 23 on top. A 640 x 480
// client area then needs a window of 656 x 519.
RECT FrameOf(DWORD style, DWORD exStyle, bool menu)
{
    RECT frame{0, 0, 0, 0};
    // Only the first matching border counts. WS_CAPTION contains both WS_BORDER and WS_DLGFRAME,
    // so a captioned window without WS_THICKFRAME gets the fixed frame of 3, not 3 + 1.
    if (style & WS_THICKFRAME)
        Inflate(frame, kSizeFrame + kPaddedBorder);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        Inflate(frame, kFixedFrame);
    else if (style & WS_BORDER)
        Inflate(frame, kBorder);
    // Both bits must be set; testing for either would give a caption to a window that has only
    // WS_BORDER.
    if ((style & WS_CAPTION) == WS_CAPTION)
        frame.top -= (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
    if (menu)
        frame.top -= kMenu;
    // The edges come on top of the border chosen above, and both may apply, adding 2 + 1 pixels a
    // side.
    if (exStyle & WS_EX_CLIENTEDGE)
        Inflate(frame, kEdge);
    if (exStyle & WS_EX_STATICEDGE)
        Inflate(frame, kBorder);
    return frame;
}

} // namespace OrvaneWin32

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    using OrvaneWin32::ClampToLong;
    RECT frame = OrvaneWin32::FrameOf(style, exStyle, menu != FALSE);
    // The left and top extents are 0 or negative, so adding all four grows the rectangle outwards.
    rect->left = ClampToLong(std::int64_t(rect->left) + frame.left);
    rect->top = ClampToLong(std::int64_t(rect->top) + frame.top);
    rect->right = ClampToLong(std::int64_t(rect->right) + frame.right);
    rect->bottom = ClampToLong(std::int64_t(rect->bottom) + frame.bottom);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    OrvaneWin32::CDisplay& display = OrvaneWin32::CDisplay::Instance();
    bool mouse = display.HasDisplay();
    SIZE screen = display.ScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.cy;
    // On a screen 1080 high this gives 1080 - 23 = 1057.
    case SM_CYFULLSCREEN: // the client height of a maximised window: no task bar here
        return screen.cy - kCaption;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
        return 0;
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CYSMCAPTION:
        return kSmallCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    // SM_CXDLGFRAME and SM_CXFRAME are the same numbers as the FIXEDFRAME and SIZEFRAME indices,
    // so they are answered here without labels; adding them would be duplicate cases.
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return kSizeFrame;
    case SM_CXPADDEDBORDER:
        return kPaddedBorder;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return kEdge;
    case SM_CYMENU:
        return kMenu;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return kScrollBar;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXSIZE:
        return 36;
    case SM_CYSIZE:
        return 22;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    // The mouse answers follow from whether there is a display; no device is asked here.
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
        return mouse ? 1 : 0;
    case SM_CMOUSEBUTTONS:
        return mouse ? 3 : 0;
    // The last error is not set, so a caller cannot tell an unknown index from a metric that is 0.
    default: // SM_DEBUG, SM_SWAPBUTTON, SM_REMOTESESSION and unknown indices
        return 0;
    }
}
