/*
 * Follows headless windows from creation to destruction: the messages each step sends, the state
 * and geometry the query functions report, and the errors for bad handles and indices. The fixture
 * creates the windows, and their procedure records its calls in CMessageLog, which the tests
 * compare with an expected sequence. That log is one shared instance, so a test clears it before a
 * step whose messages it wants to see alone. A test can set m_Hook to answer a message itself;
 * returning nullopt leaves the message to the usual handling.
 */
#include "tests/window/WindowTestSupport.h"

#include "platform/win32/WindowSystem.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using OrvaneTest::CMessageLog;
using OrvaneTest::CWindowTest;
using OrvaneTest::kTestClass;
using OrvaneTest::PumpMessages;
using Messages = std::vector<UINT>;

using WindowTest = CWindowTest;

TEST_F(WindowTest, HeadlessWindowsHaveNoSdlWindow)
{
    // The rest of the test relies on this: a null SDL handle is expected only where there is no
    // display.
    EXPECT_FALSE(OrvHasDisplay());
    HWND window = Create(WS_POPUP | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(OrvWindowSdlHandle(window), nullptr);
    EXPECT_EQ(OrvWindowSdlHandle(nullptr), nullptr);
}

TEST_F(WindowTest, CreationSendsCreateThenSizeAndMove)
{
    HWND window = Create(WS_POPUP, 10, 20, 300, 200);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CMessageLog::Instance().Messages(window), (Messages{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_FALSE(IsWindowVisible(window));
    // The low word is the width and the high word the height. Both messages describe the client
    // area, which here equals the requested rectangle because a bare pop-up has no frame.
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SIZE)[0].lParam, MAKELPARAM(300, 200));
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_MOVE)[0].lParam, MAKELPARAM(10, 20));
}

TEST_F(WindowTest, AVisibleWindowIsShownActivatedAndFocusedWhenCreated)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CMessageLog::Instance().Messages(window),
              (Messages{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SHOWWINDOW)[0].wParam, WPARAM(TRUE));
    // Only the low word of wParam holds the activation state; the high word tells whether the
    // window is minimized.
    EXPECT_EQ(LOWORD(CMessageLog::Instance().CallsOf(WM_ACTIVATE)[0].wParam), WA_ACTIVE);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
}

TEST_F(WindowTest, CreationMessagesCarryTheArguments)
{
    CREATESTRUCTA seen{};
    std::string name;
    std::string className;
    CMessageLog::Instance().m_Hook = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            // Copied while the message is being handled, because the structure and the strings it
            // points to need not outlive the call. Afterwards the test reads the strings only
            // through name and className.
            seen = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
            name = seen.lpszName;
            className = seen.lpszClass;
        }
        return std::nullopt;
    };
    int param = 0;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, kTestClass, "Title", WS_POPUP | WS_CAPTION, 5, 6, 70, 80,
                                  nullptr, nullptr, nullptr, &param);
    ASSERT_NE(window, nullptr);
    // Create was bypassed to pass a title and a creation parameter of the test's own, so the
    // fixture has to be given the window by hand.
    m_Windows.push_back(window);
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.x, 5);
    EXPECT_EQ(seen.y, 6);
    EXPECT_EQ(seen.cx, 70);
    EXPECT_EQ(seen.cy, 80);
    EXPECT_EQ(static_cast<DWORD>(seen.style), WS_POPUP | WS_CAPTION);
    EXPECT_EQ(seen.dwExStyle, WS_EX_TOPMOST);
    EXPECT_EQ(name, "Title");
    EXPECT_EQ(className, kTestClass);
}

