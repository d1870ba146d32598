// Device state: the defaults of a fresh device, Set/Get round trips, and state blocks
// (capture everything, change everything, apply, read back).
#include "DeviceFixture.h"

#include <cstring>

namespace D3d8Test {
namespace {

// Render states are DWORDs, and the float ones carry the bits of the float, not its rounded value:
// 1.0f travels as 0x3F800000. memcpy reads those bits without breaking the aliasing rules.
DWORD Bits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Sixteen different entries, seed to seed + 15, row by row: i = 6 lands in m[1][2]. A transposed
// or partly copied matrix therefore does not compare equal. The small whole numbers are exact in a
// float, so they can be compared byte by byte.
D3DMATRIX Matrix(float seed)
{
    D3DMATRIX m;
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = seed + float(i);
    return m;
}

class StateTest : public DeviceTest {};

TEST_F(StateTest, FreshDeviceDefaults)
{
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE}, // the device has an automatic depth buffer
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_LASTPIXEL, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_DITHERENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_FOGCOLOR, 0},
        {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
        {D3DRS_FOGSTART, Bits(0.0f)},
        {D3DRS_FOGEND, Bits(1.0f)},
        {D3DRS_FOGDENSITY, Bits(1.0f)},
        {D3DRS_RANGEFOGENABLE, FALSE},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILREF, 0},
        {D3DRS_STENCILMASK, 0xFFFFFFFFu},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
        {D3DRS_WRAP0, 0},
        {D3DRS_WRAP7, 0},
        {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_AMBIENT, 0},
        {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},
        {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
        {D3DRS_CLIPPLANEENABLE, 0},
        {D3DRS_POINTSIZE, Bits(1.0f)},
        {D3DRS_POINTSIZE_MIN, Bits(1.0f)},
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_POINTSCALE_A, Bits(1.0f)},
        {D3DRS_POINTSCALE_B, Bits(0.0f)},
        {D3DRS_POINTSCALE_C, Bits(0.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
        {D3DRS_POINTSIZE_MAX, Bits(64.0f)},
        {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
        {D3DRS_COLORWRITEENABLE, 0xFu},
        {D3DRS_TWEENFACTOR, Bits(0.0f)},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_ZBIAS, 0},
    };
    for (const Case& c : cases) {
        // A start value that no row expects, so a Get that reports success without writing
        // anything fails the comparison.
        DWORD value = 0xDEADBEEFu;
        ASSERT_EQ(m_Device->GetRenderState(c.state, &value), D3D_OK);
        EXPECT_EQ(value, c.value) << "render state " << c.state;
    }

    for (DWORD stage = 0; stage < 8; ++stage) {
        // Built again for each stage because three rows depend on it: stage 0 has its colour and
        // alpha operations on while the others are disabled, and the texture coordinate index
        // defaults to the stage's own number.
        struct StageCase {
            D3DTEXTURESTAGESTATETYPE type;
            DWORD value;
        } stageCases[] = {
            {D3DTSS_COLOROP, stage == 0 ? DWORD(D3DTOP_MODULATE) : DWORD(D3DTOP_DISABLE)},
            {D3DTSS_COLORARG1, D3DTA_TEXTURE},
            {D3DTSS_COLORARG2, D3DTA_CURRENT},
            {D3DTSS_ALPHAOP, stage == 0 ? DWORD(D3DTOP_SELECTARG1) : DWORD(D3DTOP_DISABLE)},
            {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
            {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
            {D3DTSS_TEXCOORDINDEX, stage},
            {D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
            {D3DTSS_ADDRESSV, D3DTADDRESS_WRAP},
            {D3DTSS_BORDERCOLOR, 0},
            {D3DTSS_MAGFILTER, D3DTEXF_POINT},
            {D3DTSS_MINFILTER, D3DTEXF_POINT},
            {D3DTSS_MIPFILTER, D3DTEXF_NONE},
            {D3DTSS_MAXANISOTROPY, 1},
            {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
            {D3DTSS_RESULTARG, D3DTA_CURRENT},
        };
        for (const StageCase& c : stageCases) {
            DWORD value = 0xDEADBEEFu;
            ASSERT_EQ(m_Device->GetTextureStageState(stage, c.type, &value), D3D_OK);
            EXPECT_EQ(value, c.value) << "stage " << stage << " state " << c.type;
        }
    }

    // Compared by bytes below, which is stricter than comparing floats: a -0.0 in place of a zero
    // would fail.
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    for (D3DTRANSFORMSTATETYPE type : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION,
                                       D3DTS_TEXTURE0, D3DTS_TEXTURE7}) {
        D3DMATRIX m;
        ASSERT_EQ(m_Device->GetTransform(type, &m), D3D_OK);
        EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0) << "transform " << type;
    }
    // The default viewport covers the whole back buffer of the fixture, 64 x 48.
    D3DVIEWPORT8 viewport;
    m_Device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 48u);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    // Starts non-zero, so the zero expected below has to come from the call.
    DWORD shader = 1;
    m_Device->GetVertexShader(&shader);
    EXPECT_EQ(shader, 0u);
}

TEST_F(StateTest, ZEnableDefaultFollowsTheAutomaticDepthBuffer)
{
    // The defaults above were read from a device with an automatic depth buffer; this one is made
    // without it, which turns the default of D3DRS_ZENABLE around.
    DeviceOptions options;
    options.depth = false;
    CreateDevice(options);
    DWORD value = 1;
    m_Device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(D3DZB_FALSE));
    // A pointer that is never followed. It is non-null so that the check below shows the failing
    // call itself writes null to the output.
    IDirect3DSurface8* depth = reinterpret_cast<IDirect3DSurface8*>(1);
    EXPECT_EQ(m_Device->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    EXPECT_EQ(depth, nullptr);
}

TEST_F(StateTest, InvalidArgumentsAreRefused)
{
    DWORD value;
    EXPECT_EQ(m_Device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(256), &value),
              D3DERR_INVALIDCALL);
    // Stages run from 0 to 7, so 8 is the first one outside.
    EXPECT_EQ(m_Device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_ADD), D3DERR_INVALIDCALL);
    D3DMATRIX m{};
    // 4 lies in the gap of the enumeration between D3DTS_PROJECTION (3) and D3DTS_TEXTURE0 (16).
    EXPECT_EQ(m_Device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(4), &m),
              D3DERR_INVALIDCALL);
    D3DLIGHT8 light{};
    // Index 3 has been neither set nor enabled, so there is no light to return.
    EXPECT_EQ(m_Device->GetLight(3, &light), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->SetLight(3, &light), D3DERR_INVALIDCALL); // type 0
    // Offset and width each fit the 64 pixel wide target; their sum, 32 + 40 = 72, does not.
    const D3DVIEWPORT8 tooBig{32, 0, 40, 48, 0.0f, 1.0f};
    EXPECT_EQ(m_Device->SetViewport(&tooBig), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->ApplyStateBlock(0xFFFFFFFFu), D3DERR_INVALIDCALL);
    // Starts at 0 so that the change to 0xFFFFFFFF is visible. That value marks "no block":
    // ApplyStateBlock refuses it above.
    DWORD token = 0;
    EXPECT_EQ(m_Device->CreateStateBlock(D3DSBT_PIXELSTATE, &token), D3DERR_INVALIDCALL);
    EXPECT_EQ(token, 0xFFFFFFFFu);
}

