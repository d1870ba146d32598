// Every kind of key generates GLSL that compiles and links; the cache builds each program once
// and sends uniform values only when they change.
#include "tests/ffp/FfpHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using OrvaneD3d8::FixedFunctionKey;
using OrvaneD3d8::FixedFunctionProgram;

namespace {

// Gives a non-null texture pointer, the same one on each call. It addresses a single static byte
// and not a COM object, so it can mark a stage as textured, but nothing may call a method through
// it.
IDirect3DBaseTexture8* FakeTexture()
{
    static unsigned char object;
    return reinterpret_cast<IDirect3DBaseTexture8*>(&object);
}

class FixedFunctionCompileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below use the
    // cache without checking for a context themselves.
    void SetUp() override { ASSERT_TRUE(harness.Ready()) << "no headless GL context"; }

    // Touches only the state: programs built for earlier combinations stay in the harness's cache
    // until the test ends.
    void Reset() { ResetDeviceState(harness.state, true, 32, 32); }

    // Builds the program of the current state and checks it is the generated one, not the
    // fallback.
    void ExpectBuilds(DWORD fvf, const std::string& what, bool points = false)
    {
        const FixedFunctionKey key = FixedFunctionKey::FromState(harness.state, fvf, points);
        const FixedFunctionProgram& program = harness.Cache().ProgramFor(key);
        EXPECT_TRUE(program.IsValid()) << what;
        // The fallback can be valid too, so only the key stored in the program tells the two
        // apart. The GLSL is streamed on failure alone, so passing combinations don't produce it.
        EXPECT_TRUE(program.Key() == key) << what << ": the fallback program was used\n"
                                          << OrvaneD3d8::FixedFunctionCache::DebugSource(key);
    }

    DWORD* rs() { return harness.state.renderStates; }
    DWORD* tss(int stage) { return harness.state.textureStageStates[stage]; }

    // GoogleTest constructs a new fixture for each test, so each one starts with its own context,
    // cache and freshly reset state; program counts don't carry over between tests.
    FfpTest::Harness harness;
};

TEST_F(FixedFunctionCompileTest, EveryOperationWithEveryArgumentAndModifier)
{
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
    const DWORD modifiers[] = {0, D3DTA_COMPLEMENT, D3DTA_ALPHAREPLICATE,
                               D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE};
    // D3DTOP_DISABLE lies just below this range and is left out. 25 operations, 6 argument sources
    // and 4 modifier sets make 600 combinations.
    for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op) {
        for (DWORD source = D3DTA_DIFFUSE; source <= D3DTA_TEMP; ++source) {
            for (DWORD modifier : modifiers) {
                Reset();
                harness.state.textures[0] = FakeTexture();
                harness.state.textures[1] = FakeTexture();
                // Stage 0 writes TEMP, stage 1 runs the operation on the argument.
                tss(0)[D3DTSS_RESULTARG] = D3DTA_TEMP;
                tss(1)[D3DTSS_COLOROP] = op;
                tss(1)[D3DTSS_COLORARG0] = D3DTA_TFACTOR;
                // The modifiers are flag bits above the source selector, so they combine with OR:
                // D3DTA_TEXTURE (2) with D3DTA_COMPLEMENT (0x10) gives 0x12, which the failure
                // message prints as 18.
                tss(1)[D3DTSS_COLORARG1] = source | modifier;
                tss(1)[D3DTSS_COLORARG2] = D3DTA_TEXTURE;
                tss(1)[D3DTSS_ALPHAOP] = op;
                tss(1)[D3DTSS_ALPHAARG0] = D3DTA_DIFFUSE;
                tss(1)[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
                // Alpha takes the argument under test in ARG2 while colour takes it in ARG1, so
                // one build covers both positions.
                tss(1)[D3DTSS_ALPHAARG2] = source | modifier;
                ExpectBuilds(fvf, "op " + std::to_string(op) + " arg " + std::to_string(source | modifier));
            }
        }
    }
}

