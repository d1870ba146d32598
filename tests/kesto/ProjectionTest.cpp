// KESTO_UVProjection: planar, cylindrical, spherical, cubic and front projections about each axis,
// the seam corrections and repeats.
#include "kesto/kesto.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t ID_IMAP = KESTO_ID4('I', 'M', 'A', 'P');

KESTO_TEXTURE Texture(int projection, int axis, KESTO_VECTOR size = {1, 1, 1}, KESTO_VECTOR center = {0, 0, 0})
{
    KESTO_TEXTURE t = {};
    t.kind = ID_IMAP;
    t.projection = projection;
    t.axis = axis;
    t.tmap.size = size;
    t.tmap.center = center;
    t.widthRepeat = 1;
    t.heightRepeat = 1;
    return t;
}

struct UV {
    float u, v;
};

struct Result {
    UV uv[3];
};

Result Project(const KESTO_TEXTURE& t, KESTO_VECTOR p0, KESTO_VECTOR p1, KESTO_VECTOR p2)
{
    Result r = {{{-9, -9}, {-9, -9}, {-9, -9}}};
    KESTO_UVProjection(&t, &p0, &p1, &p2, &r.uv[0].u, &r.uv[1].u, &r.uv[2].u);
    return r;
}

void ExpectUV(const Result& r, const UV (&expected)[3])
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r.uv[k].u, expected[k].u, 1e-5) << "corner " << k;
        EXPECT_NEAR(r.uv[k].v, expected[k].v, 1e-5) << "corner " << k;
    }
}

TEST(Projection, PlanarUsesTheAxisRow)
{
    struct Case {
        int axis;
        KESTO_VECTOR point;
        UV expected;
    } cases[] = {
        {KESTO_AXIS_Z, {1, 1, 0}, {1.0f, 0.0f}},
        {KESTO_AXIS_Z, {-1, -1, 5}, {0.0f, 1.0f}},
        {KESTO_AXIS_X, {7, 1, -1}, {0.0f, 0.0f}},  // u from z, v from y
        {KESTO_AXIS_Y, {1, 7, -1}, {1.0f, 1.0f}},  // u from x, v from z
        {9, {1, 1, 0}, {1.0f, 0.0f}},              // another axis value: as Z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        KESTO_TEXTURE t = Texture(KESTO_PROJECTION_PLANAR, c.axis, {2, 2, 2});
        Result r = Project(t, c.point, c.point, c.point);
        ExpectUV(r, {c.expected, c.expected, c.expected});
    }
    // The centre shifts, the size scales.
    KESTO_TEXTURE t = Texture(KESTO_PROJECTION_PLANAR, KESTO_AXIS_Z, {4, 8, 1}, {1, 1, 0});
    Result r = Project(t, {3, 5, 0}, {1, 1, 0}, {-1, -3, 0});
    ExpectUV(r, {{1.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 1.0f}});
}

// A point at the given angle (turns) around the cylinder axis, for axis Y: u = atan2(-x, z) / 2pi.
KESTO_VECTOR AroundY(float turns, float height = 0)
{
    float a = 2 * float(M_PI) * turns;
    return {-std::sin(a), height, std::cos(a)};
}

TEST(Projection, CylindricalAngleHeightAndSeam)
{
    KESTO_TEXTURE t = Texture(KESTO_PROJECTION_CYLINDRICAL, KESTO_AXIS_Y, {1, 2, 1});
    Result quarter = Project(t, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0});
    EXPECT_NEAR(quarter.uv[0].u, 0.25f, 1e-6);
    EXPECT_NEAR(quarter.uv[0].v, 0.5f, 1e-6);

    // Across the seam: every u is 0 or beyond a quarter turn, so negative ones move up by one.
    ExpectUV(Project(t, AroundY(0.45f, 1), AroundY(-0.45f), AroundY(0.3f)), {{0.45f, 0.0f}, {0.55f, 0.5f}, {0.3f, 0.5f}});
    ExpectUV(Project(t, {0, 0, 1}, AroundY(0.3f), AroundY(-0.3f)), {{0.0f, 0.5f}, {0.3f, 0.5f}, {0.7f, 0.5f}});
    // One u within a quarter turn of 0: no correction.
    ExpectUV(Project(t, AroundY(0.1f), AroundY(-0.1f), AroundY(0.3f)), {{0.1f, 0.5f}, {-0.1f, 0.5f}, {0.3f, 0.5f}});

    // Width repeat scales u only.
    t.widthRepeat = 3;
    ExpectUV(Project(t, AroundY(0.1f), AroundY(0.2f), AroundY(0.0f, -1)), {{0.3f, 0.5f}, {0.6f, 0.5f}, {0.0f, 1.0f}});
}

TEST(Projection, CylindricalAboutXAndZ)
{
    KESTO_TEXTURE x = Texture(KESTO_PROJECTION_CYLINDRICAL, KESTO_AXIS_X, {2, 1, 1});
    // atan2(z, -y): the point (1, -1, 0) is at angle 0; (0, 0, 1) at a quarter turn.
    ExpectUV(Project(x, {1, -1, 0}, {0, 0, 1}, {0, 0, 1}), {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.25f, 0.5f}});
    KESTO_TEXTURE z = Texture(KESTO_PROJECTION_CYLINDRICAL, KESTO_AXIS_Z, {1, 1, 4});
    // atan2(-x, -y): (-1, 0, 2) is at a quarter turn, v = 0.5 - 2/4.
    ExpectUV(Project(z, {-1, 0, 2}, {-1, 0, 2}, {-1, 0, 2}), {{0.25f, 0.0f}, {0.25f, 0.0f}, {0.25f, 0.0f}});
}

