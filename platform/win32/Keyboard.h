// Internal to the Win32 layer: SDL keys as Windows names them, and the characters keys make.
#pragma once

#include "platform/win32/win32.h"

#include <SDL_keyboard.h>

namespace OrvaneWin32 {

// A key as a Windows key message carries it: the virtual key (0: no Windows key), the PC
// (set 1) scan code of lParam bits 16-23, and the extended-key flag of bit 24.
struct KeyCode {
    BYTE virtualKey = 0;
    BYTE scanCode = 0;
    bool extended = false;
};

// The key at this place of a US keyboard. Without Num Lock the keypad's digits and its
// decimal point are the navigation keys (VK_END, VK_DOWN, ..., VK_INSERT, VK_DELETE) with
// the same scan codes, as on Windows.
KeyCode KeyFromScancode(SDL_Scancode scancode, bool numLock);

// The key of an SDL key event: the place from the scan code, the virtual key from SDL's key
// code where the layout decides it, as on Windows: letters follow the layout (the key that
// types 'a' on an AZERTY keyboard is VK 'A'), and keys remapped to another function (Caps Lock
// made Escape) report that function. Other keys, digits and punctuation among them, keep the
// virtual key of their place.
KeyCode KeyFromSdl(const SDL_Keysym& key);

// The lParam of a key message with a repeat count of 1.
LPARAM KeyMessageLParam(const KeyCode& key, bool altDown, bool wasDown, bool released);

// The key of a key message (virtual key from wParam, scan code and extended flag from lParam).
KeyCode KeyOfMessage(WPARAM wParam, LPARAM lParam);

// The character a key makes on a US keyboard in that modifier state, 0 for none: letters
// with Shift xor Caps Lock in upper case, Control with a letter its control code (Ctrl+A 1),
// Return '\r', Backspace 8, Tab 9, Escape 27, the keypad's digits and operators. Control with
// Alt (AltGr) makes nothing on a US keyboard.
char CharacterOfKey(BYTE virtualKey, bool shift, bool capsLock, bool control, bool alt);

} // namespace OrvaneWin32
