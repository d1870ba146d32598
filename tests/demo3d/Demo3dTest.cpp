// The sample demo's 3D part at chosen times: the scene its generator wrote, imported and drawn
// by the engine, seen through its cameras. Points of the objects are projected through the
// camera as the scene places it at key times of its motions (where every spline passes through
// its key), and the pixels there must show the object; points beside them must not. The morph
// and the bones are checked the same way on the shapes they make, and the monitor on what the
// overhead camera sees.
#include "demo/generator/DemoScene.h"
#include "demo/generator/Models.h"
#include "tests/demo3d/SampleDemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace Demo3dTest {
namespace {

using namespace OrvaneDemo;

// Demo time of scene time 0 in the main view, and in the monitor (which runs at double speed
// into a screen drawn at kMonitor).
constexpr float kPartStart = 20.0f;
constexpr float kMonitorStart = 23.0f;
constexpr float kMonitorSpeed = 2.0f;
constexpr float kMonitor[4] = {404.0f, 28.0f, 616.0f, 187.0f};  // left, top, right, bottom

D3DXVECTOR3 ToD3dx(const SVector& v)
{
    return {v.x, v.y, v.z};
}

SVector FromD3dx(const D3DXVECTOR3& v)
{
    return {v.x, v.y, v.z};
}

struct SRgb {
    float r, g, b;
};

SRgb RgbOf(D3DCOLOR c)
{
    return {float(c >> 16 & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f,
            float(c & 0xFF) / 255.0f};
}

// The look of each object in the main view, told from everything round it there: the metal
// pillar is dark blue-grey against the glowing sky; the blob's lit top is red under the pink
// spot light, bluer than the orange sky at the horizon; the serpent is green.
bool LooksLikePillar(const SRgb& c)
{
    return c.b > c.r + 0.05f && c.r < 0.45f;
}

bool LooksLikeBlob(const SRgb& c)
{
    return c.r > 0.85f && c.r > c.b + 0.25f && c.b > 0.7f * c.g;
}

bool LooksLikeSerpent(const SRgb& c)
{
    return c.g > 0.5f && c.g > c.r + 0.2f && c.g >= c.b;
}

// Unlit, the blob shows its own colour: red, where the floor round it is brown.
bool LooksLikeUnlitBlob(const SRgb& c)
{
    return c.r > 0.6f && c.r > c.g + 0.35f && c.r > c.b + 0.45f;
}

// D3DX's rotation about X, then Y, then Z (row vectors), the order of the engine's node
// rotation angles: pitch, heading, bank.
D3DXMATRIX Rotation(const SVector& angles)
{
    D3DXMATRIX x, y, z;
    D3DXMatrixRotationX(&x, angles.x);
    D3DXMatrixRotationY(&y, angles.y);
    D3DXMatrixRotationZ(&z, angles.z);
    return x * y * z;
}

SVector Transform(const SVector& point, const D3DXMATRIX& matrix)
{
    D3DXVECTOR3 out;
    const D3DXVECTOR3 in = ToD3dx(point);
    D3DXVec3TransformCoord(&out, &in, &matrix);
    return FromD3dx(out);
}

// A point of the serpent's mesh (its +z along the body) in the scene: the object stands at its
// base turned pitch -90 degrees, so that +z points up.
SVector SerpentPoint(const SVector& local)
{
    return Transform(local, Rotation({-3.14159265f / 2.0f, 0.0f, 0.0f})) + kSerpentBase;
}

class Demo3d : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSampleDemo& demo = CSampleDemo::Get();
        ASSERT_TRUE(demo.GetError().empty()) << demo.GetError();
    }

    // The main view at a key time of the scene.
    SFrame MainView(float sceneTime, const std::string& name)
    {
        SFrame frame = CSampleDemo::Get().Render(kPartStart + sceneTime);
        CSampleDemo::Save(name, frame);
        EXPECT_EQ(frame.width, 640);
        EXPECT_EQ(frame.height, 480);
        return frame;
    }

