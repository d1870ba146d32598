/*
 * Turns Direct3D 8 device state into one uniform block for the fixed-function shaders and keeps a
 * GL uniform buffer in step with it. The block is handled as four contiguous byte ranges:
 * transforms, texture matrices, scalar and colour values, and lights. Update rebuilds the ranges
 * that the key calls for in m_Block, compares each with m_Uploaded, the copy of what the buffer
 * holds, and sends a range through Upload only when its bytes differ. Build fills a caller's block
 * with the same helpers but makes no GL call. Update, Upload and Release need the GL context that
 * owns the buffer to be current.
 */
#include "platform/d3d8/FixedFunctionUniforms.h"

#include "platform/d3d8/FixedFunctionKey.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>

namespace OrvaneD3d8 {
namespace {

// Transformed geometry and pre-transformed vertices are shifted by this fraction of a pixel so
// that Direct3D's integer pixel centres land just inside GL's half-integer ones: edges that run
// exactly through pixel centres then cover the same pixels as in Direct3D whatever GL's tie
// rule is.
constexpr float kPixelCentreShift = 63.0f / 64.0f;

// Unpacks a D3DCOLOR, stored as ARGB from the top byte down, into RGBA floats from 0 to 1. For
// example, 0x80FF0000 gives (1, 0, 0, 0.502).
void Colour(DWORD argb, float* out)
{
    out[0] = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFFu) / 255.0f;
    out[3] = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
}

void Colour(const D3DCOLORVALUE& c, float* out)
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void Set4(float* out, float x, float y, float z, float w)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

// Row-vector product a x b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

// Copies the floats in Direct3D's row-major order without transposing. A GLSL matrix in the
// default column-major layout reads them as the transpose, so matrix times column vector there
// equals Direct3D's row vector times matrix.
void Store(const D3DMATRIX& m, float* out) { std::memcpy(out, &m.m[0][0], 16 * sizeof(float)); }

// The inverse transpose of the upper 3x3 of m (the cofactors over the determinant), which
// carries normals; a singular matrix is used as it is.
void NormalMatrix(const D3DMATRIX& m, float* out)
{
    const float(*a)[4] = m.m;
    float c[3][3];
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // Expands along the first row, reusing its cofactors. For a scale of (2, 1, 1) the diagonal
    // cofactors are 1, 2, 2 and the determinant is 2, so the normal matrix is diag(0.5, 1, 1),
    // which keeps normals perpendicular to the stretched surface.
    const float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    D3DMATRIX n{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            n.m[i][j] = std::fabs(det) > 1e-30f ? c[i][j] / det : a[i][j];
    n.m[3][3] = 1.0f;
    Store(n, out);
}

D3DVECTOR TransformPoint(const D3DVECTOR& v, const D3DMATRIX& m)
{
    return {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41,
            v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
            v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43};
}

// Leaves out the translation row, since moving the origin must not change a direction.
D3DVECTOR TransformDirection(const D3DVECTOR& v, const D3DMATRIX& m)
{
    return {v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
            v.x * m._13 + v.y * m._23 + v.z * m._33};
}

// Light positions and directions are given in world space, so the view matrix alone takes them to
// eye space, where worldView also puts the vertices. Range and falloff travel in the spare w
// components of position and direction.
void BuildLight(const D3DLIGHT8& light, const D3DMATRIX& view, FixedFunctionLightBlock& out)
{
    Colour(light.Diffuse, out.diffuse);
    Colour(light.Specular, out.specular);
    Colour(light.Ambient, out.ambient);
    const D3DVECTOR position = TransformPoint(light.Position, view);
    Set4(out.position, position.x, position.y, position.z, light.Range);
    // Towards the light for a directional light; the negated axis for a spot.
    D3DVECTOR direction = TransformDirection(light.Direction, view);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                   direction.z * direction.z);
    // The negative scale normalises and flips the vector in one step. A zero-length direction
    // stays zero instead of dividing by zero.
    const float scale = length > 0.0f ? -1.0f / length : 0.0f;
    Set4(out.direction, direction.x * scale, direction.y * scale, direction.z * scale,
         light.Falloff);
    Set4(out.attenuation, light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f);
    // Theta and Phi are full cone angles, so they are halved before the cosine: a Theta of 60
    // degrees stores cos 30, about 0.866. A wider cone gives a smaller cosine.
    Set4(out.spot, std::cos(light.Theta * 0.5f), std::cos(light.Phi * 0.5f), 0.0f, 0.0f);
}

bool UsesTextureTransform(const FixedFunctionKey& key)
{
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].transformCount > 0)
            return true;
    return false;
}

