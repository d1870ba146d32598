// Materials: their defaults, the D3DMATERIAL8 and render states Enable sends, the texture
// stage layouts of the four map combinations, animation and texture references.
#include "engine/scene/Material.h"
#include "tests/scene/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

// Checks CMaterial on its own and through the device: values set on a material are read back from
// its getters, and what Enable sends is read back from Direct3D. The MaterialEnable fixture
// supplies the device readers, and two parameterised fixtures build on it, one for render states
// and one for texture stages. Those tests first put other values into the device, then call
// Enable, then compare, so a state that Enable left alone can be told from one it sent. The last
// test follows texture reference counts without calling Enable, because binding a texture to the
// device would add references of its own.
ULONG RefCount(IUnknown* object)
{
    object->AddRef();
    // Release returns the count that is left, which is the count from before the AddRef above, so
    // the object ends up unchanged.
    return object->Release();
}

// Compares channel by channel with a few units of float rounding allowed, since products such as
// 0.6 * 2 need not be exact. The label tells which colour and channel failed.
void ExpectColorValue(const D3DCOLORVALUE& expected, const D3DCOLORVALUE& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.r, actual.r) << what << ".r";
    EXPECT_FLOAT_EQ(expected.g, actual.g) << what << ".g";
    EXPECT_FLOAT_EQ(expected.b, actual.b) << what << ".b";
    EXPECT_FLOAT_EQ(expected.a, actual.a) << what << ".a";
}

void ExpectColor(const D3DXCOLOR& expected, const D3DXCOLOR* actual, const char* what)
{
    ExpectColorValue(D3DCOLORVALUE{expected.r, expected.g, expected.b, expected.a},
                     D3DCOLORVALUE{actual->r, actual->g, actual->b, actual->a}, what);
}

// Maps a component n to 0.5 * n + 0.5. Direct3D multiplies row vectors from the left, so the
// offset sits in the last row.
D3DXMATRIX SphereMap()
{
    return D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
}

TEST(MaterialDefaults, ANewMaterialHasTheDocumentedValues)
{
    Owned<CMaterial> material(new CMaterial());
    EXPECT_EQ(material->GetName(), nullptr);
    ExpectColor(D3DXCOLOR(0, 0, 0, 1), material->GetAmbientColor(), "ambient");
    ExpectColor(D3DXCOLOR(1, 1, 1, 1), material->GetDiffuseColor(), "diffuse");
    ExpectColor(D3DXCOLOR(1, 1, 1, 1), material->GetSpecularColor(), "specular");
    ExpectColor(D3DXCOLOR(0, 0, 0, 1), material->GetEmissiveColor(), "emissive");
    EXPECT_EQ(material->GetAmbientIntensity(), 1.0f);
    EXPECT_EQ(material->GetDiffuseIntensity(), 1.0f);
    EXPECT_EQ(material->GetSpecularIntensity(), 1.0f);
    EXPECT_EQ(material->GetEmissiveIntensity(), 1.0f);
    EXPECT_EQ(material->GetSpecularPower(), 1.0f);
    EXPECT_EQ(material->GetTransparency(), 0.0f);
    EXPECT_EQ(material->GetTransparencyType(), 0);
    EXPECT_EQ(material->GetCullOp(), int(D3DCULL_CCW));
    // Called without an argument this reads the flag; with one, as in the cases further down, it
    // sets it.
    EXPECT_EQ(material->EnableBlend(), 0);
    EXPECT_EQ(material->GetSrcBlend(), int(D3DBLEND_ONE));
    EXPECT_EQ(material->GetDstBlend(), int(D3DBLEND_ONE));
    EXPECT_EQ(material->GetBlendOp(), int(D3DBLENDOP_ADD));
    EXPECT_EQ(material->EnableSpecularHighlight(), 0);
    EXPECT_EQ(material->GetShading(), int(D3DSHADE_GOURAUD));
    EXPECT_EQ(material->EnableVertexMaterialColor(), 0);
    EXPECT_EQ(material->GetTextureMap(), nullptr);
    EXPECT_EQ(material->GetReflectionMap(), nullptr);
    for (int i = 0; i < CMaterial::TEXTURE_MATRIX_COUNT; ++i)
        ExpectMatrixNear(SphereMap(), *material->GetTextureTransformMatrix(i));
    // Camera-space normal components -1 and 1 land on texture coordinates 0 and 1.
    ExpectVectorNear(D3DXVECTOR3(0, 1, 0.5f),
                     TransformPoint(SphereMap(), D3DXVECTOR3(-1, 1, 0)));
}

