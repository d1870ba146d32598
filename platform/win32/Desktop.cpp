/*
 * Drives windows for one thread on top of SDL. The Input methods turn keyboard, text, mouse and
 * wheel events into queued messages, and Take hands those out later, making up WM_QUIT and
 * WM_PAINT itself when the queue has no match. Send skips the queue and runs a window procedure at
 * once, so activation, focus changes and destruction can be re-entered from inside a handler. For
 * that reason the state fields are set before the messages about them go out, and are read again
 * afterwards. Input changes m_AsyncKeys as it arrives, while m_QueueKeys normally follows only
 * when a key message is removed.
 */
#include "platform/win32/Desktop.h"

#include "platform/win32/AnsiText.h"
#include "platform/win32/WindowMetrics.h"

#include <SDL.h>

#include <algorithm>

namespace {

// As a PeekMessageA window filter, the handle -1 selects messages that belong to no window,
// whereas null selects messages of windows and thread alike.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

// Both bounds are inclusive. Only the pair 0, 0 means no limit: 0 to 5 is a real range and refuses
// message 6.
bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool IsKeyDownMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

bool IsKeyMessage(UINT message)
{
    return IsKeyDownMessage(message) || message == WM_KEYUP || message == WM_SYSKEYUP;
}

struct MouseButton {
    int sdlButton;
    int virtualKey;
    UINT down;
    UINT up;
    UINT doubleClick;
    // Both X buttons share the same three messages, so this word, placed in the high half of
    // wParam, is what tells them apart. It is 0 for the other buttons.
    WORD xButton;
};

const MouseButton kMouseButtons[] = {
    {SDL_BUTTON_LEFT, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0},
    {SDL_BUTTON_MIDDLE, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0},
    {SDL_BUTTON_RIGHT, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0},
    {SDL_BUTTON_X1, VK_XBUTTON1, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON1},
    {SDL_BUTTON_X2, VK_XBUTTON2, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON2},
};

} // namespace

namespace OrvaneWin32 {

CDesktop& CDesktop::Instance()
{
    // Never destroyed: windows may still be used by destructors of other static objects.
    static CDesktop* desktop = new CDesktop;
    return *desktop;
}

MSG CDesktop::MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    MSG made{};
    made.hwnd = window;
    made.message = message;
    made.wParam = wParam;
    made.lParam = lParam;
    made.time = GetTickCount();
    // The position is the one stored now, so the mouse handlers must update m_CursorPosition
    // before they build their message.
    made.pt = m_CursorPosition;
    return made;
}

LRESULT CDesktop::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shared pointer keeps the window alive while its procedure destroys it.
    std::shared_ptr<CWindow> target = m_Windows.Find(window);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return target->m_Procedure(window, message, wParam, lParam);
}

// A window filter also takes the messages of the windows below it. A thread message has a null
// window and passes only the null filter or -1.
bool CDesktop::Accepts(HWND filter, HWND window) const
{
    if (!filter)
        return true;
    if (filter == kThreadMessagesOnly)
        return window == nullptr;
    return window && m_Windows.IsSelfOrDescendant(filter, window);
}

bool CDesktop::IsValidFilter(HWND filter) const
{
    return !filter || filter == kThreadMessagesOnly || m_Windows.Find(filter);
}

bool CDesktop::Take(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    // Window and range must both match, so a message that fails either test stays in the queue for
    // a later call.
    auto accepts = [&](const MSG& queued) {
        return Accepts(filter, queued.hwnd) && InRange(queued.message, filterMin, filterMax);
    };
    CQueuedMessage taken;
    bool fromInput = false;
    if (m_Queue.Take(accepts, remove, taken, fromInput)) {
        // Only real input that is being removed counts. Peeking at a key, or taking a key message
        // that the program posted itself, leaves the queue's key state and the last key alone.
        if (remove && fromInput && IsKeyMessage(taken.m_Message.message)) {
            const MSG& key = taken.m_Message;
            m_QueueKeys.Apply(KeyOfMessage(key.wParam, key.lParam), IsKeyDownMessage(key.message));
            // The whole queued entry is kept, not just the MSG, because InputText may have
            // attached the typed text to it.
            m_LastKey = taken;
            m_HasLastKey = true;
        }
        message = taken.m_Message;
        return true;
    }
    // WM_QUIT is a thread message, taken whatever the range asks for.
    if (m_Queue.QuitPending() && (!filter || filter == kThreadMessagesOnly)) {
        message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(m_Queue.ExitCode()), 0);
        if (remove)
            m_Queue.ClearQuit();
        return true;
    }
    // WM_PAINT is not stored in the queue. It is made up here from m_NeedsPaint once nothing
    // queued and no quit matched, so painting waits until other work is done.
    if (filter == kThreadMessagesOnly || !InRange(WM_PAINT, filterMin, filterMax))
        return false;
    for (const std::shared_ptr<CWindow>& window : m_Windows.All()) {
        if (window->m_NeedsPaint && window->IsVisible() && Accepts(filter, window->m_Handle)) {
            message = MakeMessage(window->m_Handle, WM_PAINT, 0, 0);
            // Taking WM_PAINT validates the window, so that a procedure that never validates
            // cannot make a PeekMessageA loop endless.
            if (remove)
                window->m_NeedsPaint = false;
            return true;
        }
    }
    return false;
}

