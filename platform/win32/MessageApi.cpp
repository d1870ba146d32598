// The message queue, the default window procedure and the keyboard state.
#include "platform/win32/AnsiText.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/Display.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/SdlEvents.h"
#include "platform/win32/win32.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

using OrvaneWin32::CDesktop;
using OrvaneWin32::CWindow;

namespace {

// How long GetMessageA waits for SDL at a time before it looks at its queue again.
const int kWaitMilliseconds = 50;

// Compares the fields that identify a key message, the time included, so that TranslateMessage
// doesn't give the text of one key press to another press of the same key.
bool SameMessage(const MSG& a, const MSG& b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time;
}

// The cast to BYTE keeps characters above 127 positive: 0xE9 arrives as wParam 0xE9 and isn't
// sign-extended. The character message takes over the key's lParam, with its scan code and flags.
void PostCharacter(const MSG& key, UINT message, char character)
{
    CDesktop& desktop = CDesktop::Instance();
    desktop.m_Queue.Post(desktop.MakeMessage(key.hwnd, message, static_cast<BYTE>(character), key.lParam));
}

// WM_SETCURSOR: a child window's parent decides first; the client area shows the class
// cursor, the rest of the window the arrow.
LRESULT DefaultSetCursor(const CWindow& window, WPARAM wParam, LPARAM lParam)
{
    // A nonzero answer from the parent ends the handling. A parent that passes the message to
    // DefWindowProcA asks its own parent in turn if it is a child too.
    if (window.IsChild() && CDesktop::Instance().Send(window.m_Parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    if (LOWORD(lParam) != HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return FALSE;
    }
    // A class without a cursor leaves the current one in place, so a window can set its own.
    if (!window.m_Class->m_Cursor)
        return FALSE;
    SetCursor(window.m_Class->m_Cursor);
    return TRUE;
}

LRESULT DefaultSysCommand(HWND window, WPARAM command)
{
    // Windows uses the low four bits of the command internally, so they are masked off: 0xF061 is
    // still SC_CLOSE (0xF060).
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        CDesktop::Instance().Send(window, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(window, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    case SC_RESTORE:
        ShowWindow(window, SW_RESTORE);
        break;
    default:
        break;
    }
    return 0;
}

// The size counts the terminator: "Options" with size 4 copies "Opt" and returns 3. Size 0 must be
// turned away first, as size - 1 would wrap around to a huge value.
LRESULT CopyTitle(const CWindow& window, WPARAM size, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    std::size_t length = std::min<std::size_t>(window.m_Title.size(), size - 1);
    std::memcpy(out, window.m_Title.data(), length);
    out[length] = '\0';
    return static_cast<LRESULT>(length);
}

} // namespace

// SDL events are pumped before the queue is read, so that fresh input can be found by this very
// call. FALSE means either no matching message or a bad argument; only the latter sets the last
// error here.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    CDesktop& desktop = CDesktop::Instance();
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!desktop.IsValidFilter(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (OrvaneWin32::CDisplay::Instance().HasDisplay())
        OrvaneWin32::PumpSdlEvents();
    return desktop.Take(*msg, window, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Has three results: TRUE for a message, FALSE for WM_QUIT and -1 for an error. Since -1 also
// counts as true, a message loop has to test for a result above 0.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    bool display = OrvaneWin32::CDisplay::Instance().HasDisplay();
    for (;;) {
        // Checked again in each round, because the filter window may be destroyed while this call
        // waits.
        if (!msg || !CDesktop::Instance().IsValidFilter(window)) {
            SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
            return -1;
        }
        if (PeekMessageA(msg, window, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Without a display there is no SDL input to wait for, so an empty queue ends the call
        // instead of blocking it.
        if (!display) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return -1;
        }
        // With a null event pointer SDL leaves the event in its queue, where the next PeekMessageA
        // pumps it.
        SDL_WaitEventTimeout(nullptr, kWaitMilliseconds);
    }
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDesktop& desktop = CDesktop::Instance();
    // A null window is accepted: the message then belongs to no window, and DispatchMessageA drops
    // it, so the message loop has to handle it itself.
    if (window && !desktop.m_Windows.Find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    desktop.m_Queue.Post(desktop.MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    CDesktop::Instance().m_Queue.Quit(exitCode);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CDesktop::Instance().Send(window, message, wParam, lParam);
}

// Posts the characters of a key press behind the messages already waiting; the key message itself
// stays unchanged. TRUE means that it was a key message, not that a character was made: key
// releases and keys without a character return it too.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    UINT message = msg->message;
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
        return TRUE;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)
        return FALSE;
    UINT characterMessage = message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    CDesktop& desktop = CDesktop::Instance();
    // Text recorded with the key is preferred, since it can hold several characters or ones a US
    // keyboard lacks. It is used only if the caller passes the very message last taken; one that
    // was built by hand or altered falls through to the US keyboard table.
    const OrvaneWin32::CQueuedMessage* last = desktop.LastKeyTaken();
    if (last && !last->m_Text.empty() && SameMessage(last->m_Message, *msg)) {
        for (char c : OrvaneWin32::AnsiFromUtf8(last->m_Text))
            PostCharacter(*msg, characterMessage, c);
        return TRUE;
    }
    // Modifiers come from the same key state that GetKeyState reads, not from the asynchronous
    // one. For the A key this gives 'a', 'A' with Shift, or 1 with Control.
    const OrvaneWin32::CKeyState& keys = desktop.m_QueueKeys;
    char c = OrvaneWin32::CharacterOfKey(static_cast<BYTE>(msg->wParam), keys.IsDown(VK_SHIFT),
                                         keys.IsToggled(VK_CAPITAL), keys.IsDown(VK_CONTROL),
                                         keys.IsDown(VK_MENU));
    if (c)
        PostCharacter(*msg, characterMessage, c);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return CDesktop::Instance().Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Calls the procedure directly, without looking up the window, so a subclassing procedure can pass
// a message on to the one it replaced.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shared pointer keeps the window object alive during the call, even if a handler below
    // destroys the window, as WM_CLOSE does.
    std::shared_ptr<CWindow> window = CDesktop::Instance().m_Windows.Find(handle);
    if (!window)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 goes through WM_SYSCOMMAND and WM_CLOSE before DestroyWindow, and both are sent
        // to the window, so its own procedure can stop the closing at either step. The Alt flag is
        // tested because WM_SYSKEYDOWN can also arrive without Alt.
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN))
            CDesktop::Instance().Send(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        return DefaultSysCommand(handle, wParam);
    case WM_SETCURSOR:
        return DefaultSetCursor(*window, wParam, lParam);
    case WM_PAINT:
        // Nothing is drawn here; clearing the flag marks the paint request as handled.
        window->m_NeedsPaint = false;
        return 0;
    case WM_ERASEBKGND:
        return window->m_Class->m_Background ? 1 : 0;
    case WM_SETTEXT:
        CDesktop::Instance().SetTitle(*window, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyTitle(*window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        // The terminator isn't counted, so a WM_GETTEXT buffer for the full title needs one more
        // byte.
        return static_cast<LRESULT>(window->m_Title.size());
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        return 0;
    }
}

SHORT GetKeyState(int virtualKey)
{
    return CDesktop::Instance().m_QueueKeys.State(virtualKey);
}

// Only the top bit is reported, which makes the result negative while the key is down. The low bit
// stays 0, so toggle states have to come from GetKeyState.
SHORT GetAsyncKeyState(int virtualKey)
{
    return CDesktop::Instance().m_AsyncKeys.IsDown(virtualKey) ? static_cast<SHORT>(0x8000) : 0;
}

// For the sided modifier keys the caller's scan code and extended flag are replaced: VK_RCONTROL
// becomes VK_CONTROL with scan code 0x1D and the extended flag set. Other keys keep what the
// caller passed.
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR /*extraInfo*/)
{
    OrvaneWin32::KeyCode key{virtualKey, scanCode, (flags & KEYEVENTF_EXTENDEDKEY) != 0};
    // Key messages name the generic Shift, Control and Alt keys; the side shows in the scan
    // code (right Shift) or the extended flag (right Control and Alt).
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        key = {VK_SHIFT, static_cast<BYTE>(virtualKey == VK_RSHIFT ? 0x36 : 0x2A), false};
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        key = {VK_CONTROL, 0x1D, virtualKey == VK_RCONTROL};
        break;
    case VK_LMENU:
    case VK_RMENU:
        key = {VK_MENU, 0x38, virtualKey == VK_RMENU};
        break;
    default:
        break;
    }
    bool down = (flags & KEYEVENTF_KEYUP) == 0;
    CDesktop::Instance().InputKey(nullptr, key, down, false);
}
