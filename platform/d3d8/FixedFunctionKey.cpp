/*
 * Reduces device state to a small byte-comparable key, so that draws needing the same shader share
 * one. FromState copies the raw render states, lights and texture stages into a zeroed key, then
 * Normalise clamps what is out of range and clears what has no effect. Normalise works in a fixed
 * order: vertex format first, then the stages, lighting, fog and the rest, since later steps read
 * the results of earlier ones. Equality and hashing work on the raw bytes, so a field left with a
 * stray value would split one program into two.
 */
#include "platform/d3d8/FixedFunctionKey.h"

#include <cstring>

namespace OrvaneD3d8 {
namespace {

// The size bits of the texture coordinate sets are not in this mask; Normalise adds them back for
// the sets that are present.
constexpr DWORD kFvfShaderBits = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE |
                                 D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;

// 0 is not a valid operation: D3DTOP_DISABLE is 1.
bool IsValidOp(DWORD op) { return op >= D3DTOP_DISABLE && op <= D3DTOP_LERP; }

// The two numberings differ, so a cast would not do: Direct3D has EXP 1, EXP2 2 and LINEAR 3,
// while the key has linear 1, exp 2 and exp2 3.
BYTE VertexFogMode(DWORD mode)
{
    switch (mode) {
    case D3DFOG_LINEAR: return kFfpVertexFogLinear;
    case D3DFOG_EXP: return kFfpVertexFogExp;
    case D3DFOG_EXP2: return kFfpVertexFogExp2;
    default: return kFfpVertexFogNone;
    }
}

// Relies on EXP, EXP2 and LINEAR being consecutive; D3DFOG_NONE is 0 and falls outside.
bool IsFogMode(DWORD mode) { return mode >= D3DFOG_EXP && mode <= D3DFOG_LINEAR; }

// An argument as the generator reads it: a known source and the modifiers, nothing else.
BYTE CleanArg(DWORD arg, bool alpha, int stage)
{
    DWORD source = arg & D3DTA_SELECTMASK;
    if (source > D3DTA_TEMP)
        source = D3DTA_CURRENT;
    if (source == D3DTA_CURRENT && stage == 0)
        source = D3DTA_DIFFUSE; // the current colour of stage 0 is the diffuse colour
    // ALPHAREPLICATE is kept for colour arguments only. A texture argument of 0x32 (complement,
    // replicate, texture) stays 0x32 for colour and becomes 0x12 for alpha. Bits outside the
    // source and these modifiers are dropped.
    DWORD modifiers = arg & (D3DTA_COMPLEMENT | (alpha ? 0u : D3DTA_ALPHAREPLICATE));
    return static_cast<BYTE>(source | modifiers);
}

bool ArgIsTexture(BYTE arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; }

// One operation with its three arguments (colour or alpha half of a stage).
struct StageOp {
    // These are references into the stage key, so PassThrough and Clean change the key itself, and
    // the key must outlive this object.
    BYTE& op;
    BYTE& arg0;
    BYTE& arg1;
    BYTE& arg2;

