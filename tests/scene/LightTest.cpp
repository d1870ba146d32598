// Lights, the ambient light and the fog: the D3DLIGHT8 fields and render states they send, and
// the channels their animation step evaluates.
#include "engine/scene/AmbientLight.h"
#include "engine/scene/Fog.h"
#include "engine/scene/Helper.h"
#include "engine/scene/Light.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <functional>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

// Node rotations are given in radians; this is a quarter turn.
constexpr float kHalfPi = 1.5707963f;

// Updates the node under an identity matrix, so the position and rotation a test sets are also the
// ones it expects in the world. Call it after the setters and before Enable, as the device light
// is checked against the result.
void Orient(CNode* node)
{
    CRenderContext context(0, 0.0f, 0.0f);
    D3DXMATRIX identity = IdentityMatrix();
    node->UpdateOrientation(&context, &identity);
}

void ExpectColorValue(const D3DCOLORVALUE& expected, const D3DCOLORVALUE& actual, const char* what)
{
    // Each channel is checked separately so that a failure names the field and the channel.
    // EXPECT_FLOAT_EQ allows a few units in the last place, enough for the rounding of a scaled
    // colour.
    EXPECT_FLOAT_EQ(expected.r, actual.r) << what << ".r";
    EXPECT_FLOAT_EQ(expected.g, actual.g) << what << ".g";
    EXPECT_FLOAT_EQ(expected.b, actual.b) << what << ".b";
    EXPECT_FLOAT_EQ(expected.a, actual.a) << what << ".a";
}

// ---- CLight::Enable -------------------------------------------------------------------------

// The fields of a light as a new one sends them.
D3DLIGHT8 DefaultDeviceLight()
{
    D3DLIGHT8 l{};
    l.Type = D3DLIGHT_POINT;
    // Alpha is 0 although a new light's diffuse and specular colours have alpha 1 (see
    // DefaultsAndType): the alpha of a light colour is not passed on.
    l.Diffuse = {1, 1, 1, 0};
    l.Specular = {1, 1, 1, 0};
    l.Ambient = {0, 0, 0, 0};
    l.Position = {0, 0, 0};
    l.Direction = {0, 0, 1};
    l.Range = FLT_MAX;
    l.Falloff = 2;
    l.Attenuation0 = 0.2f;
    l.Attenuation1 = 0.025f;
    l.Attenuation2 = 0.01f;
    // The inner cone angle is taken as degrees and sent in radians. A new light holds 0.7853982,
    // which becomes about 0.0137.
    l.Theta = 0.7853982f * 3.14159265f / 180.0f;
    // Phi does not follow the outer cone angle: SpotInnerConeInDegrees sets that to 30 and still
    // expects this value.
    l.Phi = 0.0872665f;
    return l;
}

// One row of the field test. setUp changes a new light and, where needed, its target; expect edits
// a copy of the default fields, so a row states just what should differ and every other field is
// still checked against its default.
struct LightCase {
    const char* name;
    std::function<void(CLight&, CHelper& target)> setUp;
    std::function<void(D3DLIGHT8&)> expect;  // changes from DefaultDeviceLight
};
// gtest prints a parameter through this operator, so a failing case shows its name instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const LightCase& c) { return out << c.name; }

class LightEnable : public SceneDeviceTest, public ::testing::WithParamInterface<LightCase> {};

