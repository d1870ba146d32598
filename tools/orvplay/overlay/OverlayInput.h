#pragma once

#include <cstdint>

struct ImGuiIO;

namespace OrvanePlay {

// The overlay's mouse and key input, kept in order between frames and handed to Dear ImGui
// frame by frame. ImGui 1.86 reads buttons and keys as states once a frame, so a press and
// its release within one frame would be lost: a frame takes input up to and including the
// first change of a button or key, the rest waits for the next frame. The queue is of fixed
// size (a frame's input is small); when it is full the newest mouse moves are dropped.
class COverlayInput {
public:
    void MouseMove(int x, int y);
    void MouseButton(int button, bool down, int x, int y, bool shift, bool control);
    void Wheel(float steps);
    void Key(int virtualKey, bool down);
    void Character(unsigned int character);

    bool IsEmpty() const { return m_Count == 0; }
    void Clear() { m_First = m_Count = 0; }

    // Applies waiting input to io for one frame.
    void Apply(ImGuiIO& io);
    // Lets go of every button and key that io holds down.
    void ReleaseAll(ImGuiIO& io);

private:
    enum class EKind : std::uint8_t { Move, Button, Wheel, Key, Character };
    struct SEvent {
        EKind kind;
        bool down;
        bool shift;
        bool control;
        int code;  // button, virtual key or character
        float x;
        float y;   // the wheel's steps in x
    };
    static constexpr int kCapacity = 256;

    bool Push(const SEvent& event);
    // True when the event changed a button or key (the frame's input ends there).
    bool ApplyOne(ImGuiIO& io, const SEvent& event);

    SEvent m_Events[kCapacity];
    int m_First = 0;
    int m_Count = 0;
    bool m_ShiftKey = false;
    bool m_ControlKey = false;
};

} // namespace OrvanePlay
