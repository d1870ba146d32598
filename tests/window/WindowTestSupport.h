// Helpers of the window layer's tests: a window procedure that records what it is sent, and
// a fixture that registers its class and leaves no window, message or key behind.
#pragma once

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace OrvaneTest {

struct Call {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the recording procedure got, in order. A hook may answer a message itself; messages it
// leaves (nullopt) go to DefWindowProcA.
class CMessageLog {
public:
    using Hook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    static CMessageLog& Instance()
    {
        static CMessageLog log;
        return log;
    }

    // The messages of one window (or of all with null), without the mouse's WM_SETCURSOR.
    std::vector<UINT> Messages(HWND window = nullptr) const
    {
        std::vector<UINT> messages;
        for (const Call& call : m_Calls) {
            if ((!window || call.window == window) && call.message != WM_SETCURSOR)
                messages.push_back(call.message);
        }
        return messages;
    }

    std::vector<Call> CallsOf(UINT message) const
    {
        std::vector<Call> calls;
        for (const Call& call : m_Calls) {
            if (call.message == message)
                calls.push_back(call);
        }
        return calls;
    }

    void Clear() { m_Calls.clear(); }

    std::vector<Call> m_Calls;
    Hook m_Hook;
};

inline LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CMessageLog& log = CMessageLog::Instance();
    log.m_Calls.push_back(Call{window, message, wParam, lParam});
    if (log.m_Hook) {
        if (std::optional<LRESULT> answer = log.m_Hook(window, message, wParam, lParam))
            return *answer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes, translates and dispatches every waiting message (of any window and the thread).
// A queue that never runs dry is a fault, not a hang.
inline std::vector<MSG> PumpMessages(HWND filter = nullptr)
{
    const std::size_t kMost = 1000;
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, filter, 0, 0, PM_REMOVE)) {
        if (taken.size() == kMost) {
            ADD_FAILURE() << "the message queue never runs dry";
            break;
        }
        taken.push_back(msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return taken;
}

inline const char* const kTestClass = "OrvTestWindow";

class CWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMessageLog::Instance().Clear();
        CMessageLog::Instance().m_Hook = nullptr;
        WNDCLASSA windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = RecordingProcedure;
        windowClass.cbWndExtra = 16;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kTestClass;
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }

    void TearDown() override
    {
        CMessageLog::Instance().m_Hook = nullptr;
        for (HWND window : m_Windows) {
            if (IsWindow(window))
                DestroyWindow(window);
        }
        // Keys still down go up, and every message goes, WM_QUIT included.
        for (int key = 1; key < 256; ++key) {
            if (GetAsyncKeyState(key) < 0 && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU)
                keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        EXPECT_TRUE(UnregisterClassA(kTestClass, nullptr));
        CMessageLog::Instance().Clear();
    }

    // A window of the test class; the rectangle is the whole window's.
    HWND Create(DWORD style = WS_POPUP, int x = 0, int y = 0, int width = 320, int height = 240,
                HWND parent = nullptr, DWORD exStyle = 0)
    {
        HWND window = CreateWindowExA(exStyle, kTestClass, "Test", style, x, y, width, height, parent,
                                      nullptr, nullptr, nullptr);
        if (window)
            m_Windows.push_back(window);
        return window;
    }

    // A shown, active window with the keyboard focus, its creation messages forgotten.
    HWND CreateFocused()
    {
        HWND window = Create(WS_POPUP | WS_VISIBLE);
        PumpMessages();
        CMessageLog::Instance().Clear();
        return window;
    }

    std::vector<HWND> m_Windows;
};

} // namespace OrvaneTest
