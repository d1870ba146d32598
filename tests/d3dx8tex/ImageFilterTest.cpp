/*
 * Checks the image resampler and the parser that turns a D3DX filter word into a filter kind and
 * mirror flags. Small images go through the resampler into an image whose size was set beforehand,
 * as that size alone sets the scale, and the result is compared pixel by pixel, usually by its red
 * channel. The mirror flags decide what a filter reads beyond an edge: the near edge again when
 * set, the opposite edge when not.
 */
#include "platform/d3dx8/ImageFilter.h"
#include "platform/d3dx8/d3dx8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace OrvaneD3dx;

// An image of grey values (r = g = b = a = value), rows from the top.
CImage Grey(UINT width, UINT height, std::initializer_list<float> values)
{
    CImage image;
    image.Resize(width, height);
    // Values are taken row by row. Running out early leaves the remaining pixels 0, so an empty
    // list gives an image to fill by hand.
    auto v = values.begin();
    for (CColor& pixel : image.pixels) {
        float value = v != values.end() ? *v++ : 0.0f;
        pixel = CColor{value, value, value, value};
    }
    return image;
}

CImage Scale(const CImage& source, UINT width, UINT height, EFilter kind, bool mirror = false)
{
    CImage dest;
    dest.Resize(width, height);
    Resample(source, CFilterChoice{kind, mirror, mirror}, dest);
    return dest;
}

std::vector<float> Reds(const CImage& image)
{
    std::vector<float> reds;
    for (const CColor& pixel : image.pixels)
        reds.push_back(pixel.r);
    return reds;
}

void ExpectReds(const std::vector<float>& expected, const CImage& image)
{
    std::vector<float> reds = Reds(image);
    // A failed ASSERT leaves only this helper, not the calling test. It has to come first so that
    // the loop can't index past the end of the shorter list.
    ASSERT_EQ(expected.size(), reds.size());
    for (std::size_t i = 0; i < reds.size(); ++i)
        EXPECT_NEAR(expected[i], reds[i], 1e-5f) << "pixel " << i;
}

// ---- Filter values ----------------------------------------------------------------------
struct ParseCase {
    DWORD filter;
    bool valid;
    EFilter kind;
    bool mirrorU;
    bool mirrorV;
};

// A valid word has exactly one base filter, with mirror or dither flags added on top. The failing
// rows include no base at all (0, or mirror flags alone) and a number just past the last base
// filter (6).
const ParseCase kParses[] = {
    {D3DX_DEFAULT, true, EFilter::Triangle, false, false}, // the default passed in
    {D3DX_FILTER_NONE, true, EFilter::None, false, false},
    {D3DX_FILTER_POINT, true, EFilter::Point, false, false},
    {D3DX_FILTER_LINEAR, true, EFilter::Linear, false, false},
    {D3DX_FILTER_TRIANGLE, true, EFilter::Triangle, false, false},
    {D3DX_FILTER_BOX, true, EFilter::Box, false, false},
    {D3DX_FILTER_BOX | D3DX_FILTER_MIRROR_U, true, EFilter::Box, true, false},
    {D3DX_FILTER_LINEAR | D3DX_FILTER_MIRROR_V, true, EFilter::Linear, false, true},
    {D3DX_FILTER_POINT | D3DX_FILTER_MIRROR, true, EFilter::Point, true, true},
    {D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, true, EFilter::Triangle, false, false},
    {0, false, EFilter::Point, false, false},
    {6, false, EFilter::Point, false, false},
    {0xFFFF, false, EFilter::Point, false, false},
    {D3DX_FILTER_MIRROR, false, EFilter::Point, false, false},
};

