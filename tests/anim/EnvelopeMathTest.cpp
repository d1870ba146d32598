// The envelope's building blocks: Range, Hermite, Bezier, Bez2Time, Bez2 and the tangent rules.
#include "tests/anim/EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace OrvaneTest;
using OrvaneEngine::CEnvelope;
using OrvaneEngine::CEnvelopeKey;

namespace {

// ---- Range ---------------------------------------------------------------------------------

struct RangeCase {
    float v, lo, hi;
    float w;
    int periods;
};

const RangeCase kRangeCases[] = {
    {1.25f, 0, 1, 0.25f, 1},
    {0.5f, 0, 1, 0.5f, 0},
    {2.0f, 0, 1, 0.0f, 2},     // (0 - 2) - 0.5 = -2.5, truncated to -2: two periods
    {-3.0f, 0, 1, 0.0f, -3},   // 3 + 0.5 = 3.5, truncated to 3: minus three
    {5.0f, 1, 4, 3.0f, 1},     // 1 + 5 - 3 floor(5 / 3): v reduced, then shifted by lo
    {-0.5f, 1, 4, 3.5f, -1},
    {3.0f, -2, 2, 1.0f, 1},    // -2 + 3 - 4 floor(3 / 4)
    {-3.0f, -2, 2, -1.0f, -1},
    {10.0f, 2, 2, 2.0f, 0},    // empty range: lo, no periods
};

TEST(EnvelopeRange, MapsIntoTheRangeAndCountsPeriods)
{
    EnvelopeProbe probe;
    for (const RangeCase& c : kRangeCases) {
        int periods = 12345;
        EXPECT_EQ(probe.Range(c.v, c.lo, c.hi, &periods), c.w) << c.v << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(periods, c.periods) << c.v << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(probe.Range(c.v, c.lo, c.hi, nullptr), c.w);
    }
}

TEST(EnvelopeRange, FloorsTheQuotientInDoublePrecision)
{
    // 1 / 0.2f is 4.9999999 in double but rounds to 5 in single precision. Floored in double
    // the time maps to just below the end of the range after four periods, not to its start.
    EnvelopeProbe probe;
    int periods = 0;
    float w = probe.Range(1.0f, 0.0f, 0.2f, &periods);
    EXPECT_NEAR(w, 0.2f, 1e-6f);
    EXPECT_EQ(periods, 4);
}

TEST(EnvelopeRange, HugeAndNonFiniteInputsGiveAWholePeriodCount)
{
    EnvelopeProbe probe;
    int periods = 0;
    probe.Range(1e30f, 0.0f, 1.0f, &periods);
    EXPECT_EQ(periods, INT_MAX);  // saturated, not an out-of-range conversion
    probe.Range(-1e30f, 0.0f, 1.0f, &periods);
    EXPECT_EQ(periods, INT_MIN);
    periods = 7;
    probe.Range(std::nanf(""), 0.0f, 1.0f, &periods);
    EXPECT_EQ(periods, 0);
    periods = 7;
    probe.Range(INFINITY, 0.0f, 1.0f, &periods);
    EXPECT_EQ(periods, 0);
}

// ---- Hermite and Bezier --------------------------------------------------------------------

TEST(EnvelopeHermite, BasisValues)
{
    struct Case {
        float t, h1, h2, h3, h4;
    };
    const Case cases[] = {
        {0.0f, 1, 0, 0, 0},
        {1.0f, 0, 1, 0, 0},
        {0.5f, 0.5f, 0.5f, 0.125f, -0.125f},
        {0.25f, 0.84375f, 0.15625f, 0.140625f, -0.046875f},
        {2.0f, 5, -4, 2, 4},
        {-1.0f, -4, 5, -4, -2},
    };
    EnvelopeProbe probe;
    for (const Case& c : cases) {
        float h1 = 9, h2 = 9, h3 = 9, h4 = 9;
        probe.Hermite(c.t, &h1, &h2, &h3, &h4);
        EXPECT_EQ(h1, c.h1) << "t " << c.t;
        EXPECT_EQ(h2, c.h2) << "t " << c.t;
        EXPECT_EQ(h3, c.h3) << "t " << c.t;
        EXPECT_EQ(h4, c.h4) << "t " << c.t;
    }
}

double BernsteinCubic(double x0, double x1, double x2, double x3, double t)
{
    double s = 1.0 - t;
    return s * s * s * x0 + 3 * s * s * t * x1 + 3 * s * t * t * x2 + t * t * t * x3;
}

TEST(EnvelopeBezier, MatchesTheBernsteinForm)
{
    EnvelopeProbe probe;
    const float controls[][4] = {{0, 1, 2, 3}, {0, 5, -5, 1}, {-2, 0.3f, 0.7f, 4}, {1, 1, 1, 1}};
    const float ts[] = {0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f};
    for (const auto& x : controls) {
        for (float t : ts) {
            double expected = BernsteinCubic(x[0], x[1], x[2], x[3], t);
            EXPECT_NEAR(probe.Bezier(x[0], x[1], x[2], x[3], t), expected, 1e-5) << "t " << t;
        }
        EXPECT_EQ(probe.Bezier(x[0], x[1], x[2], x[3], 0.0f), x[0]);
    }
}

// ---- Bez2Time ------------------------------------------------------------------------------

TEST(EnvelopeBez2Time, FindsTheParameterWithinTolerance)
{
    EnvelopeProbe probe;
    const float times[] = {0.05f, 0.3f, 0.61f, 0.77f, 0.99f};
    for (float time : times) {
        float t0 = 0.0f, t1 = 1.0f;
        float u = probe.Bez2Time(0.0f, 0.1f, 0.9f, 1.0f, time, &t0, &t1);
        EXPECT_LE(std::fabs(probe.Bezier(0.0f, 0.1f, 0.9f, 1.0f, u) - time), 0.0001f) << "time " << time;
        // The bounds are narrowed through the pointers and still enclose the answer.
        EXPECT_LE(t0, u);
        EXPECT_GE(t1, u);
        EXPECT_LT(t1 - t0, 1.0f);
    }
}

TEST(EnvelopeBez2Time, FirstMidpointCloseEnoughIsReturnedAtOnce)
{
    EnvelopeProbe probe;
    float t0 = 0.0f, t1 = 1.0f;
    EXPECT_EQ(probe.Bez2Time(0.0f, 1.0f / 3, 2.0f / 3, 1.0f, 0.50005f, &t0, &t1), 0.5f);
    EXPECT_EQ(t0, 0.0f);
    EXPECT_EQ(t1, 1.0f);
}

TEST(EnvelopeBez2Time, EndsForTargetsItCannotReach)
{
    struct Case {
        float x0, x1, x2, x3, time;
        float t0, t1;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {0, 0.3f, 0.6f, 1, 5.0f, 0, 1},                 // beyond the curve: ends near 1
        {0, 0.3f, 0.6f, 1, -5.0f, 0, 1},                // before the curve: ends near 0
        {1e6f, 1e6f + 0.3f, 1e6f + 0.6f, 1e6f + 1, 1e6f + 0.5f, 0, 1},  // float spacing 0.06
        {0, 0.3f, 0.6f, 1, nan, 0, 1},
        {nan, 0.3f, 0.6f, 1, 0.5f, 0, 1},
        {0, 0.3f, 0.6f, 1, 0.5f, nan, nan},
        {0, 0.3f, 0.6f, 1, 0.5f, -1e38f, 1e38f},
        {0, 0, 0, 0, 1.0f, 0, 1},                       // a curve without extent
    };
    EnvelopeProbe probe;
    for (const Case& c : cases) {
        float t0 = c.t0, t1 = c.t1;
        float u = probe.Bez2Time(c.x0, c.x1, c.x2, c.x3, c.time, &t0, &t1);
        if (c.time == 5.0f) {
            EXPECT_NEAR(u, 1.0f, 1e-6f);
        } else if (c.time == -5.0f) {
            EXPECT_NEAR(u, 0.0f, 1e-6f);
        } else if (c.x0 == 1e6f) {
            EXPECT_NEAR(u, 0.53f, 0.1f);
        }
    }
}

// ---- Bez2 through Eval, against the cubic solved in double ----------------------------------

// The 2-D Bezier span from (t0, v0) to (t1, v1) with handles given as absolute positions.
struct BezierSpan {
    double x0, x1, x2, x3;
    double y0, y1, y2, y3;

