/*
 * Carries SDL events into the window layer. PumpSdlEvents empties SDL's queue and offers each
 * event to the interceptors; one that none of them claims goes to TranslateSdlEvent. Window events
 * update the CWindow found by its SDL id and are then sent on as Windows messages, while keyboard,
 * text, mouse and wheel events go to the desktop's input methods. Window state is written before
 * the message is sent, so a handler already sees the new values.
 */
#include "platform/win32/SdlEvents.h"

#include "platform/win32/Desktop.h"
#include "platform/win32/Keyboard.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using OrvaneWin32::CDesktop;
using OrvaneWin32::CWindow;

// An id with no window gives null, and the input events are still passed on with that null handle.
HWND HandleOf(std::uint32_t sdlWindowId)
{
    std::shared_ptr<CWindow> window = CDesktop::Instance().m_Windows.FindBySdlId(sdlWindowId);
    return window ? window->m_Handle : nullptr;
}

void SendSize(CWindow& window, WPARAM kind)
{
    // A minimized window reports a size of 0 by 0, though m_ClientSize keeps its last value.
    LPARAM size = kind == SIZE_MINIMIZED ? 0 : MAKELPARAM(window.m_ClientSize.cx, window.m_ClientSize.cy);
    CDesktop::Instance().Send(window.m_Handle, WM_SIZE, kind, size);
}

WPARAM SizeKind(const CWindow& window)
{
    return (window.m_Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    CDesktop& desktop = CDesktop::Instance();
    // This shared_ptr keeps the CWindow alive to the end of the function, even if a handler run by
    // Send destroys the window.
    std::shared_ptr<CWindow> window = desktop.m_Windows.FindBySdlId(event.windowID);
    if (!window)
        return;
    HWND handle = window->m_Handle;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: // the close box, as Windows reports it
        desktop.Send(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        window->m_ClientSize = SIZE{event.data1, event.data2};
        window->m_NeedsPaint = true;
        SendSize(*window, SizeKind(*window));
        break;
    case SDL_WINDOWEVENT_MOVED:
        window->m_ClientOrigin = POINT{event.data1, event.data2};
        desktop.Send(handle, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The style bit doubles as a memory of what was reported: if it is already set, no second
        // WM_SIZE goes out. The maximized case works the same way.
        if (!(window->m_Style & WS_MINIMIZE)) {
            window->m_Style = (window->m_Style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            SendSize(*window, SIZE_MINIMIZED);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!(window->m_Style & WS_MAXIMIZE)) {
            window->m_Style = (window->m_Style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            SendSize(*window, SIZE_MAXIMIZED);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // Sends SIZE_RESTORED only when there was a minimized or maximized state to leave; for an
        // ordinary window the event changes nothing.
        if (window->m_Style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            window->m_Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            SendSize(*window, SIZE_RESTORED);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        window->m_NeedsPaint = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        desktop.Activate(handle);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        desktop.Deactivate(handle);
        break;
    default:
        break;
    }
}

std::vector<std::pair<OrvaneWin32::SdlEventInterceptor, void*>>& Interceptors()
{
    static auto* interceptors = new std::vector<std::pair<OrvaneWin32::SdlEventInterceptor, void*>>;
    return *interceptors;
}

bool Intercepted(const SDL_Event& event)
{
    // By index and by value: an interceptor may run a dialog of its own, which adds one.
    const auto& interceptors = Interceptors();
    // Runs from the newest entry to the oldest, so a nested dialog's interceptor is asked before
    // the one beneath it. Entries added during the loop are not asked about this event.
    for (std::size_t i = interceptors.size(); i-- > 0;) {
        // An interceptor may also remove entries. If there are three and the call at index 2
        // removes two of them, index 1 is now past the end and is skipped, and index 0 is still
        // asked.
        if (i >= interceptors.size())
            continue;
        auto [interceptor, context] = interceptors[i];
        if (interceptor(event, context))
            return true;
    }
    return false;
}

void CloseEveryWindow()
{
    CDesktop& desktop = CDesktop::Instance();
    for (const std::shared_ptr<CWindow>& window : desktop.m_Windows.All()) {
        // Only a request: each top-level window's own handler decides what WM_CLOSE does, and no
        // quit is set here. Windows already being destroyed are left out.
        if (!window->IsChild() && !window->m_Destroying)
            desktop.Send(window->m_Handle, WM_CLOSE, 0, 0);
    }
}

} // namespace

namespace OrvaneWin32 {

void PumpSdlEvents()
{
    SDL_Event event;
    // Handlers and interceptors run inside this loop, so events they cause SDL to queue are
    // handled before the function returns.
    while (SDL_PollEvent(&event)) {
        if (!Intercepted(event))
            TranslateSdlEvent(event);
    }
}

void PushSdlEventInterceptor(SdlEventInterceptor interceptor, void* context)
{
    Interceptors().emplace_back(interceptor, context);
}

void RemoveSdlEventInterceptor(void* context)
{
    // The context alone is the key: every entry pushed with it goes, whichever function it was
    // paired with, so separate users need distinct contexts.
    std::erase_if(Interceptors(), [context](const auto& entry) { return entry.second == context; });
}

// Does not ask the interceptors, so an event handed straight to this function is translated in any
// case.
void TranslateSdlEvent(const SDL_Event& event)
{
    CDesktop& desktop = CDesktop::Instance();
    switch (event.type) {
    case SDL_QUIT:
        CloseEveryWindow();
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        desktop.InputKey(HandleOf(event.key.windowID), KeyFromSdl(event.key.keysym),
                         event.type == SDL_KEYDOWN, event.key.repeat != 0);
        break;
    case SDL_TEXTINPUT:
        desktop.InputText(HandleOf(event.text.windowID), event.text.text);
        break;
    case SDL_MOUSEMOTION:
        desktop.InputMouseMove(HandleOf(event.motion.windowID), event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        desktop.InputMouseButton(HandleOf(event.button.windowID), event.button.button,
                                 event.type == SDL_MOUSEBUTTONDOWN, event.button.clicks, event.button.x,
                                 event.button.y);
        break;
    case SDL_MOUSEWHEEL: {
        // With flipped scrolling SDL reports both axes with the opposite sign; multiplying by -1
        // undoes that, so a flipped y of 1 is passed on as -1.
        int direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        HWND window = HandleOf(event.wheel.windowID);
        // Windows' horizontal wheel counts positive to the right, as SDL does.
        desktop.InputWheel(window, event.wheel.y * direction, false);
        // Both axes are passed on for each event, so a purely vertical turn also makes a
        // horizontal call with 0.
        desktop.InputWheel(window, event.wheel.x * direction, true);
        break;
    }
    default:
        break;
    }
}

} // namespace OrvaneWin32