    // Whether the pixel where the flying camera sees the point at that time has the look.
    ::testing::AssertionResult Shows(const SFrame& frame, float sceneTime, const SVector& point,
                                     const std::function<bool(const SRgb&)>& look,
                                     bool expected = true)
    {
        const SScreenPoint at = Project(ToD3dx(point), ToD3dx(FlyCameraAt(sceneTime)),
                                        ToD3dx(FlyTargetAt(sceneTime)), kFlyCameraZoom);
        return Check(frame, at, look, expected);
    }

    static ::testing::AssertionResult Check(const SFrame& frame, const SScreenPoint& at,
                                            const std::function<bool(const SRgb&)>& look,
                                            bool expected)
    {
        char where[64];
        std::snprintf(where, sizeof where, "at %.1f, %.1f", at.x, at.y);
        if (!at.visible || !frame.Inside(int(at.x), int(at.y)))
            return ::testing::AssertionFailure() << "the point is off the screen " << where;
        const SRgb c = RgbOf(frame.At(int(at.x), int(at.y)));
        char colour[64];
        std::snprintf(colour, sizeof colour, "colour %.2f %.2f %.2f", c.r, c.g, c.b);
        if (look(c) != expected)
            return ::testing::AssertionFailure() << colour << " " << where;
        return ::testing::AssertionSuccess() << colour << " " << where;
    }

    // The camera's horizontal right direction at a key time.
    static SVector CameraRight(float sceneTime)
    {
        const SVector forward = FlyTargetAt(sceneTime) - FlyCameraAt(sceneTime);
        return Normalize(Cross({0.0f, 1.0f, 0.0f}, forward));
    }
};

// The pillar stands on the plinth at the origin and turns about its own axis: its axis is
// seen as pillar from y = 2 to 8, and 1.6 m to either side of it the sky shows.
TEST_F(Demo3d, CameraSeesThePillarOnItsAxis)
{
    const float t = 2.5f;
    const SFrame frame = MainView(t, "pillar");
    for (float y : {2.0f, 4.0f, 6.0f, 8.0f}) {
        const SVector axis{0.0f, y, 0.0f};
        EXPECT_TRUE(Shows(frame, t, axis, LooksLikePillar)) << "y " << y;
        if (y >= 4.0f) {
            EXPECT_TRUE(Shows(frame, t, axis + CameraRight(t) * 1.6f, LooksLikePillar, false))
                << "right, y " << y;
            EXPECT_TRUE(Shows(frame, t, axis - CameraRight(t) * 1.6f, LooksLikePillar, false))
                << "left, y " << y;
        }
    }
}