TEST(MaterialName, StoresACopyAndNullClears)
{
    Owned<CMaterial> material(new CMaterial());
    char name[] = "Skin";
    material->SetName(name);
    // Changing the caller's buffer afterwards shows whether the material kept its own characters
    // or just the pointer.
    name[0] = 'X';
    EXPECT_STREQ(material->GetName(), "Skin");
    material->SetName(nullptr);
    EXPECT_EQ(material->GetName(), nullptr);
}

TEST(MaterialAnimation, UpdateAnimationEvaluatesEveryAnimatedValue)
{
    Owned<CMaterial> material(new CMaterial());
    // The line runs from value 0 at time 0 to value 1 at time 2. One envelope drives all ten
    // values below.
    Owned<CEnvelope> ramp(NewLinearEnvelope(0.0f, 0.0f, 2.0f, 1.0f));
    // The first argument picks the channel: 0 red, 1 green, 2 blue, 3 alpha. Each colour animates
    // a different one, so a mixed-up index shows in the checks.
    material->SetAmbientColorEnvelope(0, ramp);
    material->SetAmbientIntensityEnvelope(ramp);
    material->SetDiffuseColorEnvelope(1, ramp);
    material->SetDiffuseIntensityEnvelope(ramp);
    material->SetSpecularColorEnvelope(2, ramp);
    material->SetSpecularIntensityEnvelope(ramp);
    material->SetSpecularPowerEnvelope(ramp);
    material->SetEmissiveColorEnvelope(3, ramp);
    material->SetEmissiveIntensityEnvelope(ramp);
    material->SetTransparencyEnvelope(ramp);

    // The second argument is the time at which the envelopes are read.
    CRenderContext context(0, 1.5f, 0.0f);
    material->UpdateAnimation(&context);

    // The line at time 1.5 of 2 has reached 1.5 / 2 = 0.75.
    const float v = 0.75f;
    // Channels without an envelope must keep their defaults, here green and blue at 0 and alpha at
    // 1.
    ExpectColor(D3DXCOLOR(v, 0, 0, 1), material->GetAmbientColor(), "ambient");
    ExpectColor(D3DXCOLOR(1, v, 1, 1), material->GetDiffuseColor(), "diffuse");
    ExpectColor(D3DXCOLOR(1, 1, v, 1), material->GetSpecularColor(), "specular");
    ExpectColor(D3DXCOLOR(0, 0, 0, v), material->GetEmissiveColor(), "emissive");
    EXPECT_FLOAT_EQ(material->GetAmbientIntensity(), v);
    EXPECT_FLOAT_EQ(material->GetDiffuseIntensity(), v);
    EXPECT_FLOAT_EQ(material->GetSpecularIntensity(), v);
    EXPECT_FLOAT_EQ(material->GetEmissiveIntensity(), v);
    EXPECT_FLOAT_EQ(material->GetSpecularPower(), v);
    EXPECT_FLOAT_EQ(material->GetTransparency(), v);
    // The getter hands back the same envelope for the channel that was set and null for a channel
    // that was not.
    EXPECT_EQ(material->GetDiffuseColorEnvelope(1), ramp.get());
    EXPECT_EQ(material->GetDiffuseColorEnvelope(0), nullptr);
}

// ---- Enable: the material and the render states -----------------------------------------

class MaterialEnable : public SceneDeviceTest {
protected:
    // Reads the material the device holds now, so it must be called after Enable. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    D3DMATERIAL8 DeviceMaterial()
    {
        D3DMATERIAL8 material{};
        EXPECT_EQ(m_Device->GetMaterial(&material), D3D_OK);
        return material;
    }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
    {
        // Starts at a value that no test expects, so a read that writes nothing cannot pass for a
        // match.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(m_Device->GetTextureStageState(stage, type, &value), D3D_OK);
        return value;
    }
    // Returns a pointer the caller does not own. It serves for comparison and must not be released
    // by the test.
    IDirect3DBaseTexture8* StageTexture(DWORD stage)
    {
        IDirect3DBaseTexture8* texture = nullptr;
        m_Device->GetTexture(stage, &texture);
        if (texture)
            texture->Release(); // GetTexture adds a reference; the device still holds one
        return texture;
    }
};

