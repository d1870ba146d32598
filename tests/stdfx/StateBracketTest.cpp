// Every drawing effect brackets its state changes with PushState and PopState: the device
// state after it is the state before it, the state stack stays balanced, and whatever state
// the device was left in does not change what it draws.
#include "tests/stdfx/StdFxTestSupport.h"

#include <cstring>

namespace StdFxTest {
namespace {

// ReadState reads exactly these states, so a change to a state missing from this table goes
// unnoticed by the comparison. A new effect that touches another state needs an entry here.
const D3DRENDERSTATETYPE kRenderStates[] = {
    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,   D3DRS_DESTBLEND,     D3DRS_BLENDOP,
    D3DRS_ZENABLE,          D3DRS_ZFUNC,      D3DRS_ZWRITEENABLE,  D3DRS_CULLMODE,
    D3DRS_LIGHTING,         D3DRS_SHADEMODE,  D3DRS_FOGENABLE,     D3DRS_FOGTABLEMODE,
    D3DRS_FOGCOLOR,         D3DRS_CLIPPING,   D3DRS_STENCILENABLE, D3DRS_FILLMODE,
};

const D3DTEXTURESTAGESTATETYPE kStageStates[] = {
    D3DTSS_COLOROP,   D3DTSS_COLORARG1,     D3DTSS_COLORARG2,
    D3DTSS_ALPHAOP,   D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,
    D3DTSS_MAGFILTER, D3DTSS_MINFILTER,     D3DTSS_TEXCOORDINDEX,
    D3DTSS_TEXTURETRANSFORMFLAGS,
};

const D3DTRANSFORMSTATETYPE kTransforms[] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION,
                                              D3DTS_TEXTURE0};

// The device state the effects may touch.
struct SDeviceState {
    // Holds the render states, then the stage states of stages 0 and 1, then the vertex shader.
    // Two snapshots match by position, so all must be filled by the same reading order.
    std::vector<DWORD> values;
    std::vector<D3DMATRIX> matrices;
    // Kept as addresses for comparison, without a reference; the same goes for the target below.
    // They must not be dereferenced.
    IDirect3DBaseTexture8* textures[2] = {};
    D3DVIEWPORT8 viewport{};
    IDirect3DSurface8* target = nullptr;

