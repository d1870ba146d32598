/*
 * Checks the window layer against real SDL windows in both directions: Win32 calls must change the
 * SDL window behind an HWND, and SDL events must come out as Win32 messages. A test usually makes
 * a shown window with an emptied log, pushes SDL events carrying that window's SDL id, and lets
 * PumpMessages take them. It then compares the returned queue messages with the log of the
 * recording procedure, which also holds messages sent directly. The log and SDL's event queue are
 * shared by the whole process, so each test starts from a cleared log and pumps what it pushed.
 */
#include "tests/window/WindowTestSupport.h"

#include "platform/win32/WindowSystem.h"
#include "platform/win32/win32.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using OrvaneTest::CMessageLog;
using OrvaneTest::PumpMessages;
using Messages = std::vector<UINT>;

// Adds SDL event injection to the window fixture. The push helpers use ASSERT, so they return
// void, and a failed push ends only the helper: the test goes on with the failure recorded.
class OffscreenWindowTest : public OrvaneTest::CWindowTest {
protected:
    // A shown pop-up window with a caption whose client area is width x height.
    HWND CreateShown(int width = 320, int height = 240)
    {
        RECT rect{0, 0, width, height};
        // Grows the client rectangle by the frame, 3 pixels at the sides and bottom and 26 at the
        // top: 320 x 240 becomes {-3, -26, 323, 243}. Left and top are then negative, hence the
        // subtractions that give 326 x 269 for Create.
        AdjustWindowRect(&rect, WS_POPUP | WS_CAPTION, FALSE);
        HWND window = Create(WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 40, rect.right - rect.left, rect.bottom - rect.top);
        // Pumped first and cleared after, so that creation and activation messages do not count in
        // the test's expectations.
        PumpMessages();
        CMessageLog::Instance().Clear();
        return window;
    }

    // Needs a live window: the SDL handle is null once the window is destroyed, so tests that need
    // the id afterwards fetch it beforehand.
    static Uint32 SdlId(HWND window) { return SDL_GetWindowID(OrvWindowSdlHandle(window)); }

    static void PushWindowEvent(HWND window, SDL_WindowEventID id, int data1 = 0, int data2 = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SdlId(window);
        event.window.event = static_cast<Uint8>(id);
        event.window.data1 = data1;
        event.window.data2 = data2;
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative value on error.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushKey(HWND window, Uint32 type, SDL_Scancode scancode, SDL_Keycode symbol)
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SdlId(window);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = symbol;
        // Num Lock is on for every key pushed; the keypad test depends on it to get VK_NUMPAD5 and
        // a '5'.
        event.key.keysym.mod = KMOD_NUM;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
};

TEST_F(OffscreenWindowTest, AWindowIsAnSdlWindowWithAGlSurfaceOfTheClientSize)
{
    ASSERT_TRUE(OrvHasDisplay());
    // The size is the whole window's: 326 - 3 - 3 = 320 and 269 - 26 - 3 = 240 are left for the
    // client area, which is the size SDL must report.
    HWND window = Create(WS_POPUP | WS_CAPTION, 50, 40, 326, 269);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdlWindow = OrvWindowSdlHandle(window);
    ASSERT_NE(sdlWindow, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    Uint32 flags = SDL_GetWindowFlags(sdlWindow);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN); // until shown
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);

    // The flags read above are a snapshot, so they are fetched again after each change of
    // visibility.
    ShowWindow(window, SW_SHOWDEFAULT);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN);
    ShowWindow(window, SW_HIDE);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_HIDDEN);

    // A pop-up without a caption is a borderless window; child windows have no SDL window.
    HWND popup = Create(WS_POPUP, 0, 0, 64, 32);
    EXPECT_TRUE(SDL_GetWindowFlags(OrvWindowSdlHandle(popup)) & SDL_WINDOW_BORDERLESS);
    HWND child = Create(WS_CHILD, 0, 0, 10, 10, window);
    EXPECT_EQ(OrvWindowSdlHandle(child), nullptr);
}

