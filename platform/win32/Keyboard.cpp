/*
 * Translates SDL keys into Win32 virtual keys and scan codes, packs them into key-message
 * parameters and back, and works out the characters they type. An SDL key is looked up by its
 * physical position, then its virtual key is replaced by the one the user's layout names, while
 * the scan code stays that of the position. Characters are a separate step, made from the virtual
 * key and the modifiers by US keyboard rules whatever the layout. Nothing here keeps state: Num
 * Lock, Shift and the rest come in as arguments.
 */
#include "platform/win32/Keyboard.h"

#include <iterator>

namespace {

// One physical key. Scan code and extended flag belong together: the Up arrow and keypad 8 are
// both 0x48 and differ only in extended. Shift, Control and Alt carry the generic virtual key on
// both sides, and CKeyState tells left from right by scan code or extended flag, so those columns
// must stay exact.
struct KeyPlace {
    SDL_Scancode scancode;
    BYTE virtualKey;
    BYTE scanCode;
    bool extended;
    BYTE withoutNumLock; // the keypad's navigation key when Num Lock is off; 0: the same key
};

// Every key of PC keyboards (US 104 keys, the ISO key, F13-F24, the Japanese conversion keys,
// media and browser keys), with the scan codes Windows reports for them.
const KeyPlace kPlaces[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false, 0},
    {SDL_SCANCODE_B, 'B', 0x30, false, 0},
    {SDL_SCANCODE_C, 'C', 0x2E, false, 0},
    {SDL_SCANCODE_D, 'D', 0x20, false, 0},
    {SDL_SCANCODE_E, 'E', 0x12, false, 0},
    {SDL_SCANCODE_F, 'F', 0x21, false, 0},
    {SDL_SCANCODE_G, 'G', 0x22, false, 0},
    {SDL_SCANCODE_H, 'H', 0x23, false, 0},
    {SDL_SCANCODE_I, 'I', 0x17, false, 0},
    {SDL_SCANCODE_J, 'J', 0x24, false, 0},
    {SDL_SCANCODE_K, 'K', 0x25, false, 0},
    {SDL_SCANCODE_L, 'L', 0x26, false, 0},
    {SDL_SCANCODE_M, 'M', 0x32, false, 0},
    {SDL_SCANCODE_N, 'N', 0x31, false, 0},
    {SDL_SCANCODE_O, 'O', 0x18, false, 0},
    {SDL_SCANCODE_P, 'P', 0x19, false, 0},
    {SDL_SCANCODE_Q, 'Q', 0x10, false, 0},
    {SDL_SCANCODE_R, 'R', 0x13, false, 0},
    {SDL_SCANCODE_S, 'S', 0x1F, false, 0},
    {SDL_SCANCODE_T, 'T', 0x14, false, 0},
    {SDL_SCANCODE_U, 'U', 0x16, false, 0},
    {SDL_SCANCODE_V, 'V', 0x2F, false, 0},
    {SDL_SCANCODE_W, 'W', 0x11, false, 0},
    {SDL_SCANCODE_X, 'X', 0x2D, false, 0},
    {SDL_SCANCODE_Y, 'Y', 0x15, false, 0},
    {SDL_SCANCODE_Z, 'Z', 0x2C, false, 0},
    {SDL_SCANCODE_1, '1', 0x02, false, 0},
    {SDL_SCANCODE_2, '2', 0x03, false, 0},
    {SDL_SCANCODE_3, '3', 0x04, false, 0},
    {SDL_SCANCODE_4, '4', 0x05, false, 0},
    {SDL_SCANCODE_5, '5', 0x06, false, 0},
    {SDL_SCANCODE_6, '6', 0x07, false, 0},
    {SDL_SCANCODE_7, '7', 0x08, false, 0},
    {SDL_SCANCODE_8, '8', 0x09, false, 0},
    {SDL_SCANCODE_9, '9', 0x0A, false, 0},
    {SDL_SCANCODE_0, '0', 0x0B, false, 0},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false, 0},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false, 0},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false, 0},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false, 0},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false, 0},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false, 0},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false, 0},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false, 0},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false, 0},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false, 0},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false, 0}, // the same place as '\' on ISO boards
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false, 0},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false, 0},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false, 0},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false, 0},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false, 0},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false, 0},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false, 0},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false, 0},
    {SDL_SCANCODE_F2, VK_F2, 0x3C, false, 0},
    {SDL_SCANCODE_F3, VK_F3, 0x3D, false, 0},
    {SDL_SCANCODE_F4, VK_F4, 0x3E, false, 0},
    {SDL_SCANCODE_F5, VK_F5, 0x3F, false, 0},
    {SDL_SCANCODE_F6, VK_F6, 0x40, false, 0},
    {SDL_SCANCODE_F7, VK_F7, 0x41, false, 0},
    {SDL_SCANCODE_F8, VK_F8, 0x42, false, 0},
    {SDL_SCANCODE_F9, VK_F9, 0x43, false, 0},
    {SDL_SCANCODE_F10, VK_F10, 0x44, false, 0},
    {SDL_SCANCODE_F11, VK_F11, 0x57, false, 0},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false, 0},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true, 0},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false, 0},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false, 0}, // Windows reports Pause with Num Lock's code
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true, 0},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true, 0},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true, 0},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true, 0},
    {SDL_SCANCODE_END, VK_END, 0x4F, true, 0},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true, 0},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true, 0},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true, 0},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true, 0},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true, 0},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true, 0},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false, 0},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false, 0},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false, 0},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true, 0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, false, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, false, VK_DOWN},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, false, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, false, VK_LEFT},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, false, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, false, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, false, VK_UP},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false, VK_PRIOR},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false, VK_INSERT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false, VK_DELETE},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR, 0x7E, false, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false, 0},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true, 0},
    {SDL_SCANCODE_F13, VK_F13, 0x64, false, 0},
    {SDL_SCANCODE_F14, VK_F14, 0x65, false, 0},
    {SDL_SCANCODE_F15, VK_F15, 0x66, false, 0},
    {SDL_SCANCODE_F16, VK_F16, 0x67, false, 0},
    {SDL_SCANCODE_F17, VK_F17, 0x68, false, 0},
    {SDL_SCANCODE_F18, VK_F18, 0x69, false, 0},
    {SDL_SCANCODE_F19, VK_F19, 0x6A, false, 0},
    {SDL_SCANCODE_F20, VK_F20, 0x6B, false, 0},
    {SDL_SCANCODE_F21, VK_F21, 0x6C, false, 0},
    {SDL_SCANCODE_F22, VK_F22, 0x6D, false, 0},
    {SDL_SCANCODE_F23, VK_F23, 0x6E, false, 0},
    {SDL_SCANCODE_F24, VK_F24, 0x76, false, 0},
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102, 0x73, false, 0}, // Japanese "ro"
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5, 0x7D, false, 0},   // Japanese yen
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT, 0x79, false, 0},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT, 0x7B, false, 0},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false, 0},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false, 0},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false, 0},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true, 0},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true, 0},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false, 0},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true, 0},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true, 0},
    {SDL_SCANCODE_MODE, VK_MENU, 0x38, true, 0}, // AltGr where X names it Mode_switch
    {SDL_SCANCODE_AUDIONEXT, VK_MEDIA_NEXT_TRACK, 0x19, true, 0},
    {SDL_SCANCODE_AUDIOPREV, VK_MEDIA_PREV_TRACK, 0x10, true, 0},
    {SDL_SCANCODE_AUDIOSTOP, VK_MEDIA_STOP, 0x24, true, 0},
    {SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE, 0x22, true, 0},
    {SDL_SCANCODE_AUDIOMUTE, VK_VOLUME_MUTE, 0x20, true, 0},
    {SDL_SCANCODE_MUTE, VK_VOLUME_MUTE, 0x20, true, 0},
    {SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP, 0x30, true, 0},
    {SDL_SCANCODE_VOLUMEDOWN, VK_VOLUME_DOWN, 0x2E, true, 0},
    {SDL_SCANCODE_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT, 0x6D, true, 0},
    {SDL_SCANCODE_MAIL, VK_LAUNCH_MAIL, 0x6C, true, 0},
    {SDL_SCANCODE_CALCULATOR, VK_LAUNCH_APP2, 0x21, true, 0},
    {SDL_SCANCODE_COMPUTER, VK_LAUNCH_APP1, 0x6B, true, 0},
    {SDL_SCANCODE_WWW, VK_BROWSER_HOME, 0x32, true, 0},
    {SDL_SCANCODE_AC_HOME, VK_BROWSER_HOME, 0x32, true, 0},
    {SDL_SCANCODE_AC_SEARCH, VK_BROWSER_SEARCH, 0x65, true, 0},
    {SDL_SCANCODE_AC_BOOKMARKS, VK_BROWSER_FAVORITES, 0x66, true, 0},
    {SDL_SCANCODE_AC_REFRESH, VK_BROWSER_REFRESH, 0x67, true, 0},
    {SDL_SCANCODE_AC_STOP, VK_BROWSER_STOP, 0x68, true, 0},
    {SDL_SCANCODE_AC_FORWARD, VK_BROWSER_FORWARD, 0x69, true, 0},
    {SDL_SCANCODE_AC_BACK, VK_BROWSER_BACK, 0x6A, true, 0},
    {SDL_SCANCODE_SLEEP, VK_SLEEP, 0x5F, true, 0},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE, 0x00, false, 0},
    {SDL_SCANCODE_HELP, VK_HELP, 0x00, false, 0},
    {SDL_SCANCODE_SELECT, VK_SELECT, 0x00, false, 0},
};

