/*
 * Checks the default handling of messages by DefWindowProcA: closing, system keys and commands,
 * the cursor, and plain return values. Most tests send, post or type something at a window whose
 * procedure records its calls in CMessageLog, then compare the recorded order or the window's
 * state. A test can set m_Hook to answer a message itself; returning std::nullopt lets the message
 * go on to the default handling. Cursor tests put the arrow back at the end, because the current
 * cursor is shared.
 */
#include "tests/window/WindowTestSupport.h"

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

namespace {

using OrvaneTest::CMessageLog;
using OrvaneTest::CWindowTest;
using OrvaneTest::PumpMessages;
using Messages = std::vector<UINT>;

using DefWindowProcTest = CWindowTest;

TEST_F(DefWindowProcTest, CloseDestroysTheWindow)
{
    HWND window = Create();
    // Drops the messages of the window's creation, so that the whole log can be compared with the
    // exact list below.
    CMessageLog::Instance().Clear();
    PostMessageA(window, WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_EQ(CMessageLog::Instance().Messages(), (Messages{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DefWindowProcTest, AProcedureThatAnswersCloseItselfKeepsTheWindow)
{
    CMessageLog::Instance().m_Hook = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CLOSE)
            return 0;
        return std::nullopt;
    };
    HWND window = Create();
    // SendMessageA returns only after the procedure has answered, so the window can be checked at
    // once without pumping the queue.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(DefWindowProcTest, AltF4ClosesTheWindow)
{
    HWND window = CreateFocused();
    // Alt stays down while F4 is pressed, which makes F4 a WM_SYSKEYDOWN. Its default handling
    // leads to WM_SYSCOMMAND with SC_CLOSE, and that in turn to WM_CLOSE. The window has the
    // focus, so it also loses activation and focus before WM_DESTROY.
    keybd_event(VK_MENU, 0x38, 0, 0);
    keybd_event(VK_F4, 0x3E, 0, 0);
    PumpMessages();
    EXPECT_EQ(CMessageLog::Instance().Messages(),
              (Messages{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_ACTIVATE, WM_KILLFOCUS,
                        WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SYSCOMMAND)[0].wParam, WPARAM(SC_CLOSE));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DefWindowProcTest, F4WithoutAltDoesNotClose)
{
    HWND window = CreateFocused();
    keybd_event(VK_F4, 0x3E, 0, 0);
    keybd_event(VK_F4, 0x3E, KEYEVENTF_KEYUP, 0);
    PumpMessages();
    EXPECT_EQ(CMessageLog::Instance().Messages(), (Messages{WM_KEYDOWN, WM_KEYUP}));
    // A system key message of F4 without the Alt bit (as F10 and focus-less keys come) neither.
    DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 0x003E0001);
    EXPECT_TRUE(IsWindow(window));
    // This lParam differs from the one above only by 0x20000000, bit 29, which says that Alt was
    // down. That bit alone decides whether F4 closes the window.
    DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DefWindowProcTest, SetCursorShowsTheClassCursorInTheClientArea)
{
    WNDCLASSA crossClass{};
    crossClass.lpfnWndProc = OrvaneTest::RecordingProcedure;
    crossClass.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    crossClass.lpszClassName = "OrvCrossCursor";
    ASSERT_NE(RegisterClassA(&crossClass), 0);
    // The copy keeps the procedure and changes only cursor and name, so a different result can
    // only come from the missing class cursor.
    WNDCLASSA bareClass = crossClass;
    bareClass.hCursor = nullptr;
    bareClass.lpszClassName = "OrvNoCursor";
    ASSERT_NE(RegisterClassA(&bareClass), 0);
    HWND cross = CreateWindowExA(0, "OrvCrossCursor", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND bare = CreateWindowExA(0, "OrvNoCursor", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    struct Case {
        HWND window;
        WORD hitTest;
        LRESULT result;
        HCURSOR cursor;
    };
    const Case cases[] = {
        {cross, HTCLIENT, TRUE, LoadCursorA(nullptr, IDC_CROSS)},
        {bare, HTCLIENT, FALSE, nullptr}, // no class cursor: the cursor stays as it was
        {cross, HTCAPTION, FALSE, LoadCursorA(nullptr, IDC_ARROW)},
    };
    for (const Case& c : cases) {
        // Cleared before each case; otherwise the cursor set by the case before could satisfy the
        // check, and "stays as it was" could not be told from "was set".
        SetCursor(nullptr);
        LRESULT result = SendMessageA(c.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(c.window),
                                      MAKELPARAM(c.hitTest, WM_MOUSEMOVE));
        EXPECT_EQ(result, c.result) << c.hitTest;
        EXPECT_EQ(GetCursor(), c.cursor) << c.hitTest;
    }
    DestroyWindow(cross);
    DestroyWindow(bare);
    UnregisterClassA("OrvCrossCursor", nullptr);
    UnregisterClassA("OrvNoCursor", nullptr);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(DefWindowProcTest, AChildsParentDecidesTheCursorFirst)
{
    HWND parent = Create();
    HWND child = Create(WS_CHILD, 0, 0, 10, 10, parent);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    CMessageLog::Instance().m_Hook = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Both windows share this hook. Answering for the child as well would end the message
        // before its parent was asked, so the window is compared too.
        if (message == WM_SETCURSOR && window == parent) {
            SetCursor(wait);
            return TRUE;
        }
        return std::nullopt;
    };
    CMessageLog::Instance().Clear();
    EXPECT_EQ(SendMessageA(child, WM_SETCURSOR, reinterpret_cast<WPARAM>(child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), wait); // not the class's arrow
    // The child's call is logged first, then the parent's, which the child's default handling
    // made. The parent's TRUE ends the matter, so the child's class cursor is not set.
    ASSERT_EQ(CMessageLog::Instance().CallsOf(WM_SETCURSOR).size(), 2u);
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SETCURSOR)[1].window, parent);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(DefWindowProcTest, OtherMessagesGetTheUsualAnswers)
{
    HWND window = Create();
    struct Case {
        UINT message;
        LRESULT result;
    };
    // The messages go straight to DefWindowProcA with both parameters 0, so these are the answers
    // for a live window with no further data.
    const Case cases[] = {
        {WM_NCCREATE, TRUE},    {WM_CREATE, 0},        {WM_NCHITTEST, HTCLIENT}, {WM_ERASEBKGND, 0},
        {WM_QUERYENDSESSION, TRUE}, {WM_KEYDOWN, 0},   {WM_USER, 0},          {WM_MOUSEACTIVATE, MA_ACTIVATE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefWindowProcA(window, c.message, 0, 0), c.result) << std::hex << c.message;
    // The same message gives TRUE for a live window above, so the null window alone accounts for
    // the 0.
    EXPECT_EQ(DefWindowProcA(nullptr, WM_NCCREATE, 0, 0), 0);
}

TEST_F(DefWindowProcTest, SystemCommandsPlaceAndCloseTheWindow)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE);
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // The minimised state is read from the style bit. SC_CLOSE has to come last, as it destroys
    // the window the other checks need.
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
