// Internal to the Win32 layer: the windows, classes, message queue, keyboard and focus of the
// one thread that uses windows.
#pragma once

#include "platform/win32/KeyState.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowClassTable.h"
#include "platform/win32/WindowTable.h"
#include "platform/win32/win32.h"

#include <memory>

namespace OrvaneWin32 {

class CDesktop {
public:
    static CDesktop& Instance();

    // A message stamped with the time and the cursor position.
    MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

    // Calls the window's procedure; 0 with ERROR_INVALID_WINDOW_HANDLE for a window that does
    // not exist (any more).
    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The next message for PeekMessageA: posted, input, WM_QUIT, WM_PAINT. Taking a key
    // message updates the queue's key state.
    bool Take(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove);
    // Whether the window filter of PeekMessageA is null, -1 or an existing window.
    bool IsValidFilter(HWND filter) const;
    // The key message taken last, for TranslateMessage; null before the first.
    const CQueuedMessage* LastKeyTaken() const { return m_HasLastKey ? &m_LastKey : nullptr; }

    bool Destroy(HWND window);
    // Takes the window out of every table (after its WM_NCDESTROY).
    void RemoveWindow(const std::shared_ptr<CWindow>& window);
    // Makes a top-level window the active one (WM_ACTIVATE to the old and the new one), and
    // gives it the focus unless the focus is in it already or takeFocus is false.
    void Activate(HWND window, bool takeFocus = true);
    void Deactivate(HWND window);
    // Returns the window that had the focus; null with the last error set for a bad window.
    HWND SetFocus(HWND window);
    POINT ClientOriginOnScreen(const CWindow& window) const;
    void SetTitle(CWindow& window, LPCSTR title);

    // Input, as the keyboard and mouse (SDL events or keybd_event) produce it. eventWindow is
    // the window SDL names for the event, null when none.
    void InputKey(HWND eventWindow, const KeyCode& key, bool down, bool repeat);
    void InputText(HWND eventWindow, const char* utf8);
    void InputMouseMove(HWND window, int x, int y);
    void InputMouseButton(HWND window, int sdlButton, bool down, int clicks, int x, int y);
    void InputWheel(HWND window, int steps, bool horizontal);

    CWindowClassTable m_Classes;
    CWindowTable m_Windows;
    CMessageQueue m_Queue;
    CKeyState m_AsyncKeys; // the keyboard and mouse buttons now
    CKeyState m_QueueKeys; // as of the last key message taken from the queue
    HWND m_Active = nullptr;
    HWND m_Focus = nullptr;
    POINT m_CursorPosition{};

private:
    bool Accepts(HWND filter, HWND window) const;
    HWND KeyboardTarget(HWND eventWindow) const;
    HWND TopLevelOf(HWND window) const;
    void QueueMouse(HWND window, UINT message, WPARAM wParam, int x, int y);
    WPARAM MouseKeys() const;

    CQueuedMessage m_LastKey;
    bool m_HasLastKey = false;
};

} // namespace OrvaneWin32
