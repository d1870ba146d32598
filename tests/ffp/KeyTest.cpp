// The fixed-function key: what changes the program and what does not.
#include "platform/d3d8/FixedFunctionKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <unordered_set>

using OrvaneD3d8::FixedFunctionKey;

namespace {

// Float render states such as D3DRS_FOGSTART are stored in DWORD slots as the raw bits of the
// float, not as a converted integer: 3.0f becomes 0x40400000, not 3. The memcpy copies the pattern
// without breaking the aliasing rules, as a pointer cast would.
DWORD Bits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Gives the state a texture pointer that is not null, which is what the key tests need to mark a
// stage as textured. Behind it is a single static byte and no COM object, so nothing may call
// through it. Repeated calls return the same address, so stages filled from it share one pointer.
IDirect3DBaseTexture8* FakeTexture()
{
    static unsigned char object;
    return reinterpret_cast<IDirect3DBaseTexture8*>(&object);
}

// Adds up as 0x002 + 0x010 + 0x040 + 0x200. The format has two coordinate sets, so coordinate
// index 1 names a real set, and it has a diffuse but no specular colour, so a test that needs
// colour 2 has to add D3DFVF_SPECULAR itself.
constexpr DWORD kMeshFvf = 0x252; // XYZ | NORMAL | DIFFUSE | TEX2

// Holds a plain DeviceState and derives keys from it on request, so these tests need no GL context
// and draw nothing. A test changes the state through rs(), tss() or EnableLight and then compares
// the result of Key() with an earlier key or with expected fields.
class FixedFunctionKeyTest : public ::testing::Test {
protected:
    // gtest runs this before each test, and the table loops call it again by hand before a row, so
    // that one row's changes do not reach the next. The loops depend on the reset also dropping
    // pushed lights and bound textures.
    void SetUp() override { ResetDeviceState(state, true, 640, 480); }

    // Builds a new key from the state as it is at the call. The result is a value, so a key kept
    // in a variable still describes the earlier state after the test changes it, which is how the
    // before and after comparisons work.
    FixedFunctionKey Key(DWORD fvf = kMeshFvf, bool points = false) const
    {
        return FixedFunctionKey::FromState(state, fvf, points);
    }

    // Appends a slot without looking for one with the same index, so give a different index at
    // each call. The slot starts zeroed and no colour is set here, so the light is black and adds
    // no ambient or specular term until a test changes its colours.
    void EnableLight(DWORD index, D3DLIGHTTYPE type)
    {
        LightSlot slot{};
        slot.index = index;
        slot.light.Type = type;
        slot.light.Range = 100.0f;
        slot.light.Attenuation0 = 1.0f;
        slot.enabled = true;
        state.lights.push_back(slot);
    }

    DWORD* rs() { return state.renderStates; }
    DWORD* tss(int stage) { return state.textureStageStates[stage]; }