// A byte range of the uniform block that is compared and uploaded as a unit. The ranges rely on
// the member order of FixedFunctionUniformBlock: a new member must lie in the range whose builder
// writes it, or its changes may not be noticed.
struct Section {
    std::size_t offset;
    std::size_t size;
};

// The size is simply the offset of textureMatrix, which is the length of this range only while
// worldView is the first member of the block.
constexpr Section kTransforms = {offsetof(FixedFunctionUniformBlock, worldView),
                                 offsetof(FixedFunctionUniformBlock, textureMatrix)};
constexpr Section kTextureMatrices = {offsetof(FixedFunctionUniformBlock, textureMatrix),
                                      offsetof(FixedFunctionUniformBlock, materialDiffuse) -
                                          offsetof(FixedFunctionUniformBlock, textureMatrix)};
constexpr Section kValues = {offsetof(FixedFunctionUniformBlock, materialDiffuse),
                             offsetof(FixedFunctionUniformBlock, lights) -
                                 offsetof(FixedFunctionUniformBlock, materialDiffuse)};
constexpr Section kLights = {offsetof(FixedFunctionUniformBlock, lights),
                             sizeof(FixedFunctionUniformBlock) -
                                 offsetof(FixedFunctionUniformBlock, lights)};

void BuildTransforms(const DeviceState& state, FixedFunctionUniformBlock& block)
{
    // With row vectors the leftmost matrix applies first, so world comes before view, and
    // projection is multiplied on last.
    const D3DMATRIX worldView = Multiply(state.world[0], state.view);
    Store(worldView, block.worldView);
    Store(Multiply(worldView, state.projection), block.worldViewProjection);
    NormalMatrix(worldView, block.normalMatrix);
}

void BuildTextureMatrices(const DeviceState& state, FixedFunctionUniformBlock& block)
{
    for (int i = 0; i < kFfpMaxStages; ++i)
        Store(state.texture[i], block.textureMatrix[i]);
}

void BuildValues(const DeviceState& state, const FixedFunctionTarget& target, float pointSizeCap,
                 FixedFunctionUniformBlock& block)
{
    const DWORD* rs = state.renderStates;
    Colour(state.material.Diffuse, block.materialDiffuse);
    Colour(state.material.Ambient, block.materialAmbient);
    Colour(state.material.Specular, block.materialSpecular);
    Colour(state.material.Emissive, block.materialEmissive);
    Colour(rs[D3DRS_AMBIENT], block.globalAmbient);
    Colour(rs[D3DRS_FOGCOLOR], block.fogColor);
    Colour(rs[D3DRS_TEXTUREFACTOR], block.textureFactor);

    const float start = RenderStateFloat(state, D3DRS_FOGSTART);
    const float end = RenderStateFloat(state, D3DRS_FOGEND);
    // start == end: a step at end, as the division by zero gives in Direct3D.
    const float linearScale = end != start ? 1.0f / (end - start) : 1e30f;
    const bool eyeDepthFog = state.projection._34 != 0.0f; // a perspective projection
    Set4(block.fogParams, end, linearScale, RenderStateFloat(state, D3DRS_FOGDENSITY),
         eyeDepthFog ? 1.0f : 0.0f);

    float width = static_cast<float>(state.viewport.Width);
    float height = static_cast<float>(state.viewport.Height);
    // An empty viewport falls back to the target size, and that to 1, because both dimensions are
    // divisors below.
    if (width <= 0.0f || height <= 0.0f) {
        width = static_cast<float>(target.width > 0 ? target.width : 1);
        height = static_cast<float>(target.height > 0 ? target.height : 1);
    }
    float maxSize = RenderStateFloat(state, D3DRS_POINTSIZE_MAX);
    if (maxSize > pointSizeCap)
        maxSize = pointSizeCap;
    Set4(block.pointParams, RenderStateFloat(state, D3DRS_POINTSIZE),
         RenderStateFloat(state, D3DRS_POINTSIZE_MIN), maxSize, height);
    Set4(block.pointScale, RenderStateFloat(state, D3DRS_POINTSCALE_A),
         RenderStateFloat(state, D3DRS_POINTSCALE_B), RenderStateFloat(state, D3DRS_POINTSCALE_C),
         0.0f);
    // The first two values turn pixels into clip units, where the viewport spans 2: at a width of
    // 640 one pixel is 0.003125.
    Set4(block.screen, 2.0f / width, 2.0f / height, static_cast<float>(state.viewport.X),
         static_cast<float>(state.viewport.Y));
    // A pixel is 2 / width in clip units, so this shift comes to 63/128 of a pixel, just under
    // half. The alpha reference keeps its 0 to 255 scale, and only its low byte counts.
    Set4(block.misc, kPixelCentreShift / width, kPixelCentreShift / height,
         static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFFu), state.material.Power);
}

