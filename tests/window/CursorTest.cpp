/*
 * Checks the stock cursors and icons, the current cursor with its show count, and the way mouse
 * input becomes messages. The cursor tests call the Win32 functions directly, while the mouse
 * tests feed CDesktop and read the outcome from CMessageLog (calls the window procedure received)
 * or PumpMessages (messages taken from the queue). The current cursor, the show count and the held
 * buttons outlast a single call, so the tests set a known cursor first and undo the counts and
 * presses they make.
 */
#include "tests/window/WindowTestSupport.h"

#include "platform/win32/Desktop.h"
#include "platform/win32/win32.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using OrvaneTest::CMessageLog;
using OrvaneTest::CWindowTest;
using OrvaneTest::PumpMessages;

TEST(CursorTest, OnlyStockCursorsAndIconsExist)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // Loading a stock cursor again gives the same handle, so the tests can compare handles to tell
    // which cursor is shown.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    for (LPCSTR name : {IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZEALL, IDC_NO, IDC_HAND, IDC_HELP}) {
        HCURSOR cursor = LoadCursorA(nullptr, name);
        EXPECT_NE(cursor, nullptr);
        EXPECT_NE(cursor, arrow);
    }
    HICON application = LoadIconA(nullptr, IDI_APPLICATION);
    EXPECT_NE(application, nullptr);
    EXPECT_NE(application, arrow); // the same number names an icon and a cursor
    // IDI_ERROR and IDI_HAND are two names for one resource number, so the handles must agree.
    EXPECT_EQ(LoadIconA(nullptr, IDI_ERROR), LoadIconA(nullptr, IDI_HAND));

    // A module has no resources: the render device's icon 32512 of the program is not there.
    SetLastError(0);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(32512)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(12345)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // Stock cursors are found by number only; a string, even one that reads like a stock name,
    // finds nothing.
    EXPECT_EQ(LoadCursorA(nullptr, "ARROW"), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDC_SIZEALL), nullptr); // 32646 is no icon
}

TEST(CursorTest, SetCursorReturnsThePreviousCursor)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    // The return value is ignored, since it depends on which cursor was set before this test.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(cross), arrow);
    EXPECT_EQ(SetCursor(nullptr), cross); // the player hides the cursor so
    EXPECT_EQ(GetCursor(), nullptr);
    int notACursor = 0;
    // A pointer that no load call handed out is refused. Null is also the previous cursor here, so
    // it is the GetCursor check below that shows the current cursor did not change.
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(&notACursor)), nullptr);
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(SetCursor(arrow), nullptr);
}

TEST(CursorTest, ShowCursorCountsUpAndDown)
{
    // The count is taken to be 0 at the start. Two hides bring it to -2 and two shows bring it
    // back to 0, so the test leaves the count as it found it.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

using MouseTest = CWindowTest;

// Mouse input as SDL events bring it, fed to the desktop directly (headless windows have no
// SDL window for events to name).
TEST_F(MouseTest, MovingTheMouseSetsTheCursorThenQueuesTheMove)
{
    // The caption and border move the client area away from the window's corner, so client and
    // screen coordinates differ and a mix-up of the two would show.
    HWND window = Create(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, 400, 300);
    // Creating a visible window produces messages of its own. They are drained and the log is
    // cleared so that the counts below cover the mouse move alone.
    PumpMessages();
    CMessageLog::Instance().Clear();
    // With no cursor set, the arrow found later can only have come from the handling of
    // WM_SETCURSOR.
    SetCursor(nullptr);
    OrvaneWin32::CDesktop::Instance().InputMouseMove(window, 5, 7);
    // WM_SETCURSOR is sent at once; the class's arrow is shown.
    ASSERT_EQ(CMessageLog::Instance().m_Calls.size(), 1u);
    const OrvaneTest::Call& setCursor = CMessageLog::Instance().m_Calls[0];
    EXPECT_EQ(setCursor.message, static_cast<UINT>(WM_SETCURSOR));
    EXPECT_EQ(setCursor.wParam, reinterpret_cast<WPARAM>(window));
    EXPECT_EQ(setCursor.lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));

    std::vector<MSG> taken = PumpMessages();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(taken[0].lParam, MAKELPARAM(5, 7));
    // The client area starts at (103, 76) on the screen.
    POINT position{};
    // The client point (5, 7) becomes 103 + 5 = 108 and 76 + 7 = 83. The message carries client
    // coordinates in lParam but screen coordinates in pt.
    ASSERT_TRUE(GetCursorPos(&position));
    EXPECT_EQ(position.x, 108);
    EXPECT_EQ(position.y, 83);
    EXPECT_EQ(taken[0].pt.x, 108);
}