// Runs one LightCase from setters to device: set up, orient, enable, then compare every field with
// the edited defaults. The light goes to number 2 rather than 0, so that a light sent to a fixed
// first slot would be noticed.
TEST_P(LightEnable, SendsTheDeviceLight)
{
    Owned<CLight> light(new CLight());
    Owned<CHelper> target(new CHelper());
    GetParam().setUp(*light, *target);
    Orient(light);
    light->Enable(2);

    D3DLIGHT8 expected = DefaultDeviceLight();
    GetParam().expect(expected);
    const D3DLIGHT8 sent = Light(2);
    EXPECT_EQ(sent.Type, expected.Type);
    ExpectColorValue(expected.Diffuse, sent.Diffuse, "Diffuse");
    ExpectColorValue(expected.Specular, sent.Specular, "Specular");
    ExpectColorValue(expected.Ambient, sent.Ambient, "Ambient");
    // Positions and directions pass through matrix work or normalising, so they get an absolute
    // tolerance; a relative one would be useless around components that should be 0.
    ExpectVectorNear(expected.Position, sent.Position, 1e-5f);
    ExpectVectorNear(expected.Direction, sent.Direction, 1e-5f);
    EXPECT_FLOAT_EQ(sent.Range, expected.Range);
    EXPECT_FLOAT_EQ(sent.Falloff, expected.Falloff);
    EXPECT_FLOAT_EQ(sent.Attenuation0, expected.Attenuation0);
    EXPECT_FLOAT_EQ(sent.Attenuation1, expected.Attenuation1);
    EXPECT_FLOAT_EQ(sent.Attenuation2, expected.Attenuation2);
    // The expected angles are rounded literals. For 10 degrees, 0.1745329 lies about 3e-8 from the
    // exact value, well inside 1e-7.
    EXPECT_NEAR(sent.Theta, expected.Theta, 1e-7f);
    EXPECT_NEAR(sent.Phi, expected.Phi, 1e-7f);
    EXPECT_EQ(LightEnabled(2), TRUE);
    EXPECT_EQ(LightEnabled(0), FALSE);
}

