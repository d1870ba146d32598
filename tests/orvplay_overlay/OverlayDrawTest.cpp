// What the overlay draws: a panel along the bottom that leaves the demo above it alone, bars
// and the play head where their times are, the loop range, problems and status in their
// colours, nothing at all once Tab hid it.
#include "OverlayFixture.h"

#include <cmath>

namespace OverlayTest {
namespace {

// The first row, from the top, with a pixel other than the clear colour.
int FirstDrawnRow(const Frame& frame)
{
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.At(x, y) != kClearColour)
                return y;
    return frame.height;
}

int Red(D3DCOLOR colour) { return int((colour >> 16) & 0xFF); }
int Green(D3DCOLOR colour) { return int((colour >> 8) & 0xFF); }
int Blue(D3DCOLOR colour) { return int(colour & 0xFF); }

// Pixels of a region that are clearly red (an error) and clearly yellow (a warning).
struct TextColours {
    int red = 0;
    int yellow = 0;
    int green = 0;
};
TextColours CountColours(const Frame& frame, const SOverlayRect& region)
{
    TextColours counts;
    for (int y = int(region.top); y < int(region.bottom); ++y)
        for (int x = int(region.left); x < int(region.right); ++x) {
            const D3DCOLOR c = frame.At(x, y);
            if (Red(c) > 160 && Green(c) < 130 && Blue(c) < 130)
                ++counts.red;
            if (Red(c) > 160 && Green(c) > 130 && Blue(c) < 110)
                ++counts.yellow;
            if (Green(c) > 150 && Red(c) < 140 && Blue(c) < 140)
                ++counts.green;
        }
    return counts;
}

TEST_F(OverlayTest, PanelAlongTheBottomLeavesTheDemoAboveIt)
{
    const Frame frame = Draw(m_View);
    Save("overlay_640x480", frame);
    const SOverlayRect& panel = Layout().panel;
    EXPECT_EQ(FirstDrawnRow(frame), int(panel.top));
    EXPECT_EQ(panel.bottom, 480.0f);
    EXPECT_EQ(panel.left, 0.0f);
    EXPECT_EQ(panel.right, 640.0f);
    // Compact: well over half of the demo stays in view.
    EXPECT_GT(panel.top, 480.0f * 0.55f);
    // Semi-transparent: the demo shows through the panel's background.
    const D3DCOLOR background = frame.At(2, int(panel.top) + 1);
    EXPECT_NE(background, kClearColour);
    EXPECT_GT(Blue(background), Red(background)) << "the bluish clear colour should tint the panel";
    EXPECT_GT(Blue(background), 0x10);
}

TEST_F(OverlayTest, ScalesUpWithTheBackBuffer)
{
    Draw(m_View);
    const float small = Layout().panel.bottom - Layout().panel.top;
    const float smallAxis = Layout().axisRight - Layout().axisLeft;
    Recreate(1280, 960);
    const Frame frame = Draw(m_View);
    Save("overlay_1280x960", frame);
    const float large = Layout().panel.bottom - Layout().panel.top;
    EXPECT_NEAR(large / small, 2.0f, 0.2f);
    EXPECT_EQ(FirstDrawnRow(frame), int(Layout().panel.top));
    EXPECT_NEAR((Layout().axisRight - Layout().axisLeft) / smallAxis, 2.0f, 0.1f);
}

// An effect's bar covers the columns of its span in its layer's row.
TEST_F(OverlayTest, EffectBarCoversItsSpan)
{
    SOverlayView with = m_View;
    with.layers = {SOverlayLayer{{"layer", 0.0f, 10.0f}, {{"effect", 3.0f, 6.0f}}}};
    SOverlayView without = with;
    without.layers[0].effects.clear();
    const Frame a = Draw(with);
    Save("overlay_effect_bar", a);
    const Frame b = Draw(without);
    const Difference difference = Compare(a, b, Layout().rows);
    ASSERT_FALSE(difference.columns.empty());
    EXPECT_NEAR(difference.left, XOf(3.0f, with), 1.0f);
    EXPECT_NEAR(difference.right, XOf(6.0f, with), 1.0f);
    // Inside its row, and most of the row's height.
    EXPECT_GE(difference.top, int(Layout().rows.top));
    EXPECT_LE(difference.bottom, int(Layout().rows.top + Layout().rowHeight));
    EXPECT_GE(difference.bottom - difference.top, int(Layout().rowHeight) - 5);
}

TEST_F(OverlayTest, LayerBarCoversItsSpanInItsRow)
{
    SOverlayView with = m_View;
    with.layers = {SOverlayLayer{{"first", 0.0f, 10.0f}, {}}, SOverlayLayer{{"second", 2.0f, 8.0f}, {}}};
    SOverlayView without = with;
    without.layers[1].span = {"second", 10.0f, 10.0f};
    const Frame a = Draw(with);
    const Frame b = Draw(without);
    SOverlayRect region = Layout().rows;
    region.left = XOf(1.0f, with);
    region.right = XOf(9.5f, with);
    const Difference difference = Compare(a, b, region);
    ASSERT_FALSE(difference.columns.empty());
    EXPECT_NEAR(difference.left, XOf(2.0f, with), 1.0f);
    EXPECT_NEAR(difference.right, XOf(8.0f, with), 1.0f);
    EXPECT_GE(difference.top, int(Layout().rows.top + Layout().rowHeight));
    EXPECT_LE(difference.bottom, int(Layout().rows.top + 2.0f * Layout().rowHeight));
}

class PlayHeadTest : public OverlayTest, public ::testing::WithParamInterface<float> {};

// The play head stands at its time: two frames with the head at t and at a time far away
// differ in two narrow runs of columns, at both times' x.
TEST_P(PlayHeadTest, StandsAtTheViewsTime)
{
    const float time = GetParam();
    const float other = time < 5.0f ? 9.0f : 1.0f;
    SOverlayView at = m_View;
    at.time = time;
    SOverlayView away = m_View;
    away.time = other;
    const Frame a = Draw(at);
    if (time == 3.0f)
        Save("overlay_play_head", a);
    const Frame b = Draw(away);
    const Difference difference = Compare(a, b, Layout().timeline);
    const std::vector<float> runs = ColumnClusters(difference.columns);
    ASSERT_EQ(runs.size(), 2u);
    const float expected = XOf(time, at);
    const float found = time < 5.0f ? runs[0] : runs[1];
    EXPECT_NEAR(found, expected, 1.0f);
    EXPECT_NEAR(time < 5.0f ? runs[1] : runs[0], XOf(other, at), 1.0f);
    // Across the whole timeline, from the ruler to the last row.
    EXPECT_EQ(difference.top, int(Layout().timeline.top));
    EXPECT_EQ(difference.bottom, int(Layout().timeline.bottom));
}

INSTANTIATE_TEST_SUITE_P(Times, PlayHeadTest, ::testing::Values(0.0f, 3.0f, 7.5f, 10.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "At" + std::to_string(int(info.param * 10.0f)) + "Tenths";
                         });

TEST_F(OverlayTest, LoopRangeIsShadedOnTheTimeline)
{
    SOverlayView looping = m_View;
    looping.time = 8.0f;  // the play head, drawn over the shade, outside the range
    looping.looping = true;
    looping.loopStart = 2.5f;
    looping.loopEnd = 6.0f;
    SOverlayView plain = looping;
    plain.looping = false;
    plain.loopStart = plain.loopEnd = 0.0f;
    const Frame a = Draw(looping);
    Save("overlay_loop", a);
    const Frame b = Draw(plain);
    const Difference difference = Compare(a, b, Layout().timeline);
    ASSERT_FALSE(difference.columns.empty());
    EXPECT_NEAR(difference.left, XOf(2.5f, looping), 1.0f);
    EXPECT_NEAR(difference.right, XOf(6.0f, looping), 1.0f);
    // Every column of the range is shaded (text or bars under it notwithstanding).
    EXPECT_GE(int(difference.columns.size()), difference.right - difference.left - 1);
}

TEST_F(OverlayTest, ProblemsAreColouredByKindAndStatusRedOnError)
{
    SOverlayView view = m_View;
    view.problems = {SOverlayProblem{true, "script.xml", 7, "broken"}};
    const Frame error = Draw(view);
    view.problems = {SOverlayProblem{false, "script.xml", 7, "odd"}};
    const Frame warning = Draw(view);
    const TextColours inError = CountColours(error, Layout().problems);
    const TextColours inWarning = CountColours(warning, Layout().problems);
    EXPECT_GT(inError.red, 20);
    EXPECT_LT(inError.yellow, inError.red / 4);
    EXPECT_GT(inWarning.yellow, 20);
    EXPECT_LT(inWarning.red, inWarning.yellow / 4);

    view.status = "script.xml: error at row 3";
    view.statusIsError = true;
    const Frame bad = Draw(view);
    Save("overlay_status_error", bad);
    const TextColours badStatus = CountColours(bad, Layout().status);
    view.statusIsError = false;
    const Frame good = Draw(view);
    const TextColours goodStatus = CountColours(good, Layout().status);
    EXPECT_GT(badStatus.red, 20);
    EXPECT_EQ(badStatus.green, 0);
    EXPECT_GT(goodStatus.green, 20);
    EXPECT_EQ(goodStatus.red, 0);
}

// The frame-time graph plots its values: a slow frame shows as a peak above the others.
TEST_F(OverlayTest, FrameTimeGraphShowsTheFrames)
{
    std::vector<float> even(60, 10.0f);
    std::vector<float> peak = even;
    peak[30] = 30.0f;
    SOverlayView view = m_View;
    view.frameMs = even.data();
    view.frameCount = int(even.size());
    const Frame a = Draw(view);
    view.frameMs = peak.data();
    const Frame b = Draw(view);
    SOverlayRect plot = Layout().graph;
    // Below the figure of the latest frame, which is the same in both.
    plot.top += (plot.bottom - plot.top) * 0.35f;
    const Difference difference = Compare(a, b, plot);
    ASSERT_FALSE(difference.columns.empty());
    const float middle = (Layout().graph.left + Layout().graph.right) * 0.5f;
    EXPECT_NEAR((difference.left + difference.right) * 0.5f, middle, (Layout().graph.right - Layout().graph.left) * 0.1f);
    // No values at all draws an empty graph.
    view.frameMs = nullptr;
    view.frameCount = 0;
    Draw(view);
}

TEST_F(OverlayTest, TabHidesItAndTheFrameIsTheDemosAlone)
{
    Draw(m_View);
    EXPECT_TRUE(Post(WM_KEYDOWN, VK_TAB, 1));
    EXPECT_TRUE(Post(WM_KEYUP, VK_TAB, LPARAM(0xC0000001u)));
    EXPECT_FALSE(m_Overlay.IsVisible());
    const Frame hidden = Draw(m_View);
    for (std::size_t i = 0; i < hidden.pixels.size(); ++i)
        ASSERT_EQ(hidden.pixels[i], kClearColour) << "pixel " << i;
    // Hidden, it takes no mouse; a second Tab shows it again.
    EXPECT_FALSE(Press(320.0f, 470.0f));
    EXPECT_FALSE(Release(320.0f, 470.0f));
    EXPECT_TRUE(Post(WM_KEYDOWN, VK_TAB, 1));
    EXPECT_TRUE(m_Overlay.IsVisible());
    EXPECT_LT(FirstDrawnRow(Draw(m_View)), 480);
}

TEST_F(OverlayTest, AHeldTabTogglesOnce)
{
    EXPECT_TRUE(Post(WM_KEYDOWN, VK_TAB, 1));
    EXPECT_TRUE(Post(WM_KEYDOWN, VK_TAB, LPARAM(0x40000001)));  // repeats while held
    EXPECT_TRUE(Post(WM_KEYDOWN, VK_TAB, LPARAM(0x40000001)));
    EXPECT_FALSE(m_Overlay.IsVisible());
}

} // namespace
} // namespace OverlayTest
