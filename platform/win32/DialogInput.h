// Internal to the Win32 layer: the input of a drawn dialog's window, kept in order and handed
// out frame by frame. Dear ImGui (1.86) reads buttons and keys as states once a frame, so a
// press and its release in one frame would be lost: a frame takes input up to the first
// change of a button or key. Keys that belong to the dialog manager (Tab, Return, Escape) and
// keys for a control that is not an edit field go on as window messages instead.
#pragma once

#include <SDL_events.h>

#include <deque>
#include <functional>

struct ImGuiIO;

namespace OrvaneWin32 {

// Where a key or text event goes: to the drawn controls, as window messages, or both (key
// releases and modifier keys, so that neither side keeps a key down).
enum class EInputRoute { Drawing, Window, Both };

class CDialogInput {
public:
    void Queue(const SDL_Event& event) { m_Events.push_back(event); }
    bool IsEmpty() const { return m_Events.empty(); }
    void Clear() { m_Events.clear(); }

    // Applies waiting input to io for one frame. route tells where a key or text event goes;
    // one that goes to the window layer also ends the frame's input, so that its messages are
    // handled before what follows.
    void Apply(ImGuiIO& io, const std::function<EInputRoute(const SDL_Event&)>& route);

    // Releases every button and key that the drawing holds down (the window lost the input).
    void ReleaseAll(ImGuiIO& io);

private:
    void ApplyKey(ImGuiIO& io, const SDL_KeyboardEvent& key);

    std::deque<SDL_Event> m_Events;
    bool m_Shift[2] = {false, false};
    bool m_Control[2] = {false, false};
    bool m_Alt[2] = {false, false};
    bool m_Super[2] = {false, false};
};

} // namespace OrvaneWin32