TEST_F(StateTest, LightEnableOfAnUnsetIndexMakesTheDefaultLight)
{
    // Light indices are free numbers, not slots in a small table, so 1000 works without any lower
    // light being set.
    ASSERT_EQ(m_Device->LightEnable(1000, TRUE), D3D_OK);
    D3DLIGHT8 light;
    ASSERT_EQ(m_Device->GetLight(1000, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Direction.z, 1.0f);
    BOOL enabled = FALSE;
    m_Device->GetLightEnable(1000, &enabled);
    EXPECT_TRUE(enabled);
}

TEST_F(StateTest, MultiplyTransformAppliesTheGivenMatrixAfterTheCurrent)
{
    // With row vectors the product is scale * translate, which leaves 5 in _41. In the other order
    // the translation would be scaled as well and _41 would be 10.
    D3DMATRIX scale{};
    scale._11 = 2.0f;
    scale._22 = scale._33 = scale._44 = 1.0f;
    D3DMATRIX translate{};
    translate._11 = translate._22 = translate._33 = translate._44 = 1.0f;
    translate._41 = 5.0f;
    m_Device->SetTransform(D3DTS_WORLD, &scale);
    m_Device->MultiplyTransform(D3DTS_WORLD, &translate);
    D3DMATRIX m;
    m_Device->GetTransform(D3DTS_WORLD, &m);
    EXPECT_EQ(m._11, 2.0f);
    EXPECT_EQ(m._41, 5.0f); // scale then translate: the translation is not scaled
}

// Everything a D3DSBT_ALL block holds, set to a recognisable pattern from seed.
struct Snapshot {
    // In the order cull mode, alpha reference, fog enable, fog start. Pattern, Set and ExpectState
    // each rely on this order, so a new entry has to go into all three.
    DWORD renderStates[4];
    // Three different stages: the colour operation of stage 1, ADDRESSU of stage 3 and the
    // coordinate index of stage 7. A block that covered just the first stage would fail.
    DWORD stageStates[3];
    D3DMATRIX world, view, projection, texture1;
    D3DMATERIAL8 material;
    D3DLIGHT8 light;
    BOOL lightEnabled;
    D3DVIEWPORT8 viewport;
    DWORD shader;
    // The object pointers here are plain copies without a reference of their own. The fixture owns
    // the objects, and a Snapshot must not be used after TearDown.
    IDirect3DBaseTexture8* texture;
    IDirect3DVertexBuffer8* stream;
    UINT stride;
    IDirect3DIndexBuffer8* indices;
    UINT baseVertex;
    float plane[4];
};

// Pattern makes a full set of values, Set writes it to the device and ExpectState reads it back
// through the Get calls. There are two textures, vertex buffers and index buffers, so that object
// bindings can change between patterns like the numbers do.
class StateBlockTest : public DeviceTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as the Create calls below need m_Device.
        DeviceTest::SetUp();
        m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_TextureA);
        m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_TextureB);
        m_Device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &m_BufferA);
        m_Device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &m_BufferB);
        m_Device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_IndicesA);
        m_Device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_IndicesB);
    }
    void TearDown() override
    {
        // Bindings are undone before the objects are released, and the device goes last. Just the
        // slots that Set uses are cleared, so a test that binds a texture to another stage has to
        // clear that itself.
        m_Device->SetTexture(0, nullptr);
        m_Device->SetStreamSource(0, nullptr, 0);
        m_Device->SetIndices(nullptr, 0);
        // A count other than 0 means that somebody still owns a reference, for example a Get call
        // in a test whose result was not released.
        for (IUnknown* object : std::initializer_list<IUnknown*>{
                 m_TextureA, m_TextureB, m_BufferA, m_BufferB, m_IndicesA, m_IndicesB})
            EXPECT_EQ(object->Release(), 0u);
        DeviceTest::TearDown();
    }

    // The seed drives the numbers, and first picks one of two values where few are valid, as with
    // enumerations and objects. Equal arguments give equal snapshots, so a test can build the
    // expected state again instead of keeping it.
    Snapshot Pattern(int seed, bool first)
    {
        Snapshot s{};
        // Leaves room for different numbers from one seed: seed 2 gives an alpha reference of 21
        // and a coordinate index of 23. Those are stored and read back here, and nothing is drawn
        // with them.
        const DWORD base = DWORD(seed) * 10;
        s.renderStates[0] = first ? D3DCULL_NONE : D3DCULL_CW;
        s.renderStates[1] = base + 1;
        s.renderStates[2] = first ? TRUE : FALSE;
        s.renderStates[3] = Bits(float(seed) * 0.5f);
        s.stageStates[0] = first ? D3DTOP_ADD : D3DTOP_MODULATE2X;
        s.stageStates[1] = first ? D3DTADDRESS_CLAMP : D3DTADDRESS_MIRROR;
        s.stageStates[2] = base + 3;
        s.world = Matrix(float(seed));
        s.view = Matrix(float(seed) + 100);
        s.projection = Matrix(float(seed) + 200);
        s.texture1 = Matrix(float(seed) + 300);
        s.material.Diffuse = D3DCOLORVALUE{float(seed), 0.5f, 0.25f, 1.0f};
        s.material.Power = float(seed) * 2;
        // Has to be a real light type, since SetLight refuses the type 0 of a zeroed light.
        s.light.Type = first ? D3DLIGHT_POINT : D3DLIGHT_SPOT;
        s.light.Range = float(seed) * 3;
        s.light.Diffuse.g = float(seed);
        s.lightEnabled = first;
        // Must stay inside the 64 x 48 target or SetViewport refuses it. The largest seed in use,
        // 7, ends at x = 27 and y = 32.
        s.viewport = D3DVIEWPORT8{DWORD(seed), 2, 20, 30, 0.25f, 0.75f};
        s.shader = first ? 0x252u : 0x44u;
        s.texture = first ? m_TextureA : m_TextureB;
        s.stream = first ? m_BufferA : m_BufferB;
        s.stride = first ? 44 : 20;
        s.indices = first ? m_IndicesA : m_IndicesB;
        s.baseVertex = DWORD(seed);
        s.plane[0] = float(seed);
        // Keeps the plane from being all zero when the seed is 0.
        s.plane[3] = 1.0f;
        return s;
    }

    // Results are not checked here. A call that was refused shows up in ExpectState, as the old
    // value is still there.
    void Set(const Snapshot& s)
    {
        m_Device->SetRenderState(D3DRS_CULLMODE, s.renderStates[0]);
        m_Device->SetRenderState(D3DRS_ALPHAREF, s.renderStates[1]);
        m_Device->SetRenderState(D3DRS_FOGENABLE, s.renderStates[2]);
        m_Device->SetRenderState(D3DRS_FOGSTART, s.renderStates[3]);
        m_Device->SetTextureStageState(1, D3DTSS_COLOROP, s.stageStates[0]);
        m_Device->SetTextureStageState(3, D3DTSS_ADDRESSU, s.stageStates[1]);
        m_Device->SetTextureStageState(7, D3DTSS_TEXCOORDINDEX, s.stageStates[2]);
        m_Device->SetTransform(D3DTS_WORLD, &s.world);
        m_Device->SetTransform(D3DTS_VIEW, &s.view);
        m_Device->SetTransform(D3DTS_PROJECTION, &s.projection);
        m_Device->SetTransform(D3DTS_TEXTURE1, &s.texture1);
        m_Device->SetMaterial(&s.material);
        // Set before LightEnable: enabling an index without a light would first make the default
        // light there.
        m_Device->SetLight(2, &s.light);
        m_Device->LightEnable(2, s.lightEnabled);
        m_Device->SetViewport(&s.viewport);
        m_Device->SetVertexShader(s.shader);
        m_Device->SetTexture(0, s.texture);
        m_Device->SetStreamSource(0, s.stream, s.stride);
        m_Device->SetIndices(s.indices, s.baseVertex);
        m_Device->SetClipPlane(1, s.plane);
    }

    // Reads the same states as Set writes, slot by slot. Each mismatch is reported and the reading
    // goes on, so one run shows everything that was not restored.
    void ExpectState(const Snapshot& s)
    {
        DWORD value;
        // The order has to match Snapshot::renderStates, as the loop pairs the two arrays by
        // index.
        const D3DRENDERSTATETYPE states[4] = {D3DRS_CULLMODE, D3DRS_ALPHAREF, D3DRS_FOGENABLE,
                                              D3DRS_FOGSTART};
        for (int i = 0; i < 4; ++i) {
            m_Device->GetRenderState(states[i], &value);
            EXPECT_EQ(value, s.renderStates[i]) << "render state " << states[i];
        }
        m_Device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
        EXPECT_EQ(value, s.stageStates[0]);
        m_Device->GetTextureStageState(3, D3DTSS_ADDRESSU, &value);
        EXPECT_EQ(value, s.stageStates[1]);
        m_Device->GetTextureStageState(7, D3DTSS_TEXCOORDINDEX, &value);
        EXPECT_EQ(value, s.stageStates[2]);
        D3DMATRIX m;
        const std::pair<D3DTRANSFORMSTATETYPE, const D3DMATRIX*> transforms[4] = {
            {D3DTS_WORLD, &s.world},
            {D3DTS_VIEW, &s.view},
            {D3DTS_PROJECTION, &s.projection},
            {D3DTS_TEXTURE1, &s.texture1}};
        for (const auto& [type, expected] : transforms) {
            m_Device->GetTransform(type, &m);
            EXPECT_EQ(std::memcmp(&m, expected, sizeof m), 0) << "transform " << type;
        }
        // memcmp works for the structures compared here because they consist of four-byte members
        // without padding, and Pattern zeroes the members it does not set.
        D3DMATERIAL8 material;
        m_Device->GetMaterial(&material);
        EXPECT_EQ(std::memcmp(&material, &s.material, sizeof material), 0);
        D3DLIGHT8 light;
        // light is uninitialised if this fails, hence the ASSERT. In a helper it leaves just
        // ExpectState; the calling test goes on.
        ASSERT_EQ(m_Device->GetLight(2, &light), D3D_OK);
        EXPECT_EQ(std::memcmp(&light, &s.light, sizeof light), 0);
        BOOL enabled;
        m_Device->GetLightEnable(2, &enabled);
        EXPECT_EQ(enabled, s.lightEnabled);
        D3DVIEWPORT8 viewport;
        m_Device->GetViewport(&viewport);
        EXPECT_EQ(std::memcmp(&viewport, &s.viewport, sizeof viewport), 0);
        m_Device->GetVertexShader(&value);
        EXPECT_EQ(value, s.shader);
        // The Get calls for texture, stream and indices each hand out a reference. It has to be
        // given back, or the release counts in TearDown would not reach 0.
        IDirect3DBaseTexture8* texture = nullptr;
        m_Device->GetTexture(0, &texture);
        EXPECT_EQ(texture, s.texture);
        if (texture)
            texture->Release();
        IDirect3DVertexBuffer8* stream = nullptr;
        UINT stride = 0;
        m_Device->GetStreamSource(0, &stream, &stride);
        EXPECT_EQ(stream, s.stream);
        EXPECT_EQ(stride, s.stride);
        if (stream)
            stream->Release();
        IDirect3DIndexBuffer8* indices = nullptr;
        UINT base = 0;
        m_Device->GetIndices(&indices, &base);
        EXPECT_EQ(indices, s.indices);
        EXPECT_EQ(base, s.baseVertex);
        if (indices)
            indices->Release();
        float plane[4];
        m_Device->GetClipPlane(1, plane);
        EXPECT_EQ(std::memcmp(plane, s.plane, sizeof plane), 0);
    }

    // Created in SetUp and released in TearDown. The A objects belong to patterns with first set,
    // the B objects to the others.
    IDirect3DTexture8* m_TextureA = nullptr;
    IDirect3DTexture8* m_TextureB = nullptr;
    IDirect3DVertexBuffer8* m_BufferA = nullptr;
    IDirect3DVertexBuffer8* m_BufferB = nullptr;
    IDirect3DIndexBuffer8* m_IndicesA = nullptr;
    IDirect3DIndexBuffer8* m_IndicesB = nullptr;
};