TEST_F(WindowTest, AProcedureRefusingCreationLeavesNoWindow)
{
    struct Case {
        UINT refused;
        LRESULT answer;
        Messages sent;
    };
    // The two messages refuse in different ways, FALSE for WM_NCCREATE and -1 for WM_CREATE. A
    // window refused at the first step never saw WM_CREATE and so gets no WM_DESTROY, only
    // WM_NCDESTROY; one refused at the second gets both.
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        CMessageLog::Instance().Clear();
        CMessageLog::Instance().m_Hook = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == c.refused)
                return c.answer;
            return std::nullopt;
        };
        EXPECT_EQ(Create(), nullptr);
        EXPECT_EQ(CMessageLog::Instance().Messages(), c.sent);
        ASSERT_FALSE(CMessageLog::Instance().m_Calls.empty());
        // Create returned null, so the log is the only place where the handle of the failed window
        // can be found.
        EXPECT_FALSE(IsWindow(CMessageLog::Instance().m_Calls[0].window));
    }
    // The last hook would still refuse WM_CREATE, and it refers to local variables, so it must not
    // stay in place.
    CMessageLog::Instance().m_Hook = nullptr;
    // No window of the class was left behind: it can go.
    EXPECT_TRUE(UnregisterClassA(kTestClass, nullptr));
    // A class cannot be unregistered while it has windows, which makes the call above the proof.
    // The class is then registered again with the 16 extra bytes that the tests below count on.
    WNDCLASSA again{};
    again.lpfnWndProc = OrvaneTest::RecordingProcedure;
    again.cbWndExtra = 16;
    again.lpszClassName = kTestClass;
    EXPECT_NE(RegisterClassA(&again), 0);
}

TEST_F(WindowTest, ExtraBytesStartAtZeroAndKeepWhatIsWritten)
{
    HWND window = Create();
    for (int offset = 0; offset <= 12; offset += 4)
        EXPECT_EQ(GetWindowLongA(window, offset), 0) << offset;

    // The setter returns the value it replaces, so each call also checks the write before it. Zero
    // is therefore a normal answer here and not a failure.
    EXPECT_EQ(SetWindowLongA(window, 4, 0x12345678), 0);
    EXPECT_EQ(SetWindowLongA(window, 4, -5), 0x12345678);
    EXPECT_EQ(GetWindowLongA(window, 4), -5);

    // The device keeps its object's address in the extra bytes and reads it in its procedure.
    int object = 0;
    EXPECT_EQ(SetWindowLongPtrA(window, 8, reinterpret_cast<LONG_PTR>(&object)), 0);
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrA(window, 8)), &object);

    // Values overlap as the bytes lie (little-endian).
    SetWindowLongA(window, 0, 0x11111111);
    // The LONG at 4 still holds -5, or 0xFFFFFFFB, and forms the upper half of the pointer-sized
    // value at 0.
    EXPECT_EQ(GetWindowLongPtrA(window, 0), static_cast<LONG_PTR>(0xFFFFFFFB11111111ull));
    // An offset need not be a multiple of 4. This write covers bytes 2 to 5, so the LONG at 0
    // keeps its two low bytes, 0x1111, and gets 0x7F7F above them.
    SetWindowLongA(window, 2, 0x7F7F7F7F);
    EXPECT_EQ(GetWindowLongA(window, 0), 0x7F7F1111);
}

TEST_F(WindowTest, ExtraBytesOutsideTheWindowsAreRefused)
{
    HWND window = Create(); // 16 extra bytes
    struct Case {
        int offset;
        bool pointer;
    };
    // A value must fit entirely within the 16 bytes. A LONG may start at 12 at the latest and a
    // pointer at 8, so 13 + 4 and 9 + 8 both reach 17 and are refused, though the offsets
    // themselves lie inside.
    const Case cases[] = {{13, false}, {16, false}, {9, true}, {16, true}, {1000, false}};
    for (const Case& c : cases) {
        SetLastError(0);
        if (c.pointer) {
            EXPECT_EQ(SetWindowLongPtrA(window, c.offset, 1), 0) << c.offset;
            EXPECT_EQ(GetWindowLongPtrA(window, c.offset), 0) << c.offset;
        } else {
            EXPECT_EQ(SetWindowLongA(window, c.offset, 1), 0) << c.offset;
            EXPECT_EQ(GetWindowLongA(window, c.offset), 0) << c.offset;
        }
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << c.offset;
    }
    // The last LONG and the last pointer that fit.
    EXPECT_EQ(SetWindowLongA(window, 12, 7), 0);
    EXPECT_EQ(GetWindowLongA(window, 12), 7);
    // The 7 just written at 12 is the upper half of the pointer at 8, hence the previous value 7
    // << 32. The new value overwrites both halves.
    EXPECT_EQ(SetWindowLongPtrA(window, 8, 9), LONG_PTR(7) << 32);
    EXPECT_EQ(GetWindowLongA(window, 8), 9);
}

// Logs nothing and answers WM_USER with 42, so a test can tell from the answer which procedure
// ran.
LRESULT OtherProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_USER ? 42 : 0;
}

