/*
 * Writes the GLSL that does Direct3D 8's fixed-function work for one normalised key. The vertex
 * generator emits inputs, outputs, light functions and a main that computes position, normal,
 * colours, fog, texture coordinates and point size. The fragment generator emits a main that runs
 * the texture stages, then adds specular, fog and the alpha test. The pieces are text that refers
 * to local names such as eye, normal and current, so their order in main matters. Both generators
 * test the same key fields, which keeps the outputs of one equal to the inputs of the other.
 */
#include "platform/d3d8/FixedFunctionShader.h"

#include <string>

namespace OrvaneD3d8 {
namespace {

// The uniform block both stages declare; mirrors FixedFunctionUniformBlock.
const char* const kUniformBlock = R"(struct FfpLight {
    vec4 diffuse;
    vec4 specular;
    vec4 ambient;
    vec4 position;    // camera space, w = range
    vec4 direction;   // towards the light, w = falloff
    vec4 attenuation; // a0, a1, a2
    vec4 spot;        // cos(theta / 2), cos(phi / 2)
};
layout(std140) uniform FixedFunctionState {
    mat4 uWorldView;
    mat4 uWorldViewProjection;
    mat4 uNormalMatrix;
    mat4 uTextureMatrix[8];
    vec4 uMaterialDiffuse;
    vec4 uMaterialAmbient;
    vec4 uMaterialSpecular;
    vec4 uMaterialEmissive;
    vec4 uGlobalAmbient;
    vec4 uFogColor;
    vec4 uFogParams;     // end, 1 / (end - start), density, 1 for eye-depth table fog
    vec4 uTextureFactor;
    vec4 uPointParams;   // size, min, max, viewport height
    vec4 uPointScale;    // A, B, C
    vec4 uScreen;        // 2 / width, 2 / height, viewport X, Y
    vec4 uMisc;          // pixel offset x, y, alpha reference, power
    FfpLight uLights[8];
};
)";

std::string Num(int value) { return std::to_string(value); }

// Used for the colour outputs and for the matching inputs, so the interpolation qualifiers agree
// between the two shaders.
std::string ColourQualifier(const FixedFunctionKey& key) { return key.flatShade ? "flat " : ""; }

// ---- Vertex shader ----------------------------------------------------------------------

std::string MaterialSource(BYTE source, const char* material)
{
    // The first two names are locals that main declares before any lighting text. Normalise has
    // already replaced a source the vertex lacks by the material.
    switch (source) {
    case D3DMCS_COLOR1: return "vertexDiffuse";
    case D3DMCS_COLOR2: return "vertexSpecular";
    default: return material;
    }
}

// A texture coordinate set as the texture transform reads it: missing components padded the
// way Direct3D pads them, (u, 1, 0, 0), (u, v, 1, 0), (u, v, w, 1).
std::string PaddedSet(const FixedFunctionKey& key, int set)
{
    // The 1 after the last component lets a matrix translate: the set (0.25, 0.5) becomes (0.25,
    // 0.5, 1, 0), so the matrix entries that multiply the third component are added as an offset.
    const std::string a = "aTexCoord" + Num(set);
    switch (key.TexCoordSetSize(set)) {
    case 1: return "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
    case 2: return "vec4(" + a + ".xy, 1.0, 0.0)";
    case 3: return "vec4(" + a + ".xyz, 1.0)";
    case 4: return a;
    default: return "vec4(0.0, 0.0, 1.0, 0.0)"; // the set is not in the vertex
    }
}

std::string TexCoordInput(const FixedFunctionKey& key, const FixedFunctionStageKey& stage)
{
    // Generated coordinates use the camera-space locals of main, so normal, eye and eyeDirection
    // must be declared before this text is placed.
    switch (stage.texGen) {
    case kFfpTexGenCameraSpaceNormal: return "vec4(normal, 1.0)";
    case kFfpTexGenCameraSpacePosition: return "vec4(eye.xyz, 1.0)";
    case kFfpTexGenCameraSpaceReflection: return "vec4(reflect(eyeDirection, normal), 1.0)";
    default: return PaddedSet(key, stage.texCoordIndex);
    }
}

