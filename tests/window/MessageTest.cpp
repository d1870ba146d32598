/*
 * Checks how posted, quit, input and paint messages are queued, filtered, ordered and delivered,
 * and what the calls answer once a window is gone. Two views of the traffic are compared: TakeAll
 * shows what leaves the queue without dispatching it, while CMessageLog holds what the window
 * procedure was called with. Creating a window already calls its procedure, so a test that
 * compares the log clears it after Create.
 */
#include "tests/window/WindowTestSupport.h"

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

namespace {

using OrvaneTest::CMessageLog;
using OrvaneTest::CWindowTest;
using OrvaneTest::PumpMessages;
using Messages = std::vector<UINT>;

// Given to PeekMessageA in place of a window, -1 selects the messages posted to the thread itself,
// whose hwnd is null.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct Posted {
    HWND window;
    UINT message;
};

// What PeekMessageA takes with this filter, in order, until it finds nothing.
std::vector<Posted> TakeAll(HWND filter, UINT filterMin = 0, UINT filterMax = 0)
{
    std::vector<Posted> taken;
    MSG msg;
    // PM_REMOVE is what lets the loop end, since a message left in place would be found again for
    // ever. A filter window that does not exist also ends it, so an empty result alone does not
    // prove an empty queue.
    while (PeekMessageA(&msg, filter, filterMin, filterMax, PM_REMOVE))
        taken.push_back(Posted{msg.hwnd, msg.message});
    return taken;
}

// Needed by EXPECT_EQ on vectors of Posted; it lives in the namespace of Posted so that the
// vector's comparison finds it.
bool operator==(const Posted& a, const Posted& b)
{
    return a.window == b.window && a.message == b.message;
}

using MessageTest = CWindowTest;