TEST_F(WindowTest, WindowLongIndicesReadAndChangeTheWindow)
{
    HWND parent = Create(WS_POPUP);
    HWND child = Create(WS_CHILD, 0, 0, 10, 10, parent);
    ASSERT_NE(child, nullptr);

    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(parent, GWL_STYLE)), WS_POPUP);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(parent));
    EXPECT_EQ(GetParent(child), parent);

    // Both halves are nonzero and differ, so a value cut to 32 bits would be noticed. The LONG
    // getter returns the low half of the same storage.
    LONG_PTR wide = static_cast<LONG_PTR>(0x123456789ABCDEF0ull);
    EXPECT_EQ(SetWindowLongPtrA(parent, GWLP_USERDATA, wide), 0);
    EXPECT_EQ(GetWindowLongPtrA(parent, GWLP_USERDATA), wide);
    EXPECT_EQ(GetWindowLongA(parent, GWL_USERDATA), static_cast<LONG>(0x9ABCDEF0u));

    // A procedure is a pointer: only the Ptr functions carry it.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(parent, GWL_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtrA(parent, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&OrvaneTest::RecordingProcedure));
    LONG_PTR previous = SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherProcedure));
    EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(&OrvaneTest::RecordingProcedure));
    EXPECT_EQ(SendMessageA(parent, WM_USER, 0, 0), 42);
    // The replaced procedure can still be called through the pointer the setter returned, the
    // usual way for a new procedure to pass messages on. The log proves it ran, since
    // OtherProcedure records nothing.
    EXPECT_EQ(CallWindowProcA(reinterpret_cast<WNDPROC>(previous), parent, WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_USER + 1).size(), 1u);
    // Puts the recording procedure back, so that later messages to this window are logged again.
    SetWindowLongPtrA(parent, GWLP_WNDPROC, previous);

    EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(parent, GWL_STYLE, LONG(WS_POPUP | WS_BORDER))), WS_POPUP);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(parent, GWL_STYLE)), WS_POPUP | WS_BORDER);
    EXPECT_EQ(SetWindowLongA(parent, -100, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(WindowTest, TheClientAreaIsTheWindowLessItsFrame)
{
    struct Case {
        DWORD style;
        DWORD exStyle;
        LONG clientWidth;
        LONG clientHeight;
    };
    // These are the frames of AdjustWindowRect taken off from the outside. With a caption, 400 - 3
    // - 3 = 394 and 300 - 26 - 3 = 271; with a sizing frame as well, 400 - 8 - 8 = 384 and 300 -
    // 31 - 8 = 261.
    const Case cases[] = {
        {WS_POPUP, 0, 400, 300},
        {WS_POPUP | WS_CAPTION, 0, 394, 271},
        {WS_POPUP | WS_BORDER, 0, 398, 298},
        {WS_OVERLAPPEDWINDOW, 0, 384, 261},
        {WS_POPUP, WS_EX_CLIENTEDGE, 396, 296},
        {WS_OVERLAPPED, 0, 394, 271}, // an overlapped window always has a caption
    };
    for (const Case& c : cases) {
        HWND window = Create(c.style, 100, 50, 400, 300, nullptr, c.exStyle);
        ASSERT_NE(window, nullptr);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, c.clientWidth) << std::hex << c.style;
        EXPECT_EQ(client.bottom, c.clientHeight) << std::hex << c.style;
        // The outer rectangle is the one asked for, whatever the style: 100 + 400 = 500 and 50 +
        // 300 = 350.
        RECT outer{};
        ASSERT_TRUE(GetWindowRect(window, &outer));
        EXPECT_EQ(outer.left, 100);
        EXPECT_EQ(outer.top, 50);
        EXPECT_EQ(outer.right, 500);
        EXPECT_EQ(outer.bottom, 350);
        DestroyWindow(window);
    }
}

TEST_F(WindowTest, AWindowMadeFromAnAdjustedRectangleHasExactlyThatClientArea)
{
    // What the render device does for a windowed device with a title.
    DWORD style = WS_POPUP | WS_CAPTION;
    // Adjusting gives (-3, -26, 643, 483), so the window is 646 by 509 and is centred at (637,
    // 285). The left and top edges are negative, so subtracting them at the end moves inward, to a
    // client corner at (640, 311).
    RECT rect{0, 0, 640, 480};
    ASSERT_TRUE(AdjustWindowRect(&rect, style, FALSE));
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = Create(style | WS_VISIBLE, x, y, width, height);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // The client area's corner is where the frame ends.
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_MOVE)[0].lParam, MAKELPARAM(x - rect.left, y - rect.top));
}

