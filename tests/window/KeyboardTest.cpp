/*
 * Checks how SDL keys become Windows virtual keys and scan codes, and how key presses become key
 * and character messages. The table tests call KeyFromScancode and KeyFromSdl directly and need no
 * window. The message tests first create a focused window, put input in through keybd_event,
 * PostMessageA or TranslateSdlEvent, and then pump the queue, where the characters are added. Held
 * keys and Caps Lock carry over from one press to the next, so the order of presses matters and a
 * helper or test releases the modifiers it relies on.
 */
#include "tests/window/WindowTestSupport.h"

#include "platform/win32/Keyboard.h"
#include "platform/win32/SdlEvents.h"
#include "platform/win32/win32.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using OrvaneTest::CMessageLog;
using OrvaneTest::CWindowTest;
using OrvaneTest::PumpMessages;
using OrvaneWin32::KeyCode;
using OrvaneWin32::KeyFromScancode;
using OrvaneWin32::KeyFromSdl;

// One key as Windows reports it. The flag is needed because two keys can share the other two
// values: left and right Control are both 0x11 with scan code 0x1D, and only the right one is
// extended.
struct Expected {
    int virtualKey;
    int scanCode;
    bool extended;
};

// What a PC keyboard reports for each key, written from the keyboard's layout: the letter
// rows and the digit row number their scan codes from left to right.
std::map<SDL_Scancode, Expected> ExpectedKeys()
{
    std::map<SDL_Scancode, Expected> keys;
    // Within a letter row the scan codes have no gaps, so the first one is enough: W has index 1
    // in the row that starts at 0x10 and gets 0x11.
    const struct {
        const char* letters;
        int firstScanCode;
    } rows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    for (const auto& row : rows) {
        for (int i = 0; row.letters[i]; ++i) {
            char letter = row.letters[i];
            // SDL numbers the letters alphabetically, not by position, so W is found at
            // SDL_SCANCODE_A + 22. The virtual key of a letter is its capital ASCII code.
            keys[static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'A'))] = {letter, row.firstScanCode + i, false};
        }
    }
    // SDL orders the digits as the keyboard does, with 0 last: i = 8 gives '9' with scan code
    // 0x0A, and i = 9 gives '0' with 0x0B.
    for (int i = 0; i < 10; ++i) // 1 to 9, then 0
        keys[static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)] = {i == 9 ? '0' : '1' + i, 0x02 + i, false};
    // The last pass gives F10 as 0x79 with scan code 0x44. F11 and F12 continue the virtual keys
    // but not the scan codes (0x57 and 0x58), so they are listed singly below.
    for (int i = 0; i < 10; ++i) // F1 to F10
        keys[static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)] = {0x70 + i, 0x3B + i, false};
    // The last pass gives F23 as 0x86 with scan code 0x6E. F24 follows as virtual key 0x87, but
    // its scan code is 0x76 and not 0x6F.
    for (int i = 0; i < 11; ++i) // F13 to F23; F24 is apart
        keys[static_cast<SDL_Scancode>(SDL_SCANCODE_F13 + i)] = {0x7C + i, 0x64 + i, false};
    // Left and right modifiers share the general virtual key: the Shift keys differ by scan code
    // (0x2A and 0x36), Control and Alt only by the extended flag. Num Lock and Pause share scan
    // code 0x45 and are told apart by virtual key and flag. Several SDL keys may stand for one PC
    // key, as BACKSLASH and NONUSHASH do.
    const std::pair<SDL_Scancode, Expected> others[] = {
        {SDL_SCANCODE_F11, {0x7A, 0x57, false}},
        {SDL_SCANCODE_F12, {0x7B, 0x58, false}},
        {SDL_SCANCODE_F24, {0x87, 0x76, false}},
        {SDL_SCANCODE_ESCAPE, {0x1B, 0x01, false}},
        {SDL_SCANCODE_MINUS, {0xBD, 0x0C, false}},
        {SDL_SCANCODE_EQUALS, {0xBB, 0x0D, false}},
        {SDL_SCANCODE_BACKSPACE, {0x08, 0x0E, false}},
        {SDL_SCANCODE_TAB, {0x09, 0x0F, false}},
        {SDL_SCANCODE_LEFTBRACKET, {0xDB, 0x1A, false}},
        {SDL_SCANCODE_RIGHTBRACKET, {0xDD, 0x1B, false}},
        {SDL_SCANCODE_RETURN, {0x0D, 0x1C, false}},
        {SDL_SCANCODE_LCTRL, {0x11, 0x1D, false}},
        {SDL_SCANCODE_SEMICOLON, {0xBA, 0x27, false}},
        {SDL_SCANCODE_APOSTROPHE, {0xDE, 0x28, false}},
        {SDL_SCANCODE_GRAVE, {0xC0, 0x29, false}},
        {SDL_SCANCODE_LSHIFT, {0x10, 0x2A, false}},
        {SDL_SCANCODE_BACKSLASH, {0xDC, 0x2B, false}},
        {SDL_SCANCODE_NONUSHASH, {0xDC, 0x2B, false}},
        {SDL_SCANCODE_COMMA, {0xBC, 0x33, false}},
        {SDL_SCANCODE_PERIOD, {0xBE, 0x34, false}},
        {SDL_SCANCODE_SLASH, {0xBF, 0x35, false}},
        {SDL_SCANCODE_RSHIFT, {0x10, 0x36, false}},
        {SDL_SCANCODE_KP_MULTIPLY, {0x6A, 0x37, false}},
        {SDL_SCANCODE_LALT, {0x12, 0x38, false}},
        {SDL_SCANCODE_SPACE, {0x20, 0x39, false}},
        {SDL_SCANCODE_CAPSLOCK, {0x14, 0x3A, false}},
        {SDL_SCANCODE_NUMLOCKCLEAR, {0x90, 0x45, true}},
        {SDL_SCANCODE_SCROLLLOCK, {0x91, 0x46, false}},
        {SDL_SCANCODE_KP_7, {0x67, 0x47, false}},
        {SDL_SCANCODE_KP_8, {0x68, 0x48, false}},
        {SDL_SCANCODE_KP_9, {0x69, 0x49, false}},
        {SDL_SCANCODE_KP_MINUS, {0x6D, 0x4A, false}},
        {SDL_SCANCODE_KP_4, {0x64, 0x4B, false}},
        {SDL_SCANCODE_KP_5, {0x65, 0x4C, false}},
        {SDL_SCANCODE_KP_6, {0x66, 0x4D, false}},
        {SDL_SCANCODE_KP_PLUS, {0x6B, 0x4E, false}},
        {SDL_SCANCODE_KP_1, {0x61, 0x4F, false}},
        {SDL_SCANCODE_KP_2, {0x62, 0x50, false}},
        {SDL_SCANCODE_KP_3, {0x63, 0x51, false}},
        {SDL_SCANCODE_KP_0, {0x60, 0x52, false}},
        {SDL_SCANCODE_KP_PERIOD, {0x6E, 0x53, false}},
        {SDL_SCANCODE_NONUSBACKSLASH, {0xE2, 0x56, false}},
        {SDL_SCANCODE_KP_COMMA, {0x6C, 0x7E, false}},
        {SDL_SCANCODE_INTERNATIONAL1, {0xE2, 0x73, false}},
        {SDL_SCANCODE_INTERNATIONAL3, {0xDC, 0x7D, false}},
        {SDL_SCANCODE_INTERNATIONAL4, {0x1C, 0x79, false}},
        {SDL_SCANCODE_INTERNATIONAL5, {0x1D, 0x7B, false}},
        {SDL_SCANCODE_PAUSE, {0x13, 0x45, false}},
        // Extended keys: the grey keys beside the main block, and the right-hand modifiers.
        {SDL_SCANCODE_KP_ENTER, {0x0D, 0x1C, true}},
        {SDL_SCANCODE_RCTRL, {0x11, 0x1D, true}},
        {SDL_SCANCODE_KP_DIVIDE, {0x6F, 0x35, true}},
        {SDL_SCANCODE_PRINTSCREEN, {0x2C, 0x37, true}},
        {SDL_SCANCODE_RALT, {0x12, 0x38, true}},
        {SDL_SCANCODE_MODE, {0x12, 0x38, true}},
        {SDL_SCANCODE_HOME, {0x24, 0x47, true}},
        {SDL_SCANCODE_UP, {0x26, 0x48, true}},
        {SDL_SCANCODE_PAGEUP, {0x21, 0x49, true}},
        {SDL_SCANCODE_LEFT, {0x25, 0x4B, true}},
        {SDL_SCANCODE_RIGHT, {0x27, 0x4D, true}},
        {SDL_SCANCODE_END, {0x23, 0x4F, true}},
        {SDL_SCANCODE_DOWN, {0x28, 0x50, true}},
        {SDL_SCANCODE_PAGEDOWN, {0x22, 0x51, true}},
        {SDL_SCANCODE_INSERT, {0x2D, 0x52, true}},
        {SDL_SCANCODE_DELETE, {0x2E, 0x53, true}},
        {SDL_SCANCODE_LGUI, {0x5B, 0x5B, true}},
        {SDL_SCANCODE_RGUI, {0x5C, 0x5C, true}},
        {SDL_SCANCODE_APPLICATION, {0x5D, 0x5D, true}},
        {SDL_SCANCODE_SLEEP, {0x5F, 0x5F, true}},
        // Media and browser keys.
        {SDL_SCANCODE_AUDIOPREV, {0xB1, 0x10, true}},
        {SDL_SCANCODE_AUDIONEXT, {0xB0, 0x19, true}},
        {SDL_SCANCODE_AUDIOMUTE, {0xAD, 0x20, true}},
        {SDL_SCANCODE_MUTE, {0xAD, 0x20, true}},
        {SDL_SCANCODE_CALCULATOR, {0xB7, 0x21, true}},
        {SDL_SCANCODE_AUDIOPLAY, {0xB3, 0x22, true}},
        {SDL_SCANCODE_AUDIOSTOP, {0xB2, 0x24, true}},
        {SDL_SCANCODE_VOLUMEDOWN, {0xAE, 0x2E, true}},
        {SDL_SCANCODE_VOLUMEUP, {0xAF, 0x30, true}},
        {SDL_SCANCODE_WWW, {0xAC, 0x32, true}},
        {SDL_SCANCODE_AC_HOME, {0xAC, 0x32, true}},
        {SDL_SCANCODE_AC_SEARCH, {0xAA, 0x65, true}},
        {SDL_SCANCODE_AC_BOOKMARKS, {0xAB, 0x66, true}},
        {SDL_SCANCODE_AC_REFRESH, {0xA8, 0x67, true}},
        {SDL_SCANCODE_AC_STOP, {0xA9, 0x68, true}},
        {SDL_SCANCODE_AC_FORWARD, {0xA7, 0x69, true}},
        {SDL_SCANCODE_AC_BACK, {0xA6, 0x6A, true}},
        {SDL_SCANCODE_COMPUTER, {0xB6, 0x6B, true}},
        {SDL_SCANCODE_MAIL, {0xB4, 0x6C, true}},
        {SDL_SCANCODE_MEDIASELECT, {0xB5, 0x6D, true}},
        // Keys of other keyboards that have no PC scan code.
        {SDL_SCANCODE_EXECUTE, {0x2B, 0x00, false}},
        {SDL_SCANCODE_HELP, {0x2F, 0x00, false}},
        {SDL_SCANCODE_SELECT, {0x29, 0x00, false}},
    };
    // A key listed twice would silently replace its earlier entry here; the test notices it
    // because the map ends up smaller than expected.
    for (const auto& [scancode, expected] : others)
        keys[scancode] = expected;
    return keys;
}