TEST_F(FixedFunctionCompileTest, LightingVariants)
{
    const D3DLIGHTTYPE types[] = {D3DLIGHT_POINT, D3DLIGHT_SPOT, D3DLIGHT_DIRECTIONAL};
    const DWORD formats[] = {D3DFVF_XYZ, D3DFVF_XYZ | D3DFVF_NORMAL, 0x252,
                             D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR};
    // 4 formats, 9 light counts and 4 variants make 144 builds. The first format has no normal, so
    // lighting code must also compile without that attribute.
    for (DWORD fvf : formats) {
        for (int count = 0; count <= 8; ++count) {
            for (int variant = 0; variant < 4; ++variant) {
                Reset();
                for (int i = 0; i < count; ++i) {
                    // Zeroed colours, positions and directions are enough, because this test
                    // builds programs and never draws with them.
                    LightSlot slot{};
                    slot.index = static_cast<DWORD>(i);
                    // Rotates the mix of types by the variant: with three lights, variant 0 gives
                    // point, spot, directional and variant 1 gives spot, directional, point.
                    // Variant 3 repeats the mix of variant 0 under other render states.
                    slot.light.Type = types[(i + variant) % 3];
                    slot.enabled = true;
                    harness.state.lights.push_back(slot);
                }
                // Variant 0 leaves all three switches off, 1 turns on specular, 2 the local
                // viewer, and 3 all of them together.
                rs()[D3DRS_SPECULARENABLE] = variant & 1;
                rs()[D3DRS_LOCALVIEWER] = variant & 2;
                rs()[D3DRS_NORMALIZENORMALS] = variant == 3;
                // Asks for the second vertex colour even from the three formats that carry no
                // specular, so the shader must compile when the requested source is absent.
                rs()[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
                rs()[D3DRS_AMBIENTMATERIALSOURCE] = variant == 2 ? D3DMCS_COLOR1 : D3DMCS_MATERIAL;
                rs()[D3DRS_EMISSIVEMATERIALSOURCE] = variant == 1 ? D3DMCS_COLOR2 : D3DMCS_MATERIAL;
                ExpectBuilds(fvf, "fvf " + std::to_string(fvf) + " lights " + std::to_string(count) +
                                      " variant " + std::to_string(variant));
            }
        }
    }
}

TEST_F(FixedFunctionCompileTest, FogAlphaTestShadingAndPointVariants)
{
    // One row of the table: set edits the render states after a reset, then fvf and points go to
    // the key with them.
    struct Variant {
        const char* name;
        std::function<void(DWORD*)> set;
        DWORD fvf;
        bool points;
    };
    const DWORD mesh = 0x252;
    const DWORD screen = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
    std::vector<Variant> variants;
    for (DWORD mode = D3DFOG_NONE; mode <= D3DFOG_LINEAR; ++mode) {
        for (DWORD range = 0; range < 2; ++range) {
            // Captures by value because the lambda runs in the loop at the end of the test, long
            // after mode and range have gone out of scope.
            variants.push_back({"vertex fog", [=](DWORD* r) {
                                    r[D3DRS_FOGENABLE] = TRUE;
                                    r[D3DRS_FOGVERTEXMODE] = mode;
                                    r[D3DRS_RANGEFOGENABLE] = range;
                                }, mesh, false});
            // Here range doesn't touch the range-fog state; it picks the vertex format, so each
            // table mode is tried with both transformed and pre-transformed positions.
            variants.push_back({"table fog", [=](DWORD* r) {
                                    r[D3DRS_FOGENABLE] = TRUE;
                                    r[D3DRS_FOGTABLEMODE] = mode;
                                }, range ? screen : mesh, false});
        }
    }
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func)
        variants.push_back({"alpha test", [=](DWORD* r) {
                                r[D3DRS_ALPHATESTENABLE] = TRUE;
                                r[D3DRS_ALPHAFUNC] = func;
                            }, mesh, false});
    variants.push_back({"flat", [](DWORD* r) { r[D3DRS_SHADEMODE] = D3DSHADE_FLAT; }, mesh, false});
    variants.push_back({"flat screen", [](DWORD* r) { r[D3DRS_SHADEMODE] = D3DSHADE_FLAT; }, screen, false});
    // The last field is true for the three point variants, which asks for the key of a point draw
    // instead of a triangle one.
    variants.push_back({"sprites", [](DWORD* r) {
                            r[D3DRS_POINTSPRITEENABLE] = TRUE;
                            r[D3DRS_POINTSCALEENABLE] = TRUE;
                        }, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, true});
    variants.push_back({"point sizes", [](DWORD* r) { r[D3DRS_POINTSCALEENABLE] = TRUE; },
                        D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE, true});
    variants.push_back({"screen points", [](DWORD* r) { r[D3DRS_POINTSPRITEENABLE] = TRUE; },
                        D3DFVF_XYZRHW | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_TEX1, true});
    variants.push_back({"specular add", [](DWORD* r) {
                            r[D3DRS_SPECULARENABLE] = TRUE;
                            r[D3DRS_LIGHTING] = FALSE;
                        }, screen, false});
    // Position only: stage 0 still has a texture bound below, but the vertices supply neither
    // colours nor texture coordinates.
    variants.push_back({"no colours", [](DWORD*) {}, D3DFVF_XYZ, false});
    for (const Variant& v : variants) {
        // Without the reset, the states set by earlier variants would pile up and each build would
        // test a mixture.
        Reset();
        harness.state.textures[0] = FakeTexture();
        v.set(rs());
        ExpectBuilds(v.fvf, v.name, v.points);
    }
}

