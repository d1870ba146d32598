#pragma once

#include "demo/generator/Image.h"
#include "demo/generator/Vector.h"

namespace OrvaneDemo {

// The pictures of the sample demo's 3D part: the sky at dusk all round (the six faces of its
// sky box and the chrome balls' reflection), and the images of the objects' surfaces. Each
// is a pure function of its size; the surface images tile seamlessly.

// Where the low sun stands, seen from the scene (a unit vector).
SVector SunDirection();
// The sky in a direction: night blue overhead, violet, a glowing band along the horizon, the
// sun, a few stars; below the horizon the haze of kFogColor.
SColor SkyColor(const SVector& direction);
// The haze the scene's fog fades to, the sky's colour just below the horizon.
constexpr SColor kFogColor{0.52f, 0.3f, 0.4f};

// The faces of the engine's sky box, in the order it draws them.
enum class ESkyFace { Front, Back, Down, Up, Left, Right };
// A face's picture: every texel shows the sky in the direction the sky box puts it.
CImage MakeSkyFace(ESkyFace face, int size);
// The sky as a mirror ball facing the camera shows it: the sphere map of the chrome surface,
// laid out as the engine reads it (camera-space normal x and y to u and v).
CImage MakeChromeReflection(int size);

// Flagstones with dark joints.
CImage MakeStone(int size);
// Metal panels with seams and rivets, brushed.
CImage MakeMetal(int size);
// Overlapping scales, pale at their edges.
CImage MakeScales(int size);

} // namespace OrvaneDemo