// What the keys of a US keyboard's punctuation type, without and with Shift.
struct Punctuation {
    // Key for the lookup in CharacterOfKey; a virtual key listed twice would use its first entry.
    BYTE virtualKey;
    char plain;
    char shifted;
};

// Letters, digits and keypad keys are absent because CharacterOfKey handles them by arithmetic or
// by KeypadCharacter.
const Punctuation kPunctuation[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},     {VK_OEM_102, '\\', '|'},
};

// Returns 0 for a key that types nothing. With Num Lock off a keypad digit arrives as a navigation
// key such as VK_HOME, so it falls through to 0 here.
char KeypadCharacter(BYTE virtualKey)
{
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return static_cast<char>('0' + virtualKey - VK_NUMPAD0);
    switch (virtualKey) {
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        return 0;
    }
}

// Control with a key that is not a letter: the few control codes a US keyboard makes.
char ControlCharacter(BYTE virtualKey)
{
    // Return and Backspace differ from their plain characters, '\r' and 0x08.
    switch (virtualKey) {
    case VK_RETURN:
        return '\n';
    case VK_BACK:
        return 0x7F;
    case VK_SPACE:
        return ' ';
    // The bracket and backslash codes are the low five bits of the ASCII character: '[' is 0x5B
    // and gives 0x1B, '\\' gives 0x1C and ']' gives 0x1D.
    case VK_OEM_4:
        return 0x1B;
    case VK_OEM_5:
        return 0x1C;
    case VK_OEM_6:
        return 0x1D;
    default:
        // Digits, Tab, Escape and the other keys type no character while Control is held.
        return 0;
    }
}

} // namespace