TEST_F(StateBlockTest, CreateCapturesAtOnceAndApplyRestoresEverything)
{
    const Snapshot first = Pattern(1, true);
    Set(first);
    DWORD token = 0;
    ASSERT_EQ(m_Device->CreateStateBlock(D3DSBT_ALL, &token), D3D_OK);
    EXPECT_NE(token, 0xFFFFFFFFu);
    Set(Pattern(2, false));
    // Shows that the second pattern really reached the device. Otherwise the check after
    // ApplyStateBlock could pass without anything having been restored.
    ExpectState(Pattern(2, false));
    ASSERT_EQ(m_Device->ApplyStateBlock(token), D3D_OK);
    ExpectState(first);
    EXPECT_EQ(m_Device->DeleteStateBlock(token), D3D_OK);
    // The token is dead once its block is deleted, and using it is refused.
    EXPECT_EQ(m_Device->ApplyStateBlock(token), D3DERR_INVALIDCALL);
}

TEST_F(StateBlockTest, CaptureRefreshesTheBlock)
{
    Set(Pattern(1, true));
    DWORD token = 0;
    m_Device->CreateStateBlock(D3DSBT_ALL, &token);
    const Snapshot second = Pattern(2, false);
    Set(second);
    ASSERT_EQ(m_Device->CaptureStateBlock(token), D3D_OK);
    // A third pattern, so that the final check can tell the cases apart: the first would mean that
    // the capture changed nothing, the third that the apply changed nothing.
    Set(Pattern(3, true));
    m_Device->ApplyStateBlock(token);
    ExpectState(second);
    m_Device->DeleteStateBlock(token);
}

