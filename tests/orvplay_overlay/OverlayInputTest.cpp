// The overlay driven by posted window messages: seeking by click and drag, a loop range by
// Shift-drag, the buttons, and which messages it keeps from the player.
#include "OverlayFixture.h"

#include <ostream>
#include <utility>

namespace OverlayTest {
namespace {

// Posts mouse and key messages to the overlay, draws a frame and checks the requests that this
// frame hands back. The result of posting a message is checked too: true when the overlay keeps
// it, false when it is left to the player. The two come at different moments, as the answer to a
// message is there at once while a seek, loop or speed request comes out of the next DrawOnly.
// Positions are taken from Layout(), so a frame has to be drawn before a test can aim at anything.
class OverlayInputTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        DrawOnly(m_View);  // the layout of a first frame, as a user sees it before clicking
    }

    // The middle of the first row: with rows.top at 400 and a rowHeight of 16 this is 408, clear
    // of the ruler above it.
    float RowY() const { return Layout().rows.top + Layout().rowHeight * 0.5f; }
    // One pixel of the timeline in seconds.
    float PixelTime() const { return m_View.duration / (Layout().axisRight - Layout().axisLeft); }
};

TEST_F(OverlayInputTest, ClickOnTheTimelineSeeksThere)
{
    const float x = XOf(3.0f, m_View);
    EXPECT_TRUE(Move(x, RowY()));
    EXPECT_TRUE(Press(x, RowY()));
    // The seek belongs to the press, so it must be in the frame drawn before the button comes up.
    const SOverlayRequests pressed = DrawOnly(m_View);
    EXPECT_TRUE(pressed.seek);
    // Mouse messages carry whole pixels, so the time read back may differ from the one aimed at by
    // up to one pixel's worth.
    EXPECT_NEAR(pressed.seekTime, 3.0f, PixelTime());
    EXPECT_TRUE(Release(x, RowY()));
    const SOverlayRequests released = DrawOnly(m_View);
    // The release is kept but asks for nothing; a second seek here would set the player back to 3
    // s after it had played on.
    EXPECT_FALSE(released.seek);
    EXPECT_FALSE(released.togglePause);
}

TEST_F(OverlayInputTest, ClickOnTheRulerSeeksToo)
{
    // Halfway between the top of the timeline and the top of its first row, which is the strip of
    // the ruler.
    const float y = (Layout().timeline.top + Layout().rows.top) * 0.5f;
    const SOverlayRequests requests = Click(m_View, XOf(8.25f, m_View), y);
    EXPECT_TRUE(requests.seek);
    EXPECT_NEAR(requests.seekTime, 8.25f, PixelTime());
}

TEST_F(OverlayInputTest, PressAndReleaseInOneFrameStillSeek)
{
    const float x = XOf(6.0f, m_View);
    // All three messages arrive before a frame is drawn, so the button is already up when the
    // overlay first looks. The click must be remembered until then, or quick clicks would be lost
    // at low frame rates.
    Move(x, RowY());
    Press(x, RowY());
    Release(x, RowY());
    const SOverlayRequests first = DrawOnly(m_View);
    EXPECT_TRUE(first.seek);
    EXPECT_NEAR(first.seekTime, 6.0f, PixelTime());
    // The request is given once: the next frame, with no new message, must not repeat it.
    EXPECT_FALSE(DrawOnly(m_View).seek);
}