TEST(KeyTableTest, EveryScancodeGivesThePcKeyOrNone)
{
    std::map<SDL_Scancode, Expected> expected = ExpectedKeys();
    // The sum is 26 letters, 10 digits, 10 + 11 function keys from the loops and 91 single
    // entries: 148. A new entry in the table has to raise this number too.
    ASSERT_EQ(expected.size(), 148u); // no key listed twice
    // Walks the whole SDL range and not just the table, so a key that is mapped without being
    // listed is caught as well.
    for (int value = 0; value < SDL_NUM_SCANCODES; ++value) {
        SDL_Scancode scancode = static_cast<SDL_Scancode>(value);
        // True means Num Lock is on, which matches the table: it lists the keypad digits and not
        // the navigation keys.
        KeyCode key = KeyFromScancode(scancode, true);
        auto found = expected.find(scancode);
        if (found == expected.end()) {
            // Virtual key 0 stands for "no such key". The loop must go on to the next value here,
            // because there is no table entry to compare with.
            EXPECT_EQ(key.virtualKey, 0) << SDL_GetScancodeName(scancode) << " " << value;
            continue;
        }
        EXPECT_EQ(key.virtualKey, found->second.virtualKey) << SDL_GetScancodeName(scancode);
        EXPECT_EQ(key.scanCode, found->second.scanCode) << SDL_GetScancodeName(scancode);
        EXPECT_EQ(key.extended, found->second.extended) << SDL_GetScancodeName(scancode);
    }
}

