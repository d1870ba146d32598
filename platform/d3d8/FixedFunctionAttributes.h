// What the generated fixed-function programs expect from the device that draws with them:
// vertex attribute locations, texture units, the uniform block binding and the GL state the
// shaders are written for.
//
// GL state the device sets (once, or through its state cache):
// - glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE): the shaders write Direct3D's 0..1 clip depth;
//   glDepthRange(MinZ, MaxZ) and glViewport(X, Y, Width, Height) from the D3D viewport as given
//   (row 0 of every target is its top row; the vertex shader negates clip-space y for that).
// - glProvokingVertex(GL_FIRST_VERTEX_CONVENTION): flat shading takes the first vertex's colour.
// - glEnable(GL_PROGRAM_POINT_SIZE): the vertex shader writes gl_PointSize; the default
//   GL_POINT_SPRITE_COORD_ORIGIN (GL_UPPER_LEFT) is assumed by the point-sprite coordinates.
// - Point lists: the viewport of FfpViewport (widened by kFfpPointGuard pixels on every side)
//   and a scissor of the Direct3D viewport. GL drops a point whose centre leaves the clip
//   volume, Direct3D only one whose whole square is off the viewport; the programs of point
//   lists scale their clip positions to the widened viewport, so every pixel stays where it
//   was and the points near an edge are drawn in part.
// - Texture formats without alpha (X8R8G8B8, R5G6B5, X1R5G5B5, R8G8B8) must sample alpha 1
//   (GL_TEXTURE_SWIZZLE_A = GL_ONE or an RGB internal format).
#pragma once

#include "platform/d3d8/d3d8.h"

namespace OrvaneD3d8 {

// Vertex attributes. Positions are fed as 3 floats (XYZ) or 4 floats (XYZRHW: x, y, z, rhw);
// colours (D3DCOLOR, bytes B, G, R, A in memory) as 4 normalised GL_UNSIGNED_BYTE, unswizzled:
// the shader turns .bgra into rgba. Texture coordinate set i is fed with its 1 to 4 floats.
enum FixedFunctionAttribute {
    kFfpAttribPosition = 0,
    kFfpAttribBlendWeights = 1, // accepted in the layout, not used (VERTEXBLEND is not done)
    kFfpAttribNormal = 2,
    kFfpAttribPointSize = 3,
    kFfpAttribDiffuse = 4,
    kFfpAttribSpecular = 5,
    kFfpAttribTexCoord0 = 6, // set i at kFfpAttribTexCoord0 + i, i = 0..7
    kFfpAttribCount = 14
};

// Texture stage i samples texture unit i.
constexpr int kFfpMaxStages = 8;
constexpr int kFfpMaxLights = 8;

// The uniform buffer of the fixed-function values sits at this GL_UNIFORM_BUFFER binding point.
// The cache owns that binding point and the generic GL_UNIFORM_BUFFER binding.
constexpr unsigned int kFfpUniformBinding = 0;

// Half the largest point GL draws here (llvmpipe: 255 pixels), in pixels.
constexpr int kFfpPointGuard = 128;

// The GL viewport of a draw: the Direct3D viewport as given, widened by kFfpPointGuard pixels
// on every side for point lists.
struct FfpViewportRect {
    int x, y, width, height;
};

inline FfpViewportRect FfpViewport(const D3DVIEWPORT8& viewport, bool pointList)
{
    const int guard = pointList ? kFfpPointGuard : 0;
    return FfpViewportRect{int(viewport.X) - guard, int(viewport.Y) - guard,
                           int(viewport.Width) + 2 * guard, int(viewport.Height) + 2 * guard};
}

} // namespace OrvaneD3d8