TEST_F(OverlayInputTest, DragSeeksAtEveryNewPlace)
{
    const float times[] = {2.0f, 4.0f, 5.5f, 9.0f};
    Move(XOf(times[0], m_View), RowY());
    Press(XOf(times[0], m_View), RowY());
    // The first turn moves to the place of the press, 2 s, and still expects a seek, because no
    // frame has been drawn since the press. The later turns seek because x has changed.
    for (float time : times) {
        EXPECT_TRUE(Move(XOf(time, m_View), RowY() + 40.0f)) << "a drag keeps the mouse, wherever it goes";
        const SOverlayRequests requests = DrawOnly(m_View);
        EXPECT_TRUE(requests.seek) << time;
        EXPECT_NEAR(requests.seekTime, time, PixelTime());
    }
    // Beyond the ends the seek stops at them.
    Move(Layout().panel.right + 50.0f, RowY());
    // The pointer is 50 pixels right of the panel, so the time is cut to the duration itself and
    // can be compared without the tolerance of a pixel.
    SOverlayRequests beyond = DrawOnly(m_View);
    EXPECT_TRUE(beyond.seek);
    EXPECT_FLOAT_EQ(beyond.seekTime, m_View.duration);
    // A frame without a move asks for nothing new.
    EXPECT_FALSE(DrawOnly(m_View).seek);
    EXPECT_TRUE(Release(XOf(9.0f, m_View), RowY()));
    // Draws the release and drops its requests, so that the check below can only see what the
    // following move causes.
    DrawOnly(m_View);
    // Moves after the release are not a drag.
    EXPECT_TRUE(Move(XOf(1.0f, m_View), RowY()));
    EXPECT_FALSE(DrawOnly(m_View).seek);
}

TEST_F(OverlayInputTest, ShiftDragMarksALoopRange)
{
    Move(XOf(2.0f, m_View), RowY());
    // Shift travels in the key flags of the mouse message; it turns the same press that would seek
    // into the start of a range.
    Press(XOf(2.0f, m_View), RowY(), MK_SHIFT);
    EXPECT_FALSE(DrawOnly(m_View).seek);
    Move(XOf(5.0f, m_View), RowY(), MK_SHIFT | MK_LBUTTON);
    EXPECT_FALSE(DrawOnly(m_View).seek);
    // Taken while the button is still down, so the picture shows the range as it is being dragged.
    Save("overlay_loop_drag", Read());
    Release(XOf(5.0f, m_View), RowY(), MK_SHIFT);
    const SOverlayRequests requests = DrawOnly(m_View);
    // The range is requested only by the release: setLoop says that the other loop values count,
    // and loop switches looping on along with the range.
    EXPECT_TRUE(requests.setLoop);
    EXPECT_TRUE(requests.loop);
    EXPECT_NEAR(requests.loopStart, 2.0f, PixelTime());
    EXPECT_NEAR(requests.loopEnd, 5.0f, PixelTime());
    EXPECT_FALSE(requests.seek);

    // Dragged leftwards the range comes out in order.
    Move(XOf(7.0f, m_View), RowY());
    Press(XOf(7.0f, m_View), RowY(), MK_SHIFT);
    DrawOnly(m_View);
    Move(XOf(6.0f, m_View), RowY(), MK_SHIFT | MK_LBUTTON);
    DrawOnly(m_View);
    Release(XOf(6.0f, m_View), RowY(), MK_SHIFT);
    const SOverlayRequests backwards = DrawOnly(m_View);
    EXPECT_TRUE(backwards.setLoop);
    // Pressed at 7 s and released at 6 s: the smaller time must become the start, or the range
    // would have a negative length.
    EXPECT_NEAR(backwards.loopStart, 6.0f, PixelTime());
    EXPECT_NEAR(backwards.loopEnd, 7.0f, PixelTime());
}

TEST_F(OverlayInputTest, ShiftClickWithoutADragLeavesTheLoop)
{
    Move(XOf(2.0f, m_View), RowY());
    Press(XOf(2.0f, m_View), RowY(), MK_SHIFT);
    DrawOnly(m_View);
    // Released where it was pressed, the range would be empty. It is dropped, leaving an existing
    // loop as it was, and the click does not fall back to a seek either.
    Release(XOf(2.0f, m_View), RowY(), MK_SHIFT);
    const SOverlayRequests requests = DrawOnly(m_View);
    EXPECT_FALSE(requests.setLoop);
    EXPECT_FALSE(requests.seek);
}

