// The default device state (RestoreStates) and the stack of captured states.
#include "RenderDeviceTestSupport.h"

#include <vector>

namespace RenderDeviceTest {
namespace {

// Puts the device into known wrong states and checks what RestoreStates, PushState and PopState
// bring back. Two tables pair a wrong value with the expected default; DirtyEverything writes the
// first and the tests read the device afterwards through RenderState, StageState and
// TextureTransform. The stack tests depend on Create having pushed the default state, so one pop
// is possible before any push. They change a state, push or pop, then read it again, mostly using
// D3DRS_ALPHAREF or D3DRS_ZFUNC as a visible counter.
struct RenderStateCase {
    D3DRENDERSTATETYPE state;
    DWORD dirty;
    DWORD restored;
};

// In each row the dirty value differs from the restored one, so a state that RestoreStates skips
// can't pass by accident. A new row has to keep this.
const RenderStateCase kRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE, FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE, D3DCULL_CCW},
    {D3DRS_FILLMODE, D3DFILL_WIREFRAME, D3DFILL_SOLID},
    {D3DRS_FOGENABLE, TRUE, FALSE},
    {D3DRS_ZENABLE, D3DZB_FALSE, D3DZB_TRUE},
    {D3DRS_ZFUNC, D3DCMP_GREATER, D3DCMP_LESSEQUAL},
    {D3DRS_ZWRITEENABLE, FALSE, TRUE},
    {D3DRS_SHADEMODE, D3DSHADE_FLAT, D3DSHADE_GOURAUD},
    {D3DRS_CLIPPING, FALSE, TRUE},
    {D3DRS_LIGHTING, TRUE, FALSE},
    {D3DRS_DITHERENABLE, FALSE, TRUE},
    {D3DRS_COLORVERTEX, FALSE, TRUE},
    {D3DRS_NORMALIZENORMALS, TRUE, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR2, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2, D3DMCS_MATERIAL},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR2, D3DMCS_MATERIAL},
    {D3DRS_SPECULARENABLE, TRUE, FALSE},
};

struct StageStateCase {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD dirty;
    DWORD restored;
};

// The same rule holds here. Texture coordinate index 0 is expected on each restored stage,
// although Direct3D itself starts a stage with its own number.
const StageStateCase kStageStates[] = {
    {D3DTSS_MAGFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
    {D3DTSS_MINFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
    {D3DTSS_MIPFILTER, D3DTEXF_NONE, D3DTEXF_LINEAR},
    {D3DTSS_TEXCOORDINDEX, 3, 0},
    {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2, D3DTTFF_DISABLE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAARG2, D3DTA_CURRENT, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE, D3DTOP_DISABLE},
};

// Stages 0 to 6 are restored. Stage 7 is dirtied in the same way and acts as the control that must
// keep its dirty values.
constexpr DWORD kStagesRestored = 7;
constexpr DWORD kStageCount = 8;

D3DMATRIX Scaling(float factor)
{
    // The braces zero the matrix, so only the diagonal needs values. A factor of 1 would give the
    // identity and make a useless dirty value.
    D3DMATRIX matrix{};
    matrix._11 = matrix._22 = matrix._33 = factor;
    matrix._44 = 1.0f;
    return matrix;
}

bool IsIdentity(const D3DMATRIX& matrix)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Exact comparison is intended: an identity that was set, not computed, has no
            // rounding error.
            if (matrix.m[row][column] != (row == column ? 1.0f : 0.0f))
                return false;
        }
    }
    return true;
}

class StateTest : public CDeviceTest {
protected:
    void SetUp() override
    {
        m_Device = NewDevice();
        ASSERT_EQ(m_Device->Create(-1, 32, 32, 0x2, nullptr, nullptr), 1);
        m_D3d = CRenderDevice::GetDirect3DDevice();
    }