// Destroys a window with its owned and child windows. A second call while the first still runs,
// say from a WM_DESTROY handler, returns true and does nothing.
bool CDesktop::Destroy(HWND handle)
{
    std::shared_ptr<CWindow> window = m_Windows.Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (window->m_Destroying)
        return true;
    // Owned windows go first, each wholly.
    for (const std::shared_ptr<CWindow>& owned : m_Windows.OwnedBy(handle))
        Destroy(owned->m_Handle);

    // The window and its child windows, parents before children.
    std::vector<std::shared_ptr<CWindow>> tree{window};
    // The vector grows while it is walked, so the loop uses an index; push_back could invalidate
    // iterators. For A with children B and C, and D below B, the order becomes A, B, C, D.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const std::shared_ptr<CWindow>& child : m_Windows.ChildrenOf(tree[i]->m_Handle))
            tree.push_back(child);
    }
    // The whole tree is marked before the first message goes out. From here on Activate and
    // SetFocus refuse these windows, and a nested Destroy returns early.
    for (const std::shared_ptr<CWindow>& member : tree)
        member->m_Destroying = true;

    if (window->IsVisible()) {
        window->m_Style &= ~WS_VISIBLE;
        if (window->m_SdlWindow)
            SDL_HideWindow(window->m_SdlWindow);
    }
    // This comes while the windows are still in the table, so that the loss of activation and
    // focus can still reach their procedures.
    Deactivate(handle);
    for (const std::shared_ptr<CWindow>& member : tree)
        Send(member->m_Handle, WM_DESTROY, 0, 0);
    // The reverse walk takes children before parents: D, C, B, A in the example above.
    // WM_NCDESTROY must precede RemoveWindow, since Send finds its target through the table.
    for (auto member = tree.rbegin(); member != tree.rend(); ++member) {
        Send((*member)->m_Handle, WM_NCDESTROY, 0, 0);
        RemoveWindow(*member);
    }
    return true;
}

void CDesktop::RemoveWindow(const std::shared_ptr<CWindow>& window)
{
    HWND handle = window->m_Handle;
    m_Windows.Remove(handle);
    m_Queue.DiscardWindow(handle);
    --window->m_Class->m_WindowCount;
    if (window->m_SdlWindow) {
        SDL_DestroyWindow(window->m_SdlWindow);
        window->m_SdlWindow = nullptr;
        window->m_SdlWindowId = 0;
    }
    // The fields are cleared without messages, because the handle has left the table and Send
    // could no longer deliver any.
    if (m_Active == handle)
        m_Active = nullptr;
    if (m_Focus == handle)
        m_Focus = nullptr;
}

// Climbs from a child to the first window that is not one. An unknown handle gives null, and a
// child whose parent is not in the table is itself the result.
HWND CDesktop::TopLevelOf(HWND handle) const
{
    std::shared_ptr<CWindow> window = m_Windows.Find(handle);
    while (window && window->IsChild()) {
        std::shared_ptr<CWindow> parent = m_Windows.Find(window->m_Parent);
        if (!parent)
            break;
        window = parent;
    }
    return window ? window->m_Handle : nullptr;
}

void CDesktop::Activate(HWND handle, bool takeFocus)
{
    std::shared_ptr<CWindow> window = m_Windows.Find(handle);
    if (!window || window->IsChild() || window->m_Destroying)
        return;
    if (m_Active != handle) {
        HWND previous = m_Active;
        // The field changes before either message is sent, so both handlers already see the new
        // active window. The lParam of each message names the other window.
        m_Active = handle;
        if (previous)
            Send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(handle));
        WORD minimized = (window->m_Style & WS_MINIMIZE) ? 1 : 0;
        Send(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized), reinterpret_cast<LPARAM>(previous));
    }
    // The handlers above may have activated another window or placed the focus themselves. The
    // focus moves only if this window is still active and does not contain it yet.
    if (takeFocus && m_Active == handle && !(m_Focus && m_Windows.IsSelfOrDescendant(handle, m_Focus)))
        SetFocus(handle);
}

