/*
 * Draws the overlay on a headless device, reads the picture back, compares pictures pixel by
 * pixel, and plays mouse input into the overlay as window messages. Recreate builds the device
 * before the overlay, and SetUp fills a sample view for the tests to copy and change. Draw clears,
 * draws and reads back, while Click runs two frames and merges their requests. XOf and the control
 * rectangles come from the overlay's current layout, so a frame has to be drawn before they are
 * used.
 */
#include "OverlayFixture.h"

#include "tests/support/PngImage.h"

#include <algorithm>
#include <cmath>

namespace OverlayTest {

Difference Compare(const Frame& a, const Frame& b, const SOverlayRect& region)
{
    Difference difference;
    difference.left = a.width;
    difference.top = a.height;
    // The region grows to whole pixels and is clipped to the size of a, so b must have the same
    // size. A region from 10.4 to 20.2 covers columns 10 to 20.
    const int x0 = std::max(0, int(region.left));
    const int y0 = std::max(0, int(region.top));
    const int x1 = std::min(a.width, int(std::ceil(region.right)));
    const int y1 = std::min(a.height, int(std::ceil(region.bottom)));
    // Columns form the outer loop so that each is listed once and in rising order, which
    // ColumnClusters relies on.
    for (int x = x0; x < x1; ++x) {
        bool differs = false;
        for (int y = y0; y < y1; ++y) {
            if (a.At(x, y) == b.At(x, y))
                continue;
            differs = true;
            difference.left = std::min(difference.left, x);
            difference.right = std::max(difference.right, x + 1);
            difference.top = std::min(difference.top, y);
            difference.bottom = std::max(difference.bottom, y + 1);
        }
        if (differs)
            difference.columns.push_back(x);
    }
    if (difference.columns.empty())
        difference.left = difference.top = 0;
    return difference;
}

std::vector<float> ColumnClusters(const std::vector<int>& columns)
{
    std::vector<float> centres;
    std::size_t first = 0;
    // One step past the end closes the last run. Columns 10, 11, 14 and 30 give the runs 10 to 14
    // and 30, with centres 12.5 and 30.5, as a column is one pixel wide.
    for (std::size_t i = 1; i <= columns.size(); ++i) {
        if (i == columns.size() || columns[i] - columns[i - 1] > 3) {
            if (i > first)
                centres.push_back((float(columns[first]) + float(columns[i - 1]) + 1.0f) * 0.5f);
            first = i;
        }
    }
    return centres;
}

SOverlayView SampleView()
{
    SOverlayView view;
    view.duration = 10.0f;
    view.time = 4.0f;
    view.speed = 1.0f;
    view.layers = {
        SOverlayLayer{{"background", 0.0f, 10.0f}, {{"clear", 0.0f, 10.0f}, {"gradient", 0.0f, 4.5f}}},
        SOverlayLayer{{"scene", 1.0f, 8.0f}, {{"tunnel", 1.0f, 5.0f}, {"flythrough", 5.0f, 8.0f}}},
        SOverlayLayer{{"titles", 2.0f, 9.5f}, {{"fade", 2.0f, 3.0f}, {"credits text", 6.0f, 9.5f}}},
    };
    view.problems = {
        SOverlayProblem{true, "script.xml", 12, "the effect \"tunel\" is not in any plug-in"},
        SOverlayProblem{false, "data/logo.png", 0, "the texture is 300 x 200, not a power of two"},
    };
    view.status = "Reloaded script.xml";
    return view;
}

void OverlayTest::SetUp()
{
    Recreate(640, 480);
    m_View = SampleView();
    // Times between 15.0 and 19.8, with one spike of 28.6 at index 100. The view only points into
    // m_FrameMs, so the pointer is taken once the vector has stopped growing.
    for (int i = 0; i < 120; ++i)
        m_FrameMs.push_back(15.0f + float(i % 7) * 0.8f + (i == 100 ? 12.0f : 0.0f));
    m_View.frameMs = m_FrameMs.data();
    m_View.frameCount = int(m_FrameMs.size());
}

void OverlayTest::TearDown()
{
    m_Overlay.Shutdown();
    HeadlessDeviceTest::TearDown();
}

void OverlayTest::Recreate(UINT width, UINT height)
{
    // The overlay is shut down while the old device still exists, before CreateDevice replaces it;
    // on the first call, from SetUp, it has not been initialised yet.
    m_Overlay.Shutdown();
    OrvaneTest::HeadlessDeviceOptions options;
    options.width = width;
    options.height = height;
    CreateDevice(options);
    ASSERT_NE(m_Device, nullptr);
    ASSERT_TRUE(m_Overlay.Init(int(width), int(height)));
}

SOverlayRequests OverlayTest::DrawOnly(const SOverlayView& view)
{
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
    SOverlayRequests requests;
    m_Overlay.Draw(view, 1.0f / 60.0f, requests);
    return requests;
}

Frame OverlayTest::Draw(const SOverlayView& view)
{
    DrawOnly(view);
    return Read();
}

Frame OverlayTest::Read()
{
    Frame frame;
    frame.width = int(m_Options.width);
    frame.height = int(m_Options.height);
    frame.pixels = ReadTarget();
    return frame;
}

void OverlayTest::Save(const std::string& name, const Frame& frame)
{
    EXPECT_TRUE(OrvaneTest::SaveTestImage(
        name, OrvaneTest::ImageFromArgb(frame.width, frame.height, frame.pixels.data(), true)));
}

bool OverlayTest::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_Overlay.HandleMessage(message, wParam, lParam);
}