TEST_F(MaterialEnable, SendsEachColourTimesItsIntensityWithPowerEight)
{
    Owned<CMaterial> material(new CMaterial());
    D3DXCOLOR ambient(0.2f, 0.4f, 0.6f, 1.0f);
    D3DXCOLOR diffuse(1.0f, 1.0f, 1.0f, 1.0f);
    D3DXCOLOR specular(0.5f, 0.25f, 1.0f, 0.5f);
    D3DXCOLOR emissive(0.1f, 0.2f, 0.3f, 0.8f);
    material->SetAmbientColor(&ambient);
    // An intensity above 1 shows that nothing is clamped on the way: blue becomes 0.6 * 2 = 1.2
    // and alpha 1 * 2 = 2.
    material->SetAmbientIntensity(2.0f);
    material->SetDiffuseColor(&diffuse);
    material->SetDiffuseIntensity(0.5f);
    material->SetSpecularColor(&specular);
    // Zero must blank the whole colour, alpha included, although the colour itself is not black.
    material->SetSpecularIntensity(0.0f);
    material->SetEmissiveColor(&emissive);
    material->SetEmissiveIntensity(1.0f);
    material->SetSpecularPower(50.0f);
    material->Enable();

    const D3DMATERIAL8 sent = DeviceMaterial();
    ExpectColorValue({0.4f, 0.8f, 1.2f, 2.0f}, sent.Ambient, "Ambient");
    ExpectColorValue({0.5f, 0.5f, 0.5f, 0.5f}, sent.Diffuse, "Diffuse"); // alpha scaled too
    ExpectColorValue({0, 0, 0, 0}, sent.Specular, "Specular");
    ExpectColorValue({0.1f, 0.2f, 0.3f, 0.8f}, sent.Emissive, "Emissive");
    // The device gets 8 while the property keeps its 50, so the specular power set on the material
    // does not reach the device here.
    EXPECT_EQ(sent.Power, 8.0f);
    EXPECT_EQ(material->GetSpecularPower(), 50.0f);
}

// One set of material settings and the states expected after Enable. setUp runs on a fresh
// material, so whatever it leaves alone is expected at its default.
struct RenderStateCase {
    const char* name;
    std::function<void(CMaterial&)> setUp;
    DWORD blend, src, dst, op, cull, specular, shade, diffuseSource, colorVertex;
};
// Lets the test framework print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RenderStateCase& c) { return out << c.name; }

class MaterialRenderStates : public MaterialEnable,
                             public ::testing::WithParamInterface<RenderStateCase> {};

TEST_P(MaterialRenderStates, SendsTheBlendCullShadeAndColourSourceStates)
{
    const RenderStateCase& c = GetParam();
    Owned<CMaterial> material(new CMaterial());
    c.setUp(*material);
    // The opposite of what the material sends, so that every state is seen to change.
    m_Device->SetRenderState(D3DRS_COLORVERTEX, !c.colorVertex);
    // Only two sources occur in the cases, so the opposite is simply the other one.
    m_Device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE,
                             c.diffuseSource == D3DMCS_MATERIAL ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, !c.blend);
    material->Enable();
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), c.blend);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), c.src);
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), c.dst);
    EXPECT_EQ(RenderState(D3DRS_BLENDOP), c.op);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), c.cull);
    EXPECT_EQ(RenderState(D3DRS_SPECULARENABLE), c.specular);
    EXPECT_EQ(RenderState(D3DRS_SHADEMODE), c.shade);
    EXPECT_EQ(RenderState(D3DRS_DIFFUSEMATERIALSOURCE), c.diffuseSource);
    EXPECT_EQ(RenderState(D3DRS_COLORVERTEX), c.colorVertex);
}

