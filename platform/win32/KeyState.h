// Internal to the Win32 layer: which keys are down and which are toggled.
#pragma once

#include "platform/win32/Keyboard.h"
#include "platform/win32/win32.h"

namespace OrvaneWin32 {

// The left and right Shift, Control and Alt keys are kept apart (VK_LSHIFT...); the generic
// code (VK_SHIFT) is down while either is. Every key's toggle bit flips when it goes down.
class CKeyState {
public:
    void Apply(const KeyCode& key, bool down);
    bool IsDown(int virtualKey) const;
    bool IsToggled(int virtualKey) const;
    // As GetKeyState gives it: 0x8000 (negative) while down, bit 0 while toggled.
    SHORT State(int virtualKey) const;

private:
    static constexpr BYTE kDown = 0x80;
    static constexpr BYTE kToggled = 0x01;

    void Set(int virtualKey, bool down);

    BYTE m_Keys[256] = {};
};

} // namespace OrvaneWin32
