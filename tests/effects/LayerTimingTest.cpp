/*
 * Checks at which demo times a layer renders its effects and which time each effect receives. The
 * layer's start is subtracted from the demo time to give the local time, and the effect's start is
 * subtracted from that; both windows include their start and exclude their end. A table runs one
 * effect through a single frame per case, with exact comparisons. A second fixture puts several
 * effects in one layer to check their order and changes made between frames.
 */
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>
#include <string>

namespace EffectsTest {
namespace {

// One sixteenth is exact in binary, so the delta can be compared for equality after it has passed
// through the layer.
constexpr float kDelta = 0.0625f;

// One effect in one layer, rendered once at a demo time.
struct TimingCase {
    const char* what;
    // Layer times are demo times; effect times count from the layer's start.
    float layerStart, layerEnd;
    float effectStart, effectEnd;
    float time;
    bool rendered;
    // Rows with rendered false put 0 here, and the test does not read it.
    float effectTime;  // what the effect receives, when rendered
};

// In the second row, 13.5 - 10 gives the local time 3.5, which lies in 2..5, and 3.5 - 2 gives the
// effect time 1.5. The last row needs window tests that reject a NaN: every ordered comparison
// with it is false, so a check written as "skip if before the start or past the end" would let it
// through.
const TimingCase kTimingCases[] = {
    {"layer 10..20, effect 2..5: at the effect's start", 10, 20, 2, 5, 12, true, 0},
    {"layer 10..20, effect 2..5: inside", 10, 20, 2, 5, 13.5f, true, 1.5f},
    {"layer 10..20, effect 2..5: just before its end", 10, 20, 2, 5, 14.75f, true, 2.75f},
    {"layer 10..20, effect 2..5: the effect's end is exclusive", 10, 20, 2, 5, 15, false, 0},
    {"layer 10..20, effect 2..5: before the effect's start", 10, 20, 2, 5, 11.75f, false, 0},
    {"layer 10..20, effect 2..5: at the layer's start", 10, 20, 2, 5, 10, false, 0},
    {"effect from 0: at the layer's start", 10, 20, 0, 100, 10, true, 0},
    {"before the layer", 10, 20, 0, 100, 9.5f, false, 0},
    {"the layer's end is exclusive", 10, 20, 0, 100, 20, false, 0},
    {"after the layer", 10, 20, 0, 100, 25, false, 0},
    {"a layer whose end equals its start", 10, 10, 0, 100, 10, false, 0},
    {"a layer whose end lies before its start", 20, 10, 0, 100, 15, false, 0},
    {"an effect whose end equals its start", 0, 20, 5, 5, 5, false, 0},
    {"effect window beyond the layer's end: inside the layer", 10, 20, 12, 15, 19.5f, false, 0},
    {"effect window beyond the layer's end: in the effect's window", 10, 20, 12, 15, 23, false, 0},
    {"effect across the layer's end: before it", 10, 20, 8, 15, 19.5f, true, 1.5f},
    {"effect across the layer's end: at it", 10, 20, 8, 15, 20, false, 0},
    {"negative layer start: at it", -5, 5, 0, 1, -5, true, 0},
    {"negative layer start: inside", -5, 5, 0, 1, -4.5f, true, 0.5f},
    {"negative layer start: after the effect", -5, 5, 0, 1, -4, false, 0},
    {"negative layer start: before it", -5, 5, 0, 1, -5.5f, false, 0},
    {"negative effect start", 0, 10, -3, 1, 0, true, 3},
    // (3.3f - 1.1f) - 0.7f in single precision; rounding once from double would give 1.5.
    {"times subtracted in single precision", 1.1f, 10, 0.7f, 5, 3.3f, true, 0x1.7ffffcp+0f},
    // 2^24 - 0.5 rounds to 2^24 in single precision, which is already the effect's end.
    {"local time rounded before the window test", 0.5f, 1e8f, 0, 16777216, 16777216, false, 0},
    // The local time 2^24 minus 1; from the exact 2^24 - 0.5 it would be 16777214.
    {"effect time from the rounded local time", 0.5f, 1e8f, 1, 1e8f, 16777216, true, 16777215},
    {"a time that is not a number", 0, 10, 0, 10, std::numeric_limits<float>::quiet_NaN(), false,
     0},
};

// GoogleTest finds this by argument-dependent lookup and prints the description for a failing case
// instead of the struct's raw bytes.
void PrintTo(const TimingCase& c, std::ostream* out)
{
    *out << c.what;
}

class LayerTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(LayerTimingTest, RendersTheEffectInsideBothWindowsWithItsOwnTime)
{
    const TimingCase& c = GetParam();
    ProbeLog log;
    CLayer* layer = new CLayer(c.layerStart, c.layerEnd);
    CProbeEffect* effect = new CProbeEffect(nullptr, &log, "probe");
    effect->SetStartTime(c.effectStart);
    effect->SetEndTime(c.effectEnd);
    layer->AddEffect(effect);
    effect->Release();

    layer->Render(c.time, kDelta);