TEST(KeyTableTest, WithoutNumLockTheKeypadNavigates)
{
    // Plus, Enter and the letter A are in the list to show that keys without a second meaning are
    // not changed by Num Lock.
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_KP_0, VK_INSERT}, {SDL_SCANCODE_KP_1, VK_END},   {SDL_SCANCODE_KP_2, VK_DOWN},
        {SDL_SCANCODE_KP_3, VK_NEXT},   {SDL_SCANCODE_KP_4, VK_LEFT},  {SDL_SCANCODE_KP_5, VK_CLEAR},
        {SDL_SCANCODE_KP_6, VK_RIGHT},  {SDL_SCANCODE_KP_7, VK_HOME},  {SDL_SCANCODE_KP_8, VK_UP},
        {SDL_SCANCODE_KP_9, VK_PRIOR},  {SDL_SCANCODE_KP_PERIOD, VK_DELETE},
        {SDL_SCANCODE_KP_PLUS, VK_ADD}, {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_A, 'A'},
    };
    for (const auto& [scancode, virtualKey] : cases) {
        KeyCode key = KeyFromScancode(scancode, false);
        EXPECT_EQ(key.virtualKey, virtualKey) << SDL_GetScancodeName(scancode);
        // Not extended, unlike the grey navigation keys: programs tell them apart by this.
        EXPECT_EQ(key.scanCode, KeyFromScancode(scancode, true).scanCode);
        // Keypad Enter is the one key of this list that is extended, and it stays so whatever Num
        // Lock says.
        EXPECT_EQ(key.extended, scancode == SDL_SCANCODE_KP_ENTER);
    }
}

