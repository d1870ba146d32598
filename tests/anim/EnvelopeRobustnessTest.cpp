// Envelopes outside the well-formed case: keys sharing a time, keys out of order, codes out of
// range, times that are huge, infinite or not a number. Evaluation must end, stay inside the key
// list (the sanitizer build checks that) and, where the envelope allows it, stay finite.
#include "tests/anim/EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

using namespace OrvaneTest;
using OrvaneEngine::CEnvelope;

namespace {
int g_Allocations = 0;
bool g_CountAllocations = false;
} // namespace

// Counting replacement of the global allocation functions for this test program. GCC cannot see
// that the replaced new and delete pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (g_CountAllocations)
        ++g_Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

const int kCodes[] = {kTcb, kHermite, kBezier, kLinear, kStepped, kBezier2D, 9, -1};
const int kBehaviors[] = {kReset, kConstant, kRepeat, kOscillate, kOffsetRepeat, kExtrapolate, 9, -1};

// Three keys of one interpolation code with shape parameters that use every rule.
std::vector<KeyDesc> KeysOfCode(int code)
{
    return {{-1, 2, code, 0.2f, -0.3f, 0.4f, {-0.4f, 1, 0.5f, 2}},
            {0.5f, -1, code, -0.1f, 0.5f, 0, {-0.5f, 0.5f, 0.3f, -1}},
            {2, 3, code, 0, 0, -0.6f, {-0.3f, -2, 0.4f, 1}}};
}

// ---- Keys sharing one time (mended: no division by zero reaches the result) -----------------

struct SharedTimeCase {
    const char* name;
    std::vector<KeyDesc> keys;
    int pre, post;
    float time;
    float expected;
};

const SharedTimeCase kSharedTimeCases[] = {
    // The linear behaviours along an end span of no length continue flat.
    {"AllKeysOneTime_PreLinear", {{1, 2}, {1, 6}}, kExtrapolate, kReset, 0.0f, 2.0f},
    {"AllKeysOneTime_PostLinear", {{1, 2}, {1, 6}}, kReset, kExtrapolate, 3.0f, 6.0f},
    {"LastSpanEmpty_PostLinear", {{0, 0}, {1, 4}, {1, 8}}, kReset, kExtrapolate, 2.0f, 8.0f},
    {"FirstSpanEmpty_PreLinear", {{0, 0}, {0, 4}, {1, 8}}, kExtrapolate, kReset, -1.0f, 0.0f},
    // An empty range repeats onto its single time, the first key.
    {"AllKeysOneTime_PreRepeat", {{1, 2}, {1, 6}}, kRepeat, kReset, 0.0f, 2.0f},
    {"AllKeysOneTime_PostOscillate", {{1, 2}, {1, 6}}, kReset, kOscillate, 3.0f, 2.0f},
    {"AllKeysOneTime_PostOffsetRepeat", {{1, 2}, {1, 6}}, kReset, kOffsetRepeat, 3.0f, 2.0f},
    {"AllKeysOneTime_OnTheTime", {{1, 2}, {1, 6}}, kReset, kReset, 1.0f, 2.0f},
    // An empty span reached from outside is taken at its near end.
    {"AllKeysOneTime_PreUnlisted", {{1, 2}, {1, 6}}, 9, 9, 0.0f, 2.0f},
    {"AllKeysOneTime_PostUnlisted", {{1, 2}, {1, 6}}, 9, 9, 3.0f, 6.0f},
    {"LastSpanEmpty_PostUnlisted", {{0, 0}, {1, 4}, {1, 8}}, 9, 9, 2.0f, 8.0f},
    {"ThreeKeysOneTime_PostUnlisted", {{1, 2}, {1, 4}, {1, 6}}, 9, 9, 3.0f, 6.0f},
    {"AllKeysOneTime_LinearSpan", {{1, 2}, {1, 6, kLinear}}, 9, 9, 0.0f, 2.0f},
};