// The lambda at the end turns the case name into part of the test name, so names must be unique
// and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Settings, MaterialRenderStates,
    ::testing::Values(
        RenderStateCase{"Defaults", [](CMaterial&) {}, FALSE, D3DBLEND_ONE, D3DBLEND_ONE,
                        D3DBLENDOP_ADD, D3DCULL_CCW, FALSE, D3DSHADE_GOURAUD, D3DMCS_MATERIAL,
                        FALSE},
        RenderStateCase{"AlphaBlendedDoubleSided",
                        [](CMaterial& m) {
                            // Source alpha against its inverse is ordinary transparency: at alpha
                            // 0.25 the result is a quarter source and three quarters of what was
                            // there.
                            m.EnableBlend(1);
                            m.SetSrcBlend(D3DBLEND_SRCALPHA);
                            m.SetDstBlend(D3DBLEND_INVSRCALPHA);
                            m.SetCullOp(D3DCULL_NONE);
                        },
                        TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD,
                        D3DCULL_NONE, FALSE, D3DSHADE_GOURAUD, D3DMCS_MATERIAL, FALSE},
        RenderStateCase{"SubtractiveFlatShiny",
                        [](CMaterial& m) {
                            m.EnableBlend(1);
                            // Both factors stay at ONE, so this operation gives destination minus
                            // source.
                            m.SetBlendOp(D3DBLENDOP_REVSUBTRACT);
                            m.SetShading(D3DSHADE_FLAT);
                            m.EnableSpecularHighlight(1);
                            m.SetCullOp(D3DCULL_CW);
                        },
                        TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, D3DCULL_CW,
                        TRUE, D3DSHADE_FLAT, D3DMCS_MATERIAL, FALSE},
        RenderStateCase{"VertexColours", [](CMaterial& m) { m.EnableVertexMaterialColor(1); },
                        FALSE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, D3DCULL_CCW, FALSE,
                        D3DSHADE_GOURAUD, D3DMCS_COLOR1, TRUE},
        // Transparency does not blend: only the blend settings do.
        RenderStateCase{"TransparencyAlone",
                        [](CMaterial& m) {
                            // Both transparency settings are changed, yet the expected states are
                            // those of the defaults.
                            m.SetTransparency(0.5f);
                            m.SetTransparencyType(1);
                        },
                        FALSE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, D3DCULL_CCW, FALSE,
                        D3DSHADE_GOURAUD, D3DMCS_MATERIAL, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Enable: texture stage layouts ------------------------------------------------------

enum class Map { None, Opaque, Alpha };
// Disabled means that Enable switched the stage off; Untouched means that it still holds what
// FillStages wrote. Keeping them apart shows how far Enable goes.
enum class Stage { Untouched, Disabled, Texture, Reflection };

// Describes the maps a material has and what stages 0 to 2 must look like afterwards.
struct StageLayoutCase {
    const char* name;
    Map texture;
    Map reflection;
    Stage stages[3];
    int reflectionMatrix; // the material matrix the reflection stage uses
};
std::ostream& operator<<(std::ostream& out, const StageLayoutCase& c) { return out << c.name; }

class MaterialStageLayout : public MaterialEnable,
                            public ::testing::WithParamInterface<StageLayoutCase> {
protected:
    // A valid operation that differs from the ones the cases expect, so finding it again proves
    // the stage was not written.
    static constexpr DWORD kSentinelOp = D3DTOP_ADDSIGNED;
    static constexpr DWORD kSentinelIndex = 5;

    // The sentinel is released before the base class tears down. It is null if the test stopped
    // before FillStages created it.
    void TearDown() override
    {
        if (m_Sentinel)
            m_Sentinel->Release();
        MaterialEnable::TearDown();
    }

    // Every stage 0..2 holds values the material never sends.
    void FillStages()
    {
        m_Sentinel = NewTexture(D3DFMT_X8R8G8B8, 0xFF123456u);
        // Scale 2 and offset 7 differ from the identity and from both test matrices. The test
        // repeats the same numbers, so the two must be changed together.
        const D3DXMATRIX marker(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 7, 7, 7, 1);
        for (DWORD stage = 0; stage < 3; ++stage) {
            // Fills texture, operations, arguments, coordinate index, flags and matrix, so a
            // leftover in a stage that should have been set up differs from the expected value.
            m_Device->SetTexture(stage, m_Sentinel);
            m_Device->SetTextureStageState(stage, D3DTSS_COLOROP, kSentinelOp);
            m_Device->SetTextureStageState(stage, D3DTSS_ALPHAOP, kSentinelOp);
            m_Device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_SPECULAR);
            m_Device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_SPECULAR);
            m_Device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_SPECULAR);
            m_Device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_SPECULAR);
            m_Device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, kSentinelIndex);
            m_Device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
            m_Device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &marker);
        }
    }

    IDirect3DTexture8* m_Sentinel = nullptr;
};