// The engine's state stack: 32 blocks captured in turn, popped in reverse.
TEST_F(StateBlockTest, ManyBlocksAsAStack)
{
    DWORD tokens[32];
    // The 32 blocks exist side by side before the first is captured into. The loops below then use
    // the first eight of them.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(m_Device->CreateStateBlock(D3DSBT_ALL, &tokens[i]), D3D_OK);
    for (int i = 0; i < 8; ++i) {
        Set(Pattern(i, i % 2 == 0));
        m_Device->CaptureStateBlock(tokens[i]);
    }
    // Going down from 7, each apply must bring back its own pattern. A capture that leaked into
    // another block would show as the wrong seed.
    for (int i = 7; i >= 0; --i) {
        m_Device->ApplyStateBlock(tokens[i]);
        ExpectState(Pattern(i, i % 2 == 0));
    }
    for (DWORD token : tokens)
        EXPECT_EQ(m_Device->DeleteStateBlock(token), D3D_OK);
}

// PushState/PopState must undo light changes, also of lights the device did not have yet
// when the blocks were made.
TEST_F(StateBlockTest, WholeDeviceBlockRestoresLightsMadeAfterIt)
{
    DWORD token = 0;
    // Made while no light has been set, so the later capture has to take in light 0 as a new one.
    m_Device->CreateStateBlock(D3DSBT_ALL, &token);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_POINT;
    light.Range = 10.0f;
    m_Device->SetLight(0, &light);
    m_Device->LightEnable(0, TRUE);
    m_Device->CaptureStateBlock(token); // push: light 0 on
    // Changes light 0 after the capture, so the range of 10 read at the end can come just from the
    // block.
    light.Range = 99.0f;
    m_Device->SetLight(0, &light);
    m_Device->LightEnable(5, TRUE); // a light the block has never seen
    m_Device->ApplyStateBlock(token); // pop
    D3DLIGHT8 out;
    m_Device->GetLight(0, &out);
    EXPECT_EQ(out.Range, 10.0f);
    BOOL enabled = FALSE;
    m_Device->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    // enabled is TRUE from the read of light 0, so the FALSE expected here must be written by this
    // call. Light 5 is not in the block, and applying a whole-device block switches it off.
    m_Device->GetLightEnable(5, &enabled);
    EXPECT_FALSE(enabled);
    m_Device->DeleteStateBlock(token);
}

