// What the session gives the overlay: the timeline as spans in demo seconds, the problems the
// checker finds in the current script, the frame times.
#include "tests/orvplay/SessionTestSupport.h"

#include "tools/orvplay/FrameTimes.h"

#include "engine/orvcore.h"

namespace OrvplayTest {
namespace {

using OrvanePlay::CFrameTimes;

class ViewTest : public SessionFixture {};

// Effect times in the script count from the start of their layer, and the view adds that start: in
// the layer from 2 to 6, an effect from 1 to 3 becomes 3 to 5. The effect from 2.5 to 9 would
// become 4.5 to 11, so its end is cut to 6.
TEST_F(ViewTest, LayersAndEffectsAreSpansInDemoSeconds)
{
    Save("plinde.dll", Script(R"(    <layer start="2" end="6">
      <effect name="std.fx.clearscreen" start="1" end="3"/>
      <effect name="std.fx.fadescreen" start="2.5" end="9"/>
    </layer>
    <layer start="0" end="1.5"/>
)", "    <property maxtime=\"8\"/>\n"));
    StartSession();
    Frames(1);
    const auto& view = m_Session->GetView();
    ASSERT_EQ(view.layers.size(), 2u);
    EXPECT_FLOAT_EQ(view.layers[0].span.start, 2.0f);
    EXPECT_FLOAT_EQ(view.layers[0].span.end, 6.0f);
    ASSERT_EQ(view.layers[0].effects.size(), 2u);
    EXPECT_EQ(view.layers[0].effects[0].name, "std.fx.clearscreen");
    EXPECT_FLOAT_EQ(view.layers[0].effects[0].start, 3.0f);
    EXPECT_FLOAT_EQ(view.layers[0].effects[0].end, 5.0f);
    // An effect is drawn only inside its layer.
    EXPECT_FLOAT_EQ(view.layers[0].effects[1].start, 4.5f);
    EXPECT_FLOAT_EQ(view.layers[0].effects[1].end, 6.0f);
    EXPECT_TRUE(view.layers[1].effects.empty());
    // The maxtime of 8 decides here, although the last layer ends at 6.
    EXPECT_FLOAT_EQ(view.duration, 8.0f) << "the time limit";
}

TEST_F(ViewTest, TheCheckersProblemsFollowTheScript)
{
    Save("plinde.dll", Script(R"(    <layer start="0" end="4">
      <effect name="std.fx.clearscren" start="0" end="4"/>
    </layer>
)"));
    StartSession();
    Frames(1);
    // A copy, so it keeps the first script's problems whatever later frames do to the view.
    auto problems = m_Session->GetView().problems;
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].error);
    EXPECT_EQ(problems[0].file, "plinde.dll");
    // The bad effect is on the second line of the demo section, so this number depends on how many
    // lines Script writes before that section and moves if they change.
    EXPECT_EQ(problems[0].line, 8);
    EXPECT_NE(problems[0].text.find("std.fx.clearscren"), std::string::npos) << problems[0].text;
    // The checker gave the live demo back its device and left no archive.
    EXPECT_NE(OrvaneEngine::CRenderDevice::GetDirect3DDevice(), nullptr);

    Save("plinde.dll", Script(ClearLayer(0, 4, "0,0,1,1")));
    ASSERT_TRUE(m_Session->CheckNow());
    Frames(1);
    EXPECT_TRUE(m_Session->GetView().problems.empty());
    EXPECT_TRUE(Near(CentreColour(), 0x0000FF)) << std::hex << CentreColour();
}

TEST_F(ViewTest, TheViewFollowsTheClock)
{
    Save("plinde.dll", Script(ClearLayer(0, 4, "0,0,1,1")));
    OrvanePlay::SSessionOptions options;
    options.loop = true;
    options.loopStart = 1.0f;
    options.loopEnd = 3.0f;
    StartSession(options);
    // Pausing must leave the chosen speed in place: the view is expected to report both paused and
    // 0.5.
    m_Session->SetSpeed(0.5f);
    m_Session->SetPaused(true);
    // The view is filled for the overlay while frames are drawn.
    m_Session->GetOverlay().SetVisible(true);
    Frames(3);
    m_Session->GetOverlay().SetVisible(false);
    const auto& view = m_Session->GetView();
    EXPECT_TRUE(view.paused);
    EXPECT_FLOAT_EQ(view.speed, 0.5f);
    EXPECT_TRUE(view.looping);
    EXPECT_FLOAT_EQ(view.loopStart, 1.0f);
    EXPECT_FLOAT_EQ(view.loopEnd, 3.0f);
    EXPECT_EQ(view.frameCount, 2);
    ASSERT_NE(view.frameMs, nullptr);
    EXPECT_GE(view.frameMs[0], 0.0f);
    // The script sets no maxtime, so the layer's end at 4 decides; the loop's end at 3 does not
    // shorten the duration.
    EXPECT_FLOAT_EQ(view.duration, 4.0f) << "the end of the last layer";
}

TEST(FrameTimesTest, TheLatestTimesLieOldestFirst)
{
    CFrameTimes times;
    EXPECT_EQ(times.GetCount(), 0);
    EXPECT_EQ(times.GetLatest(), 0.0f);
    for (int i = 1; i <= 3; ++i)
        times.Add(static_cast<float>(i));
    ASSERT_EQ(times.GetCount(), 3);
    EXPECT_EQ(times.GetTimes()[0], 1.0f);
    EXPECT_EQ(times.GetTimes()[2], 3.0f);

    // Enough values to fill the capacity twice and go on by 7, so old values have to give way to
    // new ones. With a capacity of 100, 207 values would be added and the array would have to read
    // 108 to 207.
    const int total = CFrameTimes::CAPACITY * 2 + 7;
    for (int i = 4; i <= total; ++i)
        times.Add(static_cast<float>(i));
    ASSERT_EQ(times.GetCount(), CFrameTimes::CAPACITY);
    const float* latest = times.GetTimes();
    for (int i = 0; i < CFrameTimes::CAPACITY; ++i)
        ASSERT_EQ(latest[i], static_cast<float>(total - CFrameTimes::CAPACITY + 1 + i)) << i;
    EXPECT_EQ(times.GetLatest(), static_cast<float>(total));
}

} // namespace
} // namespace OrvplayTest