// A script may ask for any size: the window layer keeps every coordinate within a LONG (a
// pop-up with a caption has a 3-pixel frame and a 23-pixel caption).
TEST_F(WindowTest, ExtremePlacesAndSizesSaturate)
{
    struct Case {
        const char* what;
        int x, y, width, height;
        RECT client;
        RECT outer;
    };
    const int most = INT_MAX;
    const int least = INT_MIN + 1; // INT_MIN is CW_USEDEFAULT
    // The frame comes off the size before the place matters, so the largest size leaves a client
    // area of most - 6 by most - 29 even far to the right, where the outer edge stops at most. At
    // the largest corner it is the client corner that stops at most, and the outer corner lies a
    // frame before it, at most - 3 and most - 26. A negative size leaves an empty client area
    // inside a bare frame: 10 + 6 = 16 and 10 + 29 = 39.
    const Case cases[] = {
        {"largest size", 0, 0, most, most, {0, 0, most - 6, most - 29}, {0, 0, most, most}},
        {"largest size far right", most - 10, 0, most, most, {0, 0, most - 6, most - 29},
         {most - 10, 0, most, most}},
        {"at the largest corner", most, most, 100, 100, {0, 0, 94, 71},
         {most - 3, most - 26, most, most}},
        {"at the smallest corner", least, least, 100, 100, {0, 0, 94, 71},
         {least, least, least + 100, least + 100}},
        {"negative size", 10, 10, -100000, -5, {0, 0, 0, 0}, {10, 10, 16, 39}},
    };
    for (const Case& c : cases) {
        HWND window = Create(WS_POPUP | WS_CAPTION, c.x, c.y, c.width, c.height);
        ASSERT_NE(window, nullptr) << c.what;
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, c.client.right) << c.what;
        EXPECT_EQ(client.bottom, c.client.bottom) << c.what;
        RECT outer{};
        ASSERT_TRUE(GetWindowRect(window, &outer));
        EXPECT_EQ(outer.left, c.outer.left) << c.what;
        EXPECT_EQ(outer.top, c.outer.top) << c.what;
        EXPECT_EQ(outer.right, c.outer.right) << c.what;
        EXPECT_EQ(outer.bottom, c.outer.bottom) << c.what;
        DestroyWindow(window);
    }
}

TEST_F(WindowTest, ChildWindowsLieInTheirParentsClientArea)
{
    HWND parent = Create(WS_POPUP | WS_CAPTION, 100, 50, 400, 300);
    // The child's place is given relative to its parent, but GetWindowRect answers in screen
    // coordinates, so both offsets are added: 103 + 10 = 113 and 76 + 20 = 96.
    HWND child = Create(WS_CHILD | WS_BORDER, 10, 20, 50, 40, parent);
    ASSERT_NE(child, nullptr);
    RECT rect{};
    GetWindowRect(child, &rect);
    // The parent's client area starts at (103, 76).
    EXPECT_EQ(rect.left, 113);
    EXPECT_EQ(rect.top, 96);
    EXPECT_EQ(rect.right, 163);
    EXPECT_EQ(rect.bottom, 136);
    GetClientRect(child, &rect);
    // The child's own border takes a pixel from each side, 50 - 2 and 40 - 2.
    EXPECT_EQ(rect.right, 48);
    EXPECT_EQ(rect.bottom, 38);
}