void PrintTo(const SharedTimeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EnvelopeSharedTime : public ::testing::TestWithParam<SharedTimeCase> {};

TEST_P(EnvelopeSharedTime, FiniteValue)
{
    const SharedTimeCase& c = GetParam();
    CEnvelope envelope;
    AddKeys(envelope, c.keys, c.pre, c.post);
    EXPECT_EQ(envelope.Eval(c.time), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeSharedTime, ::testing::ValuesIn(kSharedTimeCases),
                         [](const ::testing::TestParamInfo<SharedTimeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EnvelopeSharedTimeAllKinds, EveryCodeStaysFinite)
{
    for (int code : kCodes) {
        for (int behavior : kBehaviors) {
            CEnvelope envelope;
            AddKeys(envelope, {{1, 2, code, 0.3f, 0, 0, {0, 1, 0, 1}}, {1, 6, code, 0, 0.2f, 0, {0, 1, 0, 1}},
                               {1, 7, code, 0, 0, 0.1f, {0, 1, 0, 1}}},
                    behavior, behavior);
            for (float time : {0.0f, 1.0f, 3.0f})
                EXPECT_TRUE(std::isfinite(envelope.Eval(time))) << "code " << code << " behaviour " << behavior
                                                                << " time " << time;
        }
    }
}

// ---- Keys out of order ---------------------------------------------------------------------

TEST(EnvelopeUnordered, EvaluationStaysInsideTheListAndFinite)
{
    const std::vector<std::vector<float>> timeLists = {{0, 2, 1, 3}, {3, 1, 0}, {0, 5, -2, 1, 4}};
    for (const auto& times : timeLists) {
        for (int code : kCodes) {
            for (int behavior : kBehaviors) {
                CEnvelope envelope;
                std::vector<KeyDesc> keys;
                for (size_t i = 0; i < times.size(); ++i)
                    keys.push_back({times[i], static_cast<float>(i % 3) - 1.0f, code, 0.1f, 0.2f, -0.3f,
                                    {-0.2f, 0.5f, 0.3f, -0.5f}});
                AddKeys(envelope, keys, behavior, behavior);
                for (float time = -6.0f; time <= 9.0f; time += 0.25f)
                    ASSERT_TRUE(std::isfinite(envelope.Eval(time)))
                        << "code " << code << " behaviour " << behavior << " time " << time;
            }
        }
    }
}

// ---- Extreme times -------------------------------------------------------------------------

TEST(EnvelopeExtremeTimes, EveryCodeAndBehaviourReturns)
{
    const float nan = std::nanf("");
    const float times[] = {nan, INFINITY, -INFINITY, FLT_MAX, -FLT_MAX, 1e30f, -1e30f, 1e-40f};
    for (int code : kCodes) {
        for (int behavior : kBehaviors) {
            CEnvelope envelope;
            AddKeys(envelope, KeysOfCode(code), behavior, behavior);
            float inside = envelope.Eval(0.25f);
            for (float time : times)
                envelope.Eval(time);
            // Nothing of those evaluations lingers.
            EXPECT_EQ(envelope.Eval(0.25f), inside) << "code " << code << " behaviour " << behavior;
        }
    }
}

TEST(EnvelopeExtremeTimes, ConstantAndResetHoldForHugeTimes)
{
    CEnvelope envelope;
    AddKeys(envelope, KeysOfCode(kTcb), kConstant, kReset);
    EXPECT_EQ(envelope.Eval(-FLT_MAX), 2.0f);
    EXPECT_EQ(envelope.Eval(-INFINITY), 2.0f);
    EXPECT_EQ(envelope.Eval(FLT_MAX), 0.0f);
    EXPECT_EQ(envelope.Eval(INFINITY), 0.0f);
}

TEST(EnvelopeExtremeTimes, OffsetRepeatFarAwayStaysFinite)
{
    // 1e30 periods saturate the period count instead of overflowing it.
    CEnvelope envelope;
    AddKeys(envelope, {{0, 0}, {1, 10, kLinear}}, kOffsetRepeat, kOffsetRepeat);
    float far = envelope.Eval(1e30f);
    EXPECT_TRUE(std::isfinite(far));
    EXPECT_GT(far, 1e10f);
    float before = envelope.Eval(-1e30f);
    EXPECT_TRUE(std::isfinite(before));
    EXPECT_LT(before, -1e10f);
}

TEST(EnvelopeExtremeTimes, NanTimeOnALinearSpanIsNan)
{
    // Not a number compares false everywhere: no behaviour applies and the first span's value is
    // not a number either.
    CEnvelope envelope;
    AddKeys(envelope, {{0, 0}, {1, 10, kLinear}}, kConstant, kConstant);
    EXPECT_TRUE(std::isnan(envelope.Eval(std::nanf(""))));
}

// ---- No allocation per evaluation ----------------------------------------------------------

TEST(EnvelopeAllocation, EvalAllocatesNothing)
{
    std::vector<CEnvelope*> envelopes;
    for (int code : kCodes) {
        for (int behavior : kBehaviors) {
            auto* envelope = new CEnvelope();
            AddKeys(*envelope, KeysOfCode(code), behavior, behavior);
            envelopes.push_back(envelope);
        }
    }
    g_Allocations = 0;
    g_CountAllocations = true;
    for (CEnvelope* envelope : envelopes) {
        for (float time = -5.0f; time < 6.0f; time += 0.125f)
            envelope->Eval(time);
    }
    g_CountAllocations = false;
    EXPECT_EQ(g_Allocations, 0);
    for (CEnvelope* envelope : envelopes)
        envelope->Release();
}

} // namespace