TEST_F(OverlayInputTest, PauseButtonTogglesPause)
{
    const SOverlayRequests requests = Click(m_View, Layout().pause);
    EXPECT_TRUE(requests.togglePause);
    EXPECT_FALSE(requests.seek);
    EXPECT_EQ(requests.stepFrames, 0);
    // Paused, the same button plays.
    SOverlayView paused = m_View;
    paused.paused = true;
    // The paused state reaches the overlay only through the view, so a frame is drawn with it
    // before the click.
    DrawOnly(paused);
    // The request is to toggle, not a wanted state, so it is true in both directions.
    EXPECT_TRUE(Click(paused, Layout().pause).togglePause);
}

// One step button: forward picks the button, frames is the signed step expected from it, and name
// becomes part of the test's name.
struct StepCase {
    const char* name;
    bool forward;
    int frames;
};
// GoogleTest prints a parameter through this operator; without it a failure would show the bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const StepCase& step) { return out << step.name; }

class StepTest : public OverlayInputTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepButtonStepsOneFrame)
{
    const SOverlayRect& button = GetParam().forward ? Layout().stepForward : Layout().stepBack;
    const SOverlayRequests requests = Click(m_View, button);
    EXPECT_EQ(requests.stepFrames, GetParam().frames);
    EXPECT_FALSE(requests.togglePause);
}

// The names given by the lambda must be unique and made of letters, digits or underscores, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Buttons, StepTest,
                         ::testing::Values(StepCase{"Back", false, -1}, StepCase{"Forward", true, +1}),
                         [](const auto& info) { return std::string(info.param.name); });

// speed is what the view shows before the click and expected is what the click on the faster or
// slower button must ask for.
struct SpeedCase {
    const char* name;
    float speed;
    bool faster;
    float expected;
};
std::ostream& operator<<(std::ostream& out, const SpeedCase& speed) { return out << speed.name; }

class SpeedTest : public OverlayInputTest, public ::testing::WithParamInterface<SpeedCase> {};