void BuildLights(const DeviceState& state, FixedFunctionUniformBlock& block)
{
    const D3DLIGHT8* lights[kD3D8MaxActiveLights];
    const int count = CollectEnabledLights(state, lights);
    // Stops at the block's capacity even if more lights are enabled. Slots past the count are not
    // cleared and may still hold lights from an earlier call.
    for (int i = 0; i < count && i < kFfpMaxLights; ++i)
        BuildLight(*lights[i], state.view, block.lights[i]);
}

constexpr float kDefaultPointSizeCap = 256.0f;

} // namespace

FixedFunctionUniforms::~FixedFunctionUniforms() { Release(); }

// Can be called repeatedly; the next Update sees a zero name and creates a new buffer. m_Uploaded
// may keep its contents because that new buffer is filled from it.
void FixedFunctionUniforms::Release()
{
    if (m_Buffer != 0)
        glDeleteBuffers(1, &m_Buffer);
    m_Buffer = 0;
    m_Bound = false;
}

// Sections the key does not need are left as the caller passed them. The point size limit is the
// default here, not the one queried from GL.
void FixedFunctionUniforms::Build(const DeviceState& state, const FixedFunctionKey& key,
                                  const FixedFunctionTarget& target,
                                  FixedFunctionUniformBlock& block)
{
    if (!key.pretransformed)
        BuildTransforms(state, block);
    if (UsesTextureTransform(key))
        BuildTextureMatrices(state, block);
    BuildValues(state, target, kDefaultPointSizeCap, block);
    if (key.lighting)
        BuildLights(state, block);
}

void FixedFunctionUniforms::Update(const DeviceState& state, const FixedFunctionKey& key,
                                   const FixedFunctionTarget& target)
{
    const bool fresh = m_Buffer == 0;
    if (fresh) {
        glGenBuffers(1, &m_Buffer);
        glBindBuffer(GL_UNIFORM_BUFFER, m_Buffer);
        // Filling the buffer from m_Uploaded makes the two agree from the start, which the
        // comparisons below depend on.
        glBufferData(GL_UNIFORM_BUFFER, sizeof m_Uploaded, &m_Uploaded, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, kFfpUniformBinding, m_Buffer);
        // The preset values remain if the query writes nothing.
        GLfloat range[2] = {1.0f, kDefaultPointSizeCap};
        glGetFloatv(GL_POINT_SIZE_RANGE, range);
        m_PointSizeCap = range[1];
        m_GLCallCount += 5;
    }

    const auto* block = reinterpret_cast<const unsigned char*>(&m_Block);
    const auto* uploaded = reinterpret_cast<const unsigned char*>(&m_Uploaded);
    m_Bound = m_Bound || fresh;
    auto sync = [&](const Section& section) {
        if (std::memcmp(block + section.offset, uploaded + section.offset, section.size) != 0)
            Upload(section.offset, section.size);
    };

    // A skipped section goes stale in m_Block and is not compared; the next key that needs it
    // rebuilds it first. Each build must therefore come before its sync.
    if (!key.pretransformed) {
        BuildTransforms(state, m_Block);
        sync(kTransforms);
    }
    if (UsesTextureTransform(key)) {
        BuildTextureMatrices(state, m_Block);
        sync(kTextureMatrices);
    }
    BuildValues(state, target, m_PointSizeCap, m_Block);
    sync(kValues);
    if (key.lighting) {
        BuildLights(state, m_Block);
        sync(kLights);
    }
}

void FixedFunctionUniforms::Upload(std::size_t offset, std::size_t size)
{
    // m_Bound means that GL_UNIFORM_BUFFER currently names this buffer. It has to be false after
    // other code binds another buffer there, or glBufferSubData would write into that one.
    if (!m_Bound) {
        glBindBuffer(GL_UNIFORM_BUFFER, m_Buffer);
        m_Bound = true;
        ++m_GLCallCount;
    }
    const auto* block = reinterpret_cast<const unsigned char*>(&m_Block);
    glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(size), block + offset);
    // Records what was sent; without this the same section would differ, and be uploaded, on every
    // later Update.
    std::memcpy(reinterpret_cast<unsigned char*>(&m_Uploaded) + offset, block + offset, size);
    ++m_GLCallCount;
    ++m_UploadCount;
}

} // namespace OrvaneD3d8