TEST_F(OffscreenWindowTest, TheTitleIsTheSdlWindowsInUtf8)
{
    HWND window = CreateShown();
    EXPECT_STREQ(SDL_GetWindowTitle(OrvWindowSdlHandle(window)), "Test");
    // The title is in the Windows-1252 code page: E9 is an accented e, two bytes in UTF-8, and 80
    // is the euro sign, three bytes.
    SetWindowTextA(window, "Caf\xE9 \x80");
    EXPECT_STREQ(SDL_GetWindowTitle(OrvWindowSdlHandle(window)), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(OffscreenWindowTest, DestroyingTheWindowDestroysTheSdlWindow)
{
    HWND window = CreateShown();
    Uint32 id = SdlId(window);
    ASSERT_NE(SDL_GetWindowFromID(id), nullptr);
    DestroyWindow(window);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    EXPECT_EQ(OrvWindowSdlHandle(window), nullptr);
}

// The GL driver is loaded once: destroying the last window leaves SDL's GL library loaded
// for the next window (and the driver's own one-time allocations alive).
TEST_F(OffscreenWindowTest, TheGlLibraryOutlivesTheLastWindow)
{
    HWND window = CreateShown();
    Uint32 id = SdlId(window);
    // Proves the lookup works while a window exists; otherwise a null after the destruction would
    // say nothing about unloading.
    ASSERT_NE(SDL_GL_GetProcAddress("glClear"), nullptr);
    DestroyWindow(window);
    ASSERT_EQ(SDL_GetWindowFromID(id), nullptr) << "the test's only window is gone";
    EXPECT_NE(SDL_GL_GetProcAddress("glClear"), nullptr) << SDL_GetError();
}

TEST_F(OffscreenWindowTest, SdlKeyEventsArriveAsKeyMessages)
{
    HWND window = CreateShown();
    PushKey(window, SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1);
    PushKey(window, SDL_KEYUP, SDL_SCANCODE_F1, SDLK_F1);
    PushKey(window, SDL_KEYDOWN, SDL_SCANCODE_KP_5, SDLK_KP_5); // Num Lock on
    std::vector<MSG> taken = PumpMessages(window);
    // Three key events give four messages: PumpMessages translates each key-down, and only the
    // keypad 5 has a character. F1 adds no WM_CHAR.
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(taken[0].wParam, WPARAM(VK_F1));
    // The low word is the repeat count 1, and bits 16 to 23 hold F1's scan code 3B. The key-up
    // below also has bits 30 and 31 set, for a key that was down and is being released.
    EXPECT_EQ(static_cast<DWORD>(taken[0].lParam), 0x003B0001u);
    EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(static_cast<DWORD>(taken[1].lParam), 0xC03B0001u);
    EXPECT_EQ(taken[2].wParam, WPARAM(VK_NUMPAD5));
    EXPECT_EQ(taken[3].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(taken[3].wParam, WPARAM('5'));
    // The player's procedure saw each key.
    EXPECT_EQ(CMessageLog::Instance().Messages(window), (Messages{WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_CHAR}));
    PushKey(window, SDL_KEYUP, SDL_SCANCODE_KP_5, SDLK_KP_5);
    PumpMessages();
}

TEST_F(OffscreenWindowTest, TextSdlTypesComesAsTheKeysCharacter)
{
    HWND window = CreateShown();
    // The scancode is the key's place and the symbol its meaning. The expected 'A' shows that the
    // virtual key follows the symbol; by place it would be 'Q'.
    PushKey(window, SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a); // AZERTY
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SdlId(window);
    SDL_strlcpy(text.text.text, "A", sizeof text.text.text);
    // Queued between key-down and key-up, as typing would do. Exactly one WM_CHAR may result, with
    // the capital from this text although the key's symbol is a small a without Shift.
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    PushKey(window, SDL_KEYUP, SDL_SCANCODE_Q, SDLK_a);
    std::vector<std::pair<UINT, WPARAM>> messages;
    for (const MSG& msg : PumpMessages())
        messages.emplace_back(msg.message, msg.wParam);
    EXPECT_EQ(messages, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'}}));
}

TEST_F(OffscreenWindowTest, ClosingTheWindowArrivesAsClose)
{
    HWND window = CreateShown();
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    MSG msg;
    // Peek returns nothing because the close is sent to the procedure, not posted. With no hook
    // set, DefWindowProcA turns WM_SYSCOMMAND into WM_CLOSE and that into destruction, all inside
    // this call.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    Messages messages = CMessageLog::Instance().Messages(window);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(messages[1], static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(messages.back(), static_cast<UINT>(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(OffscreenWindowTest, SdlQuitClosesEveryTopLevelWindow)
{
    HWND first = CreateShown();
    HWND second = CreateShown();
    SDL_Event quit{};
    // SDL_QUIT names no window, so both must get WM_CLOSE, here in the order of their creation.
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    PumpMessages();
    std::vector<HWND> closed;
    for (const OrvaneTest::Call& call : CMessageLog::Instance().CallsOf(WM_CLOSE))
        closed.push_back(call.window);
    EXPECT_EQ(closed, (std::vector<HWND>{first, second}));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(OffscreenWindowTest, SizeMoveAndFocusChangesAreSent)
{
    HWND window = CreateShown();
    // Size and position are those of the client area. Only the events are pushed; the new
    // rectangles checked below must come from their data.
    PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 500, 400);
    PushWindowEvent(window, SDL_WINDOWEVENT_MOVED, 70, 80);
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    PumpMessages();
    std::vector<std::pair<UINT, LPARAM>> sent;
    for (const OrvaneTest::Call& call : CMessageLog::Instance().m_Calls) {
        // Painting is left out, as the resize may cause it. WM_ACTIVATE keeps its state in the low
        // word of wParam, so that is compared in place of lParam.
        if (call.message != WM_PAINT)
            sent.emplace_back(call.message, call.message == WM_ACTIVATE ? LOWORD(call.wParam) : call.lParam);
    }
    std::vector<std::pair<UINT, LPARAM>> expected{
        {WM_SIZE, MAKELPARAM(500, 400)}, {WM_MOVE, MAKELPARAM(70, 80)}, {WM_ACTIVATE, WA_INACTIVE},
        {WM_KILLFOCUS, 0},                {WM_ACTIVATE, WA_ACTIVE},      {WM_SETFOCUS, 0},
    };
    EXPECT_EQ(sent, expected);
    RECT rect{};
    GetClientRect(window, &rect);
    EXPECT_EQ(rect.right, 500);
    EXPECT_EQ(rect.bottom, 400);
    GetWindowRect(window, &rect);
    // The client origin is at 70, 80, so the window itself starts a frame further out, at 67, 54.
    EXPECT_EQ(rect.left, 70 - 3);
    EXPECT_EQ(rect.top, 80 - 26);
}

TEST_F(OffscreenWindowTest, MouseMotionSetsTheCursorAndMoves)
{
    HWND window = CreateShown();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SdlId(window);
    motion.motion.x = 12;
    motion.motion.y = 34;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    // Cleared before pumping, so the arrow found afterwards must have been set while the motion
    // was handled. WM_SETCURSOR is sent, so it shows up in the log but not among the taken
    // messages.
    SetCursor(nullptr);
    std::vector<MSG> taken = PumpMessages(window);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(taken[0].lParam, MAKELPARAM(12, 34));
    ASSERT_EQ(CMessageLog::Instance().CallsOf(WM_SETCURSOR).size(), 1u);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // The player hides the cursor in its WM_SETCURSOR.
    SetCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // The second way to hide: the arrow stays set, but the display count falls below zero. The
    // ShowCursor(TRUE) that follows restores the count, which would otherwise stay lowered for
    // later tests.
    ShowCursor(FALSE);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ShowCursor(TRUE);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(OffscreenWindowTest, TheScreenIsSdlsPrimaryDisplay)
{
    ASSERT_TRUE(OrvHasDisplay()); // starts SDL video
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), bounds.w);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), bounds.h);
    EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 1);
}

TEST_F(OffscreenWindowTest, AMessageBoxSdlCannotShowGoesToStandardError)
{
    // The offscreen driver has no message boxes, and there is no X display for SDL's own.
    ::testing::internal::CaptureStderr();
    int answer = MessageBoxA(nullptr, "Unable to initialize, check scriptfile syntax.", "Orvane-Player",
                             MB_ICONERROR | MB_YESNO);
    // Also ends the capture, so standard error works normally again from here on.
    std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "Orvane-Player: Unable to initialize, check scriptfile syntax.\n");
    // With nobody to ask, the answer is the first button of MB_YESNO.
    EXPECT_EQ(answer, IDYES);
}

} // namespace
