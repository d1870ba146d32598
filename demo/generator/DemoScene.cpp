/*
 * Builds the demo's scene from small key tables and answers what that scene holds at given times.
 * Tables and formulas become envelopes through the helpers, the envelopes go into the motions of
 * objects, lights and cameras, and MakeDemoScene hands these to the writer. The query functions
 * read the same tables and constants, so a changed key alters the scene and the expected values
 * together. Adding an item yields the handle by which others name it as parent or target, so
 * referenced items are added first.
 */
#include "demo/generator/DemoScene.h"

#include "demo/generator/Models.h"
#include "demo/generator/ScenePictures.h"

#include <cmath>
#include <utility>

namespace OrvaneDemo {

namespace {

constexpr float kPi = 3.14159265f;
// The key's shape: a TCB spline or a straight line.
constexpr int kTcb = 0;
constexpr int kLinear = 3;
// What an envelope does beyond its keys: hold the end value, repeat, or repeat with the change
// over one cycle added each time.
constexpr int kConstant = 1;
constexpr int kRepeat = 2;
constexpr int kOffsetRepeat = 4;

struct SPathKey {
    float time;
    SVector position;
};

// The flight: from far in front of the tower round the blob, behind the tower, past the serpent
// and back to the start.
const SPathKey kFlyCamera[] = {
    {0.0f, {-4.0f, 3.0f, -42.0f}},   {2.5f, {-16.0f, 4.5f, -28.0f}}, {5.0f, {-24.0f, 6.0f, -8.0f}},
    {7.5f, {-19.0f, 8.0f, 14.0f}},   {10.0f, {-2.0f, 13.0f, 24.0f}}, {12.5f, {16.0f, 7.0f, 12.0f}},
    {15.0f, {20.0f, 4.0f, -20.0f}},  {17.5f, {8.0f, 16.0f, -30.0f}}, {20.0f, {-4.0f, 3.0f, -42.0f}},
};
// Keys must share their times with kFlyCamera's. At 5 s the target is the blob's rest position, so
// the camera looks straight at it there.
const SPathKey kFlyTarget[] = {
    {0.0f, {0.0f, 6.0f, 0.0f}},    {2.5f, {-4.0f, 5.0f, 0.0f}},  {5.0f, {-10.0f, 3.5f, 6.0f}},
    {7.5f, {-6.0f, 5.0f, 3.0f}},   {10.0f, {2.0f, 7.0f, 0.0f}},  {12.5f, {9.0f, 4.0f, -3.0f}},
    {15.0f, {0.0f, 8.0f, 0.0f}},  {17.5f, {0.0f, 7.0f, 0.0f}},  {20.0f, {0.0f, 6.0f, 0.0f}},
};
// The last key equals the first, so the repeated path closes without a jump; one round takes 10 s,
// two fill the scene.
const SPathKey kOverhead[] = {
    {0.0f, {20.0f, 16.0f, 0.0f}},   {2.5f, {0.0f, 16.0f, 20.0f}}, {5.0f, {-20.0f, 16.0f, 0.0f}},
    {7.5f, {0.0f, 16.0f, -20.0f}},  {10.0f, {20.0f, 16.0f, 0.0f}},
};

constexpr SVector kBlobRest{-10.0f, 3.5f, 6.0f};
constexpr float kBlobBob = 0.4f;
constexpr float kBlobTurn = 10.0f;  // seconds per turn
constexpr SVector kOrbitCentre{0.0f, 10.4f, 0.0f};
constexpr float kOrbitRadius = 4.2f;
constexpr SVector kSpotPosition{-18.0f, 14.0f, -2.0f};

// The position of the path's key at keyTime; not a number for a time where the path has no key.
template <std::size_t N>
SVector PathAt(const SPathKey (&path)[N], float keyTime)
{
    // The tolerance accepts times that were computed in floats, such as a multiple of kKeyStep.
    for (const SPathKey& key : path)
        if (std::fabs(key.time - keyTime) < 1e-4f)
            return key.position;
    const float none = std::nanf("");
    return {none, none, none};
}

struct SValueKey {
    float time;
    float value;
};

// On every beat of the music the spikes shoot out and fall back; between beats the blob
// squashes. Linear keys over one beat, repeated.
const SValueKey kSpikes[] = {{0.0f, 1.0f}, {0.5f, 0.15f}, {1.1f, 0.0f}, {kKeyStep, 1.0f}};
// The squash peaks at 0.7 s, when the spikes are down to 0.1. Both tables end at kKeyStep with
// their starting value, so the repeat has no jump.
const SValueKey kSquash[] = {
    {0.0f, 0.0f}, {0.55f, 0.0f}, {0.7f, 0.8f}, {1.2f, 0.0f}, {kKeyStep, 0.0f}};

template <std::size_t N>
SLwsEnvelope RepeatedLine(const SValueKey (&keys)[N])
{
    SLwsEnvelope envelope{{}, kRepeat, kRepeat};
    for (const SValueKey& key : keys)
        envelope.keys.push_back(SLwsKey{key.time, key.value, kLinear});
    return envelope;
}

// The value of such a repeated line at a time.
template <std::size_t N>
float RepeatedLineAt(const SValueKey (&keys)[N], float time)
{
    const float length = keys[N - 1].time - keys[0].time;
    // Folds the time into the first cycle, for negative times too. For kSpikes at 3.0 s the length
    // is 1.25, floor(2.4) is 2, so t is 0.5 and the result is 0.15.
    const float t = time - length * std::floor((time - keys[0].time) / length);
    for (std::size_t i = 1; i < N; ++i)
        if (t <= keys[i].time)
            return keys[i - 1].value +
                (keys[i].value - keys[i - 1].value) * (t - keys[i - 1].time) /
                (keys[i].time - keys[i - 1].time);
    // Reached when rounding leaves t just past the last key.
    return keys[N - 1].value;
}

SLwsKey Key(float time, float value, int shape = kTcb)
{
    // The default shape makes a smooth curve through the key; callers that need straight segments
    // pass kLinear.
    SLwsKey key;
    key.time = time;
    key.value = value;
    key.shape = shape;
    return key;
}

// A linear ramp from 0 by 'perTurn' every 'seconds', going on for ever.
SLwsEnvelope Turning(float seconds, float perTurn = 2.0f * kPi)
{
    // Offset repeat lets the angle grow by perTurn each cycle instead of falling back to 0. A
    // negative perTurn turns the other way.
    return {{Key(0.0f, 0.0f, kLinear), Key(seconds, perTurn, kLinear)}, kConstant, kOffsetRepeat};
}

// A value swinging between low (at time 0) and high (at half a period), repeating.
SLwsEnvelope Swinging(float low, float high, float period)
{
    // The first value may also be the larger one, which starts the swing at its top. With a period
    // of 2 x kKeyStep both extremes fall on key times.
    return {{Key(0.0f, low), Key(period / 2.0f, high), Key(period, low)}, kRepeat, kRepeat};
}

template <std::size_t N>
void SetPath(SLwsMotion& motion, const SPathKey (&path)[N], int post = kConstant)
{
    // Channels 0 to 2 are x, y and z; elsewhere in this code 3 is heading and 4 is pitch.
    for (int axis = 0; axis < 3; ++axis) {
        SLwsEnvelope envelope{{}, kConstant, post};
        for (const SPathKey& key : path) {
            const float values[3] = {key.position.x, key.position.y, key.position.z};
            envelope.keys.push_back(Key(key.time, values[axis]));
        }
        motion.Set(axis, envelope);
    }
}

SLwsObject Mesh(const std::string& file, int layer = 1)
{
    SLwsObject object;
    object.path = "Objects/" + file;
    object.layer = layer;
    return object;
}

SLwsObject Null(const std::string& name, const SVector& position)
{
    // A null has no object file, so path carries its name instead.
    SLwsObject object;
    object.isNull = true;
    object.path = name;
    object.motion.Position(position);
    return object;
}

// Bone b's pitch, heading and bank at key number k: a wave running up the chain, with a
// straight pose and a pose turned at the first bone alone.
SVector SerpentBone(int bone, int keyIndex)
{
    const float time = keyIndex * kKeyStep;
    // The special poses are matched by time, so they must lie on key steps: 7.5 s is key 6 and 10
    // s is key 8.
    if (std::fabs(time - kSerpentStraight) < 1e-4f)
        return {};
    if (std::fabs(time - kSerpentTilted) < 1e-4f)
        return bone == 0 ? SVector{-0.45f, 0.3f, 0.0f} : SVector{};
    // Each bone lags the one before it by 0.9 radians of a 5 s wave, about 0.72 s, which makes the
    // bend travel along the chain. Pitch has its own period and lag, so the two do not move in
    // step.
    const float heading = 0.3f * std::sin(2.0f * kPi * time / 5.0f - 0.9f * bone);
    const float pitch = 0.22f * std::sin(2.0f * kPi * time / 3.75f - 0.7f * bone + 1.0f);
    return {pitch, heading, 0.0f};
}

SLwsObject Serpent()
{
    SLwsObject serpent = Mesh("serpent.lwo");
    serpent.motion.Position(kSerpentBase).Rotation(0.0f, -kPi / 2.0f, 0.0f);
    serpent.boneFalloffType = 5;
    // 20 s in steps of 1.25 s gives 16, and the loop below includes both ends, so each channel
    // gets 17 keys.
    const int keys = int(std::lround(kSceneLength / kKeyStep));
    for (int b = 0; b < kSerpentBones; ++b) {
        SLwsBone bone;
        bone.name = "Spine" + std::to_string(b);
        // A bone's position is relative to its parent: the first sits at the serpent's origin,
        // each later one a bone length along its parent's z, at the parent's tip.
        bone.restPosition = {0.0f, 0.0f, b == 0 ? 0.0f : kSerpentBoneLength};
        bone.restLength = kSerpentBoneLength;
        // Gives -1, no parent bone, for the first; the others hang on the bone added just before.
        bone.parentBone = b - 1;
        bone.motion.Position(bone.restPosition);
        SLwsEnvelope heading{{}, kConstant, kConstant}, pitch{{}, kConstant, kConstant};
        for (int k = 0; k <= keys; ++k) {
            // The pose holds pitch in x and heading in y, so the two cross over on their way to
            // channels 3 and 4. Bank stays 0 and gets no envelope.
            const SVector pose = SerpentBone(b, k);
            heading.keys.push_back(Key(k * kKeyStep, pose.y));
            pitch.keys.push_back(Key(k * kKeyStep, pose.x));
        }
        bone.motion.Set(3, heading).Set(4, pitch);
        serpent.bones.push_back(bone);
    }
    return serpent;
}

SLwsObject Blob()
{
    SLwsObject blob = Mesh("blob.lwo");
    // The bob is low at 0 s and high at 1.25 s, repeating after 2.5 s. BlobCentreAt relies on this
    // order.
    blob.motion.Position(kBlobRest)
        .Set(1, Swinging(kBlobRest.y - kBlobBob, kBlobRest.y + kBlobBob, 2.0f * kKeyStep))
        .Set(3, Turning(kBlobTurn));
    blob.morphs.push_back({"spikes", SLwsValue{1.0f, RepeatedLine(kSpikes)}});
    blob.morphs.push_back({"squash", SLwsValue{0.0f, RepeatedLine(kSquash)}});
    return blob;
}

} // namespace

SVector FlyCameraAt(float keyTime)
{
    return PathAt(kFlyCamera, keyTime);
}

SVector FlyTargetAt(float keyTime)
{
    return PathAt(kFlyTarget, keyTime);
}

SVector BlobCentreAt(float keyTime)
{
    // Even key steps are the low ends of the bob and odd ones the high ends: 3.75 s is step 3, so
    // the height is 3.5 + 0.4 = 3.9. Times between steps are rounded to the nearest one.
    const int k = int(std::lround(keyTime / kKeyStep));
    return {kBlobRest.x, kBlobRest.y + (k % 2 == 0 ? -kBlobBob : kBlobBob), kBlobRest.z};
}

float BlobHeadingAt(float time)
{
    // Mirrors Turning(kBlobTurn): a quarter turn at 2.5 s. The angle is not wrapped at a full
    // turn.
    return 2.0f * kPi * time / kBlobTurn;
}

float SpikesAt(float time)
{
    return RepeatedLineAt(kSpikes, time);
}

float SquashAt(float time)
{
    return RepeatedLineAt(kSquash, time);
}

std::array<SVector, 4> SerpentBonesAt(float keyTime)
{
    // Uses the same function that fills the bone envelopes. The four entries match the chain only
    // while kSerpentBones is 4.
    const int k = int(std::lround(keyTime / kKeyStep));
    return {SerpentBone(0, k), SerpentBone(1, k), SerpentBone(2, k), SerpentBone(3, k)};
}

CLwsWriter MakeDemoScene()
{
    CLwsWriter scene;
    // 30 frames per second make the last frame 600.
    scene.SetLastFrame(int(kSceneLength * 30.0f));
    scene.SetAmbient({0.62f, 0.62f, 0.9f}, 0.42f);
    scene.SetFog(kFogColor, 35.0f, 140.0f);

    scene.AddObject(Mesh("floor.lwo"));
    // One file serves three objects, each taking another layer. They form a chain, plinth, pillar,
    // crystal, so the crystal's 5 s turn comes on top of the pillar's 40 s turn.
    const SLwsItem plinth = scene.AddObject(Mesh("tower.lwo", 1));
    SLwsObject pillar = Mesh("tower.lwo", 2);
    pillar.parent = plinth;
    pillar.motion.Set(3, Turning(40.0f));
    const SLwsItem pillarItem = scene.AddObject(pillar);
    SLwsObject crystal = Mesh("tower.lwo", 3);
    crystal.parent = pillarItem;
    crystal.unaffectedByFog = true;
    crystal.motion.Position(kOrbitCentre)
        .Set(1, Swinging(kOrbitCentre.y - 0.15f, kOrbitCentre.y + 0.15f, 2.0f * kKeyStep))
        .Set(3, Turning(5.0f));
    const SLwsItem crystalItem = scene.AddObject(crystal);

    // The null carries the orbs: turning it alone moves them all round the circle, against the
    // direction of the pillar and crystal.
    SLwsObject orbit = Null("Orbit", kOrbitCentre);
    orbit.motion.Set(3, Turning(10.0f, -2.0f * kPi));
    const SLwsItem orbitItem = scene.AddObject(orbit);
    for (int i = 0; i < 4; ++i) {
        // Four instances of one object, each bobbing in its own phase.
        SLwsObject orb = Mesh("orb.lwo");
        orb.parent = orbitItem;
        // Quarter turns apart: orb 1 is at 90 degrees, so at x = 0, z = 4.2 relative to the null.
        const float a = kPi / 2.0f * float(i);
        orb.motion.Position({kOrbitRadius * std::cos(a), 0.0f, kOrbitRadius * std::sin(a)});
        // Orbs 0 and 2 start at the bottom of their swing, 1 and 3 at the top, so neighbours move
        // in opposition.
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        orb.motion.Set(1, Swinging(-0.5f * sign, 0.5f * sign, 2.0f * kKeyStep));
        scene.AddObject(orb);
    }

    const SLwsItem blob = scene.AddObject(Blob());
    scene.AddObject(Serpent());

    SLwsObject flyTarget = Null("FlyTarget", {});
    SetPath(flyTarget.motion, kFlyTarget);
    const SLwsItem flyTargetItem = scene.AddObject(flyTarget);
    const SLwsItem centre = scene.AddObject(Null("Centre", {0.0f, 3.0f, 0.0f}));

    // The sun stands low in the sky box; it lights the scene from a little higher.
    SLwsLight sun;
    sun.name = "Sun";
    sun.type = 0;
    sun.color = {1.0f, 0.72f, 0.48f};
    sun.intensity.value = 1.1f;
    const SVector towards = SunDirection();
    // Negating both parts turns the direction to the sun into the direction of its light. Heading
    // 0 looks along +z, so a sun towards +x gives -90 degrees, light along -x. The pitch is fixed
    // and does not follow towards.y.
    sun.motion.Rotation(std::atan2(-towards.x, -towards.z), 0.3f, 0.0f);
    scene.AddLight(sun);

    SLwsLight glow;
    glow.name = "Glow";
    glow.type = 1;
    glow.color = {0.4f, 0.9f, 1.0f};
    // The glow drops from 2.6 to 1.6 in 0.3 s and recovers by the next key step, in time with the
    // spikes.
    glow.intensity = {2.6f,
                      SLwsEnvelope{{Key(0.0f, 2.6f, kLinear), Key(0.3f, 1.6f, kLinear),
                                    Key(kKeyStep, 2.6f, kLinear)},
                                   kRepeat,
                                   kRepeat}};
    glow.range = 30.0f;
    glow.parent = crystalItem;
    scene.AddLight(glow);

    SLwsLight spot;
    spot.name = "Spot";
    spot.type = 2;
    spot.color = {1.0f, 0.55f, 0.75f};
    spot.intensity.value = 4.0f;
    spot.range = 50.0f;
    spot.coneAngle = 24.0f;
    spot.motion.Position(kSpotPosition);
    // The target aims the light, so only its position is set.
    spot.target = blob;
    scene.AddLight(spot);

    SLwsCamera fly;
    fly.name = "FlyCam";
    // The path's last key lies at the scene's end, so the default of holding the end value is
    // enough here; the shorter overhead path below has to repeat.
    SetPath(fly.motion, kFlyCamera);
    fly.zoom.value = kFlyCameraZoom;
    fly.target = flyTargetItem;
    scene.AddCamera(fly);

    SLwsCamera overhead;
    overhead.name = "Overhead";
    SetPath(overhead.motion, kOverhead, kRepeat);
    overhead.zoom.value = kOverheadZoom;
    overhead.target = centre;
    scene.AddCamera(overhead);
    return scene;
}

} // namespace OrvaneDemo
