/*
 * Turns window input into ImGui's per-frame state through a ring buffer. The mouse and key methods
 * append events at the tail, and Apply takes them from the head until ApplyOne reports a button or
 * key change. Shift and Control are also tracked from key events, apart from what mouse messages
 * say.
 */
#include "tools/orvplay/overlay/OverlayInput.h"

#include "platform/win32/win32.h"

#include <imgui.h>

namespace OrvanePlay {

bool COverlayInput::Push(const SEvent& event)
{
    if (m_Count == kCapacity)
        return false;
    // The tail wraps: with m_First 250 and m_Count 10 the event goes to slot 260 % 256 = 4.
    m_Events[(m_First + m_Count) % kCapacity] = event;
    ++m_Count;
    return true;
}

void COverlayInput::MouseMove(int x, int y)
{
    // Moves that follow one another are one move.
    if (m_Count > 0) {
        // Overwriting the tail in place also works when the queue is full.
        SEvent& last = m_Events[(m_First + m_Count - 1) % kCapacity];
        if (last.kind == EKind::Move) {
            last.x = float(x);
            last.y = float(y);
            return;
        }
    }
    Push(SEvent{EKind::Move, false, false, false, 0, float(x), float(y)});
}

void COverlayInput::MouseButton(int button, bool down, int x, int y, bool shift, bool control)
{
    Push(SEvent{EKind::Button, down, shift, control, button, float(x), float(y)});
}

void COverlayInput::Wheel(float steps)
{
    Push(SEvent{EKind::Wheel, false, false, false, 0, 0.0f, steps});
}

void COverlayInput::Key(int virtualKey, bool down)
{
    Push(SEvent{EKind::Key, down, false, false, virtualKey, 0.0f, 0.0f});
}

void COverlayInput::Character(unsigned int character)
{
    Push(SEvent{EKind::Character, false, false, false, int(character), 0.0f, 0.0f});
}

bool COverlayInput::ApplyOne(ImGuiIO& io, const SEvent& event)
{
    switch (event.kind) {
    case EKind::Move:
        io.MousePos = ImVec2(event.x, event.y);
        return false;
    case EKind::Button:
        io.MousePos = ImVec2(event.x, event.y);
        // A mouse message tells the modifier keys of its moment.
        io.KeyShift = event.shift;
        io.KeyCtrl = event.control;
        // The code indexes MouseDown directly, so it must be an ImGui button number.
        io.MouseDown[event.code] = event.down;
        return true;
    case EKind::Wheel:
        // Added up, since several wheel events can fall into one frame.
        io.MouseWheel += event.y;
        return false;
    case EKind::Key:
        if (event.code >= 0 && event.code < int(IM_ARRAYSIZE(io.KeysDown)))
            io.KeysDown[event.code] = event.down;
        if (event.code == VK_SHIFT)
            m_ShiftKey = event.down;
        if (event.code == VK_CONTROL)
            m_ControlKey = event.down;
        // Replaces whatever the last mouse message set with the state tracked from key events.
        io.KeyShift = m_ShiftKey;
        io.KeyCtrl = m_ControlKey;
        return true;
    case EKind::Character:
        io.AddInputCharacter(unsigned(event.code));
        return false;
    }
    return false;
}

void COverlayInput::Apply(ImGuiIO& io)
{
    // Move, press, release takes two calls: the first applies the move and the press, the second
    // the release.
    while (m_Count > 0) {
        const SEvent event = m_Events[m_First];
        m_First = (m_First + 1) % kCapacity;
        --m_Count;
        if (ApplyOne(io, event))
            return;
    }
}

void COverlayInput::ReleaseAll(ImGuiIO& io)
{
    for (bool& down : io.MouseDown)
        down = false;
    for (bool& down : io.KeysDown)
        down = false;
    m_ShiftKey = m_ControlKey = false;
    io.KeyShift = io.KeyCtrl = io.KeyAlt = io.KeySuper = false;
    // Drops waiting presses too, which would otherwise be applied after the release.
    Clear();
}

} // namespace OrvanePlay