// The coordinates stage i hands the fragment shader: (u, v, 0, q); the fragment divides by q
// when the stage is projected.
void AppendTexCoord(std::string& out, const FixedFunctionKey& key, int i)
{
    // Each stage's text sits in its own braces so that the local t can be declared again for the
    // next one.
    const FixedFunctionStageKey& stage = key.stages[i];
    const std::string v = "vTexCoord" + Num(i);
    out += "    {\n        vec4 t = " + TexCoordInput(key, stage) + ";\n";
    if (stage.transformCount > 0)
        out += "        t = uTextureMatrix[" + Num(i) + "] * t;\n";
    // Indexed by the transform count to name the last coordinate. With a count of 3 a projected
    // stage passes vec4(t.xy, 0.0, t.z), and the fragment shader divides by that z. Normalised
    // keys use only entries 2 to 4 here.
    static const char* const kLast[] = {"", "x", "y", "z", "w"};
    if (stage.projected)
        out += "        " + v + " = vec4(t.xy, 0.0, t." + kLast[stage.transformCount] + ");\n";
    else if (stage.transformCount == 1)
        out += "        " + v + " = vec4(t.x, 0.0, 0.0, 1.0);\n";
    else
        out += "        " + v + " = vec4(t.xy, 0.0, 1.0);\n";
    out += "    }\n";
}

// Only sampled stages count, since coordinates of the others are not computed.
bool UsesTexGen(const FixedFunctionKey& key, BYTE mode)
{
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampled && key.stages[i].texGen == mode)
            return true;
    return false;
}

// Tells whether main must declare normal. It has to cover every piece of text that names it: the
// light calls and the two generation modes based on the normal.
bool NeedsNormal(const FixedFunctionKey& key)
{
    return key.lighting || UsesTexGen(key, kFfpTexGenCameraSpaceNormal) ||
           UsesTexGen(key, kFfpTexGenCameraSpaceReflection);
}

// Emits the helpers that AppendLighting calls. Point and spot lights work out direction and
// attenuation and pass them on; AddLight does the summing for all three kinds.
void AppendLightFunctions(std::string& out, const FixedFunctionKey& key)
{
    const bool normal = key.HasNormal();
    // The sums are globals because each light adds to them; AppendLighting sets them to zero
    // before the first call.
    out += "vec3 lightAmbient;\nvec3 lightDiffuse;\nvec3 lightSpecular;\n\n";
    // One light's share, with attenuation and spot factor already in scale.
    out += "void AddLight(int i, vec3 toLight, float scale, vec3 normal, vec3 eyePos)\n{\n";
    // Ambient is added before the N.L test, so surfaces facing away from the light still receive
    // it.
    out += "    lightAmbient += scale * uLights[i].ambient.rgb;\n";
    if (normal) {
        out += "    float nDotL = dot(normal, toLight);\n";
        // Leaving here also skips specular, so a surface turned away from the light gets no
        // highlight.
        out += "    if (nDotL <= 0.0)\n        return;\n";
        out += "    lightDiffuse += scale * nDotL * uLights[i].diffuse.rgb;\n";
        if (key.specularEnable) {
            out += "    if (uMisc.w <= 0.0)\n        return;\n"; // power 0: no specular
            // With a local viewer the direction to the eye is taken from the vertex; otherwise it
            // is the constant (0, 0, -1), as the camera looks along +z.
            out += key.localViewer ? "    vec3 halfway = normalize(normalize(-eyePos) + toLight);\n"
                                   : "    vec3 halfway = normalize(vec3(0.0, 0.0, -1.0) + toLight);\n";
            out += "    float nDotH = dot(normal, halfway);\n";
            out += "    if (nDotH > 0.0)\n";
            out += "        lightSpecular += scale * pow(nDotH, uMisc.w) * uLights[i].specular.rgb;\n";
        }
    } else {
        out += "    // no normal in the vertex: N.L counts as 0\n";
    }
    out += "}\n\n";

    out += "void DirectionalLight(int i, vec3 normal, vec3 eyePos)\n{\n";
    // The stored direction already points towards the light, and there is no distance, so the
    // scale is 1.
    out += "    AddLight(i, uLights[i].direction.xyz, 1.0, normal, eyePos);\n}\n\n";

    // The two functions share their body; the second pass adds the cone test.
    for (int spot = 0; spot < 2; ++spot) {
        out += spot ? "void SpotLight" : "void PointLight";
        out += "(int i, vec3 normal, vec3 eyePos)\n{\n";
        out += "    vec3 toLight = uLights[i].position.xyz - eyePos;\n";
        out += "    float d = length(toLight);\n";
        // Beyond the range the light gives nothing, not even ambient.
        out += "    if (d > uLights[i].position.w)\n        return;\n";
        // A vertex exactly at the light has no direction; the fixed one avoids dividing by zero.
        out += "    toLight = d > 0.0 ? toLight / d : vec3(0.0, 0.0, -1.0);\n";
        out += "    vec3 a = uLights[i].attenuation.xyz;\n";
        // With factors (0, 1, 0) and a distance of 4 the scale is 0.25. The lower bound prevents a
        // division by zero when all factors are 0.
        out += "    float scale = 1.0 / max(a.x + a.y * d + a.z * d * d, 1e-30);\n";
        if (spot) {
            // Both vectors point towards the light, so rho is the cosine of the angle from the
            // cone's axis and grows towards the centre.
            out += "    float rho = dot(uLights[i].direction.xyz, toLight);\n";
            out += "    float cosTheta = uLights[i].spot.x;\n";
            out += "    float cosPhi = uLights[i].spot.y;\n";
            // Inside the inner cone the light is full, whatever the outer cone says (an inner
            // cone wider than the outer one gives a hard edge at the inner cone).
            out += "    if (rho <= cosTheta) {\n";
            out += "        if (rho <= cosPhi)\n            return;\n";
            // In this branch rho lies above cosPhi and at most at cosTheta, so the divisor is
            // positive. With rho 0.8, cosTheta 0.9, cosPhi 0.7 and a falloff of 1 the scale is
            // halved.
            out += "        scale *= pow((rho - cosPhi) / (cosTheta - cosPhi), uLights[i].direction.w);\n";
            out += "    }\n";
        }
        out += "    AddLight(i, toLight, scale, normal, eyePos);\n}\n\n";
    }
}

