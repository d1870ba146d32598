// Internal to the Win32 layer: the message queue of the thread.
#pragma once

#include "platform/win32/win32.h"

#include <deque>
#include <functional>
#include <string>

namespace OrvaneWin32 {

class CQueuedMessage {
public:
    MSG m_Message{};
    bool m_FromKeyboard = false; // a key message of keyboard input (SDL or keybd_event)
    std::string m_Text;          // the text SDL reported for this key press, in UTF-8
};

// Posted messages and input messages wait in two lines, and a posted message is always taken
// before input, as on Windows: the WM_CHAR that TranslateMessage posts for a key press comes
// before the key's WM_KEYUP even when both were already waiting.
class CMessageQueue {
public:
    void Post(const MSG& message);
    void PostInput(const CQueuedMessage& message);

    // The input message queued last while it still waits; null when there is none.
    CQueuedMessage* LastInput();

    // The first waiting message that accepts takes, posted ones first; it stays queued
    // unless remove. fromInput tells which line it came from.
    using Filter = std::function<bool(const MSG&)>;
    bool Take(const Filter& accepts, bool remove, CQueuedMessage& taken, bool& fromInput);

    // Every waiting message of the window goes (it is being destroyed).
    void DiscardWindow(HWND window);

    void Quit(int exitCode);
    bool QuitPending() const { return m_QuitPending; }
    int ExitCode() const { return m_ExitCode; }
    void ClearQuit() { m_QuitPending = false; }

private:
    std::deque<CQueuedMessage> m_Posted;
    std::deque<CQueuedMessage> m_Input;
    bool m_QuitPending = false;
    int m_ExitCode = 0;
};

} // namespace OrvaneWin32