namespace OrvaneWin32 {

// Searches the table from the top, so the first entry for a scancode wins. A scancode that is not
// listed gives a default KeyCode.
KeyCode KeyFromScancode(SDL_Scancode scancode, bool numLock)
{
    for (const KeyPlace& place : kPlaces) {
        if (place.scancode != scancode)
            continue;
        KeyCode key;
        // Only the virtual key depends on Num Lock. Keypad 7 becomes VK_HOME when it is off but
        // keeps scan code 0x47 without the extended flag, which still tells it from the Home key.
        key.virtualKey = (!numLock && place.withoutNumLock) ? place.withoutNumLock : place.virtualKey;
        key.scanCode = place.scanCode;
        key.extended = place.extended;
        return key;
    }
    return KeyCode{};
}

// The scan code and extended flag follow the position, the virtual key follows the layout. On a
// French keyboard the key at SDL_SCANCODE_Q has the symbol 'a', so the result is virtual key 'A'
// with scan code 0x10.
KeyCode KeyFromSdl(const SDL_Keysym& keysym)
{
    bool numLock = (keysym.mod & KMOD_NUM) != 0;
    KeyCode key = KeyFromScancode(keysym.scancode, numLock);
    SDL_Keycode symbol = keysym.sym;
    BYTE layoutKey = 0;
    // Keys without a character of their own have a symbol made of a scancode plus this mask bit.
    // Removing the bit gives a position to look up again, so a layout that swaps Caps Lock and
    // Control is respected.
    if (symbol & SDLK_SCANCODE_MASK) {
        // Num Lock is passed again because keypad symbols take this path too; otherwise the second
        // lookup could undo the choice made by the first. Only the virtual key is taken, so the
        // real position keeps its scan code.
        layoutKey = KeyFromScancode(static_cast<SDL_Scancode>(symbol & ~SDLK_SCANCODE_MASK), numLock).virtualKey;
    } else if (symbol >= 'a' && symbol <= 'z') {
        // SDL names letter keys by their lower-case character, while Win32 uses the upper-case one
        // as the virtual key: 'c' becomes 'C'.
        layoutKey = static_cast<BYTE>('A' + symbol - 'a');
    } else {
        // These symbols are plain ASCII values without the mask bit, so neither branch above
        // catches them.
        switch (symbol) {
        case SDLK_RETURN:
            layoutKey = VK_RETURN;
            break;
        case SDLK_ESCAPE:
            layoutKey = VK_ESCAPE;
            break;
        case SDLK_BACKSPACE:
            layoutKey = VK_BACK;
            break;
        case SDLK_TAB:
            layoutKey = VK_TAB;
            break;
        case SDLK_SPACE:
            layoutKey = VK_SPACE;
            break;
        case SDLK_DELETE:
            layoutKey = VK_DELETE;
            break;
        // Digits, punctuation and accented letters keep the virtual key of their position. A key
        // whose symbol is '&' but which sits where a US keyboard has 1 stays '1'.
        default:
            break;
        }
    }
    // 0 means that the layout named no known key, and the positional virtual key stands.
    if (layoutKey)
        key.virtualKey = layoutKey;
    return key;
}

// Builds the lParam of a key message: repeat count 1 in the low word, scan code in bits 16 to 23,
// flags above it. Releasing the right Control key (0x1D, extended) with wasDown and released set
// gives 0xC11D0001.
LPARAM KeyMessageLParam(const KeyCode& key, bool altDown, bool wasDown, bool released)
{
    DWORD bits = 1u | (DWORD(key.scanCode) << 16);
    // The KF_ constants are defined for the high word alone, hence the shift by 16 for each of
    // them.
    if (key.extended)
        bits |= DWORD(KF_EXTENDED) << 16;
    if (altDown)
        bits |= DWORD(KF_ALTDOWN) << 16;
    if (wasDown)
        bits |= DWORD(KF_REPEAT) << 16;
    // This flag lands in bit 31, which is why the bits are gathered in an unsigned DWORD.
    if (released)
        bits |= DWORD(KF_UP) << 16;
    return static_cast<LPARAM>(bits);
}

// The reverse of KeyMessageLParam for the three fields of a key; the repeat count and the other
// flags are dropped.
KeyCode KeyOfMessage(WPARAM wParam, LPARAM lParam)
{
    KeyCode key;
    key.virtualKey = static_cast<BYTE>(wParam);
    // The cast cuts off the flags above the scan code: 0xC11D0001 shifted right by 16 ends in
    // 0xC11D, and the low byte is 0x1D.
    key.scanCode = static_cast<BYTE>(lParam >> 16);
    key.extended = (HIWORD(lParam) & KF_EXTENDED) != 0;
    return key;
}

// Returns 0 when the key types nothing. The order of the tests matters: letters have their own
// Control rule, and every other key must pass the Control test before its plain character is
// considered.
char CharacterOfKey(BYTE virtualKey, bool shift, bool capsLock, bool control, bool alt)
{
    // Control with Alt types nothing, not even a control code; Alt alone does not change the
    // result.
    if (control && alt)
        return 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Control+C gives 'C' - 'A' + 1 = 3, whatever Shift and Caps Lock say.
        if (control)
            return static_cast<char>(virtualKey - 'A' + 1);
        // Shift and Caps Lock cancel each other: with both on, the letter is lower case.
        bool upper = shift != capsLock;
        return static_cast<char>(upper ? virtualKey : virtualKey - 'A' + 'a');
    }
    // Must stay ahead of the digits and punctuation, or Control+1 would type '1'.
    if (control)
        return ControlCharacter(virtualKey);
    // The string is indexed by the digit's value, so it starts with the character above 0: Shift+0
    // gives ')' and Shift+2 gives '@'. Caps Lock has no effect on digits.
    if (virtualKey >= '0' && virtualKey <= '9')
        return shift ? ")!@#$%^&*("[virtualKey - '0'] : static_cast<char>(virtualKey);
    switch (virtualKey) {
    case VK_SPACE:
        return ' ';
    // The keypad's Enter has the same virtual key, so it types '\r' as well.
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        break;
    }
    // Caps Lock is not consulted here either; only Shift picks the second character.
    for (const Punctuation& key : kPunctuation) {
        if (key.virtualKey == virtualKey)
            return shift ? key.shifted : key.plain;
    }
    // Keypad characters ignore Shift. Arrows, function keys and modifiers end here too and give 0.
    return KeypadCharacter(virtualKey);
}

} // namespace OrvaneWin32