void AppendLighting(std::string& out, const FixedFunctionKey& key)
{
    // These locals hold either a vertex colour or a material uniform, so the formula below is the
    // same for every choice of source.
    out += "    vec4 matDiffuse = " + MaterialSource(key.diffuseSource, "uMaterialDiffuse") + ";\n";
    out += "    vec4 matAmbient = " + MaterialSource(key.ambientSource, "uMaterialAmbient") + ";\n";
    out += "    vec4 matEmissive = " + MaterialSource(key.emissiveSource, "uMaterialEmissive") + ";\n";
    out += "    lightAmbient = vec3(0.0);\n    lightDiffuse = vec3(0.0);\n    lightSpecular = vec3(0.0);\n";
    // The calls are written out one by one with a constant index instead of a loop in the shader,
    // so each light goes straight to the function for its type.
    for (int i = 0; i < key.lightCount; ++i) {
        switch (key.lightTypes[i]) {
        case D3DLIGHT_POINT: out += "    PointLight("; break;
        case D3DLIGHT_SPOT: out += "    SpotLight("; break;
        default: out += "    DirectionalLight("; break;
        }
        out += Num(i) + ", normal, eye.xyz);\n";
    }
    out += "    vec3 lit = matAmbient.rgb * (uGlobalAmbient.rgb + lightAmbient)"
           " + matDiffuse.rgb * lightDiffuse + matEmissive.rgb;\n";
    // Alpha is taken from the diffuse source alone; lights do not change it.
    out += "    vDiffuse = vec4(clamp(lit, 0.0, 1.0), clamp(matDiffuse.a, 0.0, 1.0));\n";
    if (key.specularEnable) {
        out += "    vec4 matSpecular = " + MaterialSource(key.specularSource, "uMaterialSpecular") + ";\n";
        // The alpha is still the vertex's own, with or without lit specular, because lighting
        // produces only rgb.
        out += "    vSpecular = vec4(clamp(matSpecular.rgb * lightSpecular, 0.0, 1.0), vertexSpecular.a);\n";
    } else {
        out += "    vSpecular = vec4(0.0, 0.0, 0.0, vertexSpecular.a);\n";
    }
}