    // Matrices and viewport are compared bit for bit, so 0.0 and -0.0 count as different. The
    // length of the matrix comparison comes from the other side, which holds because ReadState
    // fills each snapshot with the same four transforms.
    bool operator==(const SDeviceState& other) const
    {
        return values == other.values && textures[0] == other.textures[0] &&
               textures[1] == other.textures[1] && target == other.target &&
               std::memcmp(&viewport, &other.viewport, sizeof viewport) == 0 &&
               std::memcmp(matrices.data(), other.matrices.data(),
                           matrices.size() * sizeof(D3DMATRIX)) == 0;
    }
};

SDeviceState ReadState(IDirect3DDevice8* device)
{
    SDeviceState state;
    for (D3DRENDERSTATETYPE type : kRenderStates) {
        // The zero start gives a state that cannot be read a defined value, equal in both
        // snapshots.
        DWORD value = 0;
        device->GetRenderState(type, &value);
        state.values.push_back(value);
    }
    for (DWORD stage = 0; stage < 2; ++stage) {
        for (D3DTEXTURESTAGESTATETYPE type : kStageStates) {
            DWORD value = 0;
            device->GetTextureStageState(stage, type, &value);
            state.values.push_back(value);
        }
        // GetTexture adds a reference. It is dropped at once, so taking a snapshot does not change
        // any lifetimes.
        device->GetTexture(stage, &state.textures[stage]);
        if (state.textures[stage])
            state.textures[stage]->Release();
    }
    DWORD shader = 0;
    device->GetVertexShader(&shader);
    state.values.push_back(shader);
    for (D3DTRANSFORMSTATETYPE type : kTransforms) {
        D3DMATRIX matrix{};
        device->GetTransform(type, &matrix);
        state.matrices.push_back(matrix);
    }
    device->GetViewport(&state.viewport);
    device->GetRenderTarget(&state.target);
    if (state.target)
        state.target->Release();
    return state;
}

// An effect by name and the properties that put it on a particular path, such as blended, rotated
// or with nothing to draw.
struct SEffectCase {
    const char* effect;
    std::vector<std::pair<std::string, std::string>> properties;
};

// The ids refer to the resources made in SetUp: 1 is the image and 2 the screen. No resource has
// id 9, which covers the path where an effect ends early and must still leave the state balanced.
const SEffectCase kEffectCases[] = {
    {"std.fx.image", {{"imageresource", "1"}}},
    {"std.fx.image", {{"imageresource", "1"}, {"blend", "5"}, {"rotation", "10,20,30"}}},
    {"std.fx.image", {{"imageresource", "9"}}},  // nothing to draw
    {"std.fx.renderscreen", {{"screenresource", "2"}, {"blend", "1"}}},
    {"std.fx.fadescreen", {{"color", "0,0,0,0.5"}}},
    {"std.fx.fadescreen", {{"color", "1,0,0,1"}, {"blend", "5"}}},
    {"std.fx.clearscreen", {{"clearop", "3"}, {"color", "0,0,1,1"}}},
    {"std.fx.swapresource", {{"swap", "1,2"}}},
};

// Provides the resources that the effect cases name and a device state in which a careless draw
// would go wrong.
class StateBracketTest : public StdFxFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StdFxFixture::SetUp());
        AddImage(1, "quadrants.tga", QuadrantPicture(64, kRed, kGreen, kBlue, kWhite));
        AddResource("createScreen", 2);
        m_Black = AddImage(3, "black.tga", FlatPicture(8, 8, 0x000000));
    }

    // States that would spoil a screen-space draw if they were left in force.
    void SetHostileState()
    {
        // Several entries would each spoil a draw alone. A depth test of NEVER rejects every
        // pixel, and with REVSUBTRACT the result is target x 1 - source x 0, which leaves the
        // target as it was.
        const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
            {D3DRS_ALPHABLENDENABLE, TRUE},  {D3DRS_SRCBLEND, D3DBLEND_ZERO},
            {D3DRS_DESTBLEND, D3DBLEND_ONE}, {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT},
            {D3DRS_ZENABLE, D3DZB_TRUE},     {D3DRS_ZFUNC, D3DCMP_NEVER},
            {D3DRS_ZWRITEENABLE, TRUE},      {D3DRS_CULLMODE, D3DCULL_CW},
            {D3DRS_LIGHTING, TRUE},          {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
            {D3DRS_FOGENABLE, TRUE},         {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
            {D3DRS_FOGCOLOR, 0xFFFF00FF},    {D3DRS_CLIPPING, FALSE},
        };
        for (const auto& [type, value] : states)
            m_Device->SetRenderState(type, value);
        // From depth 0.001 on everything would be full fog colour, a magenta that no test expects.
        // The floats are copied as bits because SetRenderState takes a DWORD; a conversion would
        // turn 0.001 into 0.
        const float fogStart = 0.0f, fogEnd = 0.001f;
        DWORD bits;
        std::memcpy(&bits, &fogStart, 4);
        m_Device->SetRenderState(D3DRS_FOGSTART, bits);
        std::memcpy(&bits, &fogEnd, 4);
        m_Device->SetRenderState(D3DRS_FOGEND, bits);

        // Black on both stages makes leftovers visible: a stage 1 still multiplying by its texture
        // would turn the whole picture black.
        m_Device->SetTexture(0, m_Black->GetTexture());
        m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        m_Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
        m_Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        m_Device->SetTexture(1, m_Black->GetTexture());
        m_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_Device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_Device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);

        D3DXMATRIX matrix;
        // A scale of zero sends all texture coordinates to one point, so a picture drawn with this
        // transform would show a single colour.
        D3DXMatrixScaling(&matrix, 0, 0, 0);
        m_Device->SetTransform(D3DTS_TEXTURE0, &matrix);
        D3DXMatrixScaling(&matrix, 3, 3, 3);
        m_Device->SetTransform(D3DTS_WORLD, &matrix);
        D3DXMatrixTranslation(&matrix, 100, 50, 20);
        m_Device->SetTransform(D3DTS_VIEW, &matrix);
        D3DXMatrixIdentity(&matrix);
        m_Device->SetTransform(D3DTS_PROJECTION, &matrix);
        // This vertex format has a position only, so an effect has to select its own format to
        // have texture coordinates or a colour read.
        m_Device->SetVertexShader(D3DFVF_XYZ);
        const D3DVIEWPORT8 viewport{0, 0, 640, 480, 0.0f, 1.0f};
        m_Device->SetViewport(&viewport);
    }

    // Owned by the player, which releases it with the other resources.
    CResource* m_Black = nullptr;
};

