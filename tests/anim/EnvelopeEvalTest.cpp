// CEnvelope::Eval over tables of envelopes and times. Expected values are worked out by hand
// from the LightWave envelope rules (tangents, Hermite basis, Range) in the comments.
#include "tests/anim/EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace OrvaneTest;
using OrvaneEngine::CEnvelope;

namespace {

struct EvalCase {
    const char* name;
    std::vector<KeyDesc> keys;
    int pre;
    int post;
    float time;
    float expected;
    float tolerance;  // 0: the result must be exactly the expected float
};

// (0, 0) and (1, 10), the second key linear.
const std::vector<KeyDesc> kLine01 = {{0, 0}, {1, 10, kLinear}};
// (1, 2) and (4, 8) linear: v(t) = 2 + 2 (t - 1); the key range is 3 long and starts at 1.
const std::vector<KeyDesc> kLine14 = {{1, 2}, {4, 8, kLinear}};
// (-2, 1) and (2, 5) linear: v(t) = t + 3.
const std::vector<KeyDesc> kLineNeg = {{-2, 1}, {2, 5, kLinear}};
// Neutral TCB keys (0, 0), (1, 10), (2, 0).
const std::vector<KeyDesc> kTcbPeak = {{0, 0}, {1, 10}, {2, 0}};
// Neutral TCB keys away from 0: (-1, 3), (1, -1), (4, 2).
const std::vector<KeyDesc> kTcbOffZero = {{-1, 3}, {1, -1}, {4, 2}};
// TCB end keys with tension, continuity and bias (no neighbours outside the span):
// outgoing of the first = (1 - .5)(1 - .25)(1 + .5) * 4 = 2.25,
// incoming of the last = (1 - .2)(1 + .5)(1 + .5) * 4 = 7.2.
const std::vector<KeyDesc> kTcbEnds = {{0, 0, kTcb, .5f, .25f, -.5f}, {1, 4, kTcb, .2f, -.5f, .5f}};
// Stepped span then a linear one.
const std::vector<KeyDesc> kStep = {{0, 1}, {1, 5, kStepped}, {2, 9, kLinear}};
// Hermite span from 0 to 2, outgoing tangent 2 at the first key, incoming -1 at the second.
const std::vector<KeyDesc> kHermiteTangents = {{0, 1, kHermite, 0, 0, 0, {0, 2, 0, 0}},
                                               {2, 3, kHermite, 0, 0, 0, {-1, 0, 0, 0}}};
const std::vector<KeyDesc> kBezierTangents = {{0, 1, kBezier, 0, 0, 0, {0, 2, 0, 0}},
                                              {2, 3, kBezier, 0, 0, 0, {-1, 0, 0, 0}}};
// Hermite keys with flat tangents: the smoothstep from 1 to 3.
const std::vector<KeyDesc> kSmoothstep = {{0, 1, kHermite}, {2, 3, kHermite}};
// Hermite tangents scaled by the neighbour ratios: outgoing 3 * (4 - 1) / (4 - 0) = 2.25,
// incoming 2 * (4 - 1) / (5 - 1) = 1.5.
const std::vector<KeyDesc> kHermiteInner = {{0, 0, kHermite},
                                            {1, 0, kHermite, 0, 0, 0, {0, 3, 0, 0}},
                                            {4, 0, kHermite, 0, 0, 0, {2, 0, 0, 0}},
                                            {5, 0, kHermite}};

// Hermite basis at t = 0.5: h1 = h2 = .5, h3 = .125, h4 = -.125.
// At t = .25: h1 = .84375, h2 = .15625, h3 = .140625, h4 = -.046875.
const EvalCase kCases[] = {
    // The worked examples.
    {"Line_Inside", kLine01, kReset, kReset, 0.25f, 2.5f, 0},
    {"Line_PostLinear", kLine01, kReset, kExtrapolate, 2.0f, 20.0f, 0},
    {"Line_PostRepeat", kLine01, kReset, kRepeat, 1.25f, 2.5f, 0},
    {"Line_PostOffsetRepeat", kLine01, kReset, kOffsetRepeat, 1.25f, 12.5f, 0},
    {"Line_PostOscillateOddMirrors", kLine01, kReset, kOscillate, 1.25f, 7.5f, 0},
    // Two periods: even, not mirrored; lands on the first key.
    {"Line_PostOscillateEven", kLine01, kReset, kOscillate, 2.0f, 0.0f, 0},
    {"Line_PostOffsetRepeatTwoPeriodsOnKey", kLine01, kReset, kOffsetRepeat, 2.0f, 20.0f, 0},
    {"Line_PostOffsetRepeatThreePeriodsOnKey", kLine01, kReset, kOffsetRepeat, 3.0f, 30.0f, 0},
    {"Line_PostOffsetRepeatTwoPeriods", kLine01, kReset, kOffsetRepeat, 2.5f, 25.0f, 0},
    // Before the range: one period back (-0.25 maps to 0.75, periods -1).
    {"Line_PreOscillate", kLine01, kOscillate, kReset, -0.25f, 2.5f, 0},
    {"Line_PreOffsetRepeat", kLine01, kOffsetRepeat, kReset, -0.25f, -2.5f, 0},

    // Keys at 1 and 4: Range reduces the time itself, then adds the first key's time.
    {"Late_PostRepeatShiftsByFirstTime", kLine14, kReset, kRepeat, 5.0f, 6.0f, 0},  // v(3), not v(2)
    {"Late_PostOffsetRepeat", kLine14, kReset, kOffsetRepeat, 5.0f, 12.0f, 0},      // v(3) + 6
    // Mirror 4 - 1 - 3 = 0 lies before the first key: the first span is extrapolated.
    {"Late_PostOscillateMirrorsBelowFirst", kLine14, kReset, kOscillate, 5.0f, 0.0f, 1e-5f},
    {"Late_PostOscillateEven", kLine14, kReset, kOscillate, 8.0f, 6.0f, 0},         // v(3)
    {"Late_PreRepeatOnFirstKey", kLine14, kRepeat, kReset, 0.0f, 2.0f, 0},          // maps to 1
    {"Late_PreRepeat", kLine14, kRepeat, kReset, -0.5f, 7.0f, 0},                   // v(3.5)
    {"Late_PreOffsetRepeat", kLine14, kOffsetRepeat, kReset, -0.5f, 1.0f, 0},       // v(3.5) - 6
    {"Late_PreOscillate", kLine14, kOscillate, kReset, -0.5f, -1.0f, 1e-5f},        // v(-0.5)
    {"Late_PreLinear", kLine14, kExtrapolate, kReset, 0.0f, 0.0f, 0},               // slope 6 / 3
    {"Late_PreLinearFar", kLine14, kExtrapolate, kReset, -1.0f, -2.0f, 0},
    {"Late_PostLinear", kLine14, kReset, kExtrapolate, 6.0f, 12.0f, 0},
    {"Late_PreReset", kLine14, kReset, kConstant, 0.5f, 0.0f, 0},
    {"Late_PreConstant", kLine14, kConstant, kReset, 0.5f, 2.0f, 0},
    {"Late_PostReset", kLine14, kConstant, kReset, 5.0f, 0.0f, 0},
    {"Late_PostConstant", kLine14, kReset, kConstant, 5.0f, 8.0f, 0},
    {"Late_PreResetOnFirstKey", kLine14, kReset, kReset, 1.0f, 2.0f, 0},
    {"Late_PostResetOnLastKey", kLine14, kReset, kReset, 4.0f, 8.0f, 0},
    // Codes outside 0..5: the end span's curve is extrapolated.
    {"Late_PreUnlisted", kLine14, 9, kReset, 0.0f, 0.0f, 1e-5f},
    {"Late_PostUnlisted", kLine14, kReset, 9, 5.0f, 10.0f, 1e-5f},
    {"Late_PostNegativeCode", kLine14, kReset, -1, 5.0f, 10.0f, 1e-5f},

    // Keys at -2 and 2.
    {"Negative_Inside", kLineNeg, kReset, kReset, -1.0f, 2.0f, 0},
    {"Negative_PostRepeat", kLineNeg, kReset, kRepeat, 3.0f, 4.0f, 0},   // -2 + 3 mod 4 = 1
    {"Negative_PreRepeat", kLineNeg, kRepeat, kReset, -3.0f, 2.0f, 0},   // maps to -1
    {"Negative_PostOffsetRepeat", kLineNeg, kReset, kOffsetRepeat, 3.0f, 8.0f, 0},
    {"Negative_PreOffsetRepeat", kLineNeg, kOffsetRepeat, kReset, -3.0f, -2.0f, 0},
    // Mirror 2 - (-2) - 1 = 3 lies beyond the last key: the last span is extrapolated, v(3).
    {"Negative_PostOscillateBeyondLast", kLineNeg, kReset, kOscillate, 3.0f, 6.0f, 0},

    // Neutral TCB. Span 1: out = 10, in = 0.5 * (-10 + 10) = 0. Span 2: out = 0, in = -10.
    {"TcbPeak_FirstSpan", kTcbPeak, kReset, kReset, 0.5f, 6.25f, 0},
    {"TcbPeak_SecondSpan", kTcbPeak, kReset, kReset, 1.5f, 6.25f, 0},
    {"TcbPeak_OnMiddleKey", kTcbPeak, kReset, kReset, 1.0f, 10.0f, 0},
    {"TcbPeak_OnLastKey", kTcbPeak, kReset, kReset, 2.0f, 0.0f, 0},
    // t = 2 on the last span: h = 5, -4, 2, 4; 5 * 10 + 4 * (-10) = 10.
    {"TcbPeak_PostUnlistedStaysOnLastSpan", kTcbPeak, kReset, 9, 3.0f, 10.0f, 1e-5f},
    // Span 1: out = -4, in = 0.4 * (3 - 4) = -0.4; 1.5 - 0.5 - 0.5 + 0.05.
    {"TcbOffZero_FirstSpan", kTcbOffZero, kReset, kReset, 0.0f, 0.55f, 1e-6f},
    // Span 2: out = 0.6 * (-4 + 3) = -0.6, in = 3; -0.5 + 1 - 0.075 - 0.375.
    {"TcbOffZero_SecondSpan", kTcbOffZero, kReset, kReset, 2.5f, 0.05f, 1e-6f},
    {"TcbOffZero_OnKey", kTcbOffZero, kReset, kReset, 1.0f, -1.0f, 0},
    {"TcbOffZero_OnFirstKeyWithReset", kTcbOffZero, kReset, kReset, -1.0f, 3.0f, 0},
    // -2 maps to 2 (range 5 starting at -1): t = 1/3 on span 2, (-20 + 14 - 2.4 - 6) / 27.
    {"TcbOffZero_PreRepeat", kTcbOffZero, kRepeat, kReset, -2.0f, -14.4f / 27.0f, 1e-5f},
    {"TcbEnds_Inside", kTcbEnds, kReset, kReset, 0.5f, 1.38125f, 1e-6f},
    {"TcbEnds_PreLinear", kTcbEnds, kExtrapolate, kReset, -1.0f, -2.25f, 1e-6f},
    {"TcbEnds_PostLinear", kTcbEnds, kReset, kExtrapolate, 2.0f, 11.2f, 1e-5f},
    {"Tcb_PostLinear", {{0, 0}, {1, 10}}, kReset, kExtrapolate, 2.0f, 20.0f, 0},
    {"Tcb_PreLinearWithTension", {{0, 0, kTcb, .5f}, {1, 10}}, kExtrapolate, kReset, -1.0f, -5.0f, 0},

    // Stepped: key0's value up to, not including, key1's time.
    {"Step_OnFirstKey", kStep, kReset, kReset, 0.0f, 1.0f, 0},
    {"Step_Inside", kStep, kReset, kReset, 0.5f, 1.0f, 0},
    {"Step_JustBeforeKey", kStep, kReset, kReset, std::nextafter(1.0f, 0.0f), 1.0f, 0},
    {"Step_OnKey", kStep, kReset, kReset, 1.0f, 5.0f, 0},
    {"Step_NextSpanLinear", kStep, kReset, kReset, 1.5f, 7.0f, 0},

    {"Hermite_Tangents", kHermiteTangents, kReset, kReset, 0.5f, 1.640625f, 1e-6f},
    {"Bezier1D_SameAsHermite", kBezierTangents, kReset, kReset, 0.5f, 1.640625f, 1e-6f},
    {"Hermite_SmoothstepQuarter", kSmoothstep, kReset, kReset, 0.5f, 1.3125f, 0},
    {"Hermite_SmoothstepHalf", kSmoothstep, kReset, kReset, 1.0f, 2.0f, 0},
    {"Hermite_SmoothstepThreeQuarters", kSmoothstep, kReset, kReset, 1.5f, 2.6875f, 0},
    {"Hermite_NeighbourRatios", kHermiteInner, kReset, kReset, 2.5f, 0.09375f, 1e-6f},

    // The span kind is key1's; key0's code decides only the outgoing tangent.
    {"Mix_HermiteOutTcbIn", {{0, 0, kHermite, 0, 0, 0, {0, 4, 0, 0}}, {1, 2}}, kReset, kReset, 0.5f, 1.25f, 0},
    {"Mix_SteppedKey0LinearSpan", {{0, 0, kStepped}, {1, 2, kLinear}}, kReset, kReset, 0.5f, 1.0f, 0},
    {"Mix_LinearKey0SteppedSpan", {{0, 0, kLinear}, {1, 2, kStepped}}, kReset, kReset, 0.5f, 0.0f, 0},
    {"Mix_SteppedKey0FlatOut", {{0, 0, kStepped}, {1, 2}}, kReset, kReset, 0.5f, 0.75f, 0},
    // Linear outgoing with a predecessor: (2/3)(2 - 0 + 6); incoming TCB end 6.
    {"Mix_LinearOutWithPrev", {{0, 0, kLinear}, {1, 2, kLinear}, {3, 8}}, kReset, kReset, 2.0f,
     1.0f + 4.0f + 0.125f * 16.0f / 3.0f - 0.75f, 1e-5f},
    // 2-D Bezier key0 leading a TCB span: out = 2 * 1 / 0.5 = 4.
    {"Mix_Bezier2DOutTcbSpan", {{0, 0, kBezier2D, 0, 0, 0, {0, 0, 0.5f, 1}}, {2, 0}}, kReset, kReset, 1.0f, 0.5f, 0},
    // Linear extrapolation along a 2-D Bezier incoming tangent: 1 * (-0.5) / (-0.25) = 2.
    {"Mix_PostLinearBezier2DIn", {{0, 0}, {1, 1, kBezier2D, 0, 0, 0, {-0.25f, -0.5f, 0, 0}}}, kReset, kExtrapolate,
     2.0f, 3.0f, 0},

    // An unknown interpolation code gives the offset alone, except on the keys.
    {"Unknown_Inside", {{0, 1}, {1, 3, 9}}, kReset, kReset, 0.5f, 0.0f, 0},
    {"Unknown_OnKey", {{0, 1}, {1, 3, 9}}, kReset, kReset, 1.0f, 3.0f, 0},
    {"Unknown_OffsetOnly", {{0, 1}, {1, 3, 9}}, kReset, kOffsetRepeat, 1.5f, 2.0f, 0},
};

void PrintTo(const EvalCase& c, std::ostream* os)
{
    *os << c.name;
}

class EnvelopeEval : public ::testing::TestWithParam<EvalCase> {};

TEST_P(EnvelopeEval, Value)
{
    const EvalCase& c = GetParam();
    CEnvelope envelope;
    AddKeys(envelope, c.keys, c.pre, c.post);
    float value = envelope.Eval(c.time);
    if (c.tolerance == 0.0f)
        EXPECT_EQ(value, c.expected);
    else
        EXPECT_NEAR(value, c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeEval, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EvalCase>& info) { return std::string(info.param.name); });

const float kTimes[] = {-100.0f, -1.0f, 0.0f, 0.5f, 2.0f, 3.0f, 1e6f};

TEST(EnvelopeEvalBasics, EmptyEnvelopeIsZeroWhateverTheBehaviours)
{
    for (int behavior = kReset; behavior <= kExtrapolate; ++behavior) {
        CEnvelope envelope;
        envelope.SetPreBehavior(behavior);
        envelope.SetPostBehavior(behavior);
        for (float time : kTimes)
            EXPECT_EQ(envelope.Eval(time), 0.0f) << "behaviour " << behavior << " time " << time;
    }
}

TEST(EnvelopeEvalBasics, OneKeyGivesItsValueWhateverTheBehaviours)
{
    for (int behavior = kReset; behavior <= kExtrapolate; ++behavior) {
        EnvelopeProbe envelope;
        AddKeys(envelope, {{2, 7, kLinear}}, behavior, behavior);
        for (float time : kTimes) {
            EXPECT_EQ(envelope.Eval(time), 7.0f) << "behaviour " << behavior << " time " << time;
            EXPECT_EQ(envelope.RepeatOffset(), 0.0f);
        }
    }
}

TEST(EnvelopeEvalBasics, ResultIsKeptAsLastValueOnEveryPath)
{
    EnvelopeProbe envelope;
    AddKeys(envelope, kLine14, kConstant, kExtrapolate);
    const float times[] = {0.0f, 1.0f, 2.5f, 4.0f, 6.0f};
    for (float time : times) {
        float value = envelope.Eval(time);
        EXPECT_EQ(envelope.LastValue(), value) << "time " << time;
    }
}

TEST(EnvelopeEvalBasics, OffsetOfARepeatIsNotCarriedIntoTheNextEvaluation)
{
    EnvelopeProbe envelope;
    AddKeys(envelope, kLine01, kOffsetRepeat, kOffsetRepeat);

    EXPECT_EQ(envelope.Eval(1.25f), 12.5f);
    EXPECT_EQ(envelope.RepeatOffset(), 10.0f);
    EXPECT_EQ(envelope.Eval(0.5f), 5.0f);
    EXPECT_EQ(envelope.RepeatOffset(), 0.0f);

    EXPECT_EQ(envelope.Eval(-0.75f), -7.5f);
    EXPECT_EQ(envelope.RepeatOffset(), -10.0f);
    EXPECT_EQ(envelope.Eval(1.0f), 10.0f);
    EXPECT_EQ(envelope.RepeatOffset(), 0.0f);
}

TEST(EnvelopeEvalBasics, OnKeyResultIsExactForEveryKind)
{
    // Exactly on a key the curve is not evaluated: even with wild tangents the key value comes back.
    for (int code = kTcb; code <= kBezier2D; ++code) {
        CEnvelope envelope;
        AddKeys(envelope,
                {{-1.5f, 0.1f, code, 0.3f, -0.7f, 0.2f, {-0.3f, 5, 0.4f, -9}},
                 {0.7f, 3.3f, code, 0.1f, 0.4f, -0.9f, {-0.2f, 7, 0.3f, 2}},
                 {2.9f, -4.1f, code, 0, 0, 0, {-1, -3, 0.5f, 1}}});
        EXPECT_EQ(envelope.Eval(-1.5f), 0.1f) << "code " << code;
        EXPECT_EQ(envelope.Eval(0.7f), 3.3f) << "code " << code;
        EXPECT_EQ(envelope.Eval(2.9f), -4.1f) << "code " << code;
    }
}

TEST(EnvelopeEvalBasics, TcbCurvePassesContinuouslyThroughKeys)
{
    // Approaching a key from either side the curve tends to the key's value.
    CEnvelope envelope;
    AddKeys(envelope, {{0, 0, kTcb, 0.2f, 0.3f, -0.4f}, {1, 10, kTcb, -0.3f, 0.5f, 0.6f}, {3, 4}, {4, 6}});
    const float keyTimes[] = {1.0f, 3.0f};
    const float keyValues[] = {10.0f, 4.0f};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(envelope.Eval(keyTimes[i] - 1e-3f), keyValues[i], 0.05f);
        EXPECT_NEAR(envelope.Eval(keyTimes[i] + 1e-3f), keyValues[i], 0.05f);
    }
}

} // namespace