    void TearDown() override
    {
        m_Device.reset();
        CDeviceTest::TearDown();
    }

    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        // The preset value matches no expected state, so a failed read shows up as a mismatch
        // instead of an accidental pass.
        DWORD value = 0xDEADBEEF;
        m_D3d->GetRenderState(state, &value);
        return value;
    }

    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state)
    {
        DWORD value = 0xDEADBEEF;
        m_D3d->GetTextureStageState(stage, state, &value);
        return value;
    }

    D3DMATRIX TextureTransform(DWORD stage)
    {
        D3DMATRIX matrix{};
        // The texture transforms have consecutive numbers, so adding the stage to D3DTS_TEXTURE0
        // selects the right one.
        m_D3d->GetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &matrix);
        return matrix;
    }

    // Every state RestoreStates touches, and the ones it must leave, set to other values.
    void DirtyEverything(IDirect3DTexture8* texture)
    {
        for (const RenderStateCase& c : kRenderStates)
            m_D3d->SetRenderState(c.state, c.dirty);
        const D3DMATRIX scaled = Scaling(2.0f);
        for (DWORD stage = 0; stage < kStageCount; ++stage) {
            for (const StageStateCase& c : kStageStates)
                m_D3d->SetTextureStageState(stage, c.state, c.dirty);
            // The colour operation is outside the table because RestoreStates has to leave it
            // alone on all eight stages.
            m_D3d->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            m_D3d->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &scaled);
            m_D3d->SetTexture(stage, texture);
        }
    }

    DevicePtr m_Device;
    IDirect3DDevice8* m_D3d = nullptr;
};

TEST_F(StateTest, RestoreStatesSetsTheDefaultsOfStagesZeroToSix)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_D3d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    DirtyEverything(texture);
    m_Device->RestoreStates();

    for (const RenderStateCase& c : kRenderStates)
        EXPECT_EQ(RenderState(c.state), c.restored) << "render state " << int(c.state);

    for (DWORD stage = 0; stage < kStageCount; ++stage) {
        // This single flag turns the expectation around: stage 6 gives 6 < 7 and wants defaults,
        // stage 7 wants the dirty values, a scaled matrix and a bound texture.
        const bool restored = stage < kStagesRestored;
        for (const StageStateCase& c : kStageStates)
            EXPECT_EQ(StageState(stage, c.state), restored ? c.restored : c.dirty)
                << "stage " << stage << " state " << int(c.state);
        EXPECT_EQ(StageState(stage, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1))
            << "colour operations are not set, stage " << stage;
        EXPECT_EQ(IsIdentity(TextureTransform(stage)), restored) << "stage " << stage;

        IDirect3DBaseTexture8* bound = nullptr;
        // GetTexture adds a reference to the texture it returns, which is why a non-null result is
        // released below.
        m_D3d->GetTexture(stage, &bound);
        EXPECT_EQ(bound == nullptr, restored) << "stage " << stage;
        if (bound)
            bound->Release();
    }
    // Stage 7 still holds the texture. Unbinding it drops the device's reference, so the Release
    // that follows can free it while the device is open.
    m_D3d->SetTexture(7, nullptr);
    texture->Release();
}

TEST_F(StateTest, CreateStartsFromTheDefaults)
{
    // Values that differ from a fresh Direct3D device's own defaults.
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(RenderState(D3DRS_DITHERENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
    EXPECT_EQ(StageState(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(StageState(3, D3DTSS_TEXCOORDINDEX), 0u);
    EXPECT_EQ(StageState(6, D3DTSS_MAGFILTER), DWORD(D3DTEXF_LINEAR));
    // Stage 7 keeps the device's own defaults.
    EXPECT_EQ(StageState(7, D3DTSS_TEXCOORDINDEX), 7u);
    EXPECT_EQ(StageState(7, D3DTSS_MAGFILTER), DWORD(D3DTEXF_POINT));
}

TEST_F(StateTest, DefaultStateLiesAtTheBottomOfTheStack)
{
    m_D3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    m_D3d->SetTextureStageState(2, D3DTSS_MINFILTER, D3DTEXF_POINT);
    // There was no push in this test, so this pop takes the state that Create left on the stack.
    m_Device->PopState();
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
    EXPECT_EQ(StageState(2, D3DTSS_MINFILTER), DWORD(D3DTEXF_LINEAR));

    // The stack is empty now: a further pop does nothing.
    m_D3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    m_Device->PopState();
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), DWORD(D3DCMP_ALWAYS));

    // And a push after it starts again from the bottom.
    m_Device->PushState();
    // The push captured D3DCMP_ALWAYS as the only entry, so the pop has to give that and not the
    // D3DCMP_LESSEQUAL default.
    m_D3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
    m_Device->PopState();
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), DWORD(D3DCMP_ALWAYS));
}