// Emits vFog, where 1 means no fog and 0 means fog colour only. It writes nothing without vertex
// fog, in which case the vFog output is not declared either.
void AppendFogFactor(std::string& out, const FixedFunctionKey& key)
{
    if (key.vertexFog == kFfpVertexFogNone)
        return;
    if (key.vertexFog == kFfpVertexFogSpecularAlpha) {
        // A vertex without a specular colour has alpha 1 here and so gets no fog.
        out += "    vFog = clamp(vertexSpecular.a, 0.0, 1.0);\n";
        return;
    }
    out += key.rangeFog ? "    float fogDistance = length(eye.xyz);\n"
                        : "    float fogDistance = abs(eye.z);\n";
    switch (key.vertexFog) {
    case kFfpVertexFogLinear:
        // With fog from 50 to 100, y is 1 / 50 = 0.02, and a distance of 75 gives (100 - 75) *
        // 0.02 = 0.5.
        out += "    float fog = (uFogParams.x - fogDistance) * uFogParams.y;\n";
        break;
    case kFfpVertexFogExp:
        out += "    float fog = exp(-fogDistance * uFogParams.z);\n";
        break;
    default:
        out += "    float fog = exp(-(fogDistance * uFogParams.z) * (fogDistance * uFogParams.z));\n";
        break;
    }
    out += "    vFog = clamp(fog, 0.0, 1.0);\n";
}

// Written for every key, so the vertex shader sets gl_PointSize whatever primitive is drawn; it
// has an effect only on points.
void AppendPointSize(std::string& out, const FixedFunctionKey& key)
{
    out += key.HasPointSize() ? "    float pointSize = aPointSize;\n"
                              : "    float pointSize = uPointParams.x;\n";
    if (key.pointScale) {
        out += "    float de = length(eye.xyz);\n";
        // With a viewport height of 480, a size of 0.1, factors (0, 0, 1) and a distance of 4 this
        // gives 480 * 0.1 * 0.25 = 12 pixels.
        out += "    pointSize = uPointParams.w * pointSize * "
               "sqrt(1.0 / (uPointScale.x + uPointScale.y * de + uPointScale.z * de * de));\n";
    }
    // The maximum is applied last, so it wins if the minimum is larger.
    out += "    gl_PointSize = min(max(pointSize, uPointParams.y), uPointParams.z);\n";
}

bool SamplesAnyStage(const FixedFunctionKey& key)
{
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampled)
            return true;
    return false;
}

// Coordinates go to the fragment shader unless point sprites replace them.
bool PassesTexCoord(const FixedFunctionKey& key, int stage)
{
    // The one test behind the declarations in both shaders and the assignments in main. Change it
    // here rather than in one place only, or the program will not link.
    return key.stages[stage].sampled && !key.pointSprite;
}

} // namespace

