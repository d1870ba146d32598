// The device window's procedure (MessageHandler and the default processing) and Update.
#include "RenderDeviceTestSupport.h"

namespace RenderDeviceTest {
namespace {

// Sends and posts messages to the window of a live device and checks what reaches its handler and
// what the default procedure does afterwards. CTestDevice records a message before it answers, so
// Saw tells whether the message got as far as the device, while IsWindow and the returned value
// tell whether the default processing ran. The Update tests post marker messages to the device
// window, another window or the thread, call Update once, then inspect the queue with
// PeekMessageA. The fixture opens a new device for each test.
constexpr UINT kWindowMessage = WM_USER + 1;
constexpr UINT kThreadMessage = WM_USER + 2;
constexpr UINT kOtherWindowMessage = WM_USER + 3;

class MessageTest : public CDeviceTest {
protected:
    void SetUp() override
    {
        // ActiveWindow asks the Direct3D device for its focus window, so it can be called only
        // after Create has succeeded.
        m_Device = NewDevice();
        ASSERT_EQ(m_Device->Create(-1, 32, 32, 0x2, "Messages", nullptr), 1);
        m_Window = ActiveWindow();
        ASSERT_TRUE(IsWindow(m_Window));
    }

    void TearDown() override
    {
        // The device has to go first: the base TearDown expects that GetInstance is null by then.
        m_Device.reset();
        CDeviceTest::TearDown();
    }

    DevicePtr m_Device;
    HWND m_Window = nullptr;
};

TEST_F(MessageTest, ZeroResultStillGetsTheDefaultProcessing)
{
    m_Device->m_Handler = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    // SendMessageA returns only after the window procedure has finished, so the checks can follow
    // at once without an Update.
    SendMessageA(m_Window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(m_Device->Saw(WM_CLOSE));
    EXPECT_FALSE(IsWindow(m_Window)) << "the default procedure destroys a closed window";
    EXPECT_TRUE(m_Device->Saw(WM_DESTROY));

    // The device still names its dead window: Update must not take the thread's messages.
    ASSERT_TRUE(PostMessageA(nullptr, kThreadMessage, 0, 0));
    m_Device->Update();
    MSG msg{};
    // A null window filter matches window and thread messages alike, so the marker has to be the
    // first thing still queued.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kThreadMessage);
}

TEST_F(MessageTest, BaseHandlerLeavesEverythingToTheDefault)
{
    // A device without an override: the base MessageHandler answers 0.
    CRenderDevice* base = new CRenderDevice();
    ASSERT_EQ(base->Create(-1, 32, 32, 0x2, nullptr, nullptr), 1);
    const HWND window = ActiveWindow();
    // A direct call bypasses the window procedure, so nothing is destroyed here and the window is
    // still alive for the two sends below.
    EXPECT_EQ(base->MessageHandler(window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(window, WM_NCCREATE, 0, 0), TRUE) << "DefWindowProcA's answer";
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // This device is held by a raw pointer and not a DevicePtr, so it needs its own Release before
    // TearDown looks for open devices.
    base->Release();
}

TEST_F(MessageTest, NonzeroResultReplacesTheDefaultProcessing)
{
    m_Device->m_Handler = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_CLOSE ? 5 : 0;
    };
    EXPECT_EQ(SendMessageA(m_Window, WM_CLOSE, 0, 0), 5);
    EXPECT_TRUE(IsWindow(m_Window));
    // WM_DESTROY would be recorded if the default procedure had destroyed the window, so its
    // absence shows that the default was skipped.
    EXPECT_FALSE(m_Device->Saw(WM_DESTROY));
}

TEST_F(MessageTest, HandlerGetsTheMessageAsSent)
{
    HWND seenWindow = nullptr;
    WPARAM seenW = 0;
    LPARAM seenL = 0;
    m_Device->m_Handler = [&](HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam) -> LRESULT {
        // The handler stays in m_Device until TearDown, when the captured locals are gone, so
        // other messages must return before touching them.
        if (message != kWindowMessage)
            return 0;
        seenWindow = window;
        seenW = wParam;
        seenL = lParam;
        // A negative answer counts as nonzero and has to come back with its sign.
        return -3;
    };
    EXPECT_EQ(SendMessageA(m_Window, kWindowMessage, 11, 22), -3);
    EXPECT_EQ(seenWindow, m_Window);
    EXPECT_EQ(seenW, WPARAM(11));
    EXPECT_EQ(seenL, LPARAM(22));
}

// Saw reads what MessageHandler recorded during the Create call in SetUp, so the test body has
// nothing to send.
TEST_F(MessageTest, CreationMessagesComeBeforeTheDeviceIsAttached)
{
    // WM_NCCREATE and WM_CREATE reach the window before its extra bytes hold the device.
    EXPECT_FALSE(m_Device->Saw(WM_NCCREATE));
    EXPECT_FALSE(m_Device->Saw(WM_CREATE));
}

TEST_F(MessageTest, UpdateDispatchesOnlyTheDeviceWindowsMessages)
{
    ASSERT_TRUE(PostMessageA(m_Window, kWindowMessage, 0, 0));
    ASSERT_TRUE(PostMessageA(nullptr, kThreadMessage, 0, 0));
    m_Device->Update();
    EXPECT_TRUE(m_Device->Saw(kWindowMessage));

    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, m_Window, 0, 0, PM_NOREMOVE)) << "the window's queue is empty";
    // The window value -1 limits PeekMessageA to messages posted with a null window, which is how
    // the thread marker was posted.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE))
        << "the thread message was left alone";
    EXPECT_EQ(msg.message, kThreadMessage);
}

TEST_F(MessageTest, UpdateLeavesOtherWindowsAlone)
{
    // A window of the engine class that belongs to no device: its messages get the default.
    const HWND stranger = CreateWindowExA(0, "ORVANE.ENGINE", "", WS_POPUP, 0, 0, 8, 8, nullptr,
                                          nullptr, nullptr, nullptr);
    ASSERT_NE(stranger, nullptr);
    ASSERT_TRUE(PostMessageA(stranger, kOtherWindowMessage, 0, 0));
    m_Device->Update();
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, stranger, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kOtherWindowMessage);
    // DispatchMessageA returns the window procedure's result, and the default answer to an unknown
    // user message is 0.
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_FALSE(m_Device->Saw(kOtherWindowMessage));
    DestroyWindow(stranger);
}

TEST_F(MessageTest, UpdateTranslatesKeys)
{
    m_Device->m_Handler = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    ASSERT_TRUE(PostMessageA(m_Window, WM_KEYDOWN, 'A', 0));
    ASSERT_TRUE(PostMessageA(m_Window, WM_KEYUP, 'A', LPARAM(0xC0000001)));
    // TranslateMessage adds WM_CHAR to the queue while Update is running, so one call has to keep
    // fetching until the queue is empty.
    m_Device->Update();
    EXPECT_TRUE(m_Device->Saw(WM_KEYDOWN));
    EXPECT_TRUE(m_Device->Saw(WM_CHAR)) << "the WM_CHAR that TranslateMessage posts is drained too";
}

TEST_F(MessageTest, UpdateAfterCloseTakesNothing)
{
    // With no window left, a null filter inside Update would match the whole thread queue; the
    // marker message reveals whether that happened.
    m_Device->Close();
    ASSERT_TRUE(PostMessageA(nullptr, kThreadMessage, 0, 0));
    m_Device->Update();
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kThreadMessage);
}

} // namespace
} // namespace RenderDeviceTest
