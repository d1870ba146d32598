/*
 * Pins the numbers that window geometry and binary layout rest on: the frame AdjustWindowRect adds
 * for a style, the system metrics it is made of, and the sizes and offsets of message and class
 * structures. It also checks which environment settings count as naming a display. The larger
 * tests walk a table of cases and print the failing row's name or values. No test creates a window
 * or changes shared state, so their order does not matter.
 */
#include "platform/win32/Display.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>

namespace {

TEST(AdjustWindowRectTest, TheFrameOfEachStyle)
{
    struct Case {
        const char* what;
        DWORD style;
        BOOL menu;
        DWORD exStyle;
        RECT expected; // around the client rectangle (0, 0, 100, 100)
    };
    // The numbers add up from a few parts. A caption brings a 3-pixel frame on every side and 23
    // pixels on top, so the top is -3 - 23 = -26, and a menu's 20 more make -46. A sizing frame is
    // 4 plus 4 of padding, giving -8 and, with the caption, -31. A client edge adds 2 all round,
    // and a tool window's caption is only 17 high. WS_CAPTION is WS_BORDER and WS_DLGFRAME
    // together, which is why either alone gives a frame without a caption.
    const Case cases[] = {
        {"pop-up", WS_POPUP, FALSE, 0, {0, 0, 100, 100}},
        {"visible pop-up", WS_POPUP | WS_VISIBLE, FALSE, 0, {0, 0, 100, 100}},
        {"pop-up with a caption", WS_POPUP | WS_CAPTION, FALSE, 0, {-3, -26, 103, 103}},
        {"pop-up with a caption and a menu", WS_POPUP | WS_CAPTION, TRUE, 0, {-3, -46, 103, 103}},
        {"bordered pop-up", WS_POPUP | WS_BORDER, FALSE, 0, {-1, -1, 101, 101}},
        {"pop-up window", WS_POPUPWINDOW, FALSE, 0, {-1, -1, 101, 101}},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, FALSE, 0, {-3, -3, 103, 103}},
        {"modal dialog frame", WS_POPUP, FALSE, WS_EX_DLGMODALFRAME, {-3, -3, 103, 103}},
        {"overlapped window", WS_OVERLAPPEDWINDOW, FALSE, 0, {-8, -31, 108, 108}},
        {"sizing frame only", WS_POPUP | WS_THICKFRAME, FALSE, 0, {-8, -8, 108, 108}},
        {"client edge", WS_POPUP, FALSE, WS_EX_CLIENTEDGE, {-2, -2, 102, 102}},
        {"caption and client edge", WS_POPUP | WS_CAPTION, FALSE, WS_EX_CLIENTEDGE, {-5, -28, 105, 105}},
        {"tool window", WS_POPUP | WS_CAPTION, FALSE, WS_EX_TOOLWINDOW, {-3, -20, 103, 103}},
        {"child", WS_CHILD, FALSE, 0, {0, 0, 100, 100}},
        {"scroll bars are not frame", WS_POPUP | WS_VSCROLL | WS_HSCROLL, FALSE, 0, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 100, 100};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle)) << c.what;
        EXPECT_EQ(rect.left, c.expected.left) << c.what;
        EXPECT_EQ(rect.top, c.expected.top) << c.what;
        EXPECT_EQ(rect.right, c.expected.right) << c.what;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.what;
        // AdjustWindowRect takes no extended style, so the two functions can agree only where that
        // style is zero.
        if (c.exStyle == 0) {
            RECT plain{0, 0, 100, 100};
            AdjustWindowRect(&plain, c.style, c.menu);
            EXPECT_EQ(plain.top, rect.top) << c.what;
        }
    }
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_POPUP, FALSE));
}

TEST(AdjustWindowRectTest, TheFrameIsMadeOfTheSystemMetrics)
{
    // A rectangle away from the origin shows that the frame is added to the given edges: left 10 -
    // 3 = 7, top 20 - 3 - 23 = -6, bottom 40 + 3 = 43.
    RECT captioned{10, 20, 30, 40};
    AdjustWindowRect(&captioned, WS_POPUP | WS_CAPTION, FALSE);
    EXPECT_EQ(captioned.left, 10 - GetSystemMetrics(SM_CXFIXEDFRAME));
    EXPECT_EQ(captioned.top, 20 - GetSystemMetrics(SM_CYFIXEDFRAME) - GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(captioned.bottom, 40 + GetSystemMetrics(SM_CYFIXEDFRAME));

    // Around an empty rectangle only the frame itself remains: 8 on the left and right, and 8 + 23
    // + 20 = 51 above with the menu.
    RECT sizable{0, 0, 0, 0};
    AdjustWindowRect(&sizable, WS_OVERLAPPEDWINDOW, TRUE);
    int frame = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    EXPECT_EQ(sizable.left, -frame);
    EXPECT_EQ(sizable.right, frame);
    EXPECT_EQ(sizable.top, -frame - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYMENU));

    RECT bordered{0, 0, 0, 0};
    AdjustWindowRect(&bordered, WS_POPUP | WS_BORDER, FALSE);
    EXPECT_EQ(bordered.right, GetSystemMetrics(SM_CXBORDER));
}

