// The main loop driven by a counter the test moves and by key messages posted to the player's
// window: demo time, seeking, pausing, screenshots, quitting, the time limit, the frame rate.
#include "tests/player/PlayerTestSupport.h"

#include <cstdio>

namespace PlayerTest {
namespace {

// Must stay the same as the color property that Timeline writes. The screenshot test takes this
// constant apart into 0x20, 0x40 and 0xC0 and expects to find them in the decoded picture.
constexpr D3DCOLOR CLEAR_COLOUR = 0xFF2040C0;

// The argument is pasted unescaped inside the effect element, so pass complete elements. Layer and
// effect last until 100 seconds, well past the latest time these tests reach, so the effect is
// still active whenever a frame is drawn.
std::string Timeline(const std::string& effectProperties = "")
{
    return R"(<layer start="0" end="100"><effect name="test.effect" start="0" end="100">
                <property color="FF2040C0"/>)" +
           effectProperties + "</effect></layer>";
}

// Each test begins with playback started, demo time zero and an empty log, so expected log lines
// need not allow for start-up entries.
class MainLoopTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        // The module has to be in place before Start, because the script names demo.fx as its
        // maindll.
        Install("player_instrumented", "demo.fx");
        m_Player = Start(Script({{"width", "64"}, {"height", "48"}, {"maindll", "demo.fx"}},
                                Timeline()));
        // A fatal failure in SetUp makes the test framework skip the test body, which is why the
        // tests use m_Player without checking it.
        ASSERT_TRUE(m_Player);
        m_Player->StartPlayback();
        ClearLog();
    }

    void TearDown() override
    {
        // Left to the member's destructor, the player would outlive PlayerFixture::TearDown.
        m_Player.reset();
        PlayerFixture::TearDown();
    }

    // The clock moves before the frame runs, so the step is counted by this very frame. 125 ms is
    // an eighth of a second, which a float holds exactly, so sums of such steps pick up no
    // rounding error.
    void Frame(long long milliseconds = 125)
    {
        m_Clock.Advance(milliseconds);
        m_Player->RenderFrame();
    }

    void Frames(int count, long long milliseconds = 125)
    {
        for (int i = 0; i < count; ++i)
            Frame(milliseconds);
    }

    // The key is posted, not sent: it waits in the queue until the next RenderFrame pumps
    // messages. Nothing changes at the call itself; tests that need an immediate effect call
    // MessageHandler instead.
    void Press(WPARAM key) { PostMessageA(DeviceWindow(), WM_KEYDOWN, key, 0); }

    int Renders() const { return static_cast<int>(Containing(Log(), "Render").size()); }

    // Before the player: its timer reads the counter's frequency when it is made.
    FakeClock m_Clock;
    PlayerPtr m_Player;
};

TEST_F(MainLoopTest, DemoTimeIsTheSumOfTheClockDeltas)
{
    Frames(3);
    // The long step shows in GetTime, 0.375 + 0.5 = 0.875, but not in the log: the fourth frame
    // still draws with the third frame's 0.1250.
    Frame(500);
    EXPECT_FLOAT_EQ(m_Player->GetTime(), 0.875f);
    // Each frame renders at the time before it, with the previous frame's duration.
    const Lines expected = {
        "demo.fx Render test.effect 0.0000 0.0000",
        "demo.fx Render test.effect 0.1250 0.1250",
        "demo.fx Render test.effect 0.2500 0.1250",
        "demo.fx Render test.effect 0.3750 0.1250",
    };
    // Comparing the whole log also proves that no other call was logged between the renders.
    EXPECT_EQ(Log(), expected);
}

struct SeekCase {
    const char* title;
    int framesBefore;  // of 125 ms
    WPARAM key;
    float expected;    // after one more frame of 125 ms
};

// The test framework finds this by argument-dependent lookup, so it must stay in the namespace of
// SeekCase.
void PrintTo(const SeekCase& test, std::ostream* out)
{
    *out << test.title;
}