TEST(KeyTableTest, TheLayoutDecidesLettersAndRemappedKeys)
{
    struct Case {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode symbol;
        Uint16 modifiers;
        int virtualKey;
        int scanCode;
    };
    // The scan code follows the physical key, while the virtual key follows the layout's symbol
    // where that is a Latin letter or a remapped key: the key at Q that types a gives 'A' but
    // keeps 0x10. Other symbols, such as the ampersand or the Cyrillic 0x0430, fall back to the
    // key's place. On the keypad the Num Lock modifier decides between the digit and the
    // navigation key.
    const Case cases[] = {
        {"AZERTY: the key at Q types a", SDL_SCANCODE_Q, SDLK_a, 0, 'A', 0x10},
        {"QWERTZ: the key at Y types z", SDL_SCANCODE_Y, SDLK_z, 0, 'Z', 0x15},
        {"AZERTY digit row keeps its digits", SDL_SCANCODE_1, SDLK_AMPERSAND, 0, '1', 0x02},
        {"Cyrillic letters keep their place", SDL_SCANCODE_F, 0x0430, 0, 'F', 0x21},
        {"Caps Lock remapped to Escape", SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE, 0, VK_ESCAPE, 0x3A},
        {"Caps Lock remapped to Control", SDL_SCANCODE_CAPSLOCK, SDLK_LCTRL, 0, VK_CONTROL, 0x3A},
        {"keypad 7 with Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, VK_NUMPAD7, 0x47},
        {"keypad 7 without Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, 0, VK_HOME, 0x47},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, VK_F1, 0x3B},
        {"a key Windows has not", SDL_SCANCODE_POWER, SDLK_POWER, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SDL_Keysym keysym{};
        keysym.scancode = c.scancode;
        keysym.sym = c.symbol;
        keysym.mod = c.modifiers;
        KeyCode key = KeyFromSdl(keysym);
        EXPECT_EQ(key.virtualKey, c.virtualKey) << c.what;
        EXPECT_EQ(key.scanCode, c.scanCode) << c.what;
    }
}

using KeyMessageTest = CWindowTest;

// The lParam packs the repeat count into the low word, the scan code into bits 16 to 23, the
// extended flag into bit 24, Alt into bit 29, "was already down" into bit 30 and "released" into
// bit 31. It is held as an unsigned DWORD, so values such as 0xC01E0001 can be written without a
// sign getting in the way.
struct KeyMessage {
    UINT message;
    WPARAM virtualKey;
    DWORD lParam;
};

// Comparing two vectors with EXPECT_EQ needs this. It stands in the namespace of KeyMessage, where
// argument-dependent lookup finds it.
bool operator==(const KeyMessage& a, const KeyMessage& b)
{
    return a.message == b.message && a.virtualKey == b.virtualKey && a.lParam == b.lParam;
}

// GoogleTest prints the elements of a failed comparison with this. Hexadecimal keeps the fields of
// lParam readable, and it stays set on the stream afterwards.
std::ostream& operator<<(std::ostream& out, const KeyMessage& m)
{
    return out << std::hex << "{" << m.message << ", " << m.virtualKey << ", " << m.lParam << "}";
}

// Pumps the queue empty and keeps the messages from WM_KEYFIRST to WM_KEYLAST. That range includes
// WM_CHAR and WM_SYSCHAR, so characters stay in order among their keys, while focus or command
// messages are left out. The cast keeps the low 32 bits of lParam.
std::vector<KeyMessage> KeyMessages()
{
    std::vector<KeyMessage> messages;
    for (const MSG& msg : PumpMessages()) {
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
            messages.push_back({msg.message, msg.wParam, static_cast<DWORD>(msg.lParam)});
    }
    return messages;
}

// Puts in a key press only. A second Press with no Release between them counts as the key being
// held and repeating.
void Press(BYTE key, BYTE scan, DWORD flags = 0)
{
    keybd_event(key, scan, flags, 0);
}

// Takes the same flags as Press: an extended key has to be released with KEYEVENTF_EXTENDEDKEY
// again to name the same key.
void Release(BYTE key, BYTE scan, DWORD flags = 0)
{
    keybd_event(key, scan, flags | KEYEVENTF_KEYUP, 0);
}

TEST_F(KeyMessageTest, KeyMessagesCarryScanCodeRepeatAndTransitionBits)
{
    CreateFocused();
    Press('A', 0x1E);
    Press('A', 0x1E); // held: the keyboard repeats
    Release('A', 0x1E);
    Press(VK_CONTROL, 0x1D, KEYEVENTF_EXTENDEDKEY); // right Control
    Release(VK_CONTROL, 0x1D, KEYEVENTF_EXTENDEDKEY);
    // The first press of A is 0x001E0001; the repeat adds bit 30 and becomes 0x401E0001, and the
    // release adds bit 31 as well: 0xC01E0001. Each WM_CHAR has the lParam of its key press. Right
    // Control has bit 24 set (0x011D0001) and types nothing.
    std::vector<KeyMessage> expected{
        {WM_KEYDOWN, 'A', 0x001E0001},      {WM_CHAR, 'a', 0x001E0001}, {WM_KEYDOWN, 'A', 0x401E0001},
        {WM_CHAR, 'a', 0x401E0001},         {WM_KEYUP, 'A', 0xC01E0001},
        {WM_KEYDOWN, VK_CONTROL, 0x011D0001}, {WM_KEYUP, VK_CONTROL, 0xC11D0001},
    };
    EXPECT_EQ(KeyMessages(), expected);
}

TEST_F(KeyMessageTest, KeysWithAltAreSystemKeys)
{
    CreateFocused();
    Press(VK_MENU, 0x38);
    Press('X', 0x2D);
    Release('X', 0x2D);
    Release(VK_MENU, 0x38);
    Press('X', 0x2D);
    Release('X', 0x2D);
    // Control with Alt (AltGr) gives ordinary key messages.
    Press(VK_CONTROL, 0x1D);
    Press(VK_MENU, 0x38, KEYEVENTF_EXTENDEDKEY);
    Press('Q', 0x10);
    Release('Q', 0x10);
    Release(VK_MENU, 0x38, KEYEVENTF_EXTENDEDKEY);
    Release(VK_CONTROL, 0x1D);
    // F10 is a system key without Alt.
    Press(VK_F10, 0x44);
    // Alt sets bit 29, so X gives 0x202D0001 on the press and 0xE02D0001 on the release. Releasing
    // Alt by itself is still a WM_SYSKEYUP, but without bit 29. With Control held, Alt is an
    // ordinary key whose 0x01380001 shows only the extended bit, and Q brings no character. F10 is
    // a system key with bit 29 clear.
    std::vector<KeyMessage> expected{
        {WM_SYSKEYDOWN, VK_MENU, 0x20380001}, {WM_SYSKEYDOWN, 'X', 0x202D0001}, {WM_SYSCHAR, 'x', 0x202D0001},
        {WM_SYSKEYUP, 'X', 0xE02D0001},       {WM_SYSKEYUP, VK_MENU, 0xE0380001},
        {WM_KEYDOWN, 'X', 0x002D0001},        {WM_CHAR, 'x', 0x002D0001}, {WM_KEYUP, 'X', 0xC02D0001},
        {WM_KEYDOWN, VK_CONTROL, 0x001D0001}, {WM_KEYDOWN, VK_MENU, 0x01380001},
        {WM_KEYDOWN, 'Q', 0x00100001},        {WM_KEYUP, 'Q', 0xC0100001},
        {WM_KEYUP, VK_MENU, 0xC1380001},      {WM_KEYUP, VK_CONTROL, 0xC01D0001},
        {WM_SYSKEYDOWN, VK_F10, 0x00440001},
    };
    EXPECT_EQ(KeyMessages(), expected);
}

// The characters TranslateMessage posts for a series of keys (pressed in order, released in
// reverse order), each in the message that follows its key.
std::string Typed(std::initializer_list<std::pair<BYTE, BYTE>> keys)
{
    for (const auto& [key, scan] : keys)
        Press(key, scan);
    // Going backwards releases the keys pressed first last, so a modifier at the head of the list
    // stays down around the keys that follow it.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        Release(key->first, key->second);
    std::string typed;
    // The queue is pumped only after the last release. A character must therefore follow the key
    // state belonging to its own message: Shift with A gives "A" although Shift is already up by
    // now.
    std::vector<MSG> taken = PumpMessages();
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (taken[i].message != WM_CHAR && taken[i].message != WM_SYSCHAR)
            continue;
        // Right after its key press, before anything else.
        if (i == 0) {
            // With i at 0 there is no message before it, and i - 1 would wrap round to a huge
            // index, so this case is reported and not compared.
            ADD_FAILURE() << "a character before any key";
        } else {
            // An equal lParam ties the character to the message just before it, for example
            // 0x001E0001 on both for a plain a.
            EXPECT_EQ(taken[i].lParam, taken[i - 1].lParam);
        }
        typed += static_cast<char>(taken[i].wParam);
    }
    return typed;
}

TEST_F(KeyMessageTest, TranslateMessageTypesWhatAUsKeyboardTypes)
{
    CreateFocused();
    const std::pair<BYTE, BYTE> shift{VK_SHIFT, 0x2A};
    const std::pair<BYTE, BYTE> control{VK_CONTROL, 0x1D};
    const std::pair<BYTE, BYTE> a{'A', 0x1E};
    EXPECT_EQ(Typed({a}), "a");
    EXPECT_EQ(Typed({shift, a}), "A");
    EXPECT_EQ(Typed({{VK_SHIFT, 0x36}, a}), "A"); // right Shift
    // Control with a letter types the letter's number in the alphabet: C is the third, so 0x03.
    EXPECT_EQ(Typed({control, {'C', 0x2E}}), "\x03");
    EXPECT_EQ(Typed({{'1', 0x02}}), "1");
    EXPECT_EQ(Typed({shift, {'1', 0x02}}), "!");
    EXPECT_EQ(Typed({{VK_OEM_1, 0x27}}), ";");
    EXPECT_EQ(Typed({shift, {VK_OEM_7, 0x28}}), "\"");
    EXPECT_EQ(Typed({{VK_RETURN, 0x1C}}), "\r");
    EXPECT_EQ(Typed({{VK_BACK, 0x0E}}), "\b");
    EXPECT_EQ(Typed({{VK_ESCAPE, 0x01}}), "\x1b");
    EXPECT_EQ(Typed({{VK_SPACE, 0x39}}), " ");
    // The keypad digit types the same character as the digit row, although its virtual key is a
    // different one.
    EXPECT_EQ(Typed({{VK_NUMPAD5, 0x4C}}), "5");
    EXPECT_EQ(Typed({{VK_F1, 0x3B}}), "");
    EXPECT_EQ(Typed({{VK_LEFT, 0x4B}}), "");
    EXPECT_EQ(Typed({{VK_MENU, 0x38}, a}), "a"); // as WM_SYSCHAR
    // Control with Alt acts as AltGr, and Q has no AltGr character on this layout, so nothing is
    // typed, not even a control character.
    EXPECT_EQ(Typed({control, {VK_MENU, 0x38}, {'Q', 0x10}}), "");

    // Caps Lock toggles upper case, and Shift turns it back.
    EXPECT_EQ(Typed({{VK_CAPITAL, 0x3A}}), "");
    // Caps Lock stays on between calls of Typed, since it is toggled and not held. The second
    // press of it below is needed to return to lower case.
    EXPECT_EQ(Typed({a}), "A");
    EXPECT_EQ(Typed({shift, a}), "a");
    EXPECT_EQ(Typed({{VK_CAPITAL, 0x3A}}), "");
    EXPECT_EQ(Typed({a}), "a");
}

TEST_F(KeyMessageTest, PostedKeyMessagesAreTranslatedToo)
{
    HWND window = CreateFocused();
    // No key is really pressed here, so the character comes from the message's virtual key, and it
    // is lower case because neither Shift nor Caps Lock is in effect.
    PostMessageA(window, WM_KEYDOWN, 'B', 0x00300001);
    std::vector<MSG> taken = PumpMessages();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(taken[1].wParam, WPARAM('b'));

    MSG other{};
    other.hwnd = window;
    other.message = WM_USER;
    EXPECT_FALSE(TranslateMessage(&other));
    other.message = WM_KEYUP;
    // TRUE means that the message was a key message, not that a character was posted: a key
    // release types nothing and still gives TRUE.
    EXPECT_TRUE(TranslateMessage(&other));
    EXPECT_FALSE(TranslateMessage(nullptr));
}

// Builds a bare SDL key press: window, modifiers and repeat stay zero, so a test gives only the
// physical key and the symbol the layout has for it.
SDL_Event KeyEvent(SDL_Scancode scancode, SDL_Keycode symbol)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = symbol;
    return event;
}

// Builds the text event SDL sends for typed characters. SDL_strlcpy cuts the text to the event's
// fixed buffer and ends it with a zero.
SDL_Event TextEvent(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

TEST_F(KeyMessageTest, TheTextSdlReportsForAKeyIsWhatItTypes)
{
    CreateFocused();
    // A French keyboard: the key at 2 types é, Windows 1252 0xE9.
    OrvaneWin32::TranslateSdlEvent(KeyEvent(SDL_SCANCODE_2, SDLK_2));
    // The bytes C3 A9 are the UTF-8 form of U+00E9. The text event has to follow its key event,
    // because that is how the text is matched to the key.
    OrvaneWin32::TranslateSdlEvent(TextEvent("\xC3\xA9"));
    // AltGr+E types the euro sign, 0x80.
    OrvaneWin32::TranslateSdlEvent(KeyEvent(SDL_SCANCODE_E, SDLK_e));
    // E2 82 AC is U+20AC, which Windows 1252 stores as the single byte 0x80. The character message
    // carries that byte and not the Unicode number.
    OrvaneWin32::TranslateSdlEvent(TextEvent("\xE2\x82\xAC"));
    // Text that no key press brought (an input method's) comes by itself.
    OrvaneWin32::TranslateSdlEvent(TextEvent("ok"));
    std::vector<std::pair<UINT, WPARAM>> messages;
    for (const MSG& msg : PumpMessages())
        messages.emplace_back(msg.message, msg.wParam);
    // The text "ok" was put in last but comes out first, ahead of the waiting key presses. Text
    // that belongs to a key stays with it and appears only after its WM_KEYDOWN, in place of what
    // a US keyboard would type.
    std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_CHAR, 'o'},    {WM_CHAR, 'k'},  {WM_KEYDOWN, '2'}, {WM_CHAR, 0xE9},
        {WM_KEYDOWN, 'E'}, {WM_CHAR, 0x80},
    };
    EXPECT_EQ(messages, expected);
}

