/*
 * Replays queued SDL events into Dear ImGui's input state, one frame's share per call of Apply.
 * Pointer motion, wheel steps and text for the drawing are taken in a run, while a left, right or
 * middle button change, a key event or text for the window ends the call and leaves the rest
 * queued. Keys pass through ApplyKey, which keeps the left and right modifiers apart; ReleaseAll
 * resets that record together with ImGui's own state.
 */
#include "platform/win32/DialogInput.h"

#include "platform/win32/SdlEvents.h"

#include <imgui.h>

namespace OrvaneWin32 {

void CDialogInput::ApplyKey(ImGuiIO& io, const SDL_KeyboardEvent& key)
{
    bool down = key.type == SDL_KEYDOWN;
    SDL_Scancode code = key.keysym.scancode;
    // Keeps a scancode outside ImGui's array from writing past it; the modifiers below are still
    // tracked.
    if (code >= 0 && code < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
        io.KeysDown[code] = down;
    switch (code) {
    case SDL_SCANCODE_LSHIFT: m_Shift[0] = down; break;
    case SDL_SCANCODE_RSHIFT: m_Shift[1] = down; break;
    case SDL_SCANCODE_LCTRL: m_Control[0] = down; break;
    case SDL_SCANCODE_RCTRL: m_Control[1] = down; break;
    case SDL_SCANCODE_LALT: m_Alt[0] = down; break;
    case SDL_SCANCODE_RALT: m_Alt[1] = down; break;
    case SDL_SCANCODE_LGUI: m_Super[0] = down; break;
    case SDL_SCANCODE_RGUI: m_Super[1] = down; break;
    default: break;
    }
    // Either side keeps the modifier on: with both Shift keys held, releasing the left one leaves
    // KeyShift true.
    io.KeyShift = m_Shift[0] || m_Shift[1];
    io.KeyCtrl = m_Control[0] || m_Control[1];
    io.KeyAlt = m_Alt[0] || m_Alt[1];
    io.KeySuper = m_Super[0] || m_Super[1];
}

// The route is asked when an event is reached, not when it was queued, so its answer can depend on
// what earlier frames changed.
void CDialogInput::Apply(ImGuiIO& io, const std::function<EInputRoute(const SDL_Event&)>& route)
{
    while (!m_Events.empty()) {
        SDL_Event event = m_Events.front();
        m_Events.pop_front();
        switch (event.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // ImGui numbers the buttons left 0, right 1, middle 2. Other buttons get -1: they only
            // move the pointer and do not end the frame.
            int button = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1
                       : event.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            io.MousePos = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (button >= 0) {
                io.MouseDown[button] = event.type == SDL_MOUSEBUTTONDOWN;
                return;
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            // Wheel steps add up, so two events of 1 in one frame scroll by 2.
            io.MouseWheel += static_cast<float>(event.wheel.y);
            io.MouseWheelH += static_cast<float>(event.wheel.x);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            EInputRoute to = route(event);
            if (to != EInputRoute::Window)
                ApplyKey(io, event.key);
            if (to != EInputRoute::Drawing)
                TranslateSdlEvent(event);
            return;
        }
        case SDL_TEXTINPUT:
            // Both is handled like Window here: the text goes on as messages and is not added to
            // the drawing.
            if (route(event) != EInputRoute::Drawing) {
                TranslateSdlEvent(event);
                return;
            }
            io.AddInputCharactersUTF8(event.text.text);
            break;
        default:
            break;
        }
    }
}

void CDialogInput::ReleaseAll(ImGuiIO& io)
{
    for (bool& down : io.MouseDown)
        down = false;
    for (bool& down : io.KeysDown)
        down = false;
    // The modifier record has to be cleared with io, or the next key would make ApplyKey switch a
    // released modifier on again. Events still queued are not touched.
    m_Shift[0] = m_Shift[1] = m_Control[0] = m_Control[1] = false;
    m_Alt[0] = m_Alt[1] = m_Super[0] = m_Super[1] = false;
    io.KeyShift = io.KeyCtrl = io.KeyAlt = io.KeySuper = false;
}

} // namespace OrvaneWin32