TEST_F(MessageTest, PostedMessagesReachTheProcedureInOrder)
{
    HWND window = Create();
    CMessageLog::Instance().Clear();
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(PostMessageA(window, WM_USER + i, i * 10, i * 100));
    std::vector<MSG> taken = PumpMessages(window);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(CMessageLog::Instance().Messages(window), (Messages{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    // Post number i carries i * 10 and i * 100, so the second call must show 20 and 200.
    for (int i = 0; i < 3; ++i) {
        const OrvaneTest::Call& call = CMessageLog::Instance().m_Calls[i];
        EXPECT_EQ(call.window, window);
        EXPECT_EQ(call.wParam, WPARAM((i + 1) * 10));
        EXPECT_EQ(call.lParam, LPARAM((i + 1) * 100));
        EXPECT_EQ(taken[i].hwnd, window);
    }
}

TEST_F(MessageTest, AWindowFilterTakesTheWindowsAndItsChildrensMessagesOnly)
{
    HWND first = Create();
    HWND second = Create();
    HWND child = Create(WS_CHILD, 0, 0, 10, 10, first);
    // The posts are interleaved so that a filter has to skip entries and still keep posting order
    // among those it takes. TakeAll removes what it returns, so the checks build on each other:
    // the null filter at the end finds only what the earlier ones left.
    PostMessageA(second, WM_USER + 1, 0, 0);
    PostMessageA(first, WM_USER + 2, 0, 0);
    PostMessageA(nullptr, WM_USER + 3, 0, 0);
    PostMessageA(child, WM_USER + 4, 0, 0);
    PostMessageA(first, WM_USER + 5, 0, 0);

    EXPECT_EQ(TakeAll(first), (std::vector<Posted>{{first, WM_USER + 2}, {child, WM_USER + 4}, {first, WM_USER + 5}}));
    // The render device drains its window this way and leaves thread messages alone.
    EXPECT_EQ(TakeAll(child), std::vector<Posted>{});
    EXPECT_EQ(TakeAll(kThreadOnly), (std::vector<Posted>{{nullptr, WM_USER + 3}}));
    EXPECT_EQ(TakeAll(nullptr), (std::vector<Posted>{{second, WM_USER + 1}}));
}

TEST_F(MessageTest, ARangeFilterTakesMessagesInsideItFirst)
{
    HWND window = Create();
    // Posted as 5, 1, 9: the first range reaches past the waiting 5 to take 1, and the second,
    // whose bounds are both inclusive, returns 5 and 9 in posting order.
    PostMessageA(window, WM_USER + 5, 0, 0);
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 9, 0, 0);
    EXPECT_EQ(TakeAll(window, WM_USER, WM_USER + 4), (std::vector<Posted>{{window, WM_USER + 1}}));
    EXPECT_EQ(TakeAll(window, WM_USER + 5, WM_USER + 9),
              (std::vector<Posted>{{window, WM_USER + 5}, {window, WM_USER + 9}}));
}

TEST_F(MessageTest, NoRemoveLeavesTheMessageWaiting)
{
    HWND window = Create();
    PostMessageA(window, WM_USER, 7, 0);
    MSG msg{};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
        EXPECT_EQ(msg.wParam, WPARAM(7));
    }
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, QuitComesAfterPostedMessagesAndOnlyToThreadFilters)
{
    HWND window = Create();
    PostQuitMessage(7);
    PostMessageA(window, WM_USER, 0, 0);
    MSG msg{};
    // A window filter never takes WM_QUIT.
    EXPECT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    // WM_QUIT passes any range.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(7));
    EXPECT_EQ(msg.hwnd, nullptr);
    // GetMessageA answers FALSE for WM_QUIT, which is what ends an ordinary message loop, yet it
    // still fills msg. It also uses the quit up: the PM_NOREMOVE peek above left it waiting, and
    // the peek below finds nothing.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, PostedMessagesComeBeforeInput)
{
    HWND window = CreateFocused();
    // The key goes in before the post and still comes out after it. The window must have the
    // focus, because keyboard input is addressed to the focused window.
    keybd_event('A', 0x1E, 0, 0);
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(TakeAll(nullptr), (std::vector<Posted>{{window, WM_USER}, {window, WM_KEYDOWN}}));
}

TEST_F(MessageTest, PaintComesLastAndOncePerInvalidation)
{
    // A procedure that never validates its window cannot keep the loop from ending.
    CMessageLog::Instance().m_Hook = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_PAINT)
            return 0;
        return std::nullopt;
    };
    HWND window = CreateFocused();
    InvalidateRect(window, nullptr, FALSE);
    PostMessageA(window, WM_USER, 0, 0);
    PostQuitMessage(0);
    std::vector<MSG> taken = PumpMessages();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(taken[2].message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(taken[2].hwnd, window);
    InvalidateRect(window, nullptr, FALSE);
    // Neither the thread filter nor a range without WM_PAINT may take the paint message, and such
    // a failed look must not use it up: the third TakeAll still finds it, exactly once.
    EXPECT_EQ(TakeAll(kThreadOnly), std::vector<Posted>{});
    EXPECT_EQ(TakeAll(window, WM_USER, WM_USER), std::vector<Posted>{});
    EXPECT_EQ(TakeAll(window), (std::vector<Posted>{{window, WM_PAINT}}));
    // A hidden window is not painted.
    InvalidateRect(window, nullptr, FALSE);
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(TakeAll(nullptr), std::vector<Posted>{});
}

TEST_F(MessageTest, SendCallsTheProcedureAtOnceAndDispatchDeliversWhatWasTaken)
{
    HWND window = Create();
    CMessageLog::Instance().m_Hook = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            return static_cast<LRESULT>(wParam * 2);
        return std::nullopt;
    };
    CMessageLog::Instance().Clear();
    EXPECT_EQ(SendMessageA(window, WM_USER, 21, 0), 42);
    EXPECT_EQ(CMessageLog::Instance().Messages(), (Messages{WM_USER}));

    // Built by hand, since dispatching needs only the fields and not a message that was really
    // queued. The hook doubles wParam, so 5 comes back as 10.
    MSG msg{};
    msg.hwnd = window;
    msg.message = WM_USER;
    msg.wParam = 5;
    EXPECT_EQ(DispatchMessageA(&msg), 10);
    msg.hwnd = nullptr; // thread messages have no procedure
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_EQ(CMessageLog::Instance().Messages().size(), 2u);

    DestroyWindow(window);
    // An answer of 0 could also come from a procedure, so the error code has to tell the cases
    // apart, and it is cleared first to rule out an older error.
    SetLastError(0);
    EXPECT_EQ(SendMessageA(window, WM_USER, 1, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    msg.hwnd = window;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
}

TEST_F(MessageTest, MessagesOfADestroyedWindowAreDropped)
{
    HWND kept = Create();
    HWND window = Create();
    // The doomed window's messages lie on both sides of the kept one, so dropping them must leave
    // the entry between untouched.
    PostMessageA(window, WM_USER, 0, 0);
    PostMessageA(kept, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 2, 0, 0);
    DestroyWindow(window);
    EXPECT_EQ(TakeAll(nullptr), (std::vector<Posted>{{kept, WM_USER + 1}}));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageTest, AFilterWindowThatDoesNotExistIsAnError)
{
    HWND window = Create();
    DestroyWindow(window);
    MSG msg{};
    SetLastError(0);
    EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // The error answer is -1, which is not zero: a loop that tests only for nonzero would carry
    // on.
    EXPECT_EQ(GetMessageA(&msg, window, 0, 0), -1);
}

TEST_F(MessageTest, HeadlessGetMessageReturnsWhatWaitsAndNeverBlocks)
{
    HWND window = Create();
    PostMessageA(window, WM_USER, 3, 0);
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    // With the queue empty, a blocking call would wait here; headless it reports an error instead.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

} // namespace
