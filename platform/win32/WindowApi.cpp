// Window classes and windows. A top-level window is an SDL window when there is a display,
// created hidden with SDL_WINDOW_OPENGL (so that the Direct3D layer can put a GL context on
// it), its client area exactly the size the frame leaves, decorated when it has a caption or
// a sizing frame. Child windows and headless windows have no SDL window.
#include "platform/win32/Desktop.h"
#include "platform/win32/Display.h"
#include "platform/win32/WindowMetrics.h"
#include "platform/win32/win32.h"

#include <SDL.h>

#include <algorithm>

using OrvaneWin32::CDesktop;
using OrvaneWin32::ClampToLong;
using OrvaneWin32::CWindow;

namespace {

// CW_USEDEFAULT: overlapped windows get this size, centred on the screen; pop-up and child
// windows the origin and no size, as on Windows.
const int kDefaultWidth = 640;
const int kDefaultHeight = 480;

// Looks a window up for the calls that report a bad handle as an error. The shared pointer keeps
// the object alive while the caller sends messages, even if a window procedure destroys the window
// meanwhile.
std::shared_ptr<CWindow> FindWindow(HWND window)
{
    std::shared_ptr<CWindow> found = CDesktop::Instance().m_Windows.Find(window);
    if (!found)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return found;
}

// SDL loads its GL library with the first GL window and unloads it with the last, and with it
// the GL driver: each reload costs tens of milliseconds and leaks what the driver allocates
// once. One load of our own, taken with the first window, keeps the library for the process.
void HoldSdlGlLibrary()
{
    // Set only on success, so a failed load is tried again with the next window.
    static bool held = false;
    if (!held)
        held = SDL_GL_LoadLibrary(nullptr) == 0;
}

// On failure the window keeps a null m_SdlWindow. The SDL window starts hidden; ShowWindow reveals
// it.
bool CreateSdlWindow(CWindow& window)
{
    HoldSdlGlLibrary();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so both must be set: a plain border
    // is no caption.
    bool decorated = (window.m_Style & WS_CAPTION) == WS_CAPTION || (window.m_Style & WS_THICKFRAME);
    if (!decorated)
        flags |= SDL_WINDOW_BORDERLESS;
    if (window.m_Style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (window.m_ExStyle & WS_EX_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // SDL places and sizes a window by its client area, which is why Place must have run before.
    // The client size may be 0, but the SDL window gets at least 1 by 1; m_ClientSize keeps the 0.
    window.m_SdlWindow = SDL_CreateWindow("", window.m_ClientOrigin.x, window.m_ClientOrigin.y,
                                          std::max<int>(1, window.m_ClientSize.cx),
                                          std::max<int>(1, window.m_ClientSize.cy), flags);
    if (!window.m_SdlWindow)
        return false;
    window.m_SdlWindowId = SDL_GetWindowID(window.m_SdlWindow);
    return true;
}

// Places the window: x, y, width and height are the whole window's, frame included.
void Place(CWindow& window, int x, int y, int width, int height, bool menu)
{
    bool overlapped = !(window.m_Style & (WS_POPUP | WS_CHILD));
    // A default width decides the height as well: the height passed with it is ignored. The size
    // must be settled before the position, because centring uses it.
    if (width == CW_USEDEFAULT) {
        width = overlapped ? kDefaultWidth : 0;
        height = overlapped ? kDefaultHeight : 0;
    }
    // Likewise a default x makes y irrelevant. On a 1920 by 1080 screen, a 640 by 480 overlapped
    // window goes to 640, 300.
    if (x == CW_USEDEFAULT) {
        SIZE screen = OrvaneWin32::CDisplay::Instance().ScreenSize();
        x = overlapped ? ClampToLong((std::int64_t(screen.cx) - width) / 2) : 0;
        y = overlapped ? ClampToLong((std::int64_t(screen.cy) - height) / 2) : 0;
    }
    // The frame rectangle is relative to the client area, with left and top negative where the
    // frame sticks out. A frame of -8, -30, 8, 8 turns a 640 by 480 window at 100, 100 into a
    // client area of 624 by 442 at 108, 130.
    RECT frame = OrvaneWin32::FrameOf(window.m_Style, window.m_ExStyle, menu);
    window.m_ClientOrigin = POINT{ClampToLong(std::int64_t(x) - frame.left),
                                  ClampToLong(std::int64_t(y) - frame.top)};
    // Computed in 64 bits so that extreme arguments cannot overflow; a window smaller than its
    // frame gets an empty client area, not a negative one.
    window.m_ClientSize =
        SIZE{ClampToLong(std::max<std::int64_t>(0, std::int64_t(width) - (frame.right - frame.left))),
             ClampToLong(std::max<std::int64_t>(0, std::int64_t(height) - (frame.bottom - frame.top)))};
}

// A child's m_Id is its identifier, so only a top-level window may read it as a menu.
bool HasMenu(const CWindow& window)
{
    return !window.IsChild() && window.m_Id != 0;
}

// If both bits are set, minimised wins, matching SizeLParam.
WPARAM SizeKind(const CWindow& window)
{
    if (window.m_Style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    return (window.m_Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

LPARAM SizeLParam(const CWindow& window)
{
    // A minimised window reports no client area, though m_ClientSize keeps its value.
    if (window.m_Style & WS_MINIMIZE)
        return 0;
    return MAKELPARAM(window.m_ClientSize.cx, window.m_ClientSize.cy);
}

// The minimised, maximised or normal state that a show command asks for; -1 for none.
DWORD PlacementOf(int command)
{
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return WS_MINIMIZE;
    case SW_SHOWMAXIMIZED:
        return WS_MAXIMIZE;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return 0;
    default:
        // A separate value is needed because 0 already means the normal state. SW_SHOW ends up
        // here and so leaves a maximised window maximised.
        return 0xFFFFFFFFu;
    }
}

// The commands left out, such as SW_MINIMIZE and SW_SHOWMINNOACTIVE, change the window without
// making it the active one.
bool Activates(int command)
{
    switch (command) {
    case SW_SHOWNORMAL:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return true;
    default:
        return false;
    }
}

void ChangePlacement(CWindow& window, DWORD placement)
{
    DWORD current = window.m_Style & (WS_MINIMIZE | WS_MAXIMIZE);
    // Repeating a command for the current state sends no second WM_SIZE.
    if (placement == 0xFFFFFFFFu || placement == current)
        return;
    // The style must change before the message goes out, because SizeKind and SizeLParam read it.
    window.m_Style = (window.m_Style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | placement;
    if (window.m_SdlWindow) {
        if (placement == WS_MINIMIZE)
            SDL_MinimizeWindow(window.m_SdlWindow);
        else if (placement == WS_MAXIMIZE)
            SDL_MaximizeWindow(window.m_SdlWindow);
        else
            SDL_RestoreWindow(window.m_SdlWindow);
    }
    CDesktop::Instance().Send(window.m_Handle, WM_SIZE, SizeKind(window), SizeLParam(window));
}

// The indices whose value is a pointer; a LONG cannot carry them on this 64-bit system.
bool IsPointerIndex(int index)
{
    // User data and the identifier are as wide as a pointer but are not listed: the LONG calls
    // accept them and cut the value down to a LONG.
    return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT;
}

// Sets no error itself; GetLong and SetLong report an unknown index.
bool ReadIndex(const CWindow& window, int index, LONG_PTR& value)
{
    switch (index) {
    case GWLP_WNDPROC:
        value = reinterpret_cast<LONG_PTR>(window.m_Procedure);
        return true;
    case GWLP_HINSTANCE:
        value = reinterpret_cast<LONG_PTR>(window.m_Instance);
        return true;
    case GWLP_HWNDPARENT:
        value = reinterpret_cast<LONG_PTR>(window.m_Parent);
        return true;
    case GWLP_ID:
        value = window.m_Id;
        return true;
    case GWL_STYLE:
        // Going through LONG extends the sign bit, so a style with WS_POPUP reads as a negative
        // number in both the LONG and the LONG_PTR calls.
        value = static_cast<LONG>(window.m_Style);
        return true;
    case GWL_EXSTYLE:
        value = static_cast<LONG>(window.m_ExStyle);
        return true;
    case GWLP_USERDATA:
        value = window.m_UserData;
        return true;
    default:
        return false;
    }
}

bool WriteIndex(CWindow& window, int index, LONG_PTR value)
{
    switch (index) {
    case GWLP_WNDPROC:
        // Without a procedure the window could not handle messages, so null is refused and the old
        // one stays.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        window.m_Procedure = reinterpret_cast<WNDPROC>(value);
        return true;
    case GWLP_HINSTANCE:
        window.m_Instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    case GWLP_HWNDPARENT:
        window.m_Parent = reinterpret_cast<HWND>(value);
        return true;
    case GWLP_ID:
        window.m_Id = value;
        return true;
    case GWL_STYLE:
        // Changes the stored bits only: no message is sent and the SDL window is not touched.
        // Showing, hiding and placement with all their effects go through ShowWindow.
        window.m_Style = static_cast<DWORD>(value);
        return true;
    case GWL_EXSTYLE:
        window.m_ExStyle = static_cast<DWORD>(value);
        return true;
    case GWLP_USERDATA:
        window.m_UserData = value;
        return true;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
}

// Shared by the LONG and LONG_PTR calls: Value decides how many extra bytes are read and which
// named indices are allowed. Indices from 0 up are byte offsets into the extra bytes, negative
// ones name a field. Since 0 can be a genuine value, only the last error tells a failure apart.
template <class Value>
Value GetLong(HWND handle, int index)
{
    std::shared_ptr<CWindow> window = FindWindow(handle);
    if (!window)
        return 0;
    if (index >= 0) {
        // Stays 0 when the read is refused, which is then the answer.
        Value value = 0;
        if (!window->ReadExtra(index, &value, sizeof value))
            SetLastError(ERROR_INVALID_INDEX);
        return value;
    }
    LONG_PTR value = 0;
    // A pointer is refused rather than truncated when Value is too narrow for it.
    if ((sizeof(Value) < sizeof(LONG_PTR) && IsPointerIndex(index)) || !ReadIndex(*window, index, value)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<Value>(value);
}

// Answers the previous value, or 0 on failure with the last error set. The previous value is read
// first, which also checks the index before anything is changed.
template <class Value>
Value SetLong(HWND handle, int index, Value value)
{
    std::shared_ptr<CWindow> window = FindWindow(handle);
    if (!window)
        return 0;
    if (index >= 0) {
        Value previous = 0;
        if (!window->ReadExtra(index, &previous, sizeof previous)) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        // Same offset and size as the read that just succeeded, so the range is known to fit.
        window->WriteExtra(index, &value, sizeof value);
        return previous;
    }
    LONG_PTR previous = 0;
    if ((sizeof(Value) < sizeof(LONG_PTR) && IsPointerIndex(index)) || !ReadIndex(*window, index, previous)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // WriteIndex has already set the error, for instance for a null procedure.
    if (!WriteIndex(*window, index, static_cast<LONG_PTR>(value)))
        return 0;
    return static_cast<Value>(previous);
}

} // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The older structure is carried over into the extended one so that both calls share one
    // Register. The small icon, which it lacks, stays null.
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = windowClass->style;
    description.lpfnWndProc = windowClass->lpfnWndProc;
    description.cbClsExtra = windowClass->cbClsExtra;
    description.cbWndExtra = windowClass->cbWndExtra;
    description.hInstance = windowClass->hInstance;
    description.hIcon = windowClass->hIcon;
    description.hCursor = windowClass->hCursor;
    description.hbrBackground = windowClass->hbrBackground;
    description.lpszMenuName = windowClass->lpszMenuName;
    description.lpszClassName = windowClass->lpszClassName;
    return CDesktop::Instance().m_Classes.Register(description);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // The size must be filled in by the caller; it shows that the structure has the expected
    // layout.
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return CDesktop::Instance().m_Classes.Register(*windowClass);
}

// The instance plays no part: classes are told apart by name alone.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE /*instance*/)
{
    return CDesktop::Instance().m_Classes.Unregister(className) ? TRUE : FALSE;
}

BOOL GetClassInfoA(HINSTANCE /*instance*/, LPCSTR className, LPWNDCLASSA windowClass)
{
    std::shared_ptr<OrvaneWin32::CWindowClass> found = CDesktop::Instance().m_Classes.Find(className);
    if (!found || !windowClass) {
        // An unknown class is reported first, even if the output pointer is null too.
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = WNDCLASSA{};
    windowClass->style = found->m_Style;
    windowClass->lpfnWndProc = found->m_Procedure;
    windowClass->cbClsExtra = found->m_ClassExtraBytes;
    windowClass->cbWndExtra = found->m_WindowExtraBytes;
    windowClass->hInstance = found->m_Instance;
    windowClass->hIcon = found->m_Icon;
    windowClass->hCursor = found->m_Cursor;
    windowClass->hbrBackground = found->m_Background;
    // Points into the registered class instead of a copy, so the pointer must not outlive that
    // class.
    windowClass->lpszClassName = found->m_Name.c_str();
    return TRUE;
}

// Arguments are checked first, then the window and its SDL window are built, and only then is it
// entered in the desktop's table and sent WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, in that
// order. Each failure undoes just what has been done up to that point.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    CDesktop& desktop = CDesktop::Instance();
    std::shared_ptr<OrvaneWin32::CWindowClass> windowClass = desktop.m_Classes.Find(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    std::shared_ptr<CWindow> parentWindow = desktop.m_Windows.Find(parent);
    // No parent is acceptable for a top-level window, but one that is given must exist and must
    // not be in the middle of its destruction.
    if (parent && (!parentWindow || parentWindow->m_Destroying)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if ((style & WS_CHILD) && !parentWindow) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // An overlapped window always has a caption.
    if (!(style & (WS_POPUP | WS_CHILD)))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;

    auto window = std::make_shared<CWindow>();
    window->m_Class = windowClass;
    window->m_Procedure = windowClass->m_Procedure;
    window->m_Style = style & ~WS_VISIBLE; // visible once shown
    window->m_ExStyle = exStyle;
    window->m_Instance = instance;
    window->m_Id = reinterpret_cast<LONG_PTR>(menu);
    window->m_Parent = parent;
    window->m_Title = windowName ? windowName : "";
    // Extra bytes start as zero, so a procedure can tell that it has not stored anything yet.
    window->m_ExtraBytes.assign(static_cast<std::size_t>(windowClass->m_WindowExtraBytes), 0);
    // Reads the styles and, through HasMenu, the identifier, so these must be set before.
    Place(*window, x, y, width, height, HasMenu(*window));
    if (!window->IsChild() && OrvaneWin32::CDisplay::Instance().HasDisplay()) {
        // The window is not in the table yet and not counted in its class, so returning is enough
        // to drop it.
        if (!CreateSdlWindow(*window)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        desktop.SetTitle(*window, window->m_Title.c_str());
    }
    // Entered before the first message, so that the procedure can already use its handle in
    // WM_NCCREATE.
    HWND handle = desktop.m_Windows.Add(window);
    ++windowClass->m_WindowCount;

    // The structure lists height before width and y before x. It carries the caller's values,
    // CW_USEDEFAULT included, not the placed ones; the style has the added caption bits and still
    // has WS_VISIBLE.
    CREATESTRUCTA create{param,  instance, menu,       parent,    height,    width,
                         y,      x,        LONG(style), windowName, className, exStyle};
    // A zero answer refuses the window. WM_CREATE was not sent, so it gets only WM_NCDESTROY and
    // is removed directly instead of going through Destroy.
    if (!desktop.Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        desktop.Send(handle, WM_NCDESTROY, 0, 0);
        desktop.RemoveWindow(window);
        return nullptr;
    }
    // Here the window counts as created, so -1 takes the full way of destruction.
    if (desktop.Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        desktop.Destroy(handle);
        return nullptr;
    }
    // The size and position come from the record, which the shared pointer keeps valid even if
    // WM_CREATE destroyed the window.
    desktop.Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->m_ClientSize.cx, window->m_ClientSize.cy));
    desktop.Send(handle, WM_MOVE, 0, MAKELPARAM(window->m_ClientOrigin.x, window->m_ClientOrigin.y));
    // Tests the parameter, because the stored style had WS_VISIBLE removed. ShowWindow then sets
    // it, sends WM_SHOWWINDOW and activates a top-level window.
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    // The procedure may have destroyed the window meanwhile.
    return desktop.m_Windows.Find(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    return CDesktop::Instance().Destroy(window) ? TRUE : FALSE;
}

// Asks the table directly: an unknown handle is a normal answer here and leaves the last error
// alone.
BOOL IsWindow(HWND window)
{
    return CDesktop::Instance().m_Windows.Find(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    std::shared_ptr<CWindow> window = CDesktop::Instance().m_Windows.Find(handle);
    return window && window->IsVisible() ? TRUE : FALSE;
}

// For a top-level window this is the owner. Null can mean no parent or a bad handle; only the
// latter sets an error.
HWND GetParent(HWND handle)
{
    std::shared_ptr<CWindow> window = FindWindow(handle);
    return window ? window->m_Parent : nullptr;
}

// Answers whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND handle, int command)
{
    std::shared_ptr<CWindow> window = FindWindow(handle);
    if (!window)
        return FALSE;
    if (command < SW_HIDE || command > SW_FORCEMINIMIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CDesktop& desktop = CDesktop::Instance();
    BOOL wasVisible = window->IsVisible() ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (wasVisible) {
            // Sent while the window still counts as visible; the style bit and the SDL window
            // follow afterwards.
            desktop.Send(handle, WM_SHOWWINDOW, FALSE, 0);
            window->m_Style &= ~WS_VISIBLE;
            if (window->m_SdlWindow)
                SDL_HideWindow(window->m_SdlWindow);
            // Comes last, once the window no longer counts as visible, and is skipped if it was
            // already hidden.
            desktop.Deactivate(handle);
        }
        return wasVisible;
    }
    if (!wasVisible) {
        desktop.Send(handle, WM_SHOWWINDOW, TRUE, 0);
        window->m_Style |= WS_VISIBLE;
        // A window that appears has to be painted in full; UpdateWindow acts on this flag only
        // once WS_VISIBLE is set.
        window->m_NeedsPaint = true;
        if (window->m_SdlWindow)
            SDL_ShowWindow(window->m_SdlWindow);
    }
    // Applies to a window that was already visible too, so SW_MINIMIZE works on it without another
    // WM_SHOWWINDOW.
    ChangePlacement(*window, PlacementOf(command));
    // Child windows are shown but do not become active.
    if (Activates(command) && !window->IsChild())
        desktop.Activate(handle);
    return wasVisible;
}

BOOL UpdateWindow(HWND handle)
{
    std::shared_ptr<CWindow> window = FindWindow(handle);
    if (!window)
        return FALSE;
    if (window->IsVisible() && window->m_NeedsPaint) {
        // Cleared before the message, so that an InvalidateRect made while painting is kept and
        // leads to another paint.
        window->m_NeedsPaint = false;
        CDesktop::Instance().Send(handle, WM_PAINT, 0, 0);
    }
    return TRUE;
}

// Each window has a single flag instead of an update region, so any rectangle marks the whole
// window.
BOOL InvalidateRect(HWND handle, const RECT* /*rect*/, BOOL /*erase*/)
{
    // A null window invalidates every window, as on Windows.
    if (!handle) {
        for (const std::shared_ptr<CWindow>& window : CDesktop::Instance().m_Windows.All())
            window->m_NeedsPaint = true;
        return TRUE;
    }
    std::shared_ptr<CWindow> window = FindWindow(handle);
    if (!window)
        return FALSE;
    window->m_NeedsPaint = true;
    return TRUE;
}

// Drops the pending paint of the whole window, whatever the rectangle. Unlike InvalidateRect, a
// null window is an error here.
BOOL ValidateRect(HWND handle, const RECT* /*rect*/)
{
    std::shared_ptr<CWindow> window = FindWindow(handle);
    if (!window)
        return FALSE;
    window->m_NeedsPaint = false;
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (!FindWindow(window))
        return FALSE;
    // Goes through the window procedure, so that a window can handle its text itself.
    return CDesktop::Instance().Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size)
{
    if (!FindWindow(window) || !text || size <= 0)
        return 0;
    // The procedure gets the buffer size as wParam and answers the length.
    return static_cast<int>(CDesktop::Instance().Send(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                                      reinterpret_cast<LPARAM>(text)));
}

// GWLP_WNDPROC, GWLP_HINSTANCE and GWLP_HWNDPARENT fail here where a LONG is narrower than a
// pointer; they need GetWindowLongPtrA.
LONG GetWindowLongA(HWND window, int index)
{
    return GetLong<LONG>(window, index);
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    return SetLong<LONG>(window, index, value);
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    return GetLong<LONG_PTR>(window, index);
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetLong<LONG_PTR>(window, index, value);
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    std::shared_ptr<CWindow> window = FindWindow(handle);
    if (!window || !rect)
        return FALSE;
    *rect = RECT{0, 0, window->m_ClientSize.cx, window->m_ClientSize.cy};
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    std::shared_ptr<CWindow> window = FindWindow(handle);
    if (!window || !rect)
        return FALSE;
    // A child's origin is relative to its parent, so it is first turned into screen coordinates.
    POINT origin = CDesktop::Instance().ClientOriginOnScreen(*window);
    // Adds back the frame that Place took off: a client area of 624 by 442 at 108, 130 with a
    // frame of -8, -30, 8, 8 gives 100, 100, 740, 580.
    RECT frame = OrvaneWin32::FrameOf(window->m_Style, window->m_ExStyle, HasMenu(*window));
    *rect = RECT{ClampToLong(std::int64_t(origin.x) + frame.left),
                 ClampToLong(std::int64_t(origin.y) + frame.top),
                 ClampToLong(std::int64_t(origin.x) + window->m_ClientSize.cx + frame.right),
                 ClampToLong(std::int64_t(origin.y) + window->m_ClientSize.cy + frame.bottom)};
    return TRUE;
}

// The active window and the focus are kept once for the whole desktop, not per thread.
HWND GetActiveWindow()
{
    return CDesktop::Instance().m_Active;
}

HWND GetFocus()
{
    return CDesktop::Instance().m_Focus;
}

HWND SetFocus(HWND window)
{
    return CDesktop::Instance().SetFocus(window);
}
