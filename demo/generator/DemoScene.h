#pragma once

#include "demo/generator/LwsWriter.h"
#include "demo/generator/Vector.h"

#include <array>
#include <vector>

namespace OrvaneDemo {

// The sample demo's 3D part: a scene at dusk round a tower with a glowing crystal, chrome balls
// circling it, a morphing blob under a spot light and a serpent on a chain of bones, seen by a
// flying camera and an overhead one. Scene time 0 is the start of the part (demo time 20 s).
//
// Every key of the scene's motions lies on a multiple of kKeyStep (half a bar of the music),
// where a spline passes exactly through its key: the functions below give what the scene
// holds at such key times, for checks of the pictures.
constexpr float kKeyStep = 1.25f;
constexpr float kSceneLength = 20.0f;

// The scene file, naming its objects as "Objects/<name>.lwo" (they lie beside it in the demo).
CLwsWriter MakeDemoScene();

// Camera 0 "FlyCam", targeted at the null "FlyTarget": positions at a key time of their paths
// (every second key step, from 0 to kSceneLength); not a number at other times.
SVector FlyCameraAt(float keyTime);
SVector FlyTargetAt(float keyTime);
constexpr float kFlyCameraZoom = 2.2f;
// Camera 1 "Overhead", targeted at the null "Centre".
constexpr float kOverheadZoom = 2.0f;

// The blob's centre at a key time, and its heading (radians) at any time.
SVector BlobCentreAt(float keyTime);
float BlobHeadingAt(float time);
// The morph strengths at any time: at every key time the spikes are out in full and the blob
// unsquashed.
float SpikesAt(float time);
float SquashAt(float time);

// The serpent stands at kSerpentBase, its +z turned up (pitch -90 degrees). Its bones' pitch,
// heading and bank (radians) at a key time: at kSerpentStraight all are 0; at kSerpentTilted
// only the first bone is turned, so the whole serpent turns with it.
constexpr SVector kSerpentBase{9.0f, 0.0f, -3.0f};
constexpr float kSerpentStraight = 7.5f;
constexpr float kSerpentTilted = 10.0f;
std::array<SVector, 4> SerpentBonesAt(float keyTime);

} // namespace OrvaneDemo