// Clears activation and focus without choosing a successor. The focus is lost also when it lies in
// a child of the window, and even if the window was not the active one.
void CDesktop::Deactivate(HWND handle)
{
    if (m_Active == handle) {
        m_Active = nullptr;
        Send(handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    }
    if (m_Focus && m_Windows.IsSelfOrDescendant(handle, m_Focus)) {
        HWND previous = m_Focus;
        m_Focus = nullptr;
        Send(previous, WM_KILLFOCUS, 0, 0);
    }
}

// A null handle just takes the focus away, sending WM_KILLFOCUS alone. The result is the focus at
// entry, even if a handler moves it meanwhile.
HWND CDesktop::SetFocus(HWND handle)
{
    HWND previous = m_Focus;
    if (handle) {
        std::shared_ptr<CWindow> window = m_Windows.Find(handle);
        if (!window || window->m_Destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // The focus lies in the active window.
        Activate(TopLevelOf(handle), false);
    }
    // Activation may have run handlers that moved the focus, so it is compared and read afresh
    // here. If A had it and a handler gave it to B, B gets WM_KILLFOCUS while A is returned.
    if (m_Focus == handle)
        return previous;
    HWND losing = m_Focus;
    m_Focus = handle;
    if (losing)
        Send(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (handle)
        Send(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
    return previous;
}

// Adds up the client origins along the parent chain. A child at (10, 20) in a parent whose client
// area starts at (100, 50) gives (110, 70). The sums are made in 64 bits and clamped, so they
// cannot overflow a LONG.
POINT CDesktop::ClientOriginOnScreen(const CWindow& window) const
{
    POINT origin = window.m_ClientOrigin;
    if (window.IsChild()) {
        if (std::shared_ptr<CWindow> parent = m_Windows.Find(window.m_Parent)) {
            POINT parentOrigin = ClientOriginOnScreen(*parent);
            origin.x = ClampToLong(std::int64_t(origin.x) + parentOrigin.x);
            origin.y = ClampToLong(std::int64_t(origin.y) + parentOrigin.y);
        }
    }
    return origin;
}

void CDesktop::SetTitle(CWindow& window, LPCSTR title)
{
    window.m_Title = title ? title : "";
    if (window.m_SdlWindow)
        SDL_SetWindowTitle(window.m_SdlWindow, Utf8FromAnsi(window.m_Title).c_str());
}

HWND CDesktop::KeyboardTarget(HWND eventWindow) const
{
    if (m_Focus)
        return m_Focus;
    return m_Active ? m_Active : eventWindow;
}

void CDesktop::InputKey(HWND eventWindow, const KeyCode& key, bool down, bool repeat)
{
    if (key.virtualKey == 0)
        return;
    // Both states are read before Apply changes them. The first tells a repeat from a fresh press,
    // and the second lets the release of Alt itself still count as a key with Alt.
    bool wasDown = m_AsyncKeys.IsDown(key.virtualKey);
    bool altWasDown = m_AsyncKeys.IsDown(VK_MENU);
    m_AsyncKeys.Apply(key, down);
    HWND target = KeyboardTarget(eventWindow);
    if (!m_Windows.Find(target)) {
        // No window takes the key, so no message will tell the queue: it learns it now, lest
        // a key stay down for it for ever.
        m_QueueKeys.Apply(key, down);
        return;
    }
    // Keys pressed with Alt (but not with Control too, which is AltGr), F10, and keys that no
    // focus window takes are system keys, as on Windows.
    bool alt = down ? m_AsyncKeys.IsDown(VK_MENU) : altWasDown;
    bool control = m_AsyncKeys.IsDown(VK_CONTROL);
    // With a focus window, Alt+E is a system key but Control+Alt+E is an ordinary one. F10 is a
    // system key even without Alt, which is why Alt is passed on separately below.
    bool system = (alt && !control) || key.virtualKey == VK_F10 || !m_Focus;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = KeyMessageLParam(key, system && alt, down ? (wasDown || repeat) : true, !down);

    CQueuedMessage queued;
    queued.m_Message = MakeMessage(target, message, key.virtualKey, lParam);
    queued.m_FromKeyboard = true;
    m_Queue.PostInput(queued);
}

void CDesktop::InputText(HWND eventWindow, const char* utf8)
{
    HWND target = KeyboardTarget(eventWindow);
    if (!utf8 || !m_Windows.Find(target))
        return;
    // SDL reports a key press first and then the text it typed: the text goes with the key.
    CQueuedMessage* last = m_Queue.LastInput();
    // The text joins the last input only if that is a key press for the same window that has no
    // text yet. Otherwise a second text would overwrite the first.
    if (last && last->m_FromKeyboard && IsKeyDownMessage(last->m_Message.message) &&
        last->m_Message.hwnd == target && last->m_Text.empty()) {
        last->m_Text = utf8;
        return;
    }
    // Text without a key press of its own (from an input method) comes as characters.
    for (char c : AnsiFromUtf8(utf8))
        m_Queue.Post(MakeMessage(target, WM_CHAR, static_cast<BYTE>(c), 1));
}

// Reads the state as of now. InputMouseButton applies its change first, so a press message
// includes its own button and a release message does not. Left with Shift held gives 1 | 4 = 5.
WPARAM CDesktop::MouseKeys() const
{
    WPARAM keys = 0;
    if (m_AsyncKeys.IsDown(VK_LBUTTON))
        keys |= MK_LBUTTON;
    if (m_AsyncKeys.IsDown(VK_RBUTTON))
        keys |= MK_RBUTTON;
    if (m_AsyncKeys.IsDown(VK_MBUTTON))
        keys |= MK_MBUTTON;
    if (m_AsyncKeys.IsDown(VK_XBUTTON1))
        keys |= MK_XBUTTON1;
    if (m_AsyncKeys.IsDown(VK_XBUTTON2))
        keys |= MK_XBUTTON2;
    if (m_AsyncKeys.IsDown(VK_SHIFT))
        keys |= MK_SHIFT;
    if (m_AsyncKeys.IsDown(VK_CONTROL))
        keys |= MK_CONTROL;
    return keys;
}

void CDesktop::QueueMouse(HWND window, UINT message, WPARAM wParam, int x, int y)
{
    // Mouse input goes to the top-level window under it: child windows are not hit-tested.
    Send(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, message));
    CQueuedMessage queued;
    // Only the low 16 bits of each coordinate are kept. An x of -1, left of the client area,
    // becomes 0xFFFF and must be read back as a signed short.
    queued.m_Message = MakeMessage(window, message, wParam, MAKELPARAM(x, y));
    m_Queue.PostInput(queued);
}

void CDesktop::InputMouseMove(HWND handle, int x, int y)
{
    std::shared_ptr<CWindow> window = m_Windows.Find(handle);
    if (!window)
        return;
    POINT origin = ClientOriginOnScreen(*window);
    m_CursorPosition = POINT{ClampToLong(std::int64_t(origin.x) + x), ClampToLong(std::int64_t(origin.y) + y)};
    QueueMouse(handle, WM_MOUSEMOVE, MouseKeys(), x, y);
}

void CDesktop::InputMouseButton(HWND handle, int sdlButton, bool down, int clicks, int x, int y)
{
    std::shared_ptr<CWindow> window = m_Windows.Find(handle);
    auto button = std::find_if(std::begin(kMouseButtons), std::end(kMouseButtons),
                               [sdlButton](const MouseButton& b) { return b.sdlButton == sdlButton; });
    if (!window || button == std::end(kMouseButtons))
        return;
    m_AsyncKeys.Apply(KeyCode{static_cast<BYTE>(button->virtualKey), 0, false}, down);
    POINT origin = ClientOriginOnScreen(*window);
    m_CursorPosition = POINT{ClampToLong(std::int64_t(origin.x) + x), ClampToLong(std::int64_t(origin.y) + y)};
    // Every second click of a series is a double click in a class that asks for them.
    bool doubleClick = (window->m_Class->m_Style & CS_DBLCLKS) && clicks >= 2 && clicks % 2 == 0;
    UINT message = !down ? button->up : doubleClick ? button->doubleClick : button->down;
    QueueMouse(handle, message, MAKEWPARAM(MouseKeys(), button->xButton), x, y);
}

void CDesktop::InputWheel(HWND handle, int steps, bool horizontal)
{
    HWND target = m_Focus ? m_Focus : handle;
    if (steps == 0 || !m_Windows.Find(target))
        return;
    // With a WHEEL_DELTA of 120, 273 steps make 32760, just below the limit of 32767, while 274
    // would make 32880 and change sign. One step back is -120, stored as 0xFF88 in the high word.
    steps = std::clamp(steps, -273, 273); // the delta must fit in a short
    CQueuedMessage queued;
    // Wheel messages carry the cursor's position on the screen.
    queued.m_Message = MakeMessage(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
                                   MAKEWPARAM(MouseKeys(), steps * WHEEL_DELTA),
                                   MAKELPARAM(m_CursorPosition.x, m_CursorPosition.y));
    m_Queue.PostInput(queued);
}

} // namespace OrvaneWin32