TEST_F(StateTest, PopUndoesEveryKindOfState)
{
    const D3DMATRIX world = Scaling(3.0f);
    // The capture is taken while everything is still at its default. Render state, stage state,
    // transform, material and light are changed afterwards, so each check below compares with a
    // default.
    m_Device->PushState();
    m_D3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    m_D3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_D3d->SetTransform(D3DTS_WORLD, &world);
    D3DMATERIAL8 material{};
    material.Power = 9.0f;
    m_D3d->SetMaterial(&material);
    // Enabling an index for which no light was set makes Direct3D create a default light there, so
    // no SetLight call is needed.
    m_D3d->LightEnable(0, TRUE);
    m_Device->PopState();

    EXPECT_EQ(RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(StageState(1, D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE));
    D3DMATRIX restored{};
    m_D3d->GetTransform(D3DTS_WORLD, &restored);
    EXPECT_TRUE(IsIdentity(restored));
    D3DMATERIAL8 restoredMaterial{};
    m_D3d->GetMaterial(&restoredMaterial);
    EXPECT_EQ(restoredMaterial.Power, 0.0f);
    BOOL enabled = TRUE;
    m_D3d->GetLightEnable(0, &enabled);
    EXPECT_FALSE(enabled);
}

TEST_F(StateTest, NestedPushesPopInReverseOrder)
{
    for (DWORD value = 1; value <= 3; ++value) {
        m_D3d->SetRenderState(D3DRS_ALPHAREF, value);
        m_Device->PushState();
    }
    // The value 99 is never pushed, so the first pop must really write 3. The pops then give 3, 2
    // and 1, and the fourth gives 0 from the entry made by Create.
    m_D3d->SetRenderState(D3DRS_ALPHAREF, 99);
    std::vector<DWORD> seen;
    for (int pop = 0; pop < 4; ++pop) {
        m_Device->PopState();
        seen.push_back(RenderState(D3DRS_ALPHAREF));
    }
    EXPECT_EQ(seen, (std::vector<DWORD>{3, 2, 1, 0}));
}

TEST_F(StateTest, OverflowKeepsThirtyOneStatesAndTheLastPushOnTop)
{
    // Pushes 1..30 fill depths 1..30; pushes 31..40 recapture the top, so 40 is on top.
    for (DWORD value = 1; value <= 40; ++value) {
        m_D3d->SetRenderState(D3DRS_ALPHAREF, value);
        m_Device->PushState();
    }
    std::vector<DWORD> seen;
    for (int pop = 0; pop < 31; ++pop) {
        // Without this reset a pop that did nothing would leave the previous value in place; now
        // it would show as 1000.
        m_D3d->SetRenderState(D3DRS_ALPHAREF, 1000);
        m_Device->PopState();
        seen.push_back(RenderState(D3DRS_ALPHAREF));
    }
    std::vector<DWORD> expected{40};
    // The value 30 is absent because pushes 31 to 40 replaced that entry. The list is 40, then 29
    // down to 1, then 0, which makes 31 entries. The unsigned loop stops when value reaches 0,
    // before it could wrap.
    for (DWORD value = 29; value >= 1; --value)
        expected.push_back(value);
    expected.push_back(0); // the default state Create pushed
    EXPECT_EQ(seen, expected);

    // Depth was 31: the 32nd pop finds the stack empty.
    m_D3d->SetRenderState(D3DRS_ALPHAREF, 1000);
    m_Device->PopState();
    EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 1000u);
}

TEST_F(StateTest, SecondCreateStartsWithAFreshStack)
{
    m_D3d->SetRenderState(D3DRS_ALPHAREF, 5);
    // This entry with the value 5 goes on the old stack. If it survived the second Create, a pop
    // below would bring 5 back.
    m_Device->PushState();
    ASSERT_EQ(m_Device->Create(-1, 32, 32, 0x2, nullptr, nullptr), 1);
    // The pointer fetched in SetUp belongs to the earlier Direct3D device, so it has to be read
    // again after Create.
    m_D3d = CRenderDevice::GetDirect3DDevice();
    m_D3d->SetRenderState(D3DRS_ALPHAREF, 6);
    m_Device->PopState();
    EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 0u) << "the new stack starts with the default state";
    m_D3d->SetRenderState(D3DRS_ALPHAREF, 7);
    m_Device->PopState();
    EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 7u) << "and holds nothing else";
}

} // namespace
} // namespace RenderDeviceTest