// Text is appended in the order GLSL needs: declarations, then light functions, then main, where
// each local comes before its users. The key must be normalised, because the pieces assume that
// unusable settings are already cleared.
std::string FixedFunctionVertexShader(const FixedFunctionKey& key)
{
    // The version directive must be the first thing in the source, before the uniform block.
    std::string out = "#version 330 core\n// Direct3D 8 fixed-function vertex processing\n";
    out += kUniformBlock;
    out += "\nlayout(location = " + Num(kFfpAttribPosition) + ") in vec4 aPosition;\n";
    if (key.HasNormal())
        out += "layout(location = " + Num(kFfpAttribNormal) + ") in vec3 aNormal;\n";
    if (key.HasPointSize())
        out += "layout(location = " + Num(kFfpAttribPointSize) + ") in float aPointSize;\n";
    if (key.HasDiffuse())
        out += "layout(location = " + Num(kFfpAttribDiffuse) + ") in vec4 aDiffuse;\n";
    if (key.HasSpecular())
        out += "layout(location = " + Num(kFfpAttribSpecular) + ") in vec4 aSpecular;\n";
    // Inputs are vec4 whatever the size of the set; PaddedSet then takes only the components that
    // the vertex really has.
    for (int set = 0; set < key.TexCoordSetCount(); ++set)
        out += "layout(location = " + Num(kFfpAttribTexCoord0 + set) + ") in vec4 aTexCoord" +
               Num(set) + ";\n";

    const std::string colour = ColourQualifier(key);
    out += "\n" + colour + "out vec4 vDiffuse;\n" + colour + "out vec4 vSpecular;\n";
    if (key.vertexFog != kFfpVertexFogNone)
        out += "out float vFog;\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (PassesTexCoord(key, i))
            out += "out vec4 vTexCoord" + Num(i) + ";\n";
    out += "\n";

    // The helpers must stand before main, because GLSL requires a function to be declared before
    // it is called.
    if (key.lighting)
        AppendLightFunctions(out, key);

    out += "void main()\n{\n";
    // Vertex colours are D3DCOLOR bytes B, G, R, A: swizzle to rgba.
    out += key.HasDiffuse() ? "    vec4 vertexDiffuse = aDiffuse.bgra;\n"
                            : "    vec4 vertexDiffuse = vec4(1.0);\n";
    out += key.HasSpecular() ? "    vec4 vertexSpecular = aSpecular.bgra;\n"
                             : "    vec4 vertexSpecular = vec4(0.0, 0.0, 0.0, 1.0);\n";

    if (key.pretransformed) {
        // Screen pixels (centres at integers, origin top-left) to clip space; w = 1 / rhw
        // keeps interpolation perspective-correct.
        out += "    float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;\n";
        // At a width of 640 and viewport X 0, pixel 320 gives 320 * 2 / 640 - 1 = 0, the centre. Y
        // is not flipped, since row 0 is the top row on both sides.
        out += "    vec2 ndc = (aPosition.xy - uScreen.zw) * uScreen.xy - 1.0 + uMisc.xy;\n";
        // The hardware divides by w, so x, y and z are multiplied by it first and come out as
        // given.
        out += "    gl_Position = vec4(ndc * w, aPosition.z * w, w);\n";
        // There is no camera-space position here; a fixed value keeps later text that names eye
        // valid.
        out += "    vec4 eye = vec4(0.0, 0.0, 0.0, 1.0);\n";
    } else {
        out += "    vec4 position = vec4(aPosition.xyz, 1.0);\n";
        out += "    vec4 eye = uWorldView * position;\n";
        out += "    vec4 clip = uWorldViewProjection * position;\n";
        // Row 0 of the target is its top row: flip y; shift to Direct3D's pixel centres.
        out += "    gl_Position = vec4(clip.x + uMisc.x * clip.w, -clip.y + uMisc.y * clip.w,"
               " clip.z, clip.w);\n";
    }

    if (!key.pretransformed && NeedsNormal(key)) {
        // A missing normal becomes zero so that texture generation and the light calls still have
        // a variable to read.
        out += key.HasNormal() ? "    vec3 normal = mat3(uNormalMatrix) * aNormal;\n"
                               : "    vec3 normal = vec3(0.0);\n";
        // The length test keeps a zero normal at zero, as normalising it would divide by zero.
        if (key.normalizeNormals)
            out += "    if (dot(normal, normal) > 0.0)\n        normal = normalize(normal);\n";
    }
    // The view direction is undefined for a vertex at the eye itself; +z stands in for it.
    if (UsesTexGen(key, kFfpTexGenCameraSpaceReflection))
        out += "    vec3 eyeDirection = dot(eye.xyz, eye.xyz) > 0.0 ? normalize(eye.xyz) : vec3(0.0, 0.0, 1.0);\n";

    if (key.lighting) {
        AppendLighting(out, key);
    } else {
        out += "    vDiffuse = vertexDiffuse;\n    vSpecular = vertexSpecular;\n";
    }
    AppendFogFactor(out, key);
    for (int i = 0; i < key.stageCount; ++i)
        if (PassesTexCoord(key, i))
            AppendTexCoord(out, key, i);
    AppendPointSize(out, key);
    if (key.pointList) {
        // The device widens the viewport by the guard on every side (uScreen.xy = 2 / size).
        const std::string guard = Num(kFfpPointGuard) + ".0";
        // Undoes the wider viewport so points keep their place. A 640-pixel viewport widened by
        // guard G on both sides is 640 + 2G wide, and 1 / (1 + G * 2 / 640) is exactly 640 / (640
        // + 2G). Scaling only xy and not w shrinks the picture around the viewport's centre. It
        // must follow the assignment of gl_Position.
        out += "    gl_Position.xy *= vec2(1.0 / (1.0 + " + guard + " * uScreen.x), 1.0 / (1.0 + " +
               guard + " * uScreen.y));\n";
    }
    out += "}\n";
    return out;
}