    // Looks only at arguments the operation really reads, so a leftover TEXTURE in an unused
    // argument does not count. The blend operations that use the texture's alpha count even when
    // no argument names the texture.
    bool ReadsTexture() const
    {
        return (FixedFunctionOpReadsArg(op, 0) && ArgIsTexture(arg0)) ||
               (FixedFunctionOpReadsArg(op, 1) && ArgIsTexture(arg1)) ||
               (FixedFunctionOpReadsArg(op, 2) && ArgIsTexture(arg2)) ||
               FixedFunctionOpReadsTextureAlpha(op);
    }
    // Sets the operation and its first argument only; Clean must follow to clear the other two.
    void PassThrough(int stage)
    {
        op = D3DTOP_SELECTARG1;
        arg1 = stage == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT;
    }
    // Call this once op is final, because op decides which arguments survive and which become 0.
    void Clean(bool alpha, int stage)
    {
        arg0 = FixedFunctionOpReadsArg(op, 0) ? CleanArg(arg0, alpha, stage) : 0;
        arg1 = FixedFunctionOpReadsArg(op, 1) ? CleanArg(arg1, alpha, stage) : 0;
        arg2 = FixedFunctionOpReadsArg(op, 2) ? CleanArg(arg2, alpha, stage) : 0;
    }
};

// Brings one stage to its normal form. Operations are settled first, then arguments, then whether
// the texture is sampled, and last the coordinate fields, which matter only for a sampled stage.
void NormaliseStage(FixedFunctionStageKey& s, int stage, bool pretransformed)
{
    StageOp color{s.colorOp, s.colorArg0, s.colorArg1, s.colorArg2};
    StageOp alpha{s.alphaOp, s.alphaArg0, s.alphaArg1, s.alphaArg2};
    const bool bound = s.sampled != 0;

    // Bump mapping and premodulation are not done: such a stage passes its input through.
    if (s.colorOp == D3DTOP_PREMODULATE || s.colorOp == D3DTOP_BUMPENVMAP ||
        s.colorOp == D3DTOP_BUMPENVMAPLUMINANCE)
        color.PassThrough(stage);
    // An unknown alpha operation, including the 0 FromState stores for values over a byte, ends as
    // DISABLE, so the current alpha passes through.
    if (!IsValidOp(s.alphaOp) || s.alphaOp == D3DTOP_PREMODULATE ||
        s.alphaOp == D3DTOP_BUMPENVMAP || s.alphaOp == D3DTOP_BUMPENVMAPLUMINANCE)
        s.alphaOp = D3DTOP_DISABLE;
    // A dot product writes all four channels: the alpha operation is not used.
    if (s.colorOp == D3DTOP_DOTPRODUCT3)
        s.alphaOp = D3DTOP_DISABLE;

    color.Clean(false, stage);
    alpha.Clean(true, stage);
    // A stage without a texture that reads one passes the current value through, as the
    // Direct3D runtime does (the default MODULATE(TEXTURE, CURRENT) then shows the diffuse).
    if (!bound && color.ReadsTexture()) {
        // The second Clean is needed because PassThrough leaves the old arg2. On stage 1 without a
        // texture, MODULATE(TEXTURE, CURRENT) becomes SELECTARG1(CURRENT) with arg2 cleared to 0.
        color.PassThrough(stage);
        color.Clean(false, stage);
    }
    if (!bound && alpha.ReadsTexture()) {
        alpha.PassThrough(stage);
        alpha.Clean(true, stage);
    }

    // Here sampled changes meaning from "a texture is bound" to "bound and read". That is why
    // bound was copied at the top: a texture bound to a stage that ignores it must not change the
    // key.
    s.sampled = bound && (color.ReadsTexture() || alpha.ReadsTexture()) ? 1 : 0;
    if (!s.sampled || pretransformed) {
        // Pre-transformed vertices get no generated coordinates and no texture transform.
        s.texGen = kFfpTexGenPassThru;
        s.transformCount = 0;
        s.projected = 0;
    }
    if (!s.sampled)
        s.texCoordIndex = 0;
    if (s.texGen > kFfpTexGenCameraSpaceReflection)
        s.texGen = kFfpTexGenPassThru;
    if (s.texGen != kFfpTexGenPassThru)
        s.texCoordIndex = 0; // the index then only chooses the wrap mode
    if (s.texCoordIndex >= kFfpMaxStages)
        s.texCoordIndex = 0;
    if (s.transformCount > 4)
        s.transformCount = 4;
    // Projection divides by the last transformed coordinate, so it needs at least two. The shader
    // generator relies on this: a projected stage has a count of 2, 3 or 4.
    if (s.transformCount < 2)
        s.projected = 0;
    s.projected = s.projected ? 1 : 0;
    s.resultTemp = s.resultTemp ? 1 : 0;
}

} // namespace

// Operations other than the two selects read arguments 1 and 2; only MULTIPLYADD and LERP also
// read argument 0. Normalisation clears by this answer and the generator declares variables by it,
// so the two stay in agreement.
bool FixedFunctionOpReadsArg(DWORD op, int argument)
{
    if (op == D3DTOP_DISABLE || !IsValidOp(op))
        return false;
    switch (argument) {
    case 0: return op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
    case 1: return op != D3DTOP_SELECTARG2;
    case 2: return op != D3DTOP_SELECTARG1;
    default: return false;
    }
}

bool FixedFunctionOpReadsTextureAlpha(DWORD op)
{
    return op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM;
}

// Copies the state as it is, guarding mainly against values that would wrap when cut to a byte,
// and leaves the rest to Normalise.
FixedFunctionKey FixedFunctionKey::FromState(const DeviceState& state, DWORD fvf, bool points)
{
    const DWORD* rs = state.renderStates;
    FixedFunctionKey key;
    key.fvf = fvf;
    // Normalise sets this again, but the choice of fog below needs it before then.
    key.pretransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;

    key.lighting = rs[D3DRS_LIGHTING] != 0;
    const D3DLIGHT8* lights[kD3D8MaxActiveLights];
    const int lightCount = CollectEnabledLights(state, lights);
    key.lightCount = static_cast<BYTE>(lightCount);
    // Both limits are needed: lightTypes holds kFfpMaxLights entries, and lightCount is clamped
    // only later, in Normalise.
    for (int i = 0; i < lightCount && i < kFfpMaxLights; ++i)
        key.lightTypes[i] = static_cast<BYTE>(lights[i]->Type);
    key.specularEnable = rs[D3DRS_SPECULARENABLE] != 0;
    key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
    // With vertex colours off the sources stay 0, which is D3DMCS_MATERIAL.
    if (rs[D3DRS_COLORVERTEX]) {
        key.diffuseSource = static_cast<BYTE>(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
        key.ambientSource = static_cast<BYTE>(rs[D3DRS_AMBIENTMATERIALSOURCE]);
        key.specularSource = static_cast<BYTE>(rs[D3DRS_SPECULARMATERIALSOURCE]);
        key.emissiveSource = static_cast<BYTE>(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
    }

    if (rs[D3DRS_FOGENABLE]) {
        // Pixel (table) fog wins when both kinds are set; without vertex fog, or with
        // pre-transformed vertices, the factor comes from the specular alpha.
        if (IsFogMode(rs[D3DRS_FOGTABLEMODE]))
            key.tableFog = static_cast<BYTE>(rs[D3DRS_FOGTABLEMODE]);
        else if (key.pretransformed || !IsFogMode(rs[D3DRS_FOGVERTEXMODE]))
            key.vertexFog = kFfpVertexFogSpecularAlpha;
        else
            key.vertexFog = VertexFogMode(rs[D3DRS_FOGVERTEXMODE]);
        key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;
    }
    // Values over 0xFF become 0, no test, instead of being cut: 0x101 would otherwise turn into 1,
    // D3DCMP_NEVER, and discard every pixel.
    if (rs[D3DRS_ALPHATESTENABLE])
        key.alphaFunc = static_cast<BYTE>(rs[D3DRS_ALPHAFUNC] <= 0xFF ? rs[D3DRS_ALPHAFUNC] : 0);
    // Stored before points is widened below. Triangles drawn in point fill mode can get sprites
    // and scaling, but only a real point list is marked as pointList.
    key.pointList = points;
    points = points || rs[D3DRS_FILLMODE] == D3DFILL_POINT;
    key.pointSprite = points && rs[D3DRS_POINTSPRITEENABLE] != 0;
    key.pointScale = points && rs[D3DRS_POINTSCALEENABLE] != 0;
    key.flatShade = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;

    for (int i = 0; i < kFfpMaxStages; ++i) {
        const DWORD* tss = state.textureStageStates[i];
        const DWORD colorOp = tss[D3DTSS_COLOROP];
        // An invalid colour operation ends the cascade just as DISABLE does, so the later stages
        // keep their zero defaults and stageCount stays at the last good stage plus one.
        if (colorOp == D3DTOP_DISABLE || !IsValidOp(colorOp))
            break; // ends the cascade
        FixedFunctionStageKey& s = key.stages[i];
        s.colorOp = static_cast<BYTE>(colorOp);
        s.colorArg0 = static_cast<BYTE>(tss[D3DTSS_COLORARG0]);
        s.colorArg1 = static_cast<BYTE>(tss[D3DTSS_COLORARG1]);
        s.colorArg2 = static_cast<BYTE>(tss[D3DTSS_COLORARG2]);
        s.alphaOp = static_cast<BYTE>(tss[D3DTSS_ALPHAOP] <= 0xFF ? tss[D3DTSS_ALPHAOP] : 0);
        s.alphaArg0 = static_cast<BYTE>(tss[D3DTSS_ALPHAARG0]);
        s.alphaArg1 = static_cast<BYTE>(tss[D3DTSS_ALPHAARG1]);
        s.alphaArg2 = static_cast<BYTE>(tss[D3DTSS_ALPHAARG2]);
        s.resultTemp = (tss[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        s.sampled = state.textures[i] != nullptr;
        const DWORD index = tss[D3DTSS_TEXCOORDINDEX];
        // The low half is the coordinate set, the high half the generation mode. 0x00020001 gives
        // set 1 and mode 2, camera-space position; Normalise then clears the set, as generated
        // coordinates do not read it.
        s.texCoordIndex = static_cast<BYTE>((index & 0xFFFFu) < kFfpMaxStages ? index & 0xFFFFu : 0);
        s.texGen = static_cast<BYTE>((index >> 16) <= kFfpTexGenCameraSpaceReflection ? index >> 16 : 0);
        const DWORD flags = tss[D3DTSS_TEXTURETRANSFORMFLAGS];
        // The count is in the low byte and the projected flag is 256. COUNT3 with PROJECTED is
        // 259, which gives a count of 3 and projected 1.
        s.transformCount = static_cast<BYTE>((flags & 0xFFu) <= 4 ? flags & 0xFFu : 4);
        s.projected = (flags & D3DTTFF_PROJECTED) != 0;
        key.stageCount = static_cast<BYTE>(i + 1);
    }

    key.Normalise();
    return key;
}

// The vertex format comes first because HasNormal, HasDiffuse and HasSpecular read it, and the
// stages come before lighting because normalizeNormals depends on which texture generation is
// left.
void FixedFunctionKey::Normalise()
{
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    pretransformed = position == D3DFVF_XYZRHW;
    int setCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (setCount > kFfpMaxStages)
        setCount = kFfpMaxStages;
    DWORD kept = fvf & kFvfShaderBits;
    kept = (kept & ~D3DFVF_TEXCOUNT_MASK) | (static_cast<DWORD>(setCount) << D3DFVF_TEXCOUNT_SHIFT);
    if (pretransformed)
        kept &= ~D3DFVF_NORMAL; // not allowed with XYZRHW
    // Each set has two size bits, starting at bit 16. With two sets only bits 16 to 19 are kept,
    // so size bits of absent sets cannot make keys differ.
    for (int set = 0; set < setCount; ++set)
        kept |= fvf & (3u << (16 + 2 * set));
    fvf = kept;

    if (stageCount > kFfpMaxStages)
        stageCount = kFfpMaxStages;
    for (int i = 0; i < kFfpMaxStages; ++i) {
        if (i < stageCount)
            NormaliseStage(stages[i], i, pretransformed);
        else
            stages[i] = FixedFunctionStageKey{};
    }

    // Checked after the stages are normalised: a stage that does not sample has lost its
    // generation mode and no longer asks for a normal.
    bool texGenNeedsNormal = false;
    for (int i = 0; i < stageCount; ++i)
        texGenNeedsNormal |= stages[i].texGen == kFfpTexGenCameraSpaceNormal ||
                             stages[i].texGen == kFfpTexGenCameraSpaceReflection;

    lighting = lighting && !pretransformed ? 1 : 0;
    specularEnable = specularEnable ? 1 : 0;
    if (lightCount > kFfpMaxLights)
        lightCount = kFfpMaxLights;
    if (lighting) {
        for (int i = 0; i < lightCount; ++i) {
            if (lightTypes[i] < D3DLIGHT_POINT || lightTypes[i] > D3DLIGHT_DIRECTIONAL)
                lightTypes[i] = D3DLIGHT_DIRECTIONAL;
        }
        // A vertex colour that the vertex does not have leaves the material colour in use.
        auto resolve = [this](BYTE& source) {
            // Also turns unknown source values into the material colour.
            if ((source == D3DMCS_COLOR1 && !HasDiffuse()) ||
                (source == D3DMCS_COLOR2 && !HasSpecular()) || source > D3DMCS_COLOR2)
                source = D3DMCS_MATERIAL;
        };
        resolve(diffuseSource);
        resolve(ambientSource);
        resolve(specularSource);
        resolve(emissiveSource);
        if (!specularEnable)
            specularSource = D3DMCS_MATERIAL;
        // The viewer position only changes the specular half vector, so it matters only with
        // specular on and at least one light.
        localViewer = specularEnable && lightCount > 0 && localViewer ? 1 : 0;
    } else {
        lightCount = 0;
        localViewer = 0;
        diffuseSource = ambientSource = specularSource = emissiveSource = 0;
    }
    // Clears the types past the count, including those of all lights when lighting is off.
    for (int i = lightCount; i < kFfpMaxLights; ++i)
        lightTypes[i] = 0;
    // Normalising has an effect only if the vertex has a normal and lighting or texture generation
    // reads it.
    normalizeNormals = normalizeNormals && HasNormal() && (lighting || texGenNeedsNormal) ? 1 : 0;

    if (tableFog != 0) {
        vertexFog = kFfpVertexFogNone;
        if (!IsFogMode(tableFog))
            tableFog = 0;
    }
    if (vertexFog > kFfpVertexFogSpecularAlpha)
        vertexFog = kFfpVertexFogNone;
    // Range only changes how distance is measured, so it is cleared when the factor is absent or
    // comes from the specular alpha.
    rangeFog = rangeFog && vertexFog >= kFfpVertexFogLinear && vertexFog <= kFfpVertexFogExp2 ? 1 : 0;

    if (alphaFunc == D3DCMP_ALWAYS || alphaFunc > D3DCMP_ALWAYS)
        alphaFunc = 0;
    pointSprite = pointSprite ? 1 : 0;
    // Scaling needs the camera-space distance, which pre-transformed vertices do not have.
    pointScale = pointScale && !pretransformed ? 1 : 0;
    flatShade = flatShade ? 1 : 0;
    pointList = pointList ? 1 : 0;
    padding = 0;
}

bool FixedFunctionKey::HasNormal() const { return (fvf & D3DFVF_NORMAL) != 0; }
bool FixedFunctionKey::HasDiffuse() const { return (fvf & D3DFVF_DIFFUSE) != 0; }
bool FixedFunctionKey::HasSpecular() const { return (fvf & D3DFVF_SPECULAR) != 0; }
bool FixedFunctionKey::HasPointSize() const { return (fvf & D3DFVF_PSIZE) != 0; }

int FixedFunctionKey::TexCoordSetCount() const
{
    const int count = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    return count < kFfpMaxStages ? count : kFfpMaxStages;
}

int FixedFunctionKey::TexCoordSetSize(int set) const
{
    if (set < 0 || set >= TexCoordSetCount())
        return 0;
    // Two floats have the bit pattern 0, so a format that gives only a set count means two-float
    // sets; one float is pattern 3.
    switch ((fvf >> (16 + 2 * set)) & 3u) {
    case D3DFVF_TEXTUREFORMAT1: return 1;
    case D3DFVF_TEXTUREFORMAT3: return 3;
    case D3DFVF_TEXTUREFORMAT4: return 4;
    default: return 2;
    }
}

bool FixedFunctionKey::operator==(const FixedFunctionKey& other) const
{
    // A byte comparison is enough because the struct has no gaps. A new field must keep it that
    // way and be normalised.
    return std::memcmp(this, &other, sizeof *this) == 0;
}

std::size_t FixedFunctionKey::Hash() const
{
    // FNV-1a over the bytes (the key has no padding).
    const auto* bytes = reinterpret_cast<const unsigned char*>(this);
    // Reads the same bytes that equality compares, so equal keys have equal hashes.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < sizeof *this; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

} // namespace OrvaneD3d8
