#pragma once

#include "demo/generator/LwoWriter.h"
#include "demo/generator/Vector.h"

#include <array>

namespace OrvaneDemo {

// The objects of the sample demo's 3D part, as LightWave would save them: sizes in metres, y
// up. Images are named as an author's content directory has them ("Images/stone.tga"); the
// demo keeps them beside the objects, where the engine looks for them.

// The ground: a square of kFloorHalf x 2 metres a side at y = 0, in cells small enough for
// per-vertex light, with a tiled stone image (UV map "ground") and an "RGB " map "glow" that
// warms the middle.
constexpr float kFloorHalf = 60.0f;
CLwoWriter MakeFloor();

// The tower, three layers: 1 "plinth" (two stone steps), 2 "pillar" (a tapering eight-sided
// column of panelled metal, parent 1), 3 "crystal" (a glowing double pyramid round its own
// origin with a bright core, parent 2).
constexpr float kPlinthTop = 1.2f;
constexpr float kPillarRadius = 0.9f;
constexpr float kPillarTop = 8.5f;
constexpr float kCrystalHalfHeight = 1.8f;
CLwoWriter MakeTower();

// A sphere of kBlobRadius with two morph maps: "spikes" pushes twelve spikes kSpikeLength out
// along the corners of an icosahedron (kSpikeDirections), "squash" flattens it.
constexpr float kBlobRadius = 1.8f;
constexpr float kSpikeLength = 1.1f;
std::array<SVector, 12> SpikeDirections();
CLwoWriter MakeBlob();

// A tapering tube along +z from 0 to kSerpentLength (then a pointed tip at kSerpentTip), in a
// scaled texture with an "RGB " map "bands"; four bones of kSerpentBoneLength lie along it.
constexpr float kSerpentLength = 8.0f;
constexpr float kSerpentTip = 8.4f;
constexpr float kSerpentRadius = 0.55f;
constexpr int kSerpentBones = 4;
constexpr float kSerpentBoneLength = kSerpentLength / kSerpentBones;
CLwoWriter MakeSerpent();

// A small chrome ball (an icosahedron divided twice) that reflects the sky.
constexpr float kOrbRadius = 0.55f;
CLwoWriter MakeOrb();

} // namespace OrvaneDemo