// A block holds what it captured: the texture outlives the application's last reference.
TEST_F(StateBlockTest, BlockKeepsCapturedObjectsAlive)
{
    IDirect3DTexture8* texture = nullptr;
    m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    // Stage 1 is not cleared by TearDown, so the test unbinds it at its end.
    m_Device->SetTexture(1, texture);
    DWORD token = 0;
    m_Device->CreateStateBlock(D3DSBT_ALL, &token);
    m_Device->SetTexture(1, nullptr);
    // The count reaches 0 although the block still holds the texture: the block's hold is not part
    // of the number that Release returns.
    EXPECT_EQ(texture->Release(), 0u);
    m_Device->ApplyStateBlock(token);
    // AddRef returns the new count, so one less is the count before it. The Release that follows
    // undoes the probe.
    const ULONG deviceRefs = m_Device->AddRef() - 1;
    m_Device->Release();
    IDirect3DBaseTexture8* bound = nullptr;
    m_Device->GetTexture(1, &bound);
    // An ASSERT, because bound is followed on the next line. The pointer must be the very same
    // object, not a copy made by the block.
    ASSERT_EQ(bound, static_cast<IDirect3DBaseTexture8*>(texture));
    EXPECT_EQ(bound->GetType(), D3DRTYPE_TEXTURE); // still a live object
    // Handed out again, it holds the device again.
    EXPECT_EQ(m_Device->AddRef() - 1, deviceRefs + 1);
    m_Device->Release();
    bound->Release();
    m_Device->SetTexture(1, nullptr);
    m_Device->DeleteStateBlock(token);
}