// The new speed is twice or half the shown one, then cut to the range: 3 doubled is 6 and becomes
// 4, 0.3 halved is 0.15 and becomes 0.25.
TEST_P(SpeedTest, SpeedButtonsHalveAndDoubleWithin025And4)
{
    SOverlayView view = m_View;
    view.speed = GetParam().speed;
    DrawOnly(view);
    const SOverlayRequests requests = Click(view, GetParam().faster ? Layout().faster : Layout().slower);
    // Holds at the limits as well: at 4 the faster button still sends a request, with the
    // unchanged speed.
    EXPECT_TRUE(requests.setSpeed);
    EXPECT_FLOAT_EQ(requests.speed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTest,
                         ::testing::Values(SpeedCase{"OneFaster", 1.0f, true, 2.0f},
                                           SpeedCase{"OneSlower", 1.0f, false, 0.5f},
                                           SpeedCase{"ThreeFasterStopsAtFour", 3.0f, true, 4.0f},
                                           SpeedCase{"FourFasterStaysAtFour", 4.0f, true, 4.0f},
                                           SpeedCase{"TenthSlowerStopsAtQuarter", 0.3f, false, 0.25f},
                                           SpeedCase{"QuarterSlowerStaysAtQuarter", 0.25f, false, 0.25f},
                                           SpeedCase{"QuarterFaster", 0.25f, true, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayInputTest, LoopBoxSwitchesLoopingOnAndOff)
{
    // No range yet: looping on loops the whole demo.
    SOverlayView view = m_View;
    const SOverlayRequests on = Click(view, Layout().loop);
    EXPECT_TRUE(on.setLoop);
    EXPECT_TRUE(on.loop);
    EXPECT_FLOAT_EQ(on.loopStart, 0.0f);
    EXPECT_FLOAT_EQ(on.loopEnd, view.duration);

    view.looping = true;
    view.loopStart = 2.0f;
    view.loopEnd = 5.0f;
    DrawOnly(view);
    // Switching off sends the range along unchanged, 2 to 5 s, so looping can be switched on again
    // over the same part.
    const SOverlayRequests off = Click(view, Layout().loop);
    EXPECT_TRUE(off.setLoop);
    EXPECT_FALSE(off.loop);
    EXPECT_FLOAT_EQ(off.loopStart, 2.0f);
    EXPECT_FLOAT_EQ(off.loopEnd, 5.0f);
}

TEST_F(OverlayInputTest, TypedLoopStartIsTaken)
{
    SOverlayView view = m_View;
    // Only the range is set and looping stays off, which the last check of this test relies on.
    view.loopStart = 1.0f;
    view.loopEnd = 6.0f;
    DrawOnly(view);
    // A copy, so that press and release hit the same point whatever the frames in between do to
    // the layout.
    const SOverlayRect field = Layout().loopStart;
    // Ctrl+click turns the field into a text field.
    Move(field.CentreX(), field.CentreY());
    Post(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(int(field.CentreX()), int(field.CentreY())));
    DrawOnly(view);
    Post(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(int(field.CentreX()), int(field.CentreY())));
    DrawOnly(view);
    DrawOnly(view);
    // The field takes the keys now, the F-keys and Escape excepted.
    EXPECT_TRUE(Post(WM_KEYDOWN, VK_RIGHT, 1));
    EXPECT_FALSE(Post(WM_KEYDOWN, VK_F5, 1));
    EXPECT_FALSE(Post(WM_KEYDOWN, VK_ESCAPE, 1));
    DrawOnly(view);
    // A key-up message has the two top bits of its LPARAM set, for a key that was down and is now
    // released, and a repeat count of 1 in the low word.
    Post(WM_KEYUP, VK_RIGHT, LPARAM(0xC0000001u));
    DrawOnly(view);
    // Select all (as a person types: a frame or more between keys), then 2.5 and Return.
    SOverlayRequests requests;
    // Keeps the last frame that asked for a loop. Frames without a change carry no request, and
    // storing them too would wipe out the one to be checked.
    auto frame = [&] {
        const SOverlayRequests these = DrawOnly(view);
        if (these.setLoop)
            requests = these;
    };
    // Ctrl must go down before A and come up after it, so that the A selects the old text and the
    // typing replaces it instead of adding to it.
    for (auto [key, down] : {std::pair{VK_CONTROL, true}, std::pair{int('A'), true}, std::pair{int('A'), false},
                             std::pair{VK_CONTROL, false}}) {
        Post(down ? WM_KEYDOWN : WM_KEYUP, WPARAM(key), down ? 1 : LPARAM(0xC0000001u));
        frame();
    }
    // The range follows the text as it is typed.
    for (char c : std::string("2.5")) {
        // Text comes in as WM_CHAR, one character a frame, so the field reads 2, then 2. and at
        // last 2.5; the final request is the one kept.
        EXPECT_TRUE(Post(WM_CHAR, WPARAM(c), 1));
        frame();
    }
    EXPECT_TRUE(Post(WM_KEYDOWN, VK_RETURN, 1));
    frame();
    Post(WM_KEYUP, VK_RETURN, LPARAM(0xC0000001u));
    frame();
    frame();
    // Typing is over: keys are the player's again.
    EXPECT_FALSE(Post(WM_KEYDOWN, 'A', 1));
    EXPECT_TRUE(requests.setLoop);
    EXPECT_FLOAT_EQ(requests.loopStart, 2.5f);
    // Typing a start leaves the end at 6 s and, as checked next, does not switch looping on.
    EXPECT_FLOAT_EQ(requests.loopEnd, 6.0f);
    EXPECT_FALSE(requests.loop);
}

// The parameter is the virtual-key code.
class FunctionKeyTest : public OverlayInputTest, public ::testing::WithParamInterface<WPARAM> {};

TEST_P(FunctionKeyTest, GoesToThePlayer)
{
    // Key down and key up both have to pass; a player that got only one of them would see a key
    // stuck or released from nowhere.
    EXPECT_FALSE(Post(WM_KEYDOWN, GetParam(), 1));
    EXPECT_FALSE(Post(WM_KEYUP, GetParam(), LPARAM(0xC0000001u)));
    EXPECT_TRUE(m_Overlay.IsVisible());
    // With the mouse over the overlay too.
    Move(Layout().panel.CentreX(), Layout().panel.CentreY());
    DrawOnly(m_View);
    EXPECT_FALSE(Post(WM_KEYDOWN, GetParam(), 1));
}

INSTANTIATE_TEST_SUITE_P(Keys, FunctionKeyTest,
                         ::testing::Values(WPARAM(VK_F1), WPARAM(VK_F2), WPARAM(VK_F5), WPARAM(VK_F12),
                                           WPARAM(VK_ESCAPE)),
                         [](const auto& info) {
                             // The codes of the F-keys follow one another, so VK_F5 - VK_F1 + 1 is
                             // 5 and gives F5. Escape lies outside that row and needs its own
                             // name.
                             return info.param == VK_ESCAPE ? std::string("Escape")
                                                            : "F" + std::to_string(info.param - VK_F1 + 1);
                         });

TEST_F(OverlayInputTest, MouseOverTheDemoGoesToThePlayer)
{
    // This point lies above the panel, so press, release and wheel there must all be passed on.
    EXPECT_FALSE(Move(320.0f, 100.0f));
    EXPECT_FALSE(Press(320.0f, 100.0f));
    EXPECT_FALSE(DrawOnly(m_View).seek);
    EXPECT_FALSE(Release(320.0f, 100.0f));
    // The turn of the wheel is in the high word of WPARAM, hence the shift by 16.
    EXPECT_FALSE(Post(WM_MOUSEWHEEL, WPARAM(WHEEL_DELTA) << 16, MAKELPARAM(320, 100)));
    // Over the panel the overlay keeps it.
    EXPECT_TRUE(Move(320.0f, Layout().panel.top + 2.0f));
    EXPECT_TRUE(Post(WM_MOUSEWHEEL, WPARAM(WHEEL_DELTA) << 16, MAKELPARAM(320, int(Layout().panel.top) + 2)));
    // Keys that no field of the overlay takes are the player's.
    EXPECT_FALSE(Post(WM_KEYDOWN, VK_SPACE, 1));
    EXPECT_FALSE(Post(WM_CHAR, WPARAM(' '), 1));
}

TEST_F(OverlayInputTest, ADragThatLeavesThePanelStaysWithTheOverlay)
{
    const float x = XOf(5.0f, m_View);
    Move(x, RowY());
    EXPECT_TRUE(Press(x, RowY()));
    // Uses up the seek of the press, so the next frame can only report what the move adds.
    DrawOnly(m_View);
    EXPECT_TRUE(Move(x, 50.0f));
    const SOverlayRequests requests = DrawOnly(m_View);
    EXPECT_FALSE(requests.seek) << "the x did not change";
    // The release is kept although it happens outside the panel, since the press began inside it.
    // Once the button is up, the same area is the player's again.
    EXPECT_TRUE(Release(x, 50.0f));
    EXPECT_FALSE(Move(x, 60.0f));
}

TEST_F(OverlayInputTest, HidingInTheMiddleOfADragReleasesIt)
{
    const float x = XOf(5.0f, m_View);
    Move(x, RowY());
    Press(x, RowY());
    DrawOnly(m_View);
    // Tab hides the overlay while the button is still down.
    Post(WM_KEYDOWN, VK_TAB, 1);
    // Hidden, the overlay keeps no mouse messages and so never handles this release. Hiding itself
    // has to end the drag, or the move after the second Tab would seek.
    EXPECT_FALSE(Release(x, RowY()));
    Post(WM_KEYDOWN, VK_TAB, 1);
    DrawOnly(m_View);
    // Shown again, a move is no drag.
    Move(XOf(8.0f, m_View), RowY());
    EXPECT_FALSE(DrawOnly(m_View).seek);
}

} // namespace
} // namespace OverlayTest