// On the beat the morph pushes twelve spikes out of the blob. The upper ones, lit, are seen
// where the blob's centre, its heading and the spike directions put them: at 85 % of their
// length they are well outside the sphere, and past their tips the sky shows.
TEST_F(Demo3d, MorphPushesTheBlobsSpikesOut)
{
    const float t = 5.0f;
    ASSERT_EQ(SpikesAt(t), 1.0f);
    ASSERT_EQ(SquashAt(t), 0.0f);
    const SFrame frame = MainView(t, "blob");
    const D3DXMATRIX heading = Rotation({0.0f, BlobHeadingAt(t), 0.0f});
    const float tip = kBlobRadius + kSpikeLength;
    ASSERT_GT(0.85f * tip, kBlobRadius + 0.5f);
    EXPECT_TRUE(Shows(frame, t, BlobCentreAt(t), LooksLikeBlob)) << "the centre";
    int checked = 0;
    for (const SVector& direction : SpikeDirections()) {
        const SVector spike = Transform(direction, heading);
        if (spike.y < 0.3f)
            continue;  // the spikes underneath are in shadow
        EXPECT_TRUE(Shows(frame, t, BlobCentreAt(t) + spike * (0.85f * tip), LooksLikeBlob));
        EXPECT_TRUE(Shows(frame, t, BlobCentreAt(t) + spike * (1.3f * tip), LooksLikeBlob, false));
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

// The serpent's bones: straight, its body is seen along its axis; with only the first bone
// turned, the whole body turns about its base with that bone, and where its upper half stood
// the background shows.
TEST_F(Demo3d, BonesBendTheSerpent)
{
    const float straight = kSerpentStraight;
    for (const SVector& bone : SerpentBonesAt(straight))
        ASSERT_TRUE(bone.x == 0.0f && bone.y == 0.0f && bone.z == 0.0f);
    const SFrame upright = MainView(straight, "serpent_straight");
    for (float z : {1.5f, 3.0f, 4.5f, 6.0f, 7.5f})
        EXPECT_TRUE(Shows(upright, straight, SerpentPoint({0.0f, 0.0f, z}), LooksLikeSerpent))
            << "z " << z;

    const float tilted = kSerpentTilted;
    const std::array<SVector, 4> bones = SerpentBonesAt(tilted);
    for (int b = 1; b < kSerpentBones; ++b)
        ASSERT_TRUE(bones[b].x == 0.0f && bones[b].y == 0.0f && bones[b].z == 0.0f);
    const D3DXMATRIX turn = Rotation(bones[0]);
    const SFrame bent = MainView(tilted, "serpent_tilted");
    for (float z : {1.5f, 3.0f, 4.5f, 6.0f, 7.5f}) {
        EXPECT_TRUE(
            Shows(bent, tilted, SerpentPoint(Transform({0.0f, 0.0f, z}, turn)), LooksLikeSerpent))
            << "z " << z;
    }
    for (float z : {6.0f, 7.5f})
        EXPECT_TRUE(Shows(bent, tilted, SerpentPoint({0.0f, 0.0f, z}), LooksLikeSerpent, false))
            << "z " << z;
}

// The monitor shows the second copy of the scene through the overhead camera, unlit, at
// double speed: the blob, in its own colour, where that camera sees it in the screen drawn
// into the monitor's rectangle.
TEST_F(Demo3d, MonitorShowsTheOverheadCameraAtDoubleSpeed)
{
    const float sceneTime = 7.5f;
    const float demoTime = kMonitorStart + sceneTime / kMonitorSpeed;
    const SFrame frame = CSampleDemo::Get().Render(demoTime);
    CSampleDemo::Save("monitor", frame);
    const SVector camera{0.0f, 16.0f, -20.0f};  // the overhead path's key at 7.5 s
    const SVector centre{0.0f, 3.0f, 0.0f};
    const auto inMonitor = [&](const SVector& point) {
        SScreenPoint at = Project(ToD3dx(point), ToD3dx(camera), ToD3dx(centre), kOverheadZoom);
        at.x = kMonitor[0] + at.x / 640.0f * (kMonitor[2] - kMonitor[0]);
        at.y = kMonitor[1] + at.y / 480.0f * (kMonitor[3] - kMonitor[1]);
        at.visible = at.visible && at.x > kMonitor[0] && at.x < kMonitor[2] && at.y > kMonitor[1] &&
            at.y < kMonitor[3];
        return at;
    };
    const SVector blob = BlobCentreAt(sceneTime);
    EXPECT_TRUE(Check(frame, inMonitor(blob), LooksLikeUnlitBlob, true)) << "the blob";
    // Three blob radii to the side lies the floor.
    EXPECT_TRUE(Check(frame, inMonitor(blob + SVector{3.0f * kBlobRadius, -blob.y, 0.0f}),
                      LooksLikeUnlitBlob, false));
    EXPECT_TRUE(Check(frame, inMonitor(blob + SVector{-3.0f * kBlobRadius, -blob.y, 0.0f}),
                      LooksLikeUnlitBlob, false));
}

} // namespace
} // namespace Demo3dTest