    // The layer holds the only reference to the effect by now, so the release at the end of the
    // test must also destroy the effect.
    if (c.rendered) {
        ASSERT_EQ(log.calls.size(), 1u);
        EXPECT_EQ(log.calls[0].what, "render");
        EXPECT_EQ(log.calls[0].time, c.effectTime);  // exact: the arithmetic is specified
        EXPECT_EQ(log.calls[0].delta, kDelta);
    } else {
        EXPECT_TRUE(log.calls.empty());
    }
    layer->Release();
    EXPECT_EQ(log.destroyed, 1);
}

// "Case3_layer_10_20_effect_2_5_the_effect_s_end_is_exclusive"
std::string CaseName(const ::testing::TestParamInfo<TimingCase>& info)
{
    // The index keeps names unique even if two descriptions reduce to the same letters. The prefix
    // also means name is not empty when back() is called below.
    std::string name = "Case" + std::to_string(info.index) + "_";
    for (const char* p = info.param.what; *p; ++p) {
        // The cast is needed because isalnum is undefined for negative char values other than EOF.
        const bool letterOrDigit = std::isalnum(static_cast<unsigned char>(*p));
        if (letterOrDigit)
            name += *p;
        else if (name.back() != '_')
            name += '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerTimingTest, ::testing::ValuesIn(kTimingCases), CaseName);

// Several effects in one layer, 10..20, rendered at a sequence of demo times.
class LayerOrderTest : public ::testing::Test {
protected:
    void SetUp() override { layer = new CLayer(10, 20); }
    void TearDown() override { layer->Release(); }

    // Leaves the layer as the effect's only owner, so TearDown's release destroys it. The probe's
    // destructor still writes to log then, which works because log is a fixture member and
    // outlives TearDown.
    void Add(const char* tag, float start, float end)
    {
        CProbeEffect* effect = new CProbeEffect(nullptr, &log, tag);
        effect->SetStartTime(start);
        effect->SetEndTime(end);
        layer->AddEffect(effect);
        effect->Release();
    }

    ProbeLog log;
    CLayer* layer = nullptr;
};

TEST_F(LayerOrderTest, OverlappingEffectsAreBothRenderedInInsertionOrder)
{
    // The effect that starts later is added first, so sorting by start time would reverse the
    // expected log. At 14 the local time is 4, which gives 4 - 3 = 1 and 4 - 1 = 3.
    Add("late", 3, 8);
    Add("early", 1, 6);

    layer->Render(14, kDelta);

    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0].effect, "late");
    EXPECT_EQ(log.calls[0].time, 1.0f);
    EXPECT_EQ(log.calls[1].effect, "early");
    EXPECT_EQ(log.calls[1].time, 3.0f);
}

TEST_F(LayerOrderTest, OnlyTheEffectsInsideTheirWindowsAreRenderedEachFrame)
{
    Add("a", 0, 2);
    Add("b", 1, 3);
    Add("c", 2, 4);

    // The local times are 0.5, 1.5, 2, 3.5 and 4. At 2 the window of a closes in the same frame in
    // which c's opens, and at 4 the last window has closed.
    const struct {
        float time;
        std::vector<std::string> rendered;
    } frames[] = {
        {10.5f, {"a"}},
        {11.5f, {"a", "b"}},
        {12.0f, {"b", "c"}},
        {13.5f, {"c"}},
        {14.0f, {}},
    };
    for (const auto& frame : frames) {
        // The log gathers calls across frames, so it is emptied to leave only this frame's.
        log.calls.clear();
        layer->Render(frame.time, kDelta);
        EXPECT_EQ(log.Effects(), frame.rendered) << "demo time " << frame.time;
    }
}

TEST_F(LayerOrderTest, TheSameEffectAddedTwiceIsRenderedTwice)
{
    CProbeEffect* effect = new CProbeEffect(nullptr, &log, "twice");
    effect->SetEndTime(5);
    layer->AddEffect(effect);
    layer->AddEffect(effect);
    effect->Release();

    layer->Render(11, kDelta);

    EXPECT_EQ(log.Effects(), (std::vector<std::string>{"twice", "twice"}));
}

TEST_F(LayerOrderTest, WindowsChangedAfterAddingAreUsedAtTheNextFrame)
{
    Add("a", 0, 1);
    CEffect* effect = layer->GetEffect(0);

    // The local time is 5, outside the effect's window 0..1.
    layer->Render(15, kDelta);
    EXPECT_TRUE(log.calls.empty());

    effect->SetEndTime(10);
    // The layer now runs 14..20 and the effect 0..10, so the same demo time 15 gives the local
    // time 1.
    layer->SetStartTime(14);
    layer->Render(15, kDelta);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].time, 1.0f);

    layer->SetEndTime(15);
    layer->Render(15, kDelta);
    // The log was not cleared, so a count still at 1 means the last frame added nothing: 15 is now
    // the layer's excluded end.
    EXPECT_EQ(log.calls.size(), 1u);
}

} // namespace
} // namespace EffectsTest
