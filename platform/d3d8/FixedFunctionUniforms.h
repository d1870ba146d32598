// The values of the fixed-function pipeline that change often (matrices, lights, material,
// fog, texture factor, alpha reference, point sizes, viewport), kept in one std140 uniform
// buffer shared by every generated program. Update builds the block from the device state and
// uploads only the sections whose bytes changed since the last upload.
#pragma once

#include "platform/d3d8/FixedFunctionAttributes.h"
#include "platform/d3d8/DeviceState.h"

#include <cstddef>

namespace OrvaneD3d8 {

struct FixedFunctionKey;

// The render target a draw goes to. All targets (back buffer and textures) are drawn with the
// same y flip, so only the size matters; it stands in for a viewport that was never set.
struct FixedFunctionTarget {
    UINT width = 0;
    UINT height = 0;
};

// One light in camera space, as the vertex shader reads it.
struct FixedFunctionLightBlock {
    float diffuse[4];
    float specular[4];
    float ambient[4];
    float position[4];    // xyz camera-space position, w range
    float direction[4];   // xyz unit vector towards the light (negated spot axis), w falloff
    float attenuation[4]; // attenuation 0, 1, 2
    float spot[4];        // cos(Theta / 2), cos(Phi / 2)
};

// Mirrors the GLSL block "FixedFunctionState" (std140: every member here is a vec4 or mat4).
struct FixedFunctionUniformBlock {
    // Section: transforms
    float worldView[16];
    float worldViewProjection[16];
    float normalMatrix[16]; // inverse transpose of the world-view 3x3, in a mat4
    // Section: texture matrices
    float textureMatrix[kFfpMaxStages][16];
    // Section: values
    float materialDiffuse[4];
    float materialAmbient[4];
    float materialSpecular[4];
    float materialEmissive[4];
    float globalAmbient[4];
    float fogColor[4];
    float fogParams[4];     // end, 1 / (end - start), density, 1 when table fog uses eye depth
    float textureFactor[4];
    float pointParams[4];   // size, minimum, maximum, viewport height
    float pointScale[4];    // POINTSCALE_A, _B, _C
    float screen[4];        // 2 / width, 2 / height, X, Y of the viewport
    float misc[4];          // clip-space pixel offset x, y; alpha reference 0..255; power
    // Section: lights
    FixedFunctionLightBlock lights[kFfpMaxLights];
};

static_assert(sizeof(FixedFunctionLightBlock) == 112);
static_assert(sizeof(FixedFunctionUniformBlock) == 1792);

class FixedFunctionUniforms {
public:
    FixedFunctionUniforms() = default;
    ~FixedFunctionUniforms();
    FixedFunctionUniforms(const FixedFunctionUniforms&) = delete;
    FixedFunctionUniforms& operator=(const FixedFunctionUniforms&) = delete;

    // Builds the values the program of key reads and uploads the changed sections. Creates the
    // buffer on first use (a GL context must be current).
    void Update(const DeviceState& state, const FixedFunctionKey& key,
                const FixedFunctionTarget& target);
    // Deletes the buffer (context current); the next Update makes a new one.
    void Release();

    const FixedFunctionUniformBlock& Block() const { return m_Block; }
    // GL calls made since construction (buffer creation, binds and glBufferSubData of the
    // changed sections): the device adds them to its count; tests see unchanged values unsent.
    unsigned int GLCallCount() const { return m_GLCallCount; }
    // Sections uploaded (glBufferSubData calls) since construction.
    unsigned int UploadCount() const { return m_UploadCount; }

    // Builds the block without GL (for tests of the values themselves).
    static void Build(const DeviceState& state, const FixedFunctionKey& key,
                      const FixedFunctionTarget& target, FixedFunctionUniformBlock& block);

private:
    void Upload(std::size_t offset, std::size_t size);

    FixedFunctionUniformBlock m_Block = {};    // what the next upload sends
    FixedFunctionUniformBlock m_Uploaded = {}; // what the buffer holds
    unsigned int m_Buffer = 0;
    unsigned int m_GLCallCount = 0;
    unsigned int m_UploadCount = 0;
    float m_PointSizeCap = 256.0f; // the largest point size GL draws
    // The buffer is GL_UNIFORM_BUFFER's generic binding: nobody else binds that target (see
    // kFfpUniformBinding), so it stays bound from the first upload on.
    bool m_Bound = false;
};

} // namespace OrvaneD3d8
