// The live session's clock: speed, pause and frame steps, seeks by key and by request, the loop,
// and which keys it takes from the player.
#include "tests/orvplay/SessionTestSupport.h"

#include "engine/orvcore.h"
#include "player/Player.h"

#include <filesystem>
#include <ostream>

namespace OrvplayTest {
namespace {

using OrvanePlay::SOverlayRequests;
using OrvanePlay::SSessionOptions;

// Runs a live session on a two-colour demo, a set number of frames at a time, and compares its
// clock and centre pixel with worked-out values. Input reaches the session two ways: key messages
// posted to the device's window, which a frame reads at its end, and direct calls or Apply with
// overlay requests, which the next frame already shows. GetTime is the time the next frame will
// draw and GetShownTime the time the last one drew, so in plain playing they are one step apart.
// Each test calls Start before it presses a key or runs frames.
constexpr unsigned RED = 0xFF0000;
constexpr unsigned GREEN = 0x00FF00;
// SpeedTest expects sixty of these to make one second at normal speed, so a step is 1/60 s.
constexpr float STEP = CLiveSession::FRAME_STEP;

// Asks the render device for the window it was created with, so a device must exist: Press works
// only after Start.
HWND DeviceWindow()
{
    D3DDEVICE_CREATION_PARAMETERS creation{};
    OrvaneEngine::CRenderDevice::GetDirect3DDevice()->GetCreationParameters(&creation);
    return creation.hFocusWindow;
}

// Queues the key and returns at once; the session acts on it only when a later Frames call runs.
void Press(WPARAM key)
{
    PostMessageA(DeviceWindow(), WM_KEYDOWN, key, 0);
}

// Red from 0 to 2 s, green from 2 to 4 s.
class ClockTest : public SessionFixture {
protected:
    void Start(SSessionOptions options = {})
    {
        // The script has to be saved before the session starts.
        Save("plinde.dll", Script(ClearLayer(0, 2, "1,0,0,1") + ClearLayer(2, 4, "0,1,0,1")));
        StartSession(options);
    }
};

struct SpeedCase {
    float asked;
    // Speeds outside 0.25 to 4 are held at the nearer limit, so 8 gives 4 and 0.1 gives 0.25.
    float used;
};

// GoogleTest finds this through the type's namespace; failures then show "0.25x" instead of raw
// bytes.
void PrintTo(const SpeedCase& test, std::ostream* out)
{
    *out << test.asked << "x";
}

class SpeedTest : public ClockTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, TimeAdvancesByTheClockTimesTheSpeed)
{
    Start();
    m_Session->SetSpeed(GetParam().asked);
    EXPECT_FLOAT_EQ(m_Session->GetSpeed(), GetParam().used);
    Frames(60);
    EXPECT_NEAR(m_Session->GetTime(), GetParam().used, 1e-4);
    // The first frame draws at 0, so the sixtieth draws after 59 steps: at speed 2 that is about
    // 1.967 s, while GetTime is already 2 s.
    EXPECT_NEAR(m_Session->GetShownTime(), GetParam().used * 59.0f * STEP, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTest,
                         ::testing::Values(SpeedCase{1.0f, 1.0f}, SpeedCase{2.0f, 2.0f},
                                           SpeedCase{0.25f, 0.25f}, SpeedCase{4.0f, 4.0f},
                                           SpeedCase{8.0f, 4.0f}, SpeedCase{0.1f, 0.25f}),
                         [](const auto& info) {
                             // Test names cannot hold a decimal point, so 0.25 becomes Times25.
                             return "Times" + std::to_string(int(info.param.asked * 100));
                         });

TEST_F(ClockTest, PausedFramesStillDrawAtTheSameTime)
{
    Start();
    Frames(10);
    Press(VK_F3);
    Frames(1);  // the key pauses at the end of this frame
    EXPECT_TRUE(m_Session->IsPaused());
    const float paused = m_Session->GetTime();
    Frames(20);
    EXPECT_FLOAT_EQ(m_Session->GetTime(), paused);
    EXPECT_FLOAT_EQ(m_Session->GetShownTime(), paused);
    EXPECT_TRUE(Near(CentreColour(), RED)) << "paused frames are presented";
    Press(VK_F3);
    // The frame that reads the key already moves the clock on, so two frames give two steps.
    Frames(2);
    EXPECT_FALSE(m_Session->IsPaused());
    EXPECT_NEAR(m_Session->GetTime(), paused + 2 * STEP, 1e-5);
}

TEST_F(ClockTest, FrameStepsPauseAndMoveByOneFrame)
{
    SSessionOptions options;
    options.start = 1.0f;
    Start(options);
    Frames(1);
    // The first frame left the clock at 1 s plus one step. This adds another and pauses, so the
    // next frame shows 1 s plus two steps; the -3 below then leads to 1 s less one step.
    m_Session->Step(1);
    EXPECT_TRUE(m_Session->IsPaused());
    Frames(1);
    EXPECT_NEAR(m_Session->GetShownTime(), 1.0f + 2 * STEP, 1e-5);
    m_Session->Step(-3);
    // The second frame shows that the session is still paused after the step back.
    Frames(2);
    EXPECT_NEAR(m_Session->GetShownTime(), 1.0f - STEP, 1e-5);

    SOverlayRequests requests;
    requests.stepFrames = 1;
    m_Session->Apply(requests);
    Frames(1);
    EXPECT_NEAR(m_Session->GetShownTime(), 1.0f, 1e-5);
}

struct KeySeekCase {
    const char* title;
    float start;
    WPARAM key;
    float shown;      // the frame after the key
    unsigned colour;
};

void PrintTo(const KeySeekCase& test, std::ostream* out)
{
    *out << test.title;
}

class KeySeekTest : public ClockTest, public ::testing::WithParamInterface<KeySeekCase> {};

TEST_P(KeySeekTest, TheFrameAfterTheKeyShowsTheNewTime)
{
    const KeySeekCase& test = GetParam();
    SSessionOptions options;
    options.start = test.start;
    Start(options);
    Frames(1);
    Press(test.key);
    Frames(1);  // drawn at the old time; the key is read at its end
    EXPECT_NEAR(m_Session->GetShownTime(), test.start + STEP, 1e-5);
    Frames(1);
    EXPECT_NEAR(m_Session->GetShownTime(), test.shown, 1e-5);
    EXPECT_TRUE(Near(CentreColour(), test.colour)) << std::hex << CentreColour();
    EXPECT_FALSE(m_Session->IsQuitting());
}

// A jump is 1 s from the time of the frame that read the key, with no further step added: 1.5 +
// 1/60 + 1 is about 2.517, in the green half. From 0.5 the jump back would give about -0.483,
// which is held at 0.
const KeySeekCase KEY_SEEKS[] = {
    {"F2Forward", 1.5f, VK_F2, 1.5f + STEP + 1.0f, GREEN},
    {"F1Back", 2.5f, VK_F1, 2.5f + STEP - 1.0f, RED},
    {"F1StopsAtZero", 0.5f, VK_F1, 0.0f, RED},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeySeekTest, ::testing::ValuesIn(KEY_SEEKS),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(ClockTest, SeekingWhilePausedMovesTheTime)
{
    Start();
    m_Session->SetPaused(true);
    Frames(1);
    Press(VK_F2);
    // The first frame reads the key and the second draws at 0 + 1 s; being paused, the clock adds
    // no step.
    Frames(2);
    EXPECT_FLOAT_EQ(m_Session->GetShownTime(), 1.0f);
    EXPECT_TRUE(m_Session->IsPaused());
}

TEST_F(ClockTest, ASeekRequestLandsOnItsTime)
{
    Start();
    Frames(5);
    SOverlayRequests requests;
    requests.seek = true;
    requests.seekTime = 3.0f;
    m_Session->Apply(requests);
    // A request waits for no key message, so one frame is enough to show it.
    Frames(1);
    EXPECT_FLOAT_EQ(m_Session->GetShownTime(), 3.0f);
    EXPECT_TRUE(Near(CentreColour(), GREEN)) << std::hex << CentreColour();
    m_Session->Seek(-4.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(m_Session->GetShownTime(), 0.0f);
}

TEST_F(ClockTest, TheLoopWrapsToItsStartWhenItReachesItsEnd)
{
    SSessionOptions options;
    options.start = 1.9f;
    options.loop = true;
    options.loopStart = 1.0f;
    options.loopEnd = 2.05f;
    Start(options);
    // Starting at 0 keeps the first frame, at 1.9 s, from counting as a wrap.
    float latest = 0.0f;
    int wraps = 0;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        const float shown = m_Session->GetShownTime();
        // The end itself is not drawn: nine steps from 1.9 reach 2.05, and that frame shows 1.0
        // instead.
        EXPECT_LT(shown, 2.05f);
        if (shown < latest) {
            ++wraps;
            EXPECT_FLOAT_EQ(shown, 1.0f);
            EXPECT_TRUE(Near(CentreColour(), RED)) << std::hex << CentreColour();
        }
        latest = shown;
    }
    // 0.15 s to the end, then 1.05 s a round: the wraps come at frames 10 and 73.
    EXPECT_EQ(wraps, 2);

    SOverlayRequests requests;
    requests.setLoop = true;
    requests.loop = false;
    m_Session->Apply(requests);
    EXPECT_FALSE(m_Session->IsLooping());
}

TEST_F(ClockTest, StartsAtTheStartTime)
{
    SSessionOptions options;
    options.start = 2.5f;
    Start(options);
    Frames(1);
    EXPECT_FLOAT_EQ(m_Session->GetShownTime(), 2.5f);
    EXPECT_TRUE(Near(CentreColour(), GREEN)) << std::hex << CentreColour();
}

TEST_F(ClockTest, OnlyEscapeQuits)
{
    Start();
    for (WPARAM key : {WPARAM(VK_SPACE), WPARAM('A'), WPARAM(VK_RETURN), WPARAM(VK_TAB)}) {
        Press(key);
        // One frame for each key, so that it has been read before the check and a failure names
        // the right one.
        Frames(1);
        EXPECT_FALSE(m_Session->IsQuitting()) << "key " << key;
    }
    Press(VK_ESCAPE);
    Frames(1);
    EXPECT_TRUE(m_Session->IsQuitting());
}

TEST_F(ClockTest, F4SavesAScreenshotInTheDemoDirectory)
{
    Start();
    Frames(2);
    // Read before the key is pressed, because the file is expected under the number as it stood
    // then.
    const int number = OrvaneEngine::CPlayer::GetScreenshotNumber();
    Press(VK_F4);
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(m_Dir / ("screen_" + std::to_string(number) + ".jpg")));
    EXPECT_FALSE(m_Session->IsQuitting());
}

} // namespace
} // namespace OrvplayTest