TEST_F(FixedFunctionCompileTest, TextureCoordinateVariantsOnEightStages)
{
    const DWORD generation[] = {D3DTSS_TCI_PASSTHRU, D3DTSS_TCI_CAMERASPACENORMAL,
                                D3DTSS_TCI_CAMERASPACEPOSITION, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR};
    const DWORD flags[] = {D3DTTFF_DISABLE, D3DTTFF_COUNT1, D3DTTFF_COUNT2, D3DTTFF_COUNT3,
                           D3DTTFF_COUNT4, D3DTTFF_COUNT2 | D3DTTFF_PROJECTED,
                           D3DTTFF_COUNT3 | D3DTTFF_PROJECTED, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED};
    const DWORD formats[] = {
        D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX8 | D3DFVF_TEXCOORDSIZE1(1) | D3DFVF_TEXCOORDSIZE3(2) |
            D3DFVF_TEXCOORDSIZE4(3),
        D3DFVF_XYZ | D3DFVF_TEX2, // fewer sets than stages read, and no normal
        D3DFVF_XYZRHW | D3DFVF_TEX4};
    for (DWORD fvf : formats) {
        for (DWORD gen : generation) {
            Reset();
            for (int s = 0; s < 8; ++s) {
                harness.state.textures[s] = FakeTexture();
                // A disabled colour operation ends the stage chain, so all eight stages need an
                // active one for their coordinates to be part of the program.
                tss(s)[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_ADD;
                tss(s)[D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
                // The generation mode occupies the high word and the coordinate set the low one:
                // camera-space normal (0x10000) on stage 3 gives 0x10003.
                tss(s)[D3DTSS_TEXCOORDINDEX] = gen | static_cast<DWORD>(s);
                // The list has one entry per stage, so a single program mixes all eight transform
                // settings; stage 5, for example, gets two coordinates with projection.
                tss(s)[D3DTSS_TEXTURETRANSFORMFLAGS] = flags[s];
            }
            ExpectBuilds(fvf, "fvf " + std::to_string(fvf) + " generation " + std::to_string(gen));
        }
    }
}

TEST_F(FixedFunctionCompileTest, CacheBuildsEachProgramOnce)
{
    const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    const OrvaneD3d8::FixedFunctionTarget target{32, 32};
    const FixedFunctionProgram& first = harness.Cache().Prepare(harness.state, fvf, target);
    // Later counts are compared with this one, so the test doesn't depend on how many programs the
    // cache holds besides the first.
    const std::size_t count = harness.Cache().ProgramCount();
    rs()[D3DRS_SHADEMODE] = D3DSHADE_FLAT;
    const FixedFunctionProgram& flat = harness.Cache().Prepare(harness.state, fvf, target);
    EXPECT_NE(&first, &flat);
    EXPECT_EQ(harness.Cache().ProgramCount(), count + 1);
    // Alternates between the two shade modes and compares addresses, so a program rebuilt under
    // the same key would show up. Round 0 sets Gouraud and expects first, which relies on the
    // reset state shading that way. The references must stay valid while the cache grows.
    for (int i = 0; i < 4; ++i) {
        rs()[D3DRS_SHADEMODE] = i % 2 ? D3DSHADE_FLAT : D3DSHADE_GOURAUD;
        const FixedFunctionProgram& again = harness.Cache().Prepare(harness.state, fvf, target);
        EXPECT_EQ(&again, i % 2 ? &flat : &first);
    }
    EXPECT_EQ(harness.Cache().ProgramCount(), count + 1);
}

TEST_F(FixedFunctionCompileTest, UniformsAreSentOnlyWhenTheyChange)
{
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
    const OrvaneD3d8::FixedFunctionTarget target{32, 32};
    LightSlot slot{};
    slot.light.Type = D3DLIGHT_DIRECTIONAL;
    slot.light.Direction = {0.0f, 0.0f, 1.0f};
    slot.enabled = true;
    // Added before the first Prepare, so the light already counts in the baseline and the later
    // colour change alters an existing light instead of adding one.
    harness.state.lights.push_back(slot);
    auto& cache = harness.Cache();
    cache.Prepare(harness.state, fvf, target);
    const unsigned int initial = cache.Uniforms().GLCallCount();
    cache.Prepare(harness.state, fvf, target);
    EXPECT_EQ(cache.Uniforms().GLCallCount(), initial) << "nothing changed, nothing sent";

    // The edits accumulate, since the state isn't reset between them. Each one is certain to alter
    // a value: the XOR flips the red byte of the texture factor whatever it held.
    struct Change {
        const char* name;
        std::function<void(DeviceState&)> apply;
    } changes[] = {
        {"world", [](DeviceState& s) { s.world[0]._41 += 1.0f; }},
        {"texture factor", [](DeviceState& s) { s.renderStates[D3DRS_TEXTUREFACTOR] ^= 0x00FF0000u; }},
        {"light colour", [](DeviceState& s) { s.lights[0].light.Diffuse.g += 0.5f; }},
        {"material", [](DeviceState& s) { s.material.Ambient.b += 0.25f; }},
    };
    for (const Change& c : changes) {
        const unsigned int before = cache.Uniforms().GLCallCount();
        c.apply(harness.state);
        cache.Prepare(harness.state, fvf, target);
        // One glBufferSubData of the changed section; the buffer stays bound.
        EXPECT_EQ(cache.Uniforms().GLCallCount(), before + 1) << c.name;
        // An unchanged second call shows that the cache remembered the new values as sent;
        // otherwise it would upload them each time from now on.
        cache.Prepare(harness.state, fvf, target);
        EXPECT_EQ(cache.Uniforms().GLCallCount(), before + 1) << c.name << " sent again";
    }
}

TEST_F(FixedFunctionCompileTest, ProgramsAreMadeCurrentThroughTheDevicesStateCache)
{
    struct Recorder {
        std::vector<unsigned int> programs;
        static void Use(void* context, unsigned int program)
        {
            static_cast<Recorder*>(context)->programs.push_back(program);
        }
    } recorder;
    // The recorder is declared first and so outlives the cache that holds its address. This cache
    // is separate from the harness's but uses the same current context.
    OrvaneD3d8::FixedFunctionCache cache(&Recorder::Use, &recorder);
    const OrvaneD3d8::FixedFunctionTarget target{32, 32};
    const unsigned int plain = cache.Prepare(harness.state, D3DFVF_XYZ | D3DFVF_DIFFUSE, target).Id();
    const unsigned int lit = cache.Prepare(harness.state, 0x252, target).Id();
    // Repeats the same key on purpose. The callback is expected again, hence lit twice in the
    // list: the cache reports each use and leaves skipping redundant binds to the receiver.
    cache.Prepare(harness.state, 0x252, target);
    EXPECT_NE(plain, lit);
    EXPECT_EQ(recorder.programs, (std::vector<unsigned int>{plain, lit, lit}));
}

} // namespace
