// The compact description of the device state that changes the fixed-function program: two
// states with equal keys draw with the same generated GLSL; everything else is a uniform.
// A key is built normalised: what the program cannot observe is left at zero (stages past the
// end of the cascade, arguments an operation does not read, lighting details with lighting
// off...), so that such changes do not make a new program.
#pragma once

#include "platform/d3d8/FixedFunctionAttributes.h"
#include "platform/d3d8/DeviceState.h"

#include <cstddef>
#include <type_traits>

namespace OrvaneD3d8 {


// How the vertex shader gets the fog factor.
enum FixedFunctionVertexFog : BYTE {
    kFfpVertexFogNone = 0,
    kFfpVertexFogLinear = 1, // D3DFOG_LINEAR, EXP, EXP2 of the camera-space depth (or range)
    kFfpVertexFogExp = 2,
    kFfpVertexFogExp2 = 3,
    kFfpVertexFogSpecularAlpha = 4, // the application's factor in the specular alpha
};

// Texture coordinate generation (D3DTSS_TCI_* >> 16).
enum FixedFunctionTexGen : BYTE {
    kFfpTexGenPassThru = 0,
    kFfpTexGenCameraSpaceNormal = 1,
    kFfpTexGenCameraSpacePosition = 2,
    kFfpTexGenCameraSpaceReflection = 3,
};

struct FixedFunctionStageKey {
    BYTE colorOp = 0; // a D3DTOP value; 0 for a stage past the end of the cascade
    BYTE colorArg0 = 0;
    BYTE colorArg1 = 0;
    BYTE colorArg2 = 0;
    BYTE alphaOp = 0; // D3DTOP_DISABLE here passes the current alpha through
    BYTE alphaArg0 = 0;
    BYTE alphaArg1 = 0;
    BYTE alphaArg2 = 0;
    BYTE resultTemp = 0;     // the stage writes TEMP instead of CURRENT
    BYTE sampled = 0;        // the stage samples its texture (bound, and read by the stage)
    BYTE texCoordIndex = 0;  // vertex coordinate set read (passthru) when sampled
    BYTE texGen = 0;         // FixedFunctionTexGen
    BYTE transformCount = 0; // 0: no texture transform, else D3DTTFF_COUNT1..4
    BYTE projected = 0;      // D3DTTFF_PROJECTED: divide by the last coordinate
};

struct FixedFunctionKey {
    // The vertex format bits the shader reads: position type, normal, point size, diffuse,
    // specular, texture set count and the sizes of the present sets.
    DWORD fvf = 0;
    BYTE pretransformed = 0; // D3DFVF_XYZRHW
    BYTE lighting = 0;
    BYTE lightCount = 0;           // enabled lights, in index order, at most 8
    BYTE lightTypes[kFfpMaxLights] = {}; // D3DLIGHTTYPE of each
    BYTE specularEnable = 0;       // D3DRS_SPECULARENABLE (lit specular and the specular add)
    BYTE localViewer = 0;
    BYTE normalizeNormals = 0;
    BYTE diffuseSource = 0; // D3DMCS_* after COLORVERTEX and the vertex colours decided
    BYTE ambientSource = 0;
    BYTE specularSource = 0;
    BYTE emissiveSource = 0;
    BYTE vertexFog = 0; // FixedFunctionVertexFog
    BYTE rangeFog = 0;
    BYTE tableFog = 0;  // D3DFOGMODE of the per-pixel fog, 0 for none
    BYTE alphaFunc = 0; // D3DCMPFUNC of the alpha test, 0 when the test is off or ALWAYS
    BYTE pointSprite = 0; // D3DRS_POINTSPRITEENABLE while drawing points
    BYTE pointScale = 0;  // D3DRS_POINTSCALEENABLE while drawing points
    BYTE flatShade = 0;
    BYTE stageCount = 0; // stages before the first COLOROP DISABLE
    BYTE pointList = 0;  // a point list, drawn into the widened viewport of FfpViewport
    BYTE padding = 0;
    FixedFunctionStageKey stages[kFfpMaxStages];

    // Builds the normalised key of a draw with vertex format fvf; points tells whether the
    // primitives are point lists (point sprites and point scaling apply only to those).
    static FixedFunctionKey FromState(const DeviceState& state, DWORD fvf, bool points = false);
    // Fills in the derived, normalised fields from the raw ones set by a caller (FromState does
    // this; tests that write keys by hand call it too).
    void Normalise();

    bool HasNormal() const;
    bool HasDiffuse() const;
    bool HasSpecular() const;
    bool HasPointSize() const;
    int TexCoordSetCount() const;
    int TexCoordSetSize(int set) const; // 1..4 floats; 0 when the set is not in the vertex

    bool operator==(const FixedFunctionKey& other) const;
    bool operator!=(const FixedFunctionKey& other) const { return !(*this == other); }
    std::size_t Hash() const;
};

static_assert(std::has_unique_object_representations_v<FixedFunctionKey>,
              "the key is compared and hashed as bytes: it must have no padding");

struct FixedFunctionKeyHash {
    std::size_t operator()(const FixedFunctionKey& key) const { return key.Hash(); }
};

// Operations that read their arguments: used by normalisation and by the generator.
bool FixedFunctionOpReadsArg(DWORD op, int argument); // argument 0, 1 or 2
bool FixedFunctionOpReadsTextureAlpha(DWORD op);

} // namespace OrvaneD3d8