TEST(ParseFilter, AcceptsExactlyOneBaseFilterWithFlags)
{
    for (const ParseCase& c : kParses) {
        SCOPED_TRACE(testing::Message() << std::hex << c.filter);
        CFilterChoice choice;
        bool valid = ParseFilter(c.filter, EFilter::Triangle, &choice);
        EXPECT_EQ(c.valid, valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(c.kind, choice.kind);
        EXPECT_EQ(c.mirrorU, choice.mirrorU);
        EXPECT_EQ(c.mirrorV, choice.mirrorV);
    }
}

// Passes Box where the table test passes Triangle, which shows that the default comes from the
// argument and isn't fixed in the parser.
TEST(ParseFilter, DefaultGivesTheCallersDefault)
{
    CFilterChoice choice;
    ASSERT_TRUE(ParseFilter(D3DX_DEFAULT, EFilter::Box, &choice));
    EXPECT_EQ(EFilter::Box, choice.kind);
}

// ---- Every filter copies at equal sizes --------------------------------------------------
TEST(Resample, EqualSizesCopyExactlyWithEveryFilter)
{
    // Compared without a tolerance below: at equal sizes the stored values must come through as
    // they are, and even a rounding error from weighting would fail.
    CImage source = Grey(3, 2, {0.1f, 0.9f, 0.4f, 1.0f, 0.0f, 0.7f});
    for (EFilter kind : {EFilter::None, EFilter::Point, EFilter::Linear, EFilter::Triangle,
                         EFilter::Box}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CImage dest = Scale(source, 3, 2, kind);
        EXPECT_EQ(Reds(source), Reds(dest));
    }
}

// ---- Point ------------------------------------------------------------------------------
TEST(Resample, PointEnlargesA2x2CheckerInto2x2Blocks)
{
    CImage checker = Grey(2, 2, {1, 0, 0, 1});
    ExpectReds({1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1}, Scale(checker, 4, 4, EFilter::Point));
}

TEST(Resample, PointPicksThePixelUnderEachDestinationCentre)
{
    // The whole part of a centre picks the pixel: 1.5 and 4.5 give pixels 1 and 4, while 2.25 in
    // the second case gives pixel 2.
    CImage ramp = Grey(6, 1, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    ExpectReds({0.1f, 0.4f}, Scale(ramp, 2, 1, EFilter::Point)); // centres at 1.5 and 4.5
    ExpectReds({0.0f, 0.2f, 0.3f, 0.5f}, Scale(ramp, 4, 1, EFilter::Point)); // 0.75 2.25 3.75 5.25
}

// ---- Box --------------------------------------------------------------------------------
TEST(Resample, BoxHalvingAveragesEach2x2Block)
{
    CImage source = Grey(4, 2, {0.0f, 0.2f, 1.0f, 1.0f, 0.4f, 0.6f, 0.0f, 0.2f});
    ExpectReds({0.3f, 0.55f}, Scale(source, 2, 1, EFilter::Box));
}

TEST(Resample, BoxWeighsPartlyCoveredPixelsByCoverage)
{
    // The divisor is the covered length of 2.5, not the three pixels touched. The middle 1.0
    // counts half on each side, giving 0.4 and 0.44.
    CImage source = Grey(5, 1, {0.0f, 0.5f, 1.0f, 0.2f, 0.4f});
    // Destination pixel 0 covers 0 .. 2.5: 0, 0.5 and half of 1.0; pixel 1 the rest.
    ExpectReds({(0.0f + 0.5f + 0.5f) / 2.5f, (0.5f + 0.2f + 0.4f) / 2.5f},
               Scale(source, 2, 1, EFilter::Box));
    ExpectReds({(0.0f + 0.5f + 1.0f + 0.2f + 0.4f) / 5.0f}, Scale(source, 1, 1, EFilter::Box));
}

TEST(Resample, BoxEnlargingRepeatsPixels)
{
    ExpectReds({1, 1, 0, 0}, Scale(Grey(2, 1, {1, 0}), 4, 1, EFilter::Box));
}

// ---- Linear -----------------------------------------------------------------------------
TEST(Resample, LinearInterpolatesAndWrapsOffTheEdges)
{
    // Centres map to -0.25, 0.25, 0.75, 1.25: the outer ones reach round to the other edge.
    ExpectReds({0.25f, 0.25f, 0.75f, 0.75f}, Scale(Grey(2, 1, {0, 1}), 4, 1, EFilter::Linear));
}

// Same centres as in the wrapping test. The one at -0.25 takes a quarter of its weight from index
// -1, which mirrors to pixel 0, so the end stays 0 instead of 0.25.
TEST(Resample, LinearMirrorsOffTheEdgesWhenAsked)
{
    ExpectReds({0.0f, 0.25f, 0.75f, 1.0f},
               Scale(Grey(2, 1, {0, 1}), 4, 1, EFilter::Linear, true));
}

TEST(Resample, LinearBlendsA2x2CheckerInBothDirections)
{
    CImage checker = Grey(2, 2, {1, 0, 0, 1});
    CImage dest = Scale(checker, 4, 4, EFilter::Linear, true);
    EXPECT_NEAR(1.0f, dest.At(0, 0).r, 1e-6f); // corners are the source corners
    EXPECT_NEAR(0.0f, dest.At(3, 0).r, 1e-6f);
    EXPECT_NEAR(1.0f, dest.At(3, 3).r, 1e-6f);
    // The centre is 0.25 on both axes, so row and column 0 weigh 0.75 and row and column 1 weigh
    // 0.25. The two white pixels lie on the diagonal and add up to 0.625.
    EXPECT_NEAR(0.75f * 0.75f + 0.25f * 0.25f, dest.At(1, 1).r, 1e-6f);
    EXPECT_NEAR(0.75f * 0.25f + 0.25f * 0.75f, dest.At(2, 1).r, 1e-6f);
    EXPECT_NEAR(0.75f, dest.At(0, 1).r, 1e-6f);
}

TEST(Resample, MirrorFlagsActPerAxis)
{
    // One pixel wide, so wrapping and mirroring agree across U and only the V flag can change the
    // result. Swapped flags would exchange the two expectations.
    CImage column = Grey(1, 2, {0, 1});
    CImage wrapped;
    wrapped.Resize(1, 4);
    Resample(column, CFilterChoice{EFilter::Linear, true, false}, wrapped); // mirror U only
    ExpectReds({0.25f, 0.25f, 0.75f, 0.75f}, wrapped);
    Resample(column, CFilterChoice{EFilter::Linear, false, true}, wrapped);
    ExpectReds({0.0f, 0.25f, 0.75f, 1.0f}, wrapped);
}

// ---- Triangle ---------------------------------------------------------------------------
TEST(Resample, TriangleEnlargingIsLinear)
{
    // When enlarging, the tent keeps a radius of one source pixel, which is linear weighting, so
    // the linear result serves as the expected one.
    CImage source = Grey(3, 2, {0.1f, 0.9f, 0.4f, 1.0f, 0.0f, 0.7f});
    CImage linear = Scale(source, 7, 5, EFilter::Linear, true);
    CImage triangle = Scale(source, 7, 5, EFilter::Triangle, true);
    std::vector<float> expected = Reds(linear);
    ExpectReds(expected, triangle);
}

TEST(Resample, TriangleHalvingWeighsFourPixels)
{
    // Destination 0 is centred at 0.5 with a tent of radius 2: weights 1, 3, 3, 1 over -1..2.
    CImage source = Grey(4, 1, {0.0f, 0.4f, 0.8f, 1.0f});
    // Index -1 mirrors to pixel 0 and index 4 to pixel 3, giving 0.25 and 0.85.
    ExpectReds({(0.0f * 3 + 0.4f * 3 + 0.8f * 1 + 0.0f * 1) / 8.0f,
                (0.4f * 1 + 0.8f * 3 + 1.0f * 3 + 1.0f * 1) / 8.0f},
               Scale(source, 2, 1, EFilter::Triangle, true));
    // Wrapped, index -1 is pixel 3 and index 4 is pixel 0, so the same weights give 0.375 and
    // 0.725.
    ExpectReds({(1.0f * 1 + 0.0f * 3 + 0.4f * 3 + 0.8f * 1) / 8.0f,
                (0.4f * 1 + 0.8f * 3 + 1.0f * 3 + 0.0f * 1) / 8.0f},
               Scale(source, 2, 1, EFilter::Triangle, false));
}

TEST(Resample, EveryFilterKeepsAUniformImageUniform)
{
    CImage flat = Grey(5, 3, {});
    for (CColor& pixel : flat.pixels)
        pixel = CColor{0.25f, 0.5f, 0.75f, 1.0f};
    // None is left out because it would leave pixels outside the 5 x 3 source at zero. The others
    // stay flat only if their weights add up to 1 at each pixel, edges included.
    for (EFilter kind : {EFilter::Point, EFilter::Linear, EFilter::Triangle, EFilter::Box}) {
        for (UINT size : {1u, 2u, 3u, 8u, 13u}) {
            CImage dest = Scale(flat, size, size + 1, kind);
            for (const CColor& pixel : dest.pixels) {
                EXPECT_NEAR(0.25f, pixel.r, 1e-5f);
                EXPECT_NEAR(0.5f, pixel.g, 1e-5f);
                EXPECT_NEAR(0.75f, pixel.b, 1e-5f);
                EXPECT_NEAR(1.0f, pixel.a, 1e-5f);
            }
        }
    }
}

// ---- None -------------------------------------------------------------------------------
TEST(Resample, NoneCopiesWithoutScalingAndLeavesTheRestTransparentBlack)
{
    // Pixels keep their coordinates from the top left corner, so a smaller destination cuts off
    // the right and bottom.
    CImage source = Grey(2, 2, {0.1f, 0.2f, 0.3f, 0.4f});
    CImage larger = Scale(source, 3, 3, EFilter::None);
    ExpectReds({0.1f, 0.2f, 0, 0.3f, 0.4f, 0, 0, 0, 0}, larger);
    EXPECT_EQ(0.0f, larger.At(2, 2).a);
    ExpectReds({0.1f}, Scale(source, 1, 1, EFilter::None));
}

} // namespace
