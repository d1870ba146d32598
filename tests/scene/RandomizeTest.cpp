// Seeded random ranges: the same seed gives the same numbers, every value lies on one of the
// 32768 steps from a to b, and both ends are reached.
#include "engine/scene/Randomize.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ctime>
#include <vector>

using OrvaneEngine::CRandomize;

namespace {

std::vector<float> Draw(int count, float a, float b)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(CRandomize::Rnd(a, b));
    return values;
}

TEST(Randomize, SameSeedSameSequence)
{
    CRandomize::Seed(1234ul);
    const std::vector<float> first = Draw(100, -1.0f, 1.0f);
    CRandomize::Seed(1234ul);
    EXPECT_EQ(Draw(100, -1.0f, 1.0f), first);
    CRandomize::Seed(4321ul);
    EXPECT_NE(Draw(100, -1.0f, 1.0f), first);
}

// Seed() takes the time in seconds: it matches Seed(t) for the second it ran in.
TEST(Randomize, SeedWithoutValueUsesTheTimeInSeconds)
{
    const unsigned long before = static_cast<unsigned long>(std::time(nullptr));
    CRandomize::Seed();
    const std::vector<float> seeded = Draw(20, 0.0f, 1.0f);
    const unsigned long after = static_cast<unsigned long>(std::time(nullptr));
    bool matched = false;
    for (unsigned long t = before; t <= after && !matched; ++t) {
        CRandomize::Seed(t);
        matched = Draw(20, 0.0f, 1.0f) == seeded;
    }
    EXPECT_TRUE(matched);
}

struct RangeCase {
    float a;
    float b;
};

std::ostream& operator<<(std::ostream& out, const RangeCase& c)
{
    return out << c.a << "_to_" << c.b;
}

class RandomRange : public ::testing::TestWithParam<RangeCase> {};

// Values from a to b inclusive in steps of (b - a) / 32767; over a million draws both ends
// come up (each has a chance of 1 in 32768 per draw).
TEST_P(RandomRange, StepsFromAToBWithBothEnds)
{
    const RangeCase& c = GetParam();
    CRandomize::Seed(99ul);
    const float low = std::fmin(c.a, c.b);
    const float high = std::fmax(c.a, c.b);
    const double step = (double(c.b) - c.a) / CRandomize::RANGE;
    bool sawA = false;
    bool sawB = false;
    int offStep = 0;
    for (int i = 0; i < 1000000; ++i) {
        const float v = CRandomize::Rnd(c.a, c.b);
        ASSERT_GE(v, low);
        ASSERT_LE(v, high);
        sawA = sawA || v == c.a;
        sawB = sawB || v == c.b;
        const double k = (double(v) - c.a) / step;
        if (std::fabs(k - std::round(k)) > 0.05)
            ++offStep;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
    EXPECT_EQ(offStep, 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRange,
                         ::testing::Values(RangeCase{2.0f, 4.0f}, RangeCase{-1.0f, 1.0f},
                                           RangeCase{0.0f, 100.0f}, RangeCase{4.0f, 2.0f}),
                         [](const auto& info) {
                             std::string name = ::testing::PrintToString(info.param);
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = 'm';
                             return name;
                         });

TEST(Randomize, EmptyRangeGivesItsValue)
{
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(CRandomize::Rnd(3.5f, 3.5f), 3.5f);
}

// Rnd() covers the positive normal floats and stays finite.
TEST(Randomize, WithoutRangeCoversThePositiveNormalFloats)
{
    CRandomize::Seed(7ul);
    float largest = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        const float v = CRandomize::Rnd();
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_GE(v, FLT_MIN);
        ASSERT_LE(v, FLT_MAX);
        largest = std::fmax(largest, v);
    }
    EXPECT_GT(largest, FLT_MAX * 0.99f);
}

} // namespace
