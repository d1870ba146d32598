// CRect's operations as a table, and CPoint.
#include "engine/orvcore.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using OrvaneEngine::CPoint;
using OrvaneEngine::CRect;

// The last two both reach CRect::CombineRect, first through a pointer to a rectangle and then
// through four ints, so that each overload has rows of its own.
enum class EOperation { Inflate, Deflate, CombineRect, CombineCoordinates };

struct RectCase {
    const char* name;
    EOperation operation;
    CRect start;
    // In the order left, top, right, bottom, the same order in which CRect's constructor takes its
    // edges.
    int a, b, c, d; // the amounts, or the other rectangle
    CRect expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RectCase. It makes a failing case show its name instead of a dump of the struct's bytes.
void PrintTo(const RectCase& value, std::ostream* out)
{
    *out << value.name;
}

// InflateRect adds a and b to the left and top edges and takes c and d from the right and bottom
// ones; DeflateRect does the reverse. Both turn a negative edge into 0: in InflateClampsAtZero the
// edges come to 5 - 10, 5 - 1, 8 - 20 and 8 - 9, which gives 0, 4, 0, 0. CombineRect does not
// clamp, so -5 survives there. A rectangle without width counts as empty even if it has height, as
// 50, 50, 50, 60 shows.
const RectCase kCases[] = {
    {"InflateMovesEdgesInward", EOperation::Inflate, CRect(0, 0, 10, 10), 2, 2, 2, 2, CRect(2, 2, 8, 8)},
    {"InflateByDifferentAmounts", EOperation::Inflate, CRect(10, 20, 110, 220), 1, 2, 3, 4, CRect(11, 22, 107, 216)},
    {"InflateWithNegativeAmountsGrows", EOperation::Inflate, CRect(10, 10, 20, 20), -5, -5, -5, -5, CRect(5, 5, 25, 25)},
    {"InflateClampsAtZero", EOperation::Inflate, CRect(5, 5, 8, 8), -10, -1, 20, 9, CRect(0, 4, 0, 0)},
    {"DeflateMovesEdgesOutward", EOperation::Deflate, CRect(2, 2, 8, 8), 5, 5, 0, 0, CRect(0, 0, 8, 8)},
    {"DeflateByDifferentAmounts", EOperation::Deflate, CRect(10, 20, 30, 40), 1, 2, 3, 4, CRect(9, 18, 33, 44)},
    {"DeflateWithNegativeAmountsShrinks", EOperation::Deflate, CRect(0, 0, 10, 10), -1, -1, -1, -1, CRect(1, 1, 9, 9)},
    {"DeflateClampsAtZero", EOperation::Deflate, CRect(3, 3, 4, 4), 4, 1, -10, 0, CRect(0, 2, 0, 4)},
    {"CombineTakesTheBoundingRectangle", EOperation::CombineRect, CRect(0, 0, 10, 10), 5, 5, 20, 15, CRect(0, 0, 20, 15)},
    {"CombineWithADisjointRectangle", EOperation::CombineRect, CRect(10, 10, 20, 20), -5, 30, 0, 40, CRect(-5, 10, 20, 40)},
    {"CombineWithAContainedRectangleKeepsIt", EOperation::CombineRect, CRect(0, 0, 10, 10), 2, 2, 3, 3, CRect(0, 0, 10, 10)},
    {"CombineWithAnEmptyRectangleKeepsIt", EOperation::CombineRect, CRect(1, 2, 3, 4), 50, 50, 50, 60, CRect(1, 2, 3, 4)},
    {"AnEmptyRectangleBecomesTheOther", EOperation::CombineRect, CRect(7, 7, 7, 7), 1, 2, 3, 4, CRect(1, 2, 3, 4)},
    {"CombineCoordinatesLikeARectangle", EOperation::CombineCoordinates, CRect(0, 0, 4, 4), 2, -2, 6, 3, CRect(0, -2, 6, 4)},
};

class RectOperation : public testing::TestWithParam<RectCase> {};

TEST_P(RectOperation, GivesTheExpectedRectangle)
{
    const RectCase& test = GetParam();
    CRect rect = test.start;
    // Built for every case, but only CombineRect reads it; in the inflating and deflating rows it
    // holds the amounts.
    CRect other(test.a, test.b, test.c, test.d);
    switch (test.operation) {
    case EOperation::Inflate:
        rect.InflateRect(test.a, test.b, test.c, test.d);
        break;
    case EOperation::Deflate:
        rect.DeflateRect(test.a, test.b, test.c, test.d);
        break;
    case EOperation::CombineRect:
        // Comparing addresses shows that the call returns the rectangle it changed and not a copy.
        EXPECT_EQ(&rect.CombineRect(&other), &rect);
        break;
    case EOperation::CombineCoordinates:
        EXPECT_EQ(&rect.CombineRect(test.a, test.b, test.c, test.d), &rect);
        break;
    }
    EXPECT_EQ(rect.m_Left, test.expected.m_Left);
    EXPECT_EQ(rect.m_Top, test.expected.m_Top);
    EXPECT_EQ(rect.m_Right, test.expected.m_Right);
    EXPECT_EQ(rect.m_Bottom, test.expected.m_Bottom);
}

// The row's name becomes part of the test's name, so names in the table must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rect, RectOperation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST(Rect, SizesAndDefaults)
{
    CRect none;
    EXPECT_EQ(none.m_Left, 0);
    EXPECT_EQ(none.m_Bottom, 0);
    EXPECT_TRUE(none.IsEmpty());
    CRect rect(3, 4, 13, 24);
    EXPECT_EQ(rect.Width(), 10);
    EXPECT_EQ(rect.Height(), 20);
    EXPECT_FALSE(rect.IsEmpty());
    CPoint origin;
    EXPECT_EQ(origin.m_X, 0);
    EXPECT_EQ(origin.m_Y, 0);
    CPoint point(-3, 7);
    EXPECT_EQ(point.m_X, -3);
    EXPECT_EQ(point.m_Y, 7);
}

TEST(Rect, APointIsInsideFromTheTopLeftEdgeUpToTheBottomRightOne)
{
    // The left and top edges belong to the rectangle and the right and bottom ones do not: x runs
    // from 10 to 29 and y from 20 to 39.
    CRect rect(10, 20, 30, 40);
    struct {
        CPoint point;
        bool inside;
    } const cases[] = {
        {CPoint(10, 20), true}, {CPoint(29, 39), true}, {CPoint(20, 30), true},  {CPoint(30, 30), false},
        {CPoint(20, 40), false}, {CPoint(9, 30), false}, {CPoint(20, 19), false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(rect.Intersect(&test.point), test.inside) << test.point.m_X << ", " << test.point.m_Y;
    EXPECT_FALSE(rect.Intersect(nullptr));
    // This point is the default rectangle's top left corner, but it also lies on its right and
    // bottom edges, which are outside.
    CPoint corner(0, 0);
    EXPECT_FALSE(CRect().Intersect(&corner)) << "an empty rectangle holds no point";
}

} // namespace