    DeviceState state;
};

// Pins down the key that the later comparisons start from. One active stage means that stage 1 is
// disabled by default, and lighting stays on with a light count of 0, since the two are separate
// parts of the key.
TEST_F(FixedFunctionKeyTest, FreshDeviceDrawsTheDiffuseColourLitWithoutLights)
{
    const FixedFunctionKey key = Key();
    EXPECT_FALSE(key.pretransformed);
    EXPECT_TRUE(key.lighting);
    EXPECT_EQ(key.lightCount, 0);
    // Stage 0's default MODULATE(TEXTURE, CURRENT) without a texture passes the diffuse on.
    ASSERT_EQ(key.stageCount, 1);
    EXPECT_EQ(key.stages[0].colorOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(key.stages[0].colorArg1, D3DTA_DIFFUSE);
    EXPECT_EQ(key.stages[0].alphaOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(key.stages[0].alphaArg1, D3DTA_DIFFUSE);
    EXPECT_FALSE(key.stages[0].sampled);
    // The vertex format has a diffuse colour, so the default source, colour 1, stands. Without
    // D3DFVF_DIFFUSE the key would say D3DMCS_MATERIAL instead.
    EXPECT_EQ(key.diffuseSource, D3DMCS_COLOR1);
    // The format comes back unchanged because each of its bits is used; VertexFormatDecoding shows
    // bits that are dropped.
    EXPECT_EQ(key.fvf, kMeshFvf);
}

TEST_F(FixedFunctionKeyTest, BoundTextureIsSampledWithTheStageOperation)
{
    // The bound texture is the one difference from the fresh state of the test before, and it is
    // enough to turn the stage from passing the diffuse colour on into the real MODULATE.
    state.textures[0] = FakeTexture();
    const FixedFunctionKey key = Key();
    EXPECT_EQ(key.stages[0].colorOp, D3DTOP_MODULATE);
    EXPECT_EQ(key.stages[0].colorArg1, D3DTA_TEXTURE);
    EXPECT_EQ(key.stages[0].colorArg2, D3DTA_DIFFUSE); // CURRENT in stage 0 is the diffuse
    EXPECT_TRUE(key.stages[0].sampled);
}

// One table row: a change to make to a fresh state, and the format and primitive kind to build the
// key with afterwards. The loop over changes that must alter the key reads fvf and points; the
// loop over changes that must not alter it uses Key() with its defaults.
struct StateChange {
    const char* name;
    std::function<void(DeviceState&)> change;
    DWORD fvf = kMeshFvf;
    bool points = false;
};

// Each change alters the program: the key must differ from the unchanged state's.
TEST_F(FixedFunctionKeyTest, StatesThatChangeTheProgramChangeTheKey)
{
    // Returns a row's change function for a light of the given type. The inner lambda captures
    // type by value because it runs in the loop further down, long after this call has returned.
    auto light = [](D3DLIGHTTYPE type) {
        return [type](DeviceState& s) {
            LightSlot slot{};
            slot.index = 3;
            slot.light.Type = type;
            slot.enabled = true;
            s.lights.push_back(slot);
        };
    };
    // Two rows have an empty change function and differ by their format alone. 0x112 is XYZ,
    // NORMAL and TEX1, so compared with kMeshFvf it lacks the diffuse colour and has one
    // coordinate set instead of two.
    const StateChange changes[] = {
        {"vertex format", [](DeviceState&) {}, 0x112},
        {"pre-transformed", [](DeviceState&) {}, D3DFVF_XYZRHW | D3DFVF_DIFFUSE},
        {"lighting off", [](DeviceState& s) { s.renderStates[D3DRS_LIGHTING] = FALSE; }},
        {"point light", light(D3DLIGHT_POINT)},
        {"spot light", light(D3DLIGHT_SPOT)},
        {"directional light", light(D3DLIGHT_DIRECTIONAL)},
        {"specular", [](DeviceState& s) { s.renderStates[D3DRS_SPECULARENABLE] = TRUE; }},
        {"normalize normals", [](DeviceState& s) { s.renderStates[D3DRS_NORMALIZENORMALS] = TRUE; }},
        {"colour vertex off", [](DeviceState& s) { s.renderStates[D3DRS_COLORVERTEX] = FALSE; }},
        {"ambient from colour 1",
         [](DeviceState& s) { s.renderStates[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_COLOR1; }},
        {"emissive from colour 1",
         [](DeviceState& s) { s.renderStates[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_COLOR1; }},
        {"vertex fog",
         [](DeviceState& s) {
             // The mode is set together with FOGENABLE because a mode on its own does not reach
             // the key, as the row for the fog mode while fog is off shows in the next test.
             s.renderStates[D3DRS_FOGENABLE] = TRUE;
             s.renderStates[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
         }},
        {"table fog",
         [](DeviceState& s) {
             s.renderStates[D3DRS_FOGENABLE] = TRUE;
             s.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_EXP;
         }},
        {"alpha test",
         [](DeviceState& s) {
             // Enabling the test is not enough for a different key: the default function ALWAYS
             // rejects nothing and is treated like no test at all. GREATER makes the program
             // compare alpha.
             s.renderStates[D3DRS_ALPHATESTENABLE] = TRUE;
             s.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
         }},
        {"flat shading", [](DeviceState& s) { s.renderStates[D3DRS_SHADEMODE] = D3DSHADE_FLAT; }},
        {"stage 0 colour op",
         [](DeviceState& s) {
             // No texture is bound, so an operation that still read TEXTURE would be reduced to
             // passing the diffuse colour on, which is the fresh key again. Moving argument 1 to
             // DIFFUSE keeps ADDSIGNED in the key.
             s.textureStageStates[0][D3DTSS_COLOROP] = D3DTOP_ADDSIGNED;
             s.textureStageStates[0][D3DTSS_COLORARG1] = D3DTA_DIFFUSE;
         }},
        {"stage 0 argument", [](DeviceState& s) { s.textureStageStates[0][D3DTSS_COLORARG1] = D3DTA_TFACTOR; }},
        {"stage 0 complement",
         [](DeviceState& s) { s.textureStageStates[0][D3DTSS_COLORARG1] = D3DTA_DIFFUSE | D3DTA_COMPLEMENT; }},
        {"stage 0 alpha op", [](DeviceState& s) { s.textureStageStates[0][D3DTSS_ALPHAOP] = D3DTOP_DISABLE; }},
        {"stage 1 enabled",
         [](DeviceState& s) {
             // Stage 1 has no texture either. With the texture factor as argument 1 the MODULATE
             // can stay as it is instead of being reduced to passing CURRENT on.
             s.textureStageStates[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;
             s.textureStageStates[1][D3DTSS_COLORARG1] = D3DTA_TFACTOR;
         }},
        {"texture bound", [](DeviceState& s) { s.textures[0] = FakeTexture(); }},
        {"texture coordinate set",
         [](DeviceState& s) {
             s.textures[0] = FakeTexture();
             s.textureStageStates[0][D3DTSS_TEXCOORDINDEX] = 1;
         }},
        {"camera-space normal",
         [](DeviceState& s) {
             s.textures[0] = FakeTexture();
             s.textureStageStates[0][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACENORMAL;
         }},
        {"texture transform",
         [](DeviceState& s) {
             s.textures[0] = FakeTexture();
             s.textureStageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
         }},
        {"projected",
         [](DeviceState& s) {
             s.textures[0] = FakeTexture();
             s.textureStageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT3 | D3DTTFF_PROJECTED;
         }},
        {"point sprites on points",
         [](DeviceState& s) { s.renderStates[D3DRS_POINTSPRITEENABLE] = TRUE; }, kMeshFvf, true},
        {"point scale on points",
         [](DeviceState& s) { s.renderStates[D3DRS_POINTSCALEENABLE] = TRUE; }, kMeshFvf, true},
    };
    for (const StateChange& c : changes) {
        SetUp();
        // The key before the change takes the row's points flag, so a points row differs by its
        // render state and not by the primitive kind. It takes kMeshFvf rather than c.fvf, so that
        // the format rows have a format to differ from.
        const FixedFunctionKey before = Key(kMeshFvf, c.points);
        c.change(state);
        const FixedFunctionKey after = Key(c.fvf, c.points);
        EXPECT_NE(before, after) << c.name;
    }
}

// Values that are uniforms, and states the program cannot observe, leave the key as it is.
TEST_F(FixedFunctionKeyTest, ValuesAndUnobservableStatesKeepTheKey)
{
    // Many rows rest on the defaults of a fresh device: fog, specular and the alpha test are off,
    // the alpha function is ALWAYS and stage 1 is disabled. If one of those defaults changed, the
    // matching rows would begin to describe a state that the program can observe.
    const StateChange changes[] = {
        {"world matrix", [](DeviceState& s) { s.world[0]._41 = 5.0f; }},
        {"view and projection",
         [](DeviceState& s) {
             s.view._43 = 2.0f;
             s.projection._34 = 1.0f;
         }},
        {"material", [](DeviceState& s) { s.material.Diffuse.r = 0.25f; s.material.Power = 8.0f; }},
        {"ambient colour", [](DeviceState& s) { s.renderStates[D3DRS_AMBIENT] = 0xFF102030; }},
        {"texture factor", [](DeviceState& s) { s.renderStates[D3DRS_TEXTUREFACTOR] = 0x80402010; }},
        {"fog values",
         [](DeviceState& s) {
             s.renderStates[D3DRS_FOGCOLOR] = 0xFF00FF00;
             s.renderStates[D3DRS_FOGSTART] = Bits(3.0f);
             s.renderStates[D3DRS_FOGDENSITY] = Bits(0.5f);
         }},
        {"alpha reference", [](DeviceState& s) { s.renderStates[D3DRS_ALPHAREF] = 0x80; }},
        {"point size", [](DeviceState& s) { s.renderStates[D3DRS_POINTSIZE] = Bits(9.0f); }},
        {"fog mode while fog is off",
         [](DeviceState& s) { s.renderStates[D3DRS_FOGVERTEXMODE] = D3DFOG_EXP2; }},
        {"range fog while fog is off", [](DeviceState& s) { s.renderStates[D3DRS_RANGEFOGENABLE] = TRUE; }},
        {"alpha function while the test is off",
         [](DeviceState& s) { s.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_LESS; }},
        {"alpha test with ALWAYS",
         [](DeviceState& s) { s.renderStates[D3DRS_ALPHATESTENABLE] = TRUE; }},
        {"stage past a disabled stage",
         [](DeviceState& s) {
             // Stage 1 is still disabled, which ends the cascade before stage 2. Its operations
             // and even its bound texture therefore leave no trace in the key.
             s.textureStageStates[2][D3DTSS_COLOROP] = D3DTOP_ADD;
             s.textureStageStates[2][D3DTSS_ALPHAOP] = D3DTOP_ADD;
             s.textures[2] = FakeTexture();
         }},
        {"argument 2 of SELECTARG1",
         [](DeviceState& s) { s.textureStageStates[0][D3DTSS_ALPHAARG2] = D3DTA_TFACTOR; }},
        {"argument 0 of MODULATE", [](DeviceState& s) { s.textureStageStates[0][D3DTSS_COLORARG0] = D3DTA_TEMP; }},
        {"coordinates of a stage without texture",
         [](DeviceState& s) {
             // Coordinates matter to a stage that samples. Stage 0 has no texture here, so neither
             // the set nor the transform is recorded.
             s.textureStageStates[0][D3DTSS_TEXCOORDINDEX] = 1;
             s.textureStageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
         }},
        {"point sprites on triangles", [](DeviceState& s) { s.renderStates[D3DRS_POINTSPRITEENABLE] = TRUE; }},
        {"specular source without specular",
         [](DeviceState& s) { s.renderStates[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_MATERIAL; }},
        {"local viewer without specular", [](DeviceState& s) { s.renderStates[D3DRS_LOCALVIEWER] = FALSE; }},
        {"disabled light",
         [](DeviceState& s) {
             // Unlike the light rows of the test above, enabled is not set here. The slot is in
             // the list with a type, and it must still not be counted.
             LightSlot slot{};
             slot.index = 0;
             slot.light.Type = D3DLIGHT_SPOT;
             s.lights.push_back(slot);
         }},
        {"texture filter and address", [](DeviceState& s) {
             s.textureStageStates[0][D3DTSS_MAGFILTER] = D3DTEXF_LINEAR;
             s.textureStageStates[0][D3DTSS_ADDRESSU] = D3DTADDRESS_CLAMP;
         }},
    };
    // Taken once from the state that gtest's own SetUp call left. The loop resets the state before
    // a change, so this one key serves for the whole table.
    const FixedFunctionKey base = Key();
    for (const StateChange& c : changes) {
        SetUp();
        c.change(state);
        EXPECT_EQ(base, Key()) << c.name;
        // The hash is compared apart from equality because it could take in data that the
        // comparison ignores. Equal keys with different hashes would miss each other in a hash
        // table, and the same program would be generated twice.
        EXPECT_EQ(base.Hash(), Key().Hash()) << c.name;
    }
}

// A light's ambient and specular terms are generated only for colours that are not black;
// specular needs a power above 0 and a specular material colour that is not black (or one from
// the vertex). Keys that generate the same program are equal.
TEST_F(FixedFunctionKeyTest, TermsOfBlackColoursAreLeftOut)
{
    // asBlack is not the same as having neither term. In the last row both terms are absent, yet
    // the key differs from the black light's, because turning SPECULARENABLE off changes more of
    // the program than the light's share.
    struct Case {
        const char* name;
        std::function<void(DeviceState&, D3DLIGHT8&)> change;
        bool ambient;  // light 0 adds an ambient share
        bool specular; // light 0 adds a specular share
        bool asBlack;  // the key of the black light (the same program)
        DWORD fvf = kMeshFvf;
    };
    // Whether a colour is black is decided by r, g and b alone. The row with only the alphas set
    // to 1 confirms it: its key equals the black light's. The rows capture half and black by
    // reference, so both must outlive the table.
    const D3DCOLORVALUE half{0.5f, 0.5f, 0.5f, 1.0f};
    const D3DCOLORVALUE black{0.0f, 0.0f, 0.0f, 0.0f};
    // The black light has to stay the first row, because the key that the others are compared with
    // is built from cases[0].
    const Case cases[] = {
        {"black light", [](DeviceState&, D3DLIGHT8&) {}, false, false, true},
        {"alpha only", [](DeviceState&, D3DLIGHT8& l) { l.Ambient.a = l.Specular.a = 1.0f; }, false, false,
         true},
        {"ambient", [](DeviceState&, D3DLIGHT8& l) { l.Ambient.g = 0.25f; }, true, false, false},
        {"specular", [&](DeviceState&, D3DLIGHT8& l) { l.Specular = half; }, false, true, false},
        {"specular, power 0",
         [&](DeviceState& s, D3DLIGHT8& l) {
             l.Specular = half;
             s.material.Power = 0.0f;
         },
         false, false, true},
        {"specular, black material",
         [&](DeviceState& s, D3DLIGHT8& l) {
             l.Specular = half;
             s.material.Specular = black;
         },
         false, false, true},
        {"specular, black material, vertex specular colour",
         [&](DeviceState& s, D3DLIGHT8& l) {
             l.Specular = half;
             s.material.Specular = black;
             // Colour 2 counts as a source only when the format carries it, hence the
             // D3DFVF_SPECULAR added to this row's format. Without that bit the source would fall
             // back to the black material colour and the specular term would vanish.
             s.renderStates[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
         },
         false, true, false, kMeshFvf | D3DFVF_SPECULAR},
        {"specular off",
         [&](DeviceState& s, D3DLIGHT8& l) {
             l.Specular = half;
             s.renderStates[D3DRS_SPECULARENABLE] = FALSE; // the specular add goes too
         },
         false, false, false},
    };
    // Sets up a state in which a specular term and a local viewer are possible, and applies the
    // row's change last so that it can overwrite the power, the material or the specular switch.
    // The light is looked up after EnableLight has pushed it, so the reference is to the slot just
    // added.
    auto key = [&](const Case& c) {
        SetUp();
        EnableLight(0, D3DLIGHT_POINT);
        rs()[D3DRS_SPECULARENABLE] = TRUE;
        rs()[D3DRS_LOCALVIEWER] = TRUE;
        state.material.Power = 8.0f;
        state.material.Specular = half;
        c.change(state, state.lights.back().light);
        return Key(c.fvf);
    };
    // Light 0 is still part of this key although it is black: a light is counted by being enabled,
    // as the test with ten black lights shows. What drops out are its ambient and specular terms.
    const FixedFunctionKey unlit = key(cases[0]);
    for (const Case& c : cases) {
        const FixedFunctionKey k = key(c);
        EXPECT_EQ((k.lightFlags[0] & OrvaneD3d8::kFfpLightAmbient) != 0, c.ambient) << c.name;
        EXPECT_EQ(k.LitSpecular(), c.specular) << c.name;
        EXPECT_EQ(k.localViewer != 0, c.specular) << c.name; // the viewer only matters to specular
        EXPECT_EQ(k == unlit, c.asBlack) << c.name;
    }
}

TEST_F(FixedFunctionKeyTest, LightingOffIgnoresLightsAndMaterialSources)
{
    rs()[D3DRS_LIGHTING] = FALSE;
    // Taken after lighting has been turned off, so the comparison below shows the effect of the
    // light, the diffuse source and the normalising alone, not that of the switch itself.
    const FixedFunctionKey base = Key();
    EnableLight(0, D3DLIGHT_POINT);
    rs()[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs()[D3DRS_NORMALIZENORMALS] = TRUE;
    EXPECT_EQ(base, Key());
    EXPECT_EQ(Key().lightCount, 0);
}

TEST_F(FixedFunctionKeyTest, EnabledLightsInIndexOrderUpToEight)
{
    // Indices 0..9 enabled, types cycling; only the lowest eight count.
    const D3DLIGHTTYPE types[] = {D3DLIGHT_POINT, D3DLIGHT_SPOT, D3DLIGHT_DIRECTIONAL};
    // The types run point, spot, directional and repeat, so the eight kept ones are point, spot,
    // directional, point, spot, directional, point, spot. Index 8, directional, and index 9, a
    // point light, are left out.
    for (DWORD i = 0; i < 10; ++i)
        EnableLight(i, types[i % 3]);
    const FixedFunctionKey key = Key();
    ASSERT_EQ(key.lightCount, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(key.lightTypes[i], types[i % 3]) << i;
}

TEST_F(FixedFunctionKeyTest, MaterialSourcesFallBackToTheMaterialWithoutVertexColours)
{
    // The specular source is recorded only while specular is on; with it off, the expected
    // D3DMCS_COLOR2 in the rows below would not be found.
    rs()[D3DRS_SPECULARENABLE] = TRUE;
    rs()[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_COLOR2;
    // The state asks for colour 1 for diffuse and colour 2 for specular and ambient; the fields
    // hold what remains of that for a format. The fallback is decided per source and goes to the
    // material, not to the other vertex colour: with DIFFUSE alone, specular and ambient do not
    // switch to colour 1.
    struct Case {
        DWORD fvf;
        BYTE diffuse;  // from COLOR1
        BYTE specular; // from COLOR2
        BYTE ambient;  // from COLOR2
    } cases[] = {
        {D3DFVF_XYZ | D3DFVF_NORMAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_MATERIAL},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_SPECULAR, D3DMCS_MATERIAL, D3DMCS_COLOR2, D3DMCS_COLOR2},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, D3DMCS_COLOR1, D3DMCS_COLOR2,
         D3DMCS_COLOR2},
    };
    for (const Case& c : cases) {
        const FixedFunctionKey key = Key(c.fvf);
        EXPECT_EQ(key.diffuseSource, c.diffuse) << std::hex << c.fvf;
        EXPECT_EQ(key.specularSource, c.specular) << std::hex << c.fvf;
        EXPECT_EQ(key.ambientSource, c.ambient) << std::hex << c.fvf;
    }
    // Both colours are in the format below, so the switch alone sends the three sources back to
    // the material.
    rs()[D3DRS_COLORVERTEX] = FALSE;
    const FixedFunctionKey key = Key(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    EXPECT_EQ(key.diffuseSource, D3DMCS_MATERIAL);
    EXPECT_EQ(key.specularSource, D3DMCS_MATERIAL);
    EXPECT_EQ(key.ambientSource, D3DMCS_MATERIAL);
}

TEST_F(FixedFunctionKeyTest, FogKinds)
{
    rs()[D3DRS_FOGENABLE] = TRUE;
    // In each row exactly one of vertexFog and tableFog is set. A table mode wins over a vertex
    // mode, and range fog survives only beside a computed vertex fog: LINEAR with table EXP2 and
    // range on gives 0, D3DFOG_EXP2, 0. Fog enabled without a usable mode takes its factor from
    // the specular alpha.
    struct Case {
        const char* name;
        DWORD vertexMode, tableMode, range, fvf;
        BYTE vertexFog, tableFog, rangeFog;
    } cases[] = {
        {"linear vertex", D3DFOG_LINEAR, D3DFOG_NONE, FALSE, kMeshFvf, OrvaneD3d8::kFfpVertexFogLinear, 0, 0},
        {"exp range", D3DFOG_EXP, D3DFOG_NONE, TRUE, kMeshFvf, OrvaneD3d8::kFfpVertexFogExp, 0, 1},
        {"exp2", D3DFOG_EXP2, D3DFOG_NONE, FALSE, kMeshFvf, OrvaneD3d8::kFfpVertexFogExp2, 0, 0},
        {"table wins", D3DFOG_LINEAR, D3DFOG_EXP2, TRUE, kMeshFvf, 0, D3DFOG_EXP2, 0},
        {"no mode: the specular alpha", D3DFOG_NONE, D3DFOG_NONE, TRUE, kMeshFvf,
         OrvaneD3d8::kFfpVertexFogSpecularAlpha, 0, 0},
        {"pre-transformed: the specular alpha", D3DFOG_LINEAR, D3DFOG_NONE, TRUE,
         D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, OrvaneD3d8::kFfpVertexFogSpecularAlpha, 0, 0},
        {"pre-transformed table fog", D3DFOG_NONE, D3DFOG_LINEAR, FALSE, D3DFVF_XYZRHW, 0, D3DFOG_LINEAR, 0},
    };
    // There is no reset between rows, because a row writes the three states that rows differ in. A
    // new column for another state has to be written here for every row too, or it would leak into
    // the rows after it.
    for (const Case& c : cases) {
        rs()[D3DRS_FOGVERTEXMODE] = c.vertexMode;
        rs()[D3DRS_FOGTABLEMODE] = c.tableMode;
        rs()[D3DRS_RANGEFOGENABLE] = c.range;
        const FixedFunctionKey key = Key(c.fvf);
        EXPECT_EQ(key.vertexFog, c.vertexFog) << c.name;
        EXPECT_EQ(key.tableFog, c.tableFog) << c.name;
        EXPECT_EQ(key.rangeFog, c.rangeFog) << c.name;
    }
}

TEST_F(FixedFunctionKeyTest, DisabledColourOpEndsTheCascadeAndAlphaOpPastItIsIgnored)
{
    state.textures[0] = FakeTexture();
    state.textures[1] = FakeTexture();
    // Stages 0 and 1 both have textures, so their operations are kept rather than reduced to
    // passing a colour on.
    tss(1)[D3DTSS_COLOROP] = D3DTOP_ADD;
    tss(1)[D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
    // The colour operation alone decides where the cascade ends. Stage 2 keeps an alpha operation
    // and stage 3 a colour operation, to show that neither brings a stage back.
    tss(2)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    tss(2)[D3DTSS_ALPHAOP] = D3DTOP_ADD;
    tss(3)[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    FixedFunctionKey key = Key();
    EXPECT_EQ(key.stageCount, 2);
    EXPECT_EQ(key.stages[1].colorOp, D3DTOP_ADD);
    // Stages past the end are zeroed, which differs from storing D3DTOP_DISABLE, whose value is 1.
    // Leftover settings in them would make states with the same program compare unequal.
    EXPECT_EQ(key.stages[2].colorOp, 0);
    EXPECT_EQ(key.stages[2].alphaOp, 0);
    EXPECT_EQ(key.stages[3].colorOp, 0);

    // Ending the cascade at stage 0 leaves no stage at all, and stage 1, which was recorded as ADD
    // a moment ago, is now zeroed as well.
    tss(0)[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    key = Key();
    EXPECT_EQ(key.stageCount, 0);
    EXPECT_EQ(key.stages[1].colorOp, 0);
}

TEST_F(FixedFunctionKeyTest, TexCoordIndexAndGenerationOfASampledStage)
{
    state.textures[0] = FakeTexture();
    tss(0)[D3DTSS_TEXCOORDINDEX] = 1;
    EXPECT_EQ(Key().stages[0].texCoordIndex, 1);
    EXPECT_EQ(Key().stages[0].texGen, OrvaneD3d8::kFfpTexGenPassThru);

    // With generation the index only picks the wrap mode: it does not change the program.
    tss(0)[D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1;
    const FixedFunctionKey reflect = Key();
    EXPECT_EQ(reflect.stages[0].texGen, OrvaneD3d8::kFfpTexGenCameraSpaceReflection);
    tss(0)[D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
    EXPECT_EQ(reflect, Key());

    // Pre-transformed vertices get neither generation nor a texture transform.
    tss(0)[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
    // The state still asks for reflection coordinates and a two-component transform; the vertex
    // format alone turns both off.
    const FixedFunctionKey screen = Key(D3DFVF_XYZRHW | D3DFVF_TEX1);
    EXPECT_EQ(screen.stages[0].texGen, OrvaneD3d8::kFfpTexGenPassThru);
    EXPECT_EQ(screen.stages[0].transformCount, 0);
    // Same state, mesh format: the transform count is 2 here, which shows that the 0 above came
    // from the pre-transformed format and not from flags that had no effect.
    EXPECT_EQ(Key().stages[0].transformCount, 2);
}

TEST_F(FixedFunctionKeyTest, StageWithoutTextureThatReadsItPassesCurrentThrough)
{
    tss(1)[D3DTSS_COLOROP] = D3DTOP_MODULATE2X; // TEXTURE x CURRENT, no texture on stage 1
    // This operation reads the texture's alpha as its blend factor, so it depends on the texture
    // even though neither of its arguments names TEXTURE. Checking the arguments alone would miss
    // it.
    tss(1)[D3DTSS_ALPHAOP] = D3DTOP_BLENDTEXTUREALPHA;
    tss(1)[D3DTSS_ALPHAARG1] = D3DTA_DIFFUSE;
    tss(1)[D3DTSS_ALPHAARG2] = D3DTA_TFACTOR;
    const FixedFunctionKey key = Key();
    EXPECT_EQ(key.stages[1].colorOp, D3DTOP_SELECTARG1);
    // CURRENT stays CURRENT here. It is rewritten to DIFFUSE in stage 0, where no earlier stage
    // has produced a result.
    EXPECT_EQ(key.stages[1].colorArg1, D3DTA_CURRENT);
    EXPECT_EQ(key.stages[1].alphaOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(key.stages[1].alphaArg1, D3DTA_CURRENT);

    // SELECTARG2 of a non-texture argument does not read the texture: kept as it is.
    tss(1)[D3DTSS_COLOROP] = D3DTOP_SELECTARG2;
    // Argument 1 of this stage is still TEXTURE, but SELECTARG2 does not look at it, so the
    // missing texture does not matter.
    tss(1)[D3DTSS_COLORARG2] = D3DTA_TFACTOR;
    EXPECT_EQ(Key().stages[1].colorOp, D3DTOP_SELECTARG2);
    EXPECT_EQ(Key().stages[1].colorArg2, D3DTA_TFACTOR);
}

TEST_F(FixedFunctionKeyTest, VertexFormatDecoding)
{
    // Set 1 is given no size on purpose. Its size bits are then 0, which the format defines as two
    // floats, so the sizes read back as 1, 2, 3, 4.
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_TEX4 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE3(2) |
                      D3DFVF_TEXCOORDSIZE4(3);
    const FixedFunctionKey key = Key(fvf);
    EXPECT_EQ(key.TexCoordSetCount(), 4);
    EXPECT_EQ(key.TexCoordSetSize(0), 1);
    EXPECT_EQ(key.TexCoordSetSize(1), 2);
    EXPECT_EQ(key.TexCoordSetSize(2), 3);
    EXPECT_EQ(key.TexCoordSetSize(3), 4);
    // A set past the count reports 0 rather than the two floats that its zero size bits would
    // otherwise mean.
    EXPECT_EQ(key.TexCoordSetSize(4), 0);
    // Size bits of sets the vertex does not have are not part of the key.
    EXPECT_EQ(Key(D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(1)), Key(D3DFVF_XYZ | D3DFVF_TEX1));
    // XYZRHW cannot carry a normal.
    EXPECT_FALSE(Key(D3DFVF_XYZRHW | D3DFVF_NORMAL).HasNormal());
}

TEST_F(FixedFunctionKeyTest, DistinctKeysHashApart)
{
    // One set separates keys by equality and the other keeps bare hash values, so comparing their
    // sizes at the end reveals two different keys that share a hash.
    std::unordered_set<FixedFunctionKey, OrvaneD3d8::FixedFunctionKeyHash> keys;
    std::unordered_set<std::size_t> hashes;
    // 25 operations, from SELECTARG1 (2) to LERP (26), times 6 arguments, from DIFFUSE (0) to TEMP
    // (5), make 150 combinations. Arguments 2 and 0 stay fixed on values other than TEXTURE, so
    // among the arguments only the first can ask for the missing texture.
    for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op) {
        for (DWORD arg = D3DTA_DIFFUSE; arg <= D3DTA_TEMP; ++arg) {
            tss(0)[D3DTSS_COLOROP] = op;
            tss(0)[D3DTSS_COLORARG1] = arg;
            tss(0)[D3DTSS_COLORARG2] = D3DTA_TFACTOR;
            tss(0)[D3DTSS_COLORARG0] = D3DTA_SPECULAR;
            const FixedFunctionKey key = Key(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
            keys.insert(key);
            hashes.insert(key.Hash());
        }
    }
    // TEXTURE without a texture passes through and CURRENT is DIFFUSE in stage 0, so fewer keys
    // than combinations.
    EXPECT_GT(keys.size(), 60u);
    // Stricter than a hash table needs, since it tolerates collisions. A change to Hash() that
    // makes two of these close neighbours collide fails here.
    EXPECT_EQ(hashes.size(), keys.size());
}

} // namespace