TEST_F(KeyMessageTest, GetKeyStateFollowsTheQueueAndGetAsyncKeyStateTheKeyboard)
{
    CreateFocused();
    Press(VK_SHIFT, 0x36); // right Shift
    // Both functions return a signed SHORT whose top bit means "down", so a held key reads as
    // negative and a free one as 0 or more.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_RSHIFT), 0);
    EXPECT_GE(GetAsyncKeyState(VK_LSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0); // its message is still waiting
    PumpMessages();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    // Left Shift goes down before the right one comes up, so one of them is held throughout. The
    // general VK_SHIFT must not be cleared by the release of just one side.
    Press(VK_SHIFT, 0x2A);
    Release(VK_SHIFT, 0x36);
    PumpMessages();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0); // the left one is still down
    Release(VK_SHIFT, 0x2A);
    PumpMessages();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // Every press toggles; two leave Caps Lock as it was.
    int before = GetKeyState(VK_CAPITAL) & 1;
    // Bit 0 is the toggle. After press 1 it must be before ^ 1, after press 2 before ^ 0, and the
    // releases change nothing. Comparing with the starting value lets the test work whether Caps
    // Lock was on or off.
    for (int press = 1; press <= 2; ++press) {
        Press(VK_CAPITAL, 0x3A);
        Release(VK_CAPITAL, 0x3A);
        PumpMessages();
        EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before ^ (press & 1)) << press;
    }
}

} // namespace