TEST_F(WindowTest, ChildWindowsNeedAParentThatExists)
{
    EXPECT_EQ(Create(WS_CHILD), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
    // A destroyed parent is a different failure from having none, and the error code keeps them
    // apart.
    HWND gone = Create();
    DestroyWindow(gone);
    EXPECT_EQ(Create(WS_CHILD, 0, 0, 10, 10, gone), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, DefaultPlacementCentresOverlappedWindowsOnTheScreen)
{
    // With a default width the height argument is ignored, so the 0 does not make a flat window:
    // the size is 640 by 480.
    HWND overlapped = Create(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0);
    RECT rect{};
    GetWindowRect(overlapped, &rect);
    EXPECT_EQ(rect.left, (1920 - 640) / 2);
    EXPECT_EQ(rect.top, (1080 - 480) / 2);
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);

    // Default placement is meant for overlapped windows. For a pop-up the same values count as 0,
    // which leaves an empty rectangle at the origin.
    HWND popup = Create(WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    GetWindowRect(popup, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 0);
}

TEST_F(WindowTest, DestroyingSendsDestroyParentsFirstAndNcDestroyParentsLast)
{
    HWND parent = Create(WS_POPUP | WS_VISIBLE);
    HWND child = Create(WS_CHILD, 0, 0, 10, 10, parent);
    HWND grandchild = Create(WS_CHILD, 0, 0, 5, 5, child);
    CMessageLog::Instance().Clear();

    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> destruction;
    // Deactivation is logged as well, so only the two destruction messages are kept for the
    // comparison.
    for (const OrvaneTest::Call& call : CMessageLog::Instance().m_Calls) {
        if (call.message == WM_DESTROY || call.message == WM_NCDESTROY)
            destruction.emplace_back(call.window, call.message);
    }
    // WM_DESTROY goes down the tree and WM_NCDESTROY comes back up. A parent thus still has its
    // children when it hears of its destruction, and they are gone by the time it gets its last
    // message.
    std::vector<std::pair<HWND, UINT>> expected{
        {parent, WM_DESTROY},       {child, WM_DESTROY},    {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY},
    };
    EXPECT_EQ(destruction, expected);
    // The active window is deactivated before it goes.
    EXPECT_EQ(CMessageLog::Instance().Messages(parent).front(), static_cast<UINT>(WM_ACTIVATE));
    for (HWND window : {parent, child, grandchild})
        EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // Handles are never handed out again.
    HWND next = Create();
    // If a handle were reused, a stale copy held by a caller would silently mean another window.
    EXPECT_NE(next, parent);
    EXPECT_NE(next, child);
    EXPECT_NE(next, grandchild);
}

TEST_F(WindowTest, OwnedWindowsGoBeforeTheirOwner)
{
    HWND owner = Create();
    // For a pop-up this last argument names an owner, where for WS_CHILD it names the parent.
    HWND owned = Create(WS_POPUP, 0, 0, 10, 10, owner);
    CMessageLog::Instance().Clear();
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
    std::vector<HWND> order;
    for (const OrvaneTest::Call& call : CMessageLog::Instance().CallsOf(WM_NCDESTROY))
        order.push_back(call.window);
    EXPECT_EQ(order, (std::vector<HWND>{owned, owner}));
}

TEST_F(WindowTest, DestroyingAgainWhileBeingDestroyedDoesNothing)
{
    // Calls DestroyWindow again from inside the destruction. The inner call has to succeed without
    // sending anything, since messages of its own would bring it back here without end.
    CMessageLog::Instance().m_Hook = [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DESTROY || message == WM_NCDESTROY) {
            EXPECT_TRUE(DestroyWindow(window));
        }
        return std::nullopt;
    };
    HWND window = Create();
    CMessageLog::Instance().Clear();
    DestroyWindow(window);
    EXPECT_EQ(CMessageLog::Instance().Messages(), (Messages{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowTest, ShowingAndHidingSendsShowWindowAndMovesTheFocus)
{
    HWND window = Create();
    CMessageLog::Instance().Clear();
    // The result tells whether the window was visible before, not whether the call worked, so
    // FALSE is right for a first showing.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)); // was hidden
    EXPECT_EQ(CMessageLog::Instance().Messages(), (Messages{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));

    CMessageLog::Instance().Clear();
    EXPECT_TRUE(ShowWindow(window, SW_SHOW)); // was visible: nothing more happens
    EXPECT_TRUE(CMessageLog::Instance().Messages().empty());

    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_EQ(CMessageLog::Instance().Messages(), (Messages{WM_SHOWWINDOW, WM_ACTIVATE, WM_KILLFOCUS}));
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SHOWWINDOW)[0].wParam, WPARAM(FALSE));
    EXPECT_EQ(LOWORD(CMessageLog::Instance().CallsOf(WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetFocus(), nullptr);

    CMessageLog::Instance().Clear();
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNA)); // shown without activation
    EXPECT_EQ(CMessageLog::Instance().Messages(), (Messages{WM_SHOWWINDOW}));
    EXPECT_EQ(GetActiveWindow(), nullptr);

    CMessageLog::Instance().Clear();
    ShowWindow(window, SW_MINIMIZE);
    // Minimizing and restoring may send other messages too, so only WM_SIZE is counted in these
    // two steps.
    ASSERT_EQ(CMessageLog::Instance().CallsOf(WM_SIZE).size(), 1u);
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SIZE)[0].wParam, WPARAM(SIZE_MINIMIZED));
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);
    CMessageLog::Instance().Clear();
    ShowWindow(window, SW_RESTORE);
    ASSERT_EQ(CMessageLog::Instance().CallsOf(WM_SIZE).size(), 1u);
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SIZE)[0].wParam, WPARAM(SIZE_RESTORED));
    // The restored size is the one from before minimizing, so that size has to be kept meanwhile.
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SIZE)[0].lParam, MAKELPARAM(320, 240));

    // The window is visible at this point, so FALSE here means that the command was refused and
    // not that the window was hidden.
    EXPECT_FALSE(ShowWindow(window, 12));
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
}