// F2Forward: 4 frames give 0.5, the seek 1.5, the frame's own step 1.625. F1StopsAtZero: 0.375 - 1
// is clamped to 0, then 0.125 is added. The clamp thus comes before the step; the other way round,
// 0.5 - 1 would end at 0.
const SeekCase SEEK_CASES[] = {
    {"F2Forward", 4, VK_F2, 1.625f},
    {"F1Back", 12, VK_F1, 0.625f},
    {"F1StopsAtZero", 3, VK_F1, 0.125f},
    {"F1AtZero", 0, VK_F1, 0.125f},
};

class SeekTest : public MainLoopTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, KeySeeksByOneSecond)
{
    const SeekCase& test = GetParam();
    Frames(test.framesBefore);
    Press(test.key);
    Frame();
    EXPECT_FLOAT_EQ(m_Player->GetTime(), test.expected);
    EXPECT_FALSE(m_Player->IsQuitting());
    // The next frame draws at the new time.
    ClearLog();
    Frame();
    EXPECT_EQ(Log().size(), 1u);
    char time[16];
    // The spaces tie the match to the time field. The delta ends its log line, so it has no space
    // after it and cannot match by accident.
    std::snprintf(time, sizeof(time), " %.4f ", test.expected);
    EXPECT_NE(Log().front().find(time), std::string::npos) << Log().front();
}