TEST_F(MouseTest, ButtonsReportTheirStateAndDoubleClicksWhereTheClassAsksForThem)
{
    HWND window = CreateFocused();
    OrvaneWin32::CDesktop& desktop = OrvaneWin32::CDesktop::Instance();
    // The number after the pressed flag is the click count, and the last two are the client
    // position.
    desktop.InputMouseButton(window, SDL_BUTTON_LEFT, true, 1, 1, 2);
    desktop.InputMouseButton(window, SDL_BUTTON_RIGHT, true, 1, 1, 2);
    desktop.InputMouseButton(window, SDL_BUTTON_RIGHT, false, 1, 1, 2);
    desktop.InputMouseButton(window, SDL_BUTTON_LEFT, false, 1, 1, 2);
    desktop.InputMouseButton(window, SDL_BUTTON_LEFT, true, 2, 1, 2); // no CS_DBLCLKS
    desktop.InputMouseButton(window, SDL_BUTTON_LEFT, false, 2, 1, 2);
    desktop.InputMouseButton(window, SDL_BUTTON_X2, true, 1, -3, 4);
    desktop.InputMouseButton(window, SDL_BUTTON_X2, false, 1, -3, 4);
    std::vector<std::pair<UINT, WPARAM>> messages;
    for (const MSG& msg : PumpMessages())
        messages.emplace_back(msg.message, msg.wParam);
    // The wParam gives the buttons held after the event: pressing right while left is down gives
    // both flags, releasing right leaves MK_LBUTTON, and releasing left leaves 0. For the X
    // buttons this state sits in the low word and the high word names the button, so the release
    // still says XBUTTON2 with a low word of 0.
    std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_LBUTTONDOWN, MK_LBUTTON},  {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON},
        {WM_RBUTTONUP, MK_LBUTTON},    {WM_LBUTTONUP, 0},
        {WM_LBUTTONDOWN, MK_LBUTTON},  {WM_LBUTTONUP, 0},
        {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2)}, {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2)},
    };
    EXPECT_EQ(messages, expected);

    WNDCLASSA doubleClicks{};
    doubleClicks.style = CS_DBLCLKS;
    doubleClicks.lpfnWndProc = OrvaneTest::RecordingProcedure;
    doubleClicks.lpszClassName = "OrvDoubleClicks";
    ASSERT_NE(RegisterClassA(&doubleClicks), 0);
    HWND other = CreateWindowExA(0, "OrvDoubleClicks", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Click counts 1, 2 and 3 should give a press, a double click and a plain press again: the
    // third click starts a new pair.
    for (int clicks = 1; clicks <= 3; ++clicks)
        desktop.InputMouseButton(other, SDL_BUTTON_LEFT, true, clicks, 0, 0);
    std::vector<UINT> downs;
    for (const MSG& msg : PumpMessages())
        downs.push_back(msg.message);
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
    // The loop only pressed the button, so one release is needed to keep it from counting as held
    // in later input.
    desktop.InputMouseButton(other, SDL_BUTTON_LEFT, false, 3, 0, 0);
    DestroyWindow(other);
    UnregisterClassA("OrvDoubleClicks", nullptr);
}

TEST_F(MouseTest, TheWheelGoesToTheFocusWindowInWheelSteps)
{
    HWND window = CreateFocused();
    OrvaneWin32::CDesktop::Instance().InputWheel(window, -2, false);
    OrvaneWin32::CDesktop::Instance().InputWheel(window, 1, true);
    std::vector<MSG> taken = PumpMessages();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
    // The wheel distance is a signed high word: two steps back are -2 * 120 = -240. The last
    // argument of InputWheel chooses the horizontal wheel.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[0].wParam), -2 * WHEEL_DELTA);
    EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_MOUSEHWHEEL));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[1].wParam), WHEEL_DELTA);
}

} // namespace