// ---- Fragment shader --------------------------------------------------------------------
namespace {

std::string ArgSource(const FixedFunctionKey& key, int stage, BYTE arg)
{
    // The names are locals of the fragment main. A stage can name only its own texture, which main
    // declares just before the stage when it is sampled.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT: return "current";
    case D3DTA_TEXTURE: return "tex" + Num(stage);
    case D3DTA_TFACTOR: return "uTextureFactor";
    case D3DTA_SPECULAR:
        // Without lighting and without a specular colour in the vertex the argument is white.
        return key.lighting || key.HasSpecular() ? "specular" : "vec4(1.0)";
    case D3DTA_TEMP: return "temp";
    default: return "diffuse";
    }
}

std::string ArgValue(const FixedFunctionKey& key, int stage, BYTE arg)
{
    // The complement comes before the replicate: with both set, an alpha of 0.25 becomes
    // vec4(0.75).
    std::string value = ArgSource(key, stage, arg);
    if (arg & D3DTA_COMPLEMENT)
        value = "(vec4(1.0) - " + value + ")";
    if (arg & D3DTA_ALPHAREPLICATE)
        value = "vec4(" + value + ".a)";
    return value;
}

// The colour result of op on the arguments c0, c1, c2 (vec4), as rgb.
std::string ColourOp(BYTE op, const std::string& tex)
{
    // Results may leave the range 0 to 1; AppendStage clamps them. The text uses only arguments
    // that FixedFunctionOpReadsArg reports for op, since the others are not declared.
    switch (op) {
    case D3DTOP_SELECTARG1: return "c1.rgb";
    case D3DTOP_SELECTARG2: return "c2.rgb";
    case D3DTOP_MODULATE: return "c1.rgb * c2.rgb";
    case D3DTOP_MODULATE2X: return "c1.rgb * c2.rgb * 2.0";
    case D3DTOP_MODULATE4X: return "c1.rgb * c2.rgb * 4.0";
    case D3DTOP_ADD: return "c1.rgb + c2.rgb";
    case D3DTOP_ADDSIGNED: return "c1.rgb + c2.rgb - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(c1.rgb + c2.rgb - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return "c1.rgb - c2.rgb";
    case D3DTOP_ADDSMOOTH: return "c1.rgb + c2.rgb * (1.0 - c1.rgb)";
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(c2.rgb, c1.rgb, diffuse.a)";
    // In mix the second value is taken when the factor is 1, so an opaque texel shows argument 1
    // and a transparent one argument 2.
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(c2.rgb, c1.rgb, " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(c2.rgb, c1.rgb, uTextureFactor.a)";
    // Here argument 1 is added at full strength, as a colour already multiplied by its alpha.
    case D3DTOP_BLENDTEXTUREALPHAPM: return "c1.rgb + c2.rgb * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(c2.rgb, c1.rgb, current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return "c1.rgb + c1.a * c2.rgb";
    case D3DTOP_MODULATECOLOR_ADDALPHA: return "c1.rgb * c2.rgb + c1.a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - c1.a) * c2.rgb + c1.rgb";
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(1.0 - c1.rgb) * c2.rgb + c1.a";
    // Colours hold signed values centred at 0.5, so the factor 4 undoes the halving of both. Two
    // vectors (1, 0.5, 0.5) give 4 * 0.25 = 1.
    case D3DTOP_DOTPRODUCT3: return "vec3(4.0 * dot(c1.rgb - 0.5, c2.rgb - 0.5))";
    case D3DTOP_MULTIPLYADD: return "c1.rgb * c2.rgb + c0.rgb";
    // Argument 0 is the weight, separately for each channel: 1 gives argument 1, 0 gives argument
    // 2.
    case D3DTOP_LERP: return "mix(c2.rgb, c1.rgb, c0.rgb)";
    default: return "current.rgb";
    }
}

// The alpha result of op on the arguments a0, a1, a2 (vec4); colour-only operations select
// the first argument.
std::string AlphaOp(BYTE op, const std::string& tex)
{
    // The default covers SELECTARG1 as well as the operations that mix alpha into colour. Each of
    // them reads argument 1, so a1 is declared.
    switch (op) {
    case D3DTOP_DISABLE: return "current.a";
    case D3DTOP_SELECTARG2: return "a2.a";
    case D3DTOP_MODULATE: return "a1.a * a2.a";
    case D3DTOP_MODULATE2X: return "a1.a * a2.a * 2.0";
    case D3DTOP_MODULATE4X: return "a1.a * a2.a * 4.0";
    case D3DTOP_ADD: return "a1.a + a2.a";
    case D3DTOP_ADDSIGNED: return "a1.a + a2.a - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(a1.a + a2.a - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return "a1.a - a2.a";
    case D3DTOP_ADDSMOOTH: return "a1.a + a2.a * (1.0 - a1.a)";
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(a2.a, a1.a, diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(a2.a, a1.a, " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(a2.a, a1.a, uTextureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return "a1.a + a2.a * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(a2.a, a1.a, current.a)";
    // Unlike the other cases this reads the rgb of its arguments, which is why the alpha arguments
    // are kept as whole vec4 values.
    case D3DTOP_DOTPRODUCT3: return "4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5)";
    case D3DTOP_MULTIPLYADD: return "a1.a * a2.a + a0.a";
    case D3DTOP_LERP: return "mix(a2.a, a1.a, a0.a)";
    default: return "a1.a";
    }
}

// Emits one stage in its own braces, so each stage can use the names c0 to c2 and a0 to a2 again.
// The results pass between stages through current and temp, declared outside.
void AppendStage(std::string& out, const FixedFunctionKey& key, int i)
{
    const FixedFunctionStageKey& s = key.stages[i];
    const std::string tex = "tex" + Num(i);
    out += "    // stage " + Num(i) + "\n    {\n";
    const BYTE colourArgs[3] = {s.colorArg0, s.colorArg1, s.colorArg2};
    const BYTE alphaArgs[3] = {s.alphaArg0, s.alphaArg1, s.alphaArg2};
    // All arguments are read before the stage writes its result, so the colour and alpha halves
    // both see the value left by the previous stage.
    for (int a = 0; a < 3; ++a) {
        if (FixedFunctionOpReadsArg(s.colorOp, a))
            out += "        vec4 c" + Num(a) + " = " + ArgValue(key, i, colourArgs[a]) + ";\n";
        if (FixedFunctionOpReadsArg(s.alphaOp, a))
            out += "        vec4 a" + Num(a) + " = " + ArgValue(key, i, alphaArgs[a]) + ";\n";
    }
    // Clamped after each stage, not just at the end: MODULATE2X of 0.8 and 0.9 gives 1.44, and the
    // next stage must see 1.
    out += "        vec3 colour = clamp(" + ColourOp(s.colorOp, tex) + ", 0.0, 1.0);\n";
    if (s.colorOp == D3DTOP_DOTPRODUCT3)
        out += "        float alpha = colour.r;\n"; // the dot product fills all four channels
    else
        out += "        float alpha = clamp(" + AlphaOp(s.alphaOp, tex) + ", 0.0, 1.0);\n";
    // Writing temp leaves current as it was, so the next stage still finds the earlier result
    // there.
    out += s.resultTemp ? "        temp = vec4(colour, alpha);\n"
                        : "        current = vec4(colour, alpha);\n";
    out += "    }\n";
}

// Gives the same curves as the vertex fog, but by D3DFOG values and unclamped. The distance text
// is pasted in, twice for EXP2, so pass a plain variable name.
std::string FogFormula(BYTE mode, const std::string& distance)
{
    switch (mode) {
    case D3DFOG_LINEAR: return "(uFogParams.x - " + distance + ") * uFogParams.y";
    case D3DFOG_EXP: return "exp(-" + distance + " * uFogParams.z)";
    default:
        return "exp(-(" + distance + " * uFogParams.z) * (" + distance + " * uFogParams.z))";
    }
}

const char* AlphaComparison(BYTE func)
{
    // Each text is the condition for a pixel to pass. The caller negates it to discard.
    switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "alpha8 < alphaRef";
    case D3DCMP_EQUAL: return "alpha8 == alphaRef";
    case D3DCMP_LESSEQUAL: return "alpha8 <= alphaRef";
    case D3DCMP_GREATER: return "alpha8 > alphaRef";
    case D3DCMP_NOTEQUAL: return "alpha8 != alphaRef";
    case D3DCMP_GREATEREQUAL: return "alpha8 >= alphaRef";
    default: return "true";
    }
}

} // namespace

// The order in main follows the pipeline: texture stages, specular, fog, alpha test. Specular
// added after fog, for example, would shine through it.
std::string FixedFunctionFragmentShader(const FixedFunctionKey& key)
{
    std::string out = "#version 330 core\n// Direct3D 8 texture stages, specular, fog, alpha test\n";
    out += kUniformBlock;
    out += "\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampled)
            out += "uniform sampler2D uTexture" + Num(i) + ";\n";
    const std::string colour = ColourQualifier(key);
    out += colour + "in vec4 vDiffuse;\n" + colour + "in vec4 vSpecular;\n";
    if (key.vertexFog != kFfpVertexFogNone)
        out += "in float vFog;\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (PassesTexCoord(key, i))
            out += "in vec4 vTexCoord" + Num(i) + ";\n";
    out += "out vec4 fragColour;\n\nvoid main()\n{\n";
    out += "    vec4 diffuse = vDiffuse;\n    vec4 specular = vSpecular;\n";
    // Stage 0 starts from the diffuse colour, and without any stages that colour is the result.
    // Temp starts at zero so that a stage reading it before any write gets a defined value.
    out += "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n";
    // Row 0 is the top of the picture, so a point's top edge has gl_PointCoord.y = 1 with GL's
    // default origin. Subtracting from 1 makes v 0 there.
    if (key.pointSprite && SamplesAnyStage(key))
        out += "    vec2 spriteCoord = vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y);\n";

    for (int i = 0; i < key.stageCount; ++i) {
        const FixedFunctionStageKey& s = key.stages[i];
        // The texture variable exists only for sampled stages. Normalise ensures that a stage
        // reading its texture is sampled, otherwise the text would name an undeclared variable.
        if (s.sampled) {
            std::string coord = "vTexCoord" + Num(i);
            // The division is done per pixel because u / q does not vary linearly between
            // vertices. Point sprites replace the coordinates and ignore projection.
            if (key.pointSprite)
                coord = "spriteCoord";
            else if (s.projected)
                coord += ".xy / " + coord + ".w";
            else
                coord += ".xy";
            out += "    vec4 tex" + Num(i) + " = texture(uTexture" + Num(i) + ", " + coord + ");\n";
        }
        AppendStage(out, key, i);
    }

    out += "    vec4 result = current;\n";
    if (key.specularEnable)
        out += "    result.rgb = min(result.rgb + specular.rgb, vec3(1.0));\n";
    // Vertex and pixel fog exclude each other here, so a pixel is fogged once. Only rgb is mixed;
    // alpha goes on to the alpha test unchanged.
    if (key.vertexFog != kFfpVertexFogNone) {
        out += "    result.rgb = mix(uFogColor.rgb, result.rgb, vFog);\n";
    } else if (key.tableFog != 0) {
        // Pixel fog: eye depth (1 / w) for perspective projections, else the 0..1 depth.
        out += "    float fogDepth = uFogParams.w > 0.5 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;\n";
        out += "    float fog = clamp(" + FogFormula(key.tableFog, "fogDepth") + ", 0.0, 1.0);\n";
        out += "    result.rgb = mix(uFogColor.rgb, result.rgb, fog);\n";
    }
    if (key.alphaFunc != 0) {
        // The test compares whole numbers from 0 to 255, so EQUAL is exact. An alpha of 0.5 gives
        // floor(127.5 + 0.5) = 128, which passes EQUAL against a reference of 128.
        out += "    int alpha8 = int(floor(clamp(result.a, 0.0, 1.0) * 255.0 + 0.5));\n";
        out += "    int alphaRef = int(uMisc.z);\n";
        out += "    if (!(" + std::string(AlphaComparison(key.alphaFunc)) + "))\n        discard;\n";
    }
    out += "    fragColour = result;\n}\n";
    return out;
}

} // namespace OrvaneD3d8