INSTANTIATE_TEST_SUITE_P(Keys, SeekTest, ::testing::ValuesIn(SEEK_CASES),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(MainLoopTest, SeekBelowZeroStopsAtZero)
{
    Frames(3);  // 0.375
    // Called directly, the handler seeks at once and no frame step follows, so the result is
    // exactly zero rather than 0.125.
    EXPECT_EQ(m_Player->MessageHandler(DeviceWindow(), WM_KEYDOWN, VK_F1, 0), 0);
    EXPECT_EQ(m_Player->GetTime(), 0.0f);
    m_Player->Seek(2.5f);
    EXPECT_FLOAT_EQ(m_Player->GetTime(), 2.5f);
    // The lower limit is kept by Seek itself, not just by the F1 key.
    m_Player->Seek(-10.0f);
    EXPECT_EQ(m_Player->GetTime(), 0.0f);
}

TEST_F(MainLoopTest, PauseStopsTimeAndDrawingAndResumesWhereItStopped)
{
    Frames(2);  // 0.25
    Press(VK_F3);
    Frame();  // drawn and timed, then paused
    ASSERT_FALSE(m_Player->GetTimer()->IsRunning());
    const float paused = m_Player->GetTime();
    EXPECT_FLOAT_EQ(paused, 0.375f);
    // Counted after the pausing frame, because that frame was still drawn.
    const int rendersBeforePause = Renders();

    // Fifteen seconds pass on the clock here; none of them may reach the demo time, now or after
    // resuming.
    Frames(3, 5000);
    EXPECT_EQ(m_Player->GetTime(), paused);
    EXPECT_EQ(Renders(), rendersBeforePause);
    // Seeking is ignored while paused.
    m_Player->MessageHandler(DeviceWindow(), WM_KEYDOWN, VK_F2, 0);
    m_Player->MessageHandler(DeviceWindow(), WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(m_Player->GetTime(), paused);

    Press(VK_F3);
    Frame(0);  // the pump resumes the clock; nothing is drawn
    EXPECT_TRUE(m_Player->GetTimer()->IsRunning());
    EXPECT_EQ(Renders(), rendersBeforePause);
    // Adds its own 125 ms alone, 0.375 to 0.5. If the pause were caught up, the time would jump
    // past 15 seconds.
    Frame();
    EXPECT_FLOAT_EQ(m_Player->GetTime(), paused + 0.125f);
    EXPECT_EQ(Renders(), rendersBeforePause + 1);
    EXPECT_FALSE(m_Player->IsQuitting());
}

TEST_F(MainLoopTest, ScreenshotKeysWriteNumberedJpegsOfTheDisplaySize)
{
    Frames(2);  // something is presented
    // The number belongs to the class, not to this player, so the test counts from wherever it
    // stands instead of assuming a first value.
    const int first = CPlayer::GetScreenshotNumber();
    Press(VK_F4);
    Frame();
    Press(VK_F5);
    Frame();
    Press(VK_F4);
    Frame();
    EXPECT_EQ(CPlayer::GetScreenshotNumber(), first + 3);
    EXPECT_FALSE(m_Player->IsQuitting());

    // In the order the keys were pressed: F4 writes quality 99, F5 quality 50.
    const int qualities[] = {99, 50, 99};
    for (int i = 0; i < 3; ++i) {
        const auto name = "screen_" + std::to_string(first + i) + ".jpg";
        const JpegInfo jpeg = ReadJpeg(m_Dir / name);
        ASSERT_TRUE(jpeg.valid) << name;
        EXPECT_EQ(jpeg.width, 64);
        EXPECT_EQ(jpeg.height, 48);
        // The luminance table's first value: 1 at quality 99, the base value 16 at 50.
        EXPECT_EQ(jpeg.firstQuantValue, qualities[i] == 99 ? 1 : 16) << name;
        const unsigned expected = CLEAR_COLOUR & 0xFFFFFF;
        // Walks blue, green and red, 0xC0, 0x40 and 0x20. The tolerance of 6 is there because JPEG
        // is lossy and even a flat colour may come back slightly changed.
        for (int shift = 0; shift < 24; shift += 8) {
            const int got = static_cast<int>((jpeg.centreRgb >> shift) & 0xFF);
            EXPECT_NEAR(got, static_cast<int>((expected >> shift) & 0xFF), 6) << name;
        }
    }
    const auto next = "screen_" + std::to_string(first + 3) + ".jpg";
    // Three key presses must leave exactly three files, with no extra one under the next number.
    EXPECT_FALSE(std::filesystem::exists(m_Dir / next));
}

class QuitKeyTest : public MainLoopTest, public ::testing::WithParamInterface<WPARAM> {};

// The first frame shows that the player does not quit by itself, so the quit after the second can
// be put down to the key.
TEST_P(QuitKeyTest, AnyOtherKeyQuits)
{
    Frame();
    EXPECT_FALSE(m_Player->IsQuitting());
    Press(GetParam());
    Frame();
    EXPECT_TRUE(m_Player->IsQuitting());
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeyTest,
                         ::testing::Values(VK_ESCAPE, VK_SPACE, VK_RETURN, 'A', 'Q', '0', VK_F6,
                                           VK_F12, VK_LEFT, VK_SHIFT));

TEST_F(MainLoopTest, ClosingTheWindowQuits)
{
    Frame();
    PostMessageA(DeviceWindow(), WM_CLOSE, 0, 0);
    Frame();
    EXPECT_TRUE(m_Player->IsQuitting());
}

TEST_F(MainLoopTest, MessageResults)
{
    struct MessageCase {
        UINT message;
        WPARAM wParam;
        LRESULT result;
        bool quits;
    };
    // The cases share one player, so the quitting message stands last; placed earlier, it could
    // spoil the IsQuitting check of those after it. Releasing 'A' must not quit, although pressing
    // it does.
    const MessageCase cases[] = {
        {WM_SETCURSOR, 0, 1, false}, {WM_KEYDOWN, VK_F2, 0, false}, {WM_KEYUP, 'A', 0, false},
        {WM_CHAR, 'a', 0, false},    {WM_PAINT, 0, 0, false},       {WM_DESTROY, 0, 0, true},
    };
    for (const MessageCase& test : cases) {
        EXPECT_EQ(m_Player->MessageHandler(DeviceWindow(), test.message, test.wParam, 0),
                  test.result)
            << test.message;
        EXPECT_EQ(m_Player->IsQuitting(), test.quits) << test.message;
    }
}

TEST_F(MainLoopTest, FrameRateIsSampledEverySecondOfDemoTime)
{
    Frames(8);  // 1.0 exactly
    EXPECT_FLOAT_EQ(CPlayer::GetFramesPerSecond(), 8.0f);
    // Demo time is 1.75, so the second sample is not complete and the old rate stands. The fourth
    // 250 ms frame completes it: 4 frames in one second.
    Frames(3, 250);
    EXPECT_FLOAT_EQ(CPlayer::GetFramesPerSecond(), 8.0f);
    Frame(250);  // 2.0
    EXPECT_FLOAT_EQ(CPlayer::GetFramesPerSecond(), 4.0f);

    // A seek starts a new sample at the time it reached.
    Press(VK_F2);
    Frame();  // 3.125: one frame into the new sample
    // Had the old sample gone on from 2.0, the jump to 3.125 would have closed it with a single
    // frame and changed the rate.
    EXPECT_FLOAT_EQ(CPlayer::GetFramesPerSecond(), 4.0f);
    Frames(7);  // 4.0
    EXPECT_FLOAT_EQ(CPlayer::GetFramesPerSecond(), 8.0f);
}

// Run: the loop with the counter moving one step per frame.
class RunTest : public PlayerFixture {
protected:
    void SetUp() override { Install("player_instrumented", "demo.fx"); }

    // Both values go into the script as text, so a test can also pass something that is no number.
    // With "-1" there is no time limit, or no key press by the effect.
    PlayerPtr StartWith(const std::string& maxTime, const std::string& quitAt)
    {
        return Start(Script({{"width", "64"},
                             {"height", "48"},
                             {"maindll", "demo.fx"},
                             {"maxtime", maxTime}},
                            Timeline("<property quitat=\"" + quitAt + "\"/>")));
    }

    FakeClock m_Clock{125};
};

TEST_F(RunTest, EndsAtTheFirstFrameThatReachesMaxTime)
{
    PlayerPtr player = StartWith("3", "-1");
    ClearLog();
    player->Run();
    EXPECT_FLOAT_EQ(player->GetTime(), 3.0f);
    const Lines log = Log();
    // 3 s / 0.125 s = 24 frames, drawn at 0 to 2.875. The last one brings the time to 3.0, and
    // nothing is drawn at 3.0 itself.
    EXPECT_EQ(Containing(log, "Render").size(), 24u);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "demo.fx ExitPlayer");
}

class NoTimeLimitTest : public RunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoTimeLimitTest, OnlyAKeyEndsTheDemo)
{
    // The effect presses Escape once it reaches 5 seconds.
    PlayerPtr player = StartWith(GetParam(), "5");
    player->Run();
    // Escape comes while the frame at 5.0 is drawn, and that frame's step is still added before
    // the loop ends.
    EXPECT_FLOAT_EQ(player->GetTime(), 5.125f);
    EXPECT_EQ(Containing(Log(), "ExitPlayer").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(MaxTime, NoTimeLimitTest, ::testing::Values("0", "-1", "garbage"));

TEST_F(RunTest, KeyWaitingBeforeRunEndsItAfterOneFrame)
{
    PlayerPtr player = StartWith("-1", "-1");
    ClearLog();
    // Run draws before it pumps messages, so even a key already waiting lets one frame through.
    PostMessageA(DeviceWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    player->Run();
    EXPECT_EQ(Log(), (Lines{"demo.fx Render test.effect 0.0000 0.0000", "demo.fx ExitPlayer"}));
}

TEST_F(RunTest, StartPlaybackResetsTheClockAndTheDemoTime)
{
    PlayerPtr player = StartWith("-1", "-1");
    player->StartPlayback();
    player->RenderFrame();
    player->RenderFrame();
    EXPECT_FLOAT_EQ(player->GetTime(), 0.25f);
    player->StartPlayback();
    EXPECT_EQ(player->GetTime(), 0.0f);
    // One step after the restart gives 0.125, so the ticks counted before it are dropped.
    player->RenderFrame();
    EXPECT_FLOAT_EQ(player->GetTime(), 0.125f);
}

TEST_F(RunTest, TimelineEndIsTheLatestLayerEnd)
{
    // The latest end, 42.5, belongs to the middle layer, so taking the first or the last layer
    // would fail. The shorter maxtime must not cut it.
    PlayerPtr player = Start(Script({{"width", "64"}, {"height", "48"}, {"maxtime", "12.5"}},
                                    R"(<layer start="0" end="30"/><layer start="5" end="42.5"/>
                                       <layer start="1" end="2"/>)"));
    EXPECT_FLOAT_EQ(player->GetTimelineEnd(), 42.5f);
    EXPECT_FLOAT_EQ(player->GetMaxTime(), 12.5f);
}

} // namespace
} // namespace PlayerTest