TEST_F(WindowTest, ActivatingAnotherWindowDeactivatesTheFirst)
{
    HWND first = Create(WS_POPUP | WS_VISIBLE);
    HWND second = Create();
    CMessageLog::Instance().Clear();
    ShowWindow(second, SW_SHOW);
    std::vector<std::pair<HWND, UINT>> order;
    for (const OrvaneTest::Call& call : CMessageLog::Instance().m_Calls)
        order.emplace_back(call.window, call.message);
    // Activation changes hands completely before the focus does, and in both cases the window that
    // loses it hears first.
    std::vector<std::pair<HWND, UINT>> expected{
        {second, WM_SHOWWINDOW}, {first, WM_ACTIVATE}, {second, WM_ACTIVATE},
        {first, WM_KILLFOCUS},   {second, WM_SETFOCUS},
    };
    EXPECT_EQ(order, expected);
    // The lParam names the other window of the pair: first is told who takes over, and second who
    // was active before it. WM_SETFOCUS names the window losing the focus in wParam.
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_ACTIVATE)[0].lParam, reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_ACTIVATE)[1].lParam, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_SETFOCUS)[0].wParam, reinterpret_cast<WPARAM>(first));

    // Focusing a child window activates its top-level window.
    HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first);
    // SetFocus returns the window that had the focus. A child cannot be the active window itself,
    // so the focus goes to the child and the activation to first.
    EXPECT_EQ(SetFocus(child), second);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(WindowTest, UpdateWindowPaintsOnlyAnInvalidVisibleWindow)
{
    HWND window = Create();
    EXPECT_TRUE(UpdateWindow(window)); // hidden: nothing to paint
    EXPECT_TRUE(CMessageLog::Instance().CallsOf(WM_PAINT).empty());
    // Showing leaves the window invalid, so the next update paints once and the one after finds
    // nothing to do. No message loop runs here: UpdateWindow calls the procedure directly.
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_PAINT).size(), 1u);
    UpdateWindow(window);
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_PAINT).size(), 1u);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(CMessageLog::Instance().CallsOf(WM_PAINT).size(), 2u);
    EXPECT_FALSE(UpdateWindow(nullptr));
}

TEST_F(WindowTest, TheTitleIsKeptThroughSetTextAndGetText)
{
    HWND window = Create();
    char text[32];
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 4);
    EXPECT_STREQ(text, "Test");

    CMessageLog::Instance().Clear();
    EXPECT_TRUE(SetWindowTextA(window, "Orvane demo"));
    // The title is set by sending a message, so the window's procedure sees the change and could
    // handle it itself.
    EXPECT_EQ(CMessageLog::Instance().Messages(), (Messages{WM_SETTEXT}));
    EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 11);
    // The size counts the terminator and the result does not: 6 bytes hold the 5 characters of
    // "Orvan", and a size of 1 leaves room for an empty string only.
    EXPECT_EQ(GetWindowTextA(window, text, 6), 5);
    EXPECT_STREQ(text, "Orvan");
    EXPECT_EQ(GetWindowTextA(window, text, 1), 0);
    EXPECT_STREQ(text, "");
    // A null text is accepted and empties the title, unlike the null window below.
    EXPECT_TRUE(SetWindowTextA(window, nullptr));
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 0);
    EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
}

} // namespace