TEST(Projection, SphericalHeadingPitchAndSeam)
{
    KESTO_TEXTURE t = Texture(KESTO_PROJECTION_SPHERICAL, KESTO_AXIS_Y);
    // Straight above the centre: pitch pi/2, v = 0, negated to -0.
    Result above = Project(t, {0, 1, 0}, {0, 1, 0}, {0, 1, 0});
    EXPECT_FLOAT_EQ(above.uv[0].u, 1.0f);
    EXPECT_EQ(above.uv[0].v, 0.0f);
    EXPECT_TRUE(std::signbit(above.uv[0].v));
    ExpectUV(Project(t, {0, -2, 0}, {0, -2, 0}, {0, -2, 0}), {{1, -1}, {1, -1}, {1, -1}});

    // On the equator: heading from the x and z, u = 1 - h / 2pi, v = -(0.5).
    ExpectUV(Project(t, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}), {{0.75f, -0.5f}, {1.0f, -0.5f}, {0.5f, -0.5f}});
    // 45 degrees up: pitch pi/4, v = -(0.25).
    ExpectUV(Project(t, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}), {{1.0f, -0.25f}, {1.0f, -0.25f}, {1.0f, -0.25f}});

    // u values 1.2, 0.3 and 1.0 span more than one turn in total: each is replaced by its fraction.
    auto at = [](float heading) { return KESTO_VECTOR{std::sin(heading), 0, std::cos(heading)}; };
    float pi = float(M_PI);
    ExpectUV(Project(t, at(-0.4f * pi), at(1.4f * pi), at(0)), {{0.2f, -0.5f}, {0.3f, -0.5f}, {0.0f, -0.5f}});

    // Repeats other than 1 take the fraction first.
    t.widthRepeat = 2;
    t.heightRepeat = 3;
    ExpectUV(Project(t, at(0.4f * pi), at(0.4f * pi), at(0.4f * pi)), {{1.6f, -1.5f}, {1.6f, -1.5f}, {1.6f, -1.5f}});
}

TEST(Projection, SphericalAboutXAndZ)
{
    // Axis X maps (dx, dy, dz) to (dz, dx, -dy): the point (1, 0, 0) is the pole.
    KESTO_TEXTURE x = Texture(KESTO_PROJECTION_SPHERICAL, KESTO_AXIS_X);
    ExpectUV(Project(x, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}), {{1, -0.0f}, {1, -0.0f}, {1, -0.0f}});
    // (0, -1, 0) becomes (0, 0, 1): heading 0, pitch 0.
    ExpectUV(Project(x, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}), {{1, -0.5f}, {1, -0.5f}, {1, -0.5f}});
    // Axis Z maps to (-dx, dz, -dy): (0, 0, 1) is the pole, (1, 0, 0) has heading +pi/2.
    KESTO_TEXTURE z = Texture(KESTO_PROJECTION_SPHERICAL, KESTO_AXIS_Z);
    ExpectUV(Project(z, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}), {{1, -0.0f}, {1, -0.0f}, {1, -0.0f}});
    ExpectUV(Project(z, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}), {{0.75f, -0.5f}, {0.75f, -0.5f}, {0.75f, -0.5f}});
}

TEST(Projection, CubicPicksThePlaneOfTheDominantNormal)
{
    KESTO_TEXTURE t = Texture(KESTO_PROJECTION_CUBIC, KESTO_AXIS_X, {2, 2, 2});
    // Normal along Z: planar Z row (u from x, v from y).
    ExpectUV(Project(t, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {{0.5f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.0f}});
    // Normal along X: planar X row (u from z, v from y).
    ExpectUV(Project(t, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}), {{0.5f, 0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}});
    // Normal along Y: u from z, v from x.
    ExpectUV(Project(t, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}), {{0.5f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.0f}});
    // A tie between X and Y: the Z row.
    ExpectUV(Project(t, {0, 0, 0}, {1, -1, 0}, {0, 0, 1}), {{0.5f, 0.5f}, {1.0f, 1.0f}, {0.5f, 0.5f}});
}

TEST(Projection, FrontTakesTheRawPosition)
{
    KESTO_TEXTURE t = Texture(KESTO_PROJECTION_FRONT, KESTO_AXIS_Z, {5, 5, 5}, {1, 1, 1});
    ExpectUV(Project(t, {3, 4, 5}, {-1, 2, 0}, {0, 0, 9}), {{3, 4}, {-1, 2}, {0, 0}});
}

TEST(Projection, OtherKindsAndProjectionsLeaveTheOutputs)
{
    KESTO_TEXTURE cases[] = {Texture(KESTO_PROJECTION_UV, 0), Texture(7, 0), Texture(KESTO_PROJECTION_PLANAR, 0)};
    cases[2].kind = KESTO_ID4('P', 'R', 'O', 'C');
    for (const KESTO_TEXTURE& t : cases) {
        Result r = Project(t, {1, 1, 1}, {1, 1, 1}, {1, 1, 1});
        ExpectUV(r, {{-9, -9}, {-9, -9}, {-9, -9}});
    }
}

} // namespace
