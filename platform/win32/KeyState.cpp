/*
 * Keeps the down and toggle bits of every virtual key in one byte each. Apply records an event
 * under its left or right code first, then works out the generic Shift, Control or Alt code from
 * both sides. The queries read those same bytes.
 */
#include "platform/win32/KeyState.h"

namespace {

// The right-hand Shift has a scan code of its own; right Control and Alt are extended keys.
int SideOf(const OrvaneWin32::KeyCode& key)
{
    switch (key.virtualKey) {
    case VK_SHIFT:
        return key.scanCode == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
        return key.extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
        return key.extended ? VK_RMENU : VK_LMENU;
    default:
        return key.virtualKey;
    }
}

} // namespace

namespace OrvaneWin32 {

void CKeyState::Apply(const KeyCode& key, bool down)
{
    int side = SideOf(key);
    Set(side, down);
    if (side != key.virtualKey) {
        int left = key.virtualKey == VK_SHIFT ? VK_LSHIFT : key.virtualKey == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        // Each right code is its left code plus one. Releasing one Shift while the other is held
        // keeps VK_SHIFT down.
        Set(key.virtualKey, IsDown(left) || IsDown(left + 1));
    }
}

void CKeyState::Set(int virtualKey, bool down)
{
    BYTE& state = m_Keys[virtualKey & 0xFF];
    // Auto-repeat sends more downs without a release; only the first flips the toggle.
    if (down && !(state & kDown))
        state ^= kToggled;
    state = static_cast<BYTE>(down ? (state | kDown) : (state & ~kDown));
}

bool CKeyState::IsDown(int virtualKey) const
{
    return (m_Keys[virtualKey & 0xFF] & kDown) != 0;
}

bool CKeyState::IsToggled(int virtualKey) const
{
    return (m_Keys[virtualKey & 0xFF] & kToggled) != 0;
}

SHORT CKeyState::State(int virtualKey) const
{
    int state = (IsDown(virtualKey) ? 0x8000 : 0) | (IsToggled(virtualKey) ? 1 : 0);
    return static_cast<SHORT>(state);
}

} // namespace OrvaneWin32