bool OverlayTest::Move(float x, float y, WPARAM keys)
{
    return Post(WM_MOUSEMOVE, keys, MAKELPARAM(int(x), int(y)));
}

bool OverlayTest::Press(float x, float y, WPARAM keys)
{
    return Post(WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(int(x), int(y)));
}

bool OverlayTest::Release(float x, float y, WPARAM keys)
{
    return Post(WM_LBUTTONUP, keys, MAKELPARAM(int(x), int(y)));
}

SOverlayRequests OverlayTest::Click(const SOverlayView& view, float x, float y)
{
    Move(x, y);
    Press(x, y);
    SOverlayRequests pressed = DrawOnly(view);
    Release(x, y);
    SOverlayRequests released = DrawOnly(view);
    // Buttons act on release, the timeline on press: both frames count.
    SOverlayRequests both = released;
    both.seek |= pressed.seek;
    // The test is on released, since both.seek already holds either frame's request. When both
    // frames seek, the time of the release wins.
    if (pressed.seek && !released.seek)
        both.seekTime = pressed.seekTime;
    both.togglePause |= pressed.togglePause;
    both.stepFrames += pressed.stepFrames;
    if (pressed.setSpeed && !released.setSpeed) {
        both.setSpeed = true;
        both.speed = pressed.speed;
    }
    if (pressed.setLoop && !released.setLoop) {
        both.setLoop = true;
        both.loop = pressed.loop;
        both.loopStart = pressed.loopStart;
        both.loopEnd = pressed.loopEnd;
    }
    return both;
}

SOverlayRequests OverlayTest::Click(const SOverlayView& view, const SOverlayRect& control)
{
    // EXPECT, as an ASSERT cannot be used in a function that returns a value.
    EXPECT_GT(control.right, control.left) << "the control was not drawn";
    return Click(view, control.CentreX(), control.CentreY());
}

float OverlayTest::XOf(float time, const SOverlayView& view) const
{
    const SOverlayLayout& layout = Layout();
    // With an axis from 100 to 600 and a duration of 10, time 3 lies at 250; the duration must not
    // be zero.
    return layout.axisLeft + time / view.duration * (layout.axisRight - layout.axisLeft);
}

} // namespace OverlayTest