TEST_F(StateBracketTest, EffectsLeaveTheDeviceStateAsTheyFoundIt)
{
    // Set once for all cases: each effect must leave this state intact, and each case takes its
    // own snapshot, so a leak is reported under the effect that caused it.
    SetHostileState();
    for (const SEffectCase& c : kEffectCases) {
        SCOPED_TRACE(c.effect);
        CEffect* effect = NewEffect(c.effect);
        SetProperties(*effect, c.properties);
        // Done before the snapshot, so that the comparison covers Render alone.
        effect->Initialize();
        const SDeviceState before = ReadState(m_Device);
        effect->Render(0, 0);
        EXPECT_TRUE(ReadState(m_Device) == before);
    }
}

// After Create the default state lies alone at the bottom of the stack: one pop after any
// number of balanced effects brings it back.
TEST_F(StateBracketTest, TheStateStackStaysBalanced)
{
    // Both values differ from the defaults checked at the end, so those checks pass only if the
    // pop really restored the defaults. Eight cases in three rounds make 24 renders before it,
    // enough for a single unmatched push or pop to show.
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    m_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
    for (int round = 0; round < 3; ++round) {
        for (const SEffectCase& c : kEffectCases) {
            CEffect* effect = NewEffect(c.effect);
            SetProperties(*effect, c.properties);
            effect->Render(0, 0);
        }
    }
    m_Player->PopState();
    DWORD cull = 0, zfunc = 0;
    m_Device->GetRenderState(D3DRS_CULLMODE, &cull);
    m_Device->GetRenderState(D3DRS_ZFUNC, &zfunc);
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
    EXPECT_EQ(zfunc, DWORD(D3DCMP_LESSEQUAL));
}

TEST_F(StateBracketTest, AnImageDrawsTheSameWhateverStateTheDeviceWasLeftIn)
{
    ClearTarget(0x404040);
    // The depth buffer is set to the nearest value, 0, after ClearTarget had set it to 1. A draw
    // that still tested depth could then be hidden.
    m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    SetHostileState();
    CEffect* image = NewEffect("std.fx.image");
    image->SetProperty("imageresource", "1");
    image->Render(0, 0);
    Save("state_hostile_image");
    // With its default rectangle the image fills the 640 x 480 target and its quadrants meet at
    // 320, 240. The samples lie in the middle of each quadrant, away from the filtered edges.
    for (const auto& [x, y, rgb] : {std::tuple{160, 120, kRed}, {480, 120, kGreen},
                                    {160, 360, kBlue}, {480, 360, kWhite}})
        EXPECT_TRUE(NearRgb(Pixel(x, y), rgb, 4)) << "at " << x << ", " << y;
}

TEST_F(StateBracketTest, AFadeDrawsTheSameWhateverStateTheDeviceWasLeftIn)
{
    ClearTarget(0xC86432);
    m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
    SetHostileState();
    CEffect* fade = NewEffect("std.fx.fadescreen");
    fade->SetProperty("color", "0,0,0,0.5");
    fade->Render(0, 0);
    // Half-opaque black halves each channel: 200, 100, 50 becomes 100, 50, 25, which is 0x643219.
    // The corner is tested as well, so the fade has to reach the edge of the target.
    EXPECT_TRUE(NearRgb(Pixel(320, 240), 0x643219, 2));
    EXPECT_TRUE(NearRgb(Pixel(0, 0), 0x643219, 2));
}

} // namespace
} // namespace StdFxTest