// The last lambda turns the case name into the test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Fields, LightEnable,
    ::testing::Values(
        LightCase{"Defaults", [](CLight&, CHelper&) {}, [](D3DLIGHT8&) {}},
        LightCase{"DiffuseUnclamped",
                  [](CLight& l, CHelper&) {
                      // (1, 0.5, 0) times 2 gives (2, 1, 0): red stays above 1, since light
                      // colours are sent as floats without clamping.
                      D3DXCOLOR c(1, 0.5f, 0, 1);
                      l.SetDiffuseColor(&c);
                      l.SetDiffuseIntensity(2);
                  },
                  [](D3DLIGHT8& e) { e.Diffuse = {2, 1, 0, 0}; }},
        LightCase{"SpecularAndAmbientScaled",
                  [](CLight& l, CHelper&) {
                      // Each colour is scaled by its own intensity. Specular is halved to (0.25,
                      // 0.125, 0.5) and ambient tripled to (0.6, 1.2, 1.8); their alphas, 0.5 and
                      // 1, both arrive as 0.
                      D3DXCOLOR s(0.5f, 0.25f, 1, 0.5f), a(0.2f, 0.4f, 0.6f, 1);
                      l.SetSpecularColor(&s);
                      l.SetSpecularIntensity(0.5f);
                      l.SetAmbientColor(&a);
                      l.SetAmbientIntensity(3);
                  },
                  [](D3DLIGHT8& e) {
                      e.Specular = {0.25f, 0.125f, 0.5f, 0};
                      e.Ambient = {0.6f, 1.2f, 1.8f, 0};
                  }},
        LightCase{"SpotInnerConeInDegrees",
                  [](CLight& l, CHelper&) {
                      // Only Theta changes: 10 * pi / 180 = 0.1745329. The outer angle is set as
                      // well to show that Phi keeps its default.
                      l.SetLightType(D3DLIGHT_SPOT);
                      l.SetInnerConeAngle(10);
                      l.SetOuterConeAngle(30);
                  },
                  [](D3DLIGHT8& e) {
                      e.Type = D3DLIGHT_SPOT;
                      e.Theta = 0.1745329f;
                  }},
        LightCase{"DirectionalRangeFalloffAttenuation",
                  [](CLight& l, CHelper&) {
                      // These five values are sent as set, without scaling or conversion. The
                      // direction stays at the default +Z because the light is not rotated.
                      l.SetLightType(D3DLIGHT_DIRECTIONAL);
                      l.SetRange(50);
                      l.SetFalloff(0.5f);
                      l.SetAttenuation0(1);
                      l.SetAttenuation1(2);
                      l.SetAttenuation2(3);
                  },
                  [](D3DLIGHT8& e) {
                      e.Type = D3DLIGHT_DIRECTIONAL;
                      e.Range = 50;
                      e.Falloff = 0.5f;
                      e.Attenuation0 = 1;
                      e.Attenuation1 = 2;
                      e.Attenuation2 = 3;
                  }},
        LightCase{"UntargetedPosition",
                  [](CLight& l, CHelper&) {
                      // Without a target the position comes from the node itself, and moving it
                      // leaves the direction at (0, 0, 1).
                      D3DXVECTOR3 p(1, 2, 3);
                      l.SetPosition(&p);
                  },
                  [](D3DLIGHT8& e) { e.Position = {1, 2, 3}; }},
        LightCase{"UntargetedHeadingTurnsTheDirection",
                  [](CLight& l, CHelper&) {
                      // A quarter turn about Y takes the forward axis from +Z to +X in the
                      // left-handed system. The position must not turn with it.
                      D3DXVECTOR3 p(4, 5, 6), r(0, kHalfPi, 0);
                      l.SetPosition(&p);
                      l.SetRotation(&r);
                  },
                  [](D3DLIGHT8& e) {
                      e.Position = {4, 5, 6};
                      e.Direction = {1, 0, 0};
                  }},
        LightCase{"UntargetedPitchDown",
                  [](CLight& l, CHelper&) {
                      // A positive quarter turn about X tips the forward axis from +Z to straight
                      // down, -Y.
                      D3DXVECTOR3 r(kHalfPi, 0, 0);
                      l.SetRotation(&r);
                  },
                  [](D3DLIGHT8& e) { e.Direction = {0, -1, 0}; }},
        LightCase{"TargetedPointsAtTheTarget",
                  [](CLight& l, CHelper& target) {
                      // With a target the direction is the normalised way from light to target:
                      // (0, 0, 0) - (0, 10, -10) = (0, -10, 10), of length 14.142, gives (0,
                      // -0.7071, 0.7071). No rotation is set, so the direction can come only from
                      // the target.
                      D3DXVECTOR3 p(0, 10, -10), at(0, 0, 0);
                      l.SetPosition(&p);
                      target.SetPosition(&at);
                      l.SetTarget(&target);
                  },
                  [](D3DLIGHT8& e) {
                      e.Position = {0, 10, -10};
                      e.Direction = {0, -0.70710678f, 0.70710678f};
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

class LightDevice : public SceneDeviceTest {};

// Two lights go to separate numbers with a gap between them, and each slot must hold its own
// light's data. Just the second is moved and oriented; the first is expected at x = 0 straight
// after construction.
TEST_F(LightDevice, EnableProgramsTheNumberGiven)
{
    Owned<CLight> first(new CLight()), second(new CLight());
    D3DXVECTOR3 p(7, 0, 0);
    second->SetPosition(&p);
    Orient(second);
    first->Enable(0);
    second->Enable(5);
    EXPECT_EQ(LightEnabled(0), TRUE);
    EXPECT_EQ(LightEnabled(5), TRUE);
    EXPECT_FLOAT_EQ(Light(0).Position.x, 0.0f);
    EXPECT_FLOAT_EQ(Light(5).Position.x, 7.0f);
}

// Light and target share one point, so the vector between them has length 0 and gives no
// direction. Both Position and Direction then arrive as zeros, not as (1, 2, 3) and a default
// axis; the tolerance of 0 demands exact zeros. The colour check shows that the light is sent all
// the same.
TEST_F(LightDevice, TargetedAtItsOwnPlaceSendsNoPositionOrDirection)
{
    Owned<CLight> light(new CLight());
    Owned<CHelper> target(new CHelper());
    D3DXVECTOR3 p(1, 2, 3);
    light->SetPosition(&p);
    target->SetPosition(&p);
    light->SetTarget(target);
    Orient(light);
    light->Enable(0);
    const D3DLIGHT8 sent = Light(0);
    ExpectVectorNear({0, 0, 0}, sent.Position, 0);
    ExpectVectorNear({0, 0, 0}, sent.Direction, 0);
    EXPECT_FLOAT_EQ(sent.Diffuse.r, 1.0f) << "the rest is still sent";
}

// Gives each animated channel a different value, so that two channels swapped or one left out
// cannot pass. The order in which envelopes are attached must match the order of the values array
// below, because both are compared by index.
TEST(Light, AnimationEvaluatesEveryChannel)
{
    Owned<CLight> light(new CLight());
    // Every channel gets its own envelope: value k + time for channel number k.
    std::vector<CEnvelope*> envelopes;
    // base is read before the push, so the first envelope runs from 1 to 2 over one unit of time,
    // the second from 2 to 3, and so on. The vector keeps the reference that the test must release
    // later.
    auto next = [&envelopes]() {
        const float base = float(envelopes.size() + 1);
        envelopes.push_back(NewLinearEnvelope(0, base, 1, base + 1));
        return envelopes.back();
    };
    for (int c = 0; c < 4; ++c)
        light->SetAmbientColorEnvelope(c, next());
    light->SetAmbientIntensityEnvelope(next());
    for (int c = 0; c < 4; ++c)
        light->SetDiffuseColorEnvelope(c, next());
    light->SetDiffuseIntensityEnvelope(next());
    for (int c = 0; c < 4; ++c)
        light->SetSpecularColorEnvelope(c, next());
    light->SetSpecularIntensityEnvelope(next());
    light->SetAttenuation0Envelope(next());
    light->SetAttenuation1Envelope(next());
    light->SetAttenuation2Envelope(next());
    light->SetFalloffEnvelope(next());
    light->SetRangeEnvelope(next());
    light->SetInnerConeAngleEnvelope(next());
    light->SetOuterConeAngleEnvelope(next());
    // Component 2 is z. One position channel is enough to show that the node's own animation runs
    // along with the light's.
    light->SetPositionEnvelope(2, next());

    // The second argument is the time: halfway along, envelope k (from 0) gives k + 1.5, so
    // ambient red becomes 1.5 and position z, at k = 22, becomes 23.5.
    CRenderContext context(0, 0.5f, 0.0f);
    light->UpdateAnimation(&context);
    const float values[] = {
        light->GetAmbientColor()->r,  light->GetAmbientColor()->g,  light->GetAmbientColor()->b,
        light->GetAmbientColor()->a,  light->GetAmbientIntensity(), light->GetDiffuseColor()->r,
        light->GetDiffuseColor()->g,  light->GetDiffuseColor()->b,  light->GetDiffuseColor()->a,
        light->GetDiffuseIntensity(), light->GetSpecularColor()->r, light->GetSpecularColor()->g,
        light->GetSpecularColor()->b, light->GetSpecularColor()->a, light->GetSpecularIntensity(),
        light->GetAttenuation0(),     light->GetAttenuation1(),     light->GetAttenuation2(),
        light->GetFalloff(),          light->GetRange(),            light->GetInnerConeAngle(),
        light->GetOuterConeAngle(),   light->GetPosition()->z};
    // An ASSERT, because the loop below would read past the array if an envelope were added
    // without its value.
    ASSERT_EQ(std::size(values), envelopes.size());
    for (size_t k = 0; k < envelopes.size(); ++k)
        EXPECT_FLOAT_EQ(values[k], float(k + 1) + 0.5f) << "channel " << k;

    // Spot checks that the getters return the attached pointers. Ambient takes indices 0 to 4 and
    // diffuse colour 5 to 8, so diffuse blue is 7; range is 19 and the outer cone 21.
    EXPECT_EQ(light->GetDiffuseColorEnvelope(2), envelopes[7]);
    EXPECT_EQ(light->GetRangeEnvelope(), envelopes[19]);
    EXPECT_EQ(light->GetOuterConeAngleEnvelope(), envelopes[21]);
    for (CEnvelope* e : envelopes) {
        // One reference belongs to the test and one to the light, which shows that the setter took
        // its own. After this Release the light is the last owner.
        EXPECT_EQ(e->GetRefCount(), 2);
        e->Release();
    }
    // Lets go of the light explicitly while the test is still running, and with it the remaining
    // envelope references.
    light.Reset();
}

// Pins the values a new light reports. They differ in places from what Enable sends: the alphas of
// 1 here become 0, and the inner cone is converted from degrees.
TEST(Light, DefaultsAndType)
{
    Owned<CLight> light(new CLight());
    EXPECT_EQ(light->GetNodeType(), NODETYPE_LIGHT);
    EXPECT_EQ(light->GetLightType(), D3DLIGHT_POINT);
    EXPECT_EQ(*light->GetAmbientColor(), D3DXCOLOR(0, 0, 0, 0));
    EXPECT_EQ(*light->GetDiffuseColor(), D3DXCOLOR(1, 1, 1, 1));
    EXPECT_EQ(*light->GetSpecularColor(), D3DXCOLOR(1, 1, 1, 1));
    EXPECT_EQ(light->GetAmbientIntensity(), 1.0f);
    EXPECT_EQ(light->GetDiffuseIntensity(), 1.0f);
    EXPECT_EQ(light->GetSpecularIntensity(), 1.0f);
    EXPECT_EQ(light->GetAttenuation0(), 0.2f);
    EXPECT_EQ(light->GetAttenuation1(), 0.025f);
    EXPECT_EQ(light->GetAttenuation2(), 0.01f);
    EXPECT_EQ(light->GetFalloff(), 2.0f);
    EXPECT_EQ(light->GetRange(), FLT_MAX);
    EXPECT_EQ(light->GetInnerConeAngle(), 0.7853982f);
    EXPECT_EQ(light->GetOuterConeAngle(), 0.7853982f);
}

// ---- Device colours: CAmbientLight and CFog -------------------------------------------------

struct ColorCase {
    // One row shared by the ambient and fog tests: color times intensity, packed as 0xAARRGGBB,
    // must equal device.
    const char* name;
    D3DXCOLOR color;
    float intensity;
    D3DCOLOR device;
};
std::ostream& operator<<(std::ostream& out, const ColorCase& c) { return out << c.name; }

const ColorCase kColorCases[] = {
    {"ClampedPerChannel", {1, 0.5f, 0, 1}, 2, 0xFFFFFF00},
    {"HalfRoundsUp", {1, 1, 1, 1}, 0.5f, 0x80808080},
    {"Rounded", {0.2f, 0.6f, 0.999f, 0.001f}, 1, 0x003399FF},
    {"NegativeIsZero", {-1, 0.5f, 2, -0.5f}, 1, 0x000080FF},
    {"ZeroIntensity", {1, 1, 1, 1}, 0, 0x00000000},
};

class AmbientColor : public SceneDeviceTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(AmbientColor, SendsTheDeviceColor)
{
    Owned<CAmbientLight> ambient(new CAmbientLight());
    // Copied out because the parameter is const and SetColor is given the address of a local
    // colour.
    D3DXCOLOR color = GetParam().color;
    ambient->SetColor(&color);
    ambient->SetIntensity(GetParam().intensity);
    ambient->Enable();
    EXPECT_EQ(RenderState(D3DRS_AMBIENT), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Colors, AmbientColor, ::testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FogColor : public SceneDeviceTest, public ::testing::WithParamInterface<ColorCase> {};

// Runs the same rows as AmbientColor, so ambient and fog colours must be converted by the same
// rules.
TEST_P(FogColor, SendsTheDeviceColor)
{
    Owned<CFog> fog(new CFog());
    D3DXCOLOR color = GetParam().color;
    fog->SetColor(&color);
    fog->SetIntensity(GetParam().intensity);
    fog->Enable();
    EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Colors, FogColor, ::testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SceneWideLighting : public SceneDeviceTest {};

TEST_F(SceneWideLighting, NewAmbientLightIsOpaqueBlack)
{
    Owned<CAmbientLight> ambient(new CAmbientLight());
    EXPECT_EQ(*ambient->GetColor(), D3DXCOLOR(0, 0, 0, 1));
    EXPECT_EQ(ambient->GetIntensity(), 1.0f);
    // Puts a recognisable value in the state first, so the check below passes only if Enable
    // really wrote it.
    m_Device->SetRenderState(D3DRS_AMBIENT, 0x12345678);
    ambient->Enable();
    EXPECT_EQ(RenderState(D3DRS_AMBIENT), 0xFF000000u);
}

TEST_F(SceneWideLighting, FogSendsLinearRangeFogFromNearToFar)
{
    Owned<CFog> fog(new CFog());
    D3DXCOLOR grey(0.5f, 0.5f, 0.5f, 1);
    // The intensity is left at its default of 1, so each 0.5 packs to 0x80 and the full alpha to
    // 0xFF.
    fog->SetColor(&grey);
    fog->SetNearDistance(10);
    fog->SetFarDistance(50);
    fog->Enable();
    EXPECT_EQ(RenderState(D3DRS_FOGVERTEXMODE), DWORD(D3DFOG_LINEAR));
    EXPECT_EQ(RenderState(D3DRS_RANGEFOGENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), 0xFF808080u);
    // Render states are DWORDs, so the distances travel as the bit pattern of the float, not as a
    // converted integer.
    EXPECT_EQ(RenderState(D3DRS_FOGSTART), std::bit_cast<DWORD>(10.0f));
    EXPECT_EQ(RenderState(D3DRS_FOGEND), std::bit_cast<DWORD>(50.0f));
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_FOGTABLEMODE), DWORD(D3DFOG_NONE)) << "vertex fog only";
}

TEST_F(SceneWideLighting, NewFogIsBlackFromZeroTo128)
{
    Owned<CFog> fog(new CFog());
    EXPECT_EQ(*fog->GetColor(), D3DXCOLOR(0, 0, 0, 1));
    EXPECT_EQ(fog->GetIntensity(), 1.0f);
    fog->Enable();
    EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), 0xFF000000u);
    // FloatRenderState reads the state as a float, so these can be compared with plain numbers.
    EXPECT_EQ(FloatRenderState(D3DRS_FOGSTART), 0.0f);
    EXPECT_EQ(FloatRenderState(D3DRS_FOGEND), 128.0f);
}

// At time 0.25 red has risen from 0 to 0.25, alpha has fallen from 1 to 0.75 and intensity is 2 +
// 0.25 * 2 = 2.5. Green and blue have no envelope and keep their 0. The colour values are exact in
// binary, so plain equality works.
TEST(SceneWideAnimation, AmbientLightEvaluatesColourThenIntensity)
{
    Owned<CAmbientLight> ambient(new CAmbientLight());
    Owned<CEnvelope> red(NewLinearEnvelope(0, 0, 1, 1)), alpha(NewLinearEnvelope(0, 1, 1, 0));
    Owned<CEnvelope> intensity(NewLinearEnvelope(0, 2, 1, 4));
    ambient->SetColorEnvelope(0, red);
    ambient->SetColorEnvelope(3, alpha);
    ambient->SetIntensityEnvelope(intensity);
    EXPECT_EQ(ambient->GetColorEnvelope(0), red.get());
    EXPECT_EQ(ambient->GetColorEnvelope(1), nullptr);
    EXPECT_EQ(ambient->GetIntensityEnvelope(), intensity.get());
    CRenderContext context(0, 0.25f, 0.0f);
    ambient->UpdateAnimation(&context);
    EXPECT_EQ(*ambient->GetColor(), D3DXCOLOR(0.25f, 0, 0, 0.75f));
    EXPECT_FLOAT_EQ(ambient->GetIntensity(), 2.5f);
}

// Halfway through, blue and intensity are 0.5, near is 10 and far is 150. Alpha has no envelope
// and stays at the default 1.
TEST(SceneWideAnimation, FogEvaluatesColourIntensityAndDistances)
{
    Owned<CFog> fog(new CFog());
    Owned<CEnvelope> blue(NewLinearEnvelope(0, 0, 1, 1)), intensity(NewLinearEnvelope(0, 1, 1, 0));
    Owned<CEnvelope> nearDistance(NewLinearEnvelope(0, 5, 1, 15));
    Owned<CEnvelope> farDistance(NewLinearEnvelope(0, 100, 1, 200));
    fog->SetColorEnvelope(2, blue);
    fog->SetIntensityEnvelope(intensity);
    fog->SetNearDistanceEnvelope(nearDistance);
    fog->SetFarDistanceEnvelope(farDistance);
    EXPECT_EQ(fog->GetNearDistanceEnvelope(), nearDistance.get());
    EXPECT_EQ(fog->GetFarDistanceEnvelope(), farDistance.get());
    CRenderContext context(0, 0.5f, 0.0f);
    fog->UpdateAnimation(&context);
    EXPECT_EQ(*fog->GetColor(), D3DXCOLOR(0, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(fog->GetIntensity(), 0.5f);
    EXPECT_FLOAT_EQ(fog->GetNearDistance(), 10.0f);
    EXPECT_FLOAT_EQ(fog->GetFarDistance(), 150.0f);
    // Destroying the fog must give back the references its setters took, leaving just the test's
    // own on each envelope checked.
    fog.Reset();
    EXPECT_EQ(blue->GetRefCount(), 1);
    EXPECT_EQ(farDistance->GetRefCount(), 1);
}

} // namespace