// Rectangles at the ends of the coordinate range keep their corners there: the frame saturates
// at the largest and smallest LONG instead of wrapping round.
TEST(AdjustWindowRectTest, ExtremeRectanglesSaturate)
{
    struct Case {
        const char* what;
        RECT rect;
        RECT expected; // with a caption (a 3-pixel frame and a 23-pixel caption)
    };
    const LONG most = INT_MAX;
    const LONG least = INT_MIN;
    // Each edge is limited on its own. In the row near the smallest corner, least + 2 - 3 would
    // pass the end and stops at least, while least + 30 - 26 fits and gives least + 4. In the row
    // one short of the largest, the bottom, most - 3 + 3, lands exactly on the limit.
    const Case cases[] = {
        {"largest size", {0, 0, most, most}, {-3, -26, most, most}},
        {"one short of the largest", {0, 0, most - 1, most - 3}, {-3, -26, most, most}},
        {"at the smallest corner", {least, least, 0, 0}, {least, least, 3, 3}},
        {"near the smallest corner", {least + 2, least + 30, 0, 0}, {least, least + 4, 3, 3}},
        {"the whole range", {least, least, most, most}, {least, least, most, most}},
        {"empty at the largest corner", {most, most, most, most}, {most - 3, most - 26, most, most}},
    };
    for (const Case& c : cases) {
        RECT rect = c.rect;
        ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_POPUP | WS_CAPTION, FALSE, 0)) << c.what;
        EXPECT_EQ(rect.left, c.expected.left) << c.what;
        EXPECT_EQ(rect.top, c.expected.top) << c.what;
        EXPECT_EQ(rect.right, c.expected.right) << c.what;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.what;
    }
}

TEST(SystemMetricsTest, HeadlessTheScreenIsFullHd)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CXSCREEN));
    // A maximised window's client area loses the caption's height but no width: 1080 - 23 = 1057.
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYCAPTION));
    // No display, no mouse.
    EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CMOUSEBUTTONS), 0);
}

TEST(SystemMetricsTest, FrameSizesAreThoseOfWindowsAtNinetySixDotsPerInch)
{
    // The last two indices name no metric and answer 0. Some real metrics are 0 as well, so that
    // answer is not a sign of an error.
    const std::pair<int, int> cases[] = {
        {SM_CYCAPTION, 23},  {SM_CXBORDER, 1},  {SM_CYBORDER, 1},      {SM_CXFIXEDFRAME, 3},
        {SM_CYFIXEDFRAME, 3}, {SM_CXSIZEFRAME, 4}, {SM_CYSIZEFRAME, 4}, {SM_CXPADDEDBORDER, 4},
        {SM_CXEDGE, 2},      {SM_CYMENU, 20},   {SM_CXVSCROLL, 17},    {SM_CXICON, 32},
        {SM_CXCURSOR, 32},   {SM_CXSMICON, 16}, {SM_DEBUG, 0},         {SM_SWAPBUTTON, 0},
        {SM_REMOTESESSION, 0}, {-1, 0},         {12345, 0},
    };
    for (const auto& [index, value] : cases)
        EXPECT_EQ(GetSystemMetrics(index), value) << index;
}

TEST(DisplayTest, TheEnvironmentNamesADisplay)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool names;
    };
    // Null and empty strings both count as unset. A dummy driver outweighs a display that is
    // named, in capitals too, while another driver name is enough without any display.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "offscreen", true},
        {nullptr, nullptr, "x11", true}, // SDL then fails to start and windows are headless
        {":0", nullptr, "dummy", false}, // the dummy driver has no OpenGL
        {":0", nullptr, "DUMMY", false},
        {nullptr, nullptr, "dummy", false},
        {":0", nullptr, "", true},
    };
    for (const Case& c : cases) {
        // A null pointer must not be streamed as a C string, so the failure text shows a dash for
        // it.
        EXPECT_EQ(OrvaneWin32::EnvironmentNamesDisplay(c.display, c.wayland, c.driver), c.names)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.driver ? c.driver : "-");
    }
}

// Layouts on x86-64, from the platform facts sheet.
TEST(LayoutTest, StructuresLieAsOnWindows)
{
    // The offsets hold only if UINT, DWORD and LONG are 4 bytes wide, though a long is 8 on 64-bit
    // Linux. The message at 8 is followed by 4 bytes of padding so that wParam is aligned at 16,
    // and pt ends at 44, rounded up to 48.
    EXPECT_EQ(sizeof(MSG), 48u);
    EXPECT_EQ(offsetof(MSG, message), 8u);
    EXPECT_EQ(offsetof(MSG, wParam), 16u);
    EXPECT_EQ(offsetof(MSG, lParam), 24u);
    EXPECT_EQ(offsetof(MSG, time), 32u);
    EXPECT_EQ(offsetof(MSG, pt), 36u);
    EXPECT_EQ(sizeof(WNDCLASSA), 72u);
    EXPECT_EQ(offsetof(WNDCLASSA, lpfnWndProc), 8u);
    EXPECT_EQ(offsetof(WNDCLASSA, cbWndExtra), 20u);
    EXPECT_EQ(offsetof(WNDCLASSA, hCursor), 40u);
    EXPECT_EQ(offsetof(WNDCLASSA, lpszClassName), 64u);
    // The extended structure begins with a size field that fills what is padding in WNDCLASSA, so
    // the procedure stays at 8; the small icon at the end adds the other 8 bytes.
    EXPECT_EQ(sizeof(WNDCLASSEXA), 80u);
    EXPECT_EQ(offsetof(WNDCLASSEXA, lpfnWndProc), 8u);
    EXPECT_EQ(offsetof(WNDCLASSEXA, cbClsExtra), 16u);
    EXPECT_EQ(offsetof(WNDCLASSEXA, hInstance), 24u);
    EXPECT_EQ(offsetof(WNDCLASSEXA, hIconSm), 72u);
    // Both types carry pointers through messages and must be as wide as one.
    EXPECT_EQ(sizeof(WPARAM), sizeof(void*));
    EXPECT_EQ(sizeof(LRESULT), sizeof(void*));
}

} // namespace