// The format, not the colour, makes a map opaque or alpha: X8R8G8B8 has no alpha channel. For None
// it returns null, which the setters take as no map. The caller owns the texture and releases it.
IDirect3DTexture8* MakeMap(Map map, D3DCOLOR color)
{
    switch (map) {
    case Map::Opaque: return NewTexture(D3DFMT_X8R8G8B8, color);
    case Map::Alpha: return NewTexture(D3DFMT_A8R8G8B8, color);
    default: return nullptr;
    }
}

TEST_P(MaterialStageLayout, SetsUpTheStagesOfItsMaps)
{
    const StageLayoutCase& c = GetParam();
    FillStages();
    IDirect3DTexture8* texture = MakeMap(c.texture, 0xFF00FF00u);
    IDirect3DTexture8* reflection = MakeMap(c.reflection, 0x80FF0000u);
    Owned<CMaterial> material(new CMaterial());
    material->SetTextureMap(texture);
    material->SetReflectionMap(reflection);
    // Distinct matrices so that the one the reflection stage takes shows.
    D3DXMATRIX matrices[2];
    // The offsets lie on different axes, 0.25 in x and 0.75 in y, so neither matrix can pass for
    // the other.
    D3DXMatrixTranslation(&matrices[0], 0.25f, 0, 0);
    D3DXMatrixTranslation(&matrices[1], 0, 0.75f, 0);
    material->SetTextureTransformMatrix(0, &matrices[0]);
    material->SetTextureTransformMatrix(1, &matrices[1]);
    material->Enable();

    const D3DXMATRIX marker(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 7, 7, 7, 1);
    for (DWORD stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const D3DXMATRIX transform = Transform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage));
        switch (c.stages[stage]) {
        case Stage::Untouched:
            // Checks the texture, both operations, the coordinate index and the matrix against
            // what FillStages wrote.
            EXPECT_EQ(StageTexture(stage), m_Sentinel);
            EXPECT_EQ(StageState(stage, D3DTSS_COLOROP), kSentinelOp);
            EXPECT_EQ(StageState(stage, D3DTSS_ALPHAOP), kSentinelOp);
            EXPECT_EQ(StageState(stage, D3DTSS_TEXCOORDINDEX), kSentinelIndex);
            ExpectMatrixNear(marker, transform);
            break;
        case Stage::Disabled:
            EXPECT_EQ(StageTexture(stage), nullptr);
            // Direct3D stops at the first stage whose colour operation is disabled, so the stages
            // after it have no effect even with the sentinel still bound.
            EXPECT_EQ(StageState(stage, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
            EXPECT_EQ(StageState(stage, D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE));
            break;
        case Stage::Texture:
            EXPECT_EQ(StageTexture(stage), texture);
            // The texture map takes the first coordinate set as it is: transform flags are off and
            // the matrix goes back to the identity.
            EXPECT_EQ(StageState(stage, D3DTSS_TEXCOORDINDEX), 0u);
            EXPECT_EQ(StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_DISABLE));
            ExpectMatrixNear(IdentityMatrix(), transform);
            EXPECT_EQ(StageState(stage, D3DTSS_COLORARG1), D3DTA_TEXTURE);
            EXPECT_EQ(StageState(stage, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
            EXPECT_EQ(StageState(stage, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
            // With an alpha channel, texture alpha multiplies diffuse alpha: 0.5 and 0.5 give
            // 0.25. Without one, diffuse alpha passes through alone, and argument 2 is not checked
            // because SELECTARG1 ignores it.
            if (c.texture == Map::Alpha) {
                EXPECT_EQ(StageState(stage, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
                EXPECT_EQ(StageState(stage, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
                EXPECT_EQ(StageState(stage, D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));
            } else {
                EXPECT_EQ(StageState(stage, D3DTSS_ALPHAARG1), D3DTA_DIFFUSE);
                EXPECT_EQ(StageState(stage, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1));
            }
            break;
        case Stage::Reflection:
            EXPECT_EQ(StageTexture(stage), reflection);
            // Coordinates come from the vertex normal in camera space instead of the mesh, and the
            // matrix then turns them into two texture coordinates.
            EXPECT_EQ(StageState(stage, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACENORMAL);
            EXPECT_EQ(StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_COUNT2));
            ExpectMatrixNear(matrices[c.reflectionMatrix], transform);
            EXPECT_EQ(StageState(stage, D3DTSS_COLORARG1), D3DTA_TEXTURE);
            // CURRENT is the result of the stage before, or the diffuse colour at stage 0, so the
            // same setup works with and without a texture map below it.
            EXPECT_EQ(StageState(stage, D3DTSS_COLORARG2), D3DTA_CURRENT);
            // Multiplies and doubles, so a reflection texel of 0.5 leaves the colour as it was,
            // darker ones dim it and brighter ones lift it.
            EXPECT_EQ(StageState(stage, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE2X));
            // An opaque reflection passes on the alpha that arrives; one with alpha replaces it
            // with its own.
            EXPECT_EQ(StageState(stage, D3DTSS_ALPHAARG1),
                      c.reflection == Map::Alpha ? D3DTA_TEXTURE : D3DTA_CURRENT);
            EXPECT_EQ(StageState(stage, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1));
            break;
        }
    }
    // The test's own references are dropped only after the loop, since the pointers are compared
    // inside it.
    if (texture)
        texture->Release();
    if (reflection)
        reflection->Release();
}

// The maps fill stages from 0, the next stage is disabled and the rest stay untouched. The
// reflection takes the matrix with its stage's number: 0 when it is alone, 1 when it follows a
// texture.
INSTANTIATE_TEST_SUITE_P(
    Maps, MaterialStageLayout,
    ::testing::Values(
        StageLayoutCase{"NoMaps", Map::None, Map::None,
                        {Stage::Disabled, Stage::Untouched, Stage::Untouched}, 0},
        StageLayoutCase{"OpaqueTexture", Map::Opaque, Map::None,
                        {Stage::Texture, Stage::Disabled, Stage::Untouched}, 0},
        StageLayoutCase{"AlphaTexture", Map::Alpha, Map::None,
                        {Stage::Texture, Stage::Disabled, Stage::Untouched}, 0},
        StageLayoutCase{"OpaqueReflection", Map::None, Map::Opaque,
                        {Stage::Reflection, Stage::Disabled, Stage::Untouched}, 0},
        StageLayoutCase{"AlphaReflection", Map::None, Map::Alpha,
                        {Stage::Reflection, Stage::Disabled, Stage::Untouched}, 0},
        StageLayoutCase{"TextureAndReflection", Map::Opaque, Map::Opaque,
                        {Stage::Texture, Stage::Reflection, Stage::Disabled}, 1},
        StageLayoutCase{"AlphaTextureAndAlphaReflection", Map::Alpha, Map::Alpha,
                        {Stage::Texture, Stage::Reflection, Stage::Disabled}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Texture references -----------------------------------------------------------------

TEST_F(MaterialEnable, HoldsOneReferenceOnEachMapAndDropsItWhenReplacedOrDestroyed)
{
    IDirect3DTexture8* first = NewTexture(D3DFMT_X8R8G8B8, 0xFFFFFFFFu);
    IDirect3DTexture8* second = NewTexture(D3DFMT_X8R8G8B8, 0xFF000000u);
    // The counts below are absolute, so the test must start as the only owner.
    ASSERT_EQ(RefCount(first), 1u);
    // Held as a raw pointer so that the Release further down destroys the material at a chosen
    // point, before the last count is read.
    CMaterial* material = new CMaterial();
    material->SetTextureMap(first);
    material->SetReflectionMap(first);
    // One reference from the test and one for each of the two slots, although both hold the same
    // texture.
    EXPECT_EQ(RefCount(first), 3u);
    material->SetTextureMap(first); // the same texture again keeps one reference
    EXPECT_EQ(RefCount(first), 3u);
    material->SetTextureMap(second);
    // The test and the reflection slot remain; the texture slot has moved its reference to the
    // second texture.
    EXPECT_EQ(RefCount(first), 2u);
    EXPECT_EQ(RefCount(second), 2u);
    material->SetReflectionMap(nullptr);
    // Setting null empties the slot and gives its reference back, so only the test's own is left.
    EXPECT_EQ(RefCount(first), 1u);
    EXPECT_EQ(material->GetReflectionMap(), nullptr);
    material->Release();
    // Destroying the material must free the texture slot that was still filled, taking the count
    // from 2 to 1.
    EXPECT_EQ(RefCount(second), 1u);
    first->Release();
    second->Release();
}

} // namespace