    double X(double u) const { return BernsteinCubic(x0, x1, x2, x3, u); }
    double Y(double u) const { return BernsteinCubic(y0, y1, y2, y3, u); }
    double dX(double u) const
    {
        double s = 1.0 - u;
        return 3 * (s * s * (x1 - x0) + 2 * s * u * (x2 - x1) + u * u * (x3 - x2));
    }
    double dY(double u) const
    {
        double s = 1.0 - u;
        return 3 * (s * s * (y1 - y0) + 2 * s * u * (y2 - y1) + u * u * (y3 - y2));
    }
    // X is increasing over [0, 1] in the spans used here.
    double Solve(double time) const
    {
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 200; ++i) {
            double mid = 0.5 * (lo + hi);
            (X(mid) < time ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
};

struct Bez2Case {
    const char* name;
    std::vector<KeyDesc> keys;
    BezierSpan span;
};

const Bez2Case kBez2Cases[] = {
    // Both handles given by the keys: key0's outgoing (time +0.3, value +1), key1's incoming
    // (time -0.3, value 0).
    {"BothHandles",
     {{0, 0, kBezier2D, 0, 0, 0, {0, 0, 0.3f, 1}}, {1, 1, kBezier2D, 0, 0, 0, {-0.3f, 0, 0, 0}}},
     {0, 0.3, 0.7, 1, 0, 1, 1, 1}},
    // key0 is not a 2-D Bezier key: its handle sits a third of the span in, at value
    // v0 + param[1] / 3.
    {"DefaultOutgoingHandle",
     {{0, 0, kTcb, 0, 0, 0, {0, 3, 0, 0}}, {2, 4, kBezier2D, 0, 0, 0, {-0.5f, -1, 0, 0}}},
     {0, 2.0 / 3, 1.5, 2, 0, 1, 3, 4}},
    // Away from time 0, falling value, handles of different lengths.
    {"NegativeTimes",
     {{-3, 5, kBezier2D, 0, 0, 0, {0, 0, 1, -2}}, {1, -1, kBezier2D, 0, 0, 0, {-2, 3, 0, 0}}},
     {-3, -2, -1, 1, 5, 3, 2, -1}},
};

void PrintTo(const Bez2Case& c, std::ostream* os)
{
    *os << c.name;
}

class EnvelopeBez2 : public ::testing::TestWithParam<Bez2Case> {};

TEST_P(EnvelopeBez2, InteriorTimesFollowTheCubic)
{
    const Bez2Case& c = GetParam();
    CEnvelope envelope;
    AddKeys(envelope, c.keys);
    const BezierSpan& span = c.span;
    for (int i = 1; i < 10; ++i) {
        double time = span.x0 + (span.x3 - span.x0) * i / 10.0;
        double u = span.Solve(time);
        double expected = span.Y(u);
        // The bisection stops within 0.0001 of the time; the value error is that times the slope.
        double tolerance = 1.01e-4 * std::fabs(span.dY(u) / span.dX(u)) + 2e-5;
        EXPECT_NEAR(envelope.Eval(static_cast<float>(time)), expected, tolerance) << "time " << time;
    }
}

TEST_P(EnvelopeBez2, KeyTimesGiveTheKeyValuesExactly)
{
    const Bez2Case& c = GetParam();
    CEnvelope envelope;
    AddKeys(envelope, c.keys);
    EXPECT_EQ(envelope.Eval(c.keys[0].time), c.keys[0].value);
    EXPECT_EQ(envelope.Eval(c.keys[1].time), c.keys[1].value);
}

INSTANTIATE_TEST_SUITE_P(Spans, EnvelopeBez2, ::testing::ValuesIn(kBez2Cases),
                         [](const ::testing::TestParamInfo<Bez2Case>& info) { return std::string(info.param.name); });

TEST(EnvelopeBez2Direct, EvaluatesTheSpanWithoutTheEnvelope)
{
    // Bez2 is a pure function of its keys: the probe holds none itself.
    EnvelopeProbe probe;
    CEnvelopeKey* key0 = MakeKey({0, 0, kBezier2D, 0, 0, 0, {0, 0, 0.3f, 1}});
    CEnvelopeKey* key1 = MakeKey({1, 1, kBezier2D, 0, 0, 0, {-0.3f, 0, 0, 0}});
    BezierSpan span{0, 0.3, 0.7, 1, 0, 1, 1, 1};
    double u = span.Solve(0.5);
    EXPECT_NEAR(probe.Bez2(key0, key1, 0.5f), span.Y(u), 1e-4);
    EXPECT_EQ(probe.GetKeyCount(), 0);
    key0->Release();
    key1->Release();
}

TEST(EnvelopeBez2Eval, ExtremeTimesEnd)
{
    // An unlisted pre-behaviour extrapolates the first span: the bisection's target lies outside
    // the curve. Very large key times cannot reach the tolerance in single precision.
    const float nan = std::nanf("");
    CEnvelope before;
    AddKeys(before, {{0, 0}, {1, 1, kBezier2D, 0, 0, 0, {-0.3f, 0, 0, 0}}}, 9, 9);
    EXPECT_NEAR(before.Eval(-10.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(before.Eval(10.0f), 1.0f, 1e-4f);
    // These only have to return.
    before.Eval(nan);
    before.Eval(INFINITY);
    before.Eval(-INFINITY);
    EXPECT_EQ(before.Eval(1.0f), 1.0f);

    CEnvelope late;
    AddKeys(late, {{1e7f, 0}, {1e7f + 8, 8, kBezier2D, 0, 0, 0, {-2, 0, 0, 0}}});
    float value = late.Eval(1e7f + 4);
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 8.0f);
}

// ---- Tangents ------------------------------------------------------------------------------

struct TangentCase {
    const char* name;
    std::vector<KeyDesc> keys;  // the span is keys[span], keys[span + 1]
    int span;
    float outgoing;
    float incoming;
};

const TangentCase kTangentCases[] = {
    // First TCB key: (1 - T)(1 - C)(1 - B) d; last TCB key: (1 - T)(1 - C)(1 + B) d.
    {"TcbEnds", {{0, 0, kTcb, .5f, .25f, -.5f}, {1, 4, kTcb, .2f, -.5f, .5f}}, 0, 2.25f, 7.2f},
    // Inner TCB key with predecessor: f = 2/3, a = 1.125, b = 0.125: f (a * 2 + b * 3) = 1.75.
    {"TcbOutgoingWithPrev", {{0, 0}, {1, 2, kTcb, .5f, .5f, .5f}, {3, 5}}, 1, 1.75f, 3.0f},
    // Inner TCB key with successor: g = 1/3, a = .3125, b = .5625: g (b * 3 + a * 2).
    {"TcbIncomingWithNext", {{0, 0}, {1, 2, kTcb, .5f, .5f, .25f}, {3, 5}}, 0, 2.0f, 2.3125f / 3.0f},
    {"HermiteEnds", {{0, 0, kHermite, 0, 0, 0, {9, 3, 9, 9}}, {2, 1, kHermite, 0, 0, 0, {-2, 9, 9, 9}}}, 0, 3.0f, -2.0f},
    {"BezierEnds", {{0, 0, kBezier, 0, 0, 0, {9, 3, 9, 9}}, {2, 1, kBezier, 0, 0, 0, {-2, 9, 9, 9}}}, 0, 3.0f, -2.0f},
    // Scaled by f = (4 - 1) / (4 - 0) and g = (4 - 1) / (5 - 1).
    {"HermiteInner",
     {{0, 0, kHermite}, {1, 0, kHermite, 0, 0, 0, {0, 3, 0, 0}}, {4, 0, kHermite, 0, 0, 0, {2, 0, 0, 0}}, {5, 0}},
     1, 2.25f, 1.5f},
    {"LinearEnds", {{0, 1, kLinear}, {2, 4, kLinear}}, 0, 3.0f, 3.0f},
    // f = 2/3: (2 - 0 + 6) 2/3; g = 2/5: (9 - 8 + 6) 2/5.
    {"LinearInner", {{0, 0, kLinear}, {1, 2, kLinear}, {3, 8, kLinear}, {6, 9}}, 1, 16.0f / 3.0f, 2.8f},
    // (t1 - t0) * value offset / time offset.
    {"Bezier2DHandles", {{0, 0, kBezier2D, 0, 0, 0, {0, 0, 0.5f, 1}}, {2, 0, kBezier2D, 0, 0, 0, {-0.25f, 3, 0, 0}}},
     0, 4.0f, -24.0f},
    // A time offset of magnitude at most 0.00001 multiplies by 100000 instead.
    {"Bezier2DShortHandles",
     {{0, 0, kBezier2D, 0, 0, 0, {0, 0, -0.000005f, 1}}, {2, 0, kBezier2D, 0, 0, 0, {0, 3, 0, 0}}},
     0, 200000.0f, 600000.0f},
    {"Bezier2DNegativeHandles",
     {{0, 0, kBezier2D, 0, 0, 0, {0, 0, -0.00002f, 1}}, {2, 0, kBezier2D, 0, 0, 0, {-0.00002f, 3, 0, 0}}},
     0, -100000.0f, -300000.0f},
    {"SteppedIsFlat", {{0, 0, kStepped}, {2, 5, kStepped}}, 0, 0.0f, 0.0f},
    {"UnknownIsFlat", {{0, 0, 7}, {2, 5, -3}}, 0, 0.0f, 0.0f},
};

void PrintTo(const TangentCase& c, std::ostream* os)
{
    *os << c.name;
}

class EnvelopeTangents : public ::testing::TestWithParam<TangentCase> {};

TEST_P(EnvelopeTangents, OutgoingAndIncoming)
{
    const TangentCase& c = GetParam();
    EnvelopeProbe envelope;
    AddKeys(envelope, c.keys);
    CEnvelopeKey* key0 = KeyAt(envelope, c.span);
    CEnvelopeKey* key1 = KeyAt(envelope, c.span + 1);
    float tolerance = 1e-6f * std::fmax(1.0f, std::fabs(c.outgoing));
    EXPECT_NEAR(envelope.Outgoing(key0, key1), c.outgoing, tolerance);
    tolerance = 1e-6f * std::fmax(1.0f, std::fabs(c.incoming));
    EXPECT_NEAR(envelope.Incoming(key0, key1), c.incoming, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Rules, EnvelopeTangents, ::testing::ValuesIn(kTangentCases),
                         [](const ::testing::TestParamInfo<TangentCase>& info) { return std::string(info.param.name); });

} // namespace