TEST_F(StateBlockTest, RecordedBlockHoldsOnlyWhatWasSet)
{
    ASSERT_EQ(m_Device->BeginStateBlock(), D3D_OK);
    // Recordings do not nest: a second begin is refused, and the first recording goes on.
    EXPECT_EQ(m_Device->BeginStateBlock(), D3DERR_INVALIDCALL);
    m_Device->SetRenderState(D3DRS_ALPHAREF, 77);
    m_Device->SetRenderState(D3DRS_ALPHAREF, 78); // the last value wins
    m_Device->SetTexture(0, m_TextureA);
    DWORD value = 0;
    m_Device->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 0u); // recording does not change the device
    DWORD token = 0;
    ASSERT_EQ(m_Device->EndStateBlock(&token), D3D_OK);

    // Set after the recording ended, so the block knows nothing of it. Applying a whole-device
    // block would have reset it; this one must not.
    m_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_Device->ApplyStateBlock(token);
    m_Device->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 78u);
    m_Device->GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE)); // not in the block: left alone
    IDirect3DBaseTexture8* bound = nullptr;
    m_Device->GetTexture(0, &bound);
    // The recorded texture was not bound while recording, so finding it here shows that
    // ApplyStateBlock did the binding.
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture8*>(m_TextureA));
    bound->Release();
    m_Device->DeleteStateBlock(token);
}

} // namespace
} // namespace D3d8Test
