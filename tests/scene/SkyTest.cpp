// Sky box and sky dome: their geometry (vertices, texture coordinates, indices, counts), the
// draws they make, and the transforms and states they draw with and leave behind.
#include "engine/scene/MatrixRotationAngles.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/SkyBox.h"
#include "engine/scene/SkyBoxVertex.h"
#include "engine/scene/SkyDome.h"
#include "engine/scene/SkyDomeVertex.h"
#include "tests/scene/FxTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace OrvaneEngine;
using namespace FxTest;
using OrvaneTest::ExpectMatrixNear;
using OrvaneTest::Owned;

namespace {

constexpr float kPi = D3DX_PI;

// Fixture for the box and the dome used on their own, without a scene. Tests build a backdrop,
// render it once through RenderWithJournal and then read the recorded draws or the device itself.
// SetUp puts m_Camera's view and projection on the device, which later tests expect to find there
// again after a render.
class SkyTest : public FxDeviceTest {
protected:
    void SetUp() override
    {
        FxDeviceTest::SetUp();
        // Gives six separate textures with blue from 0x20 for index 0 to 0xC0 for index 5. The
        // tests tell them apart by pointer, so each face needs its own object.
        for (int i = 0; i < 6; ++i)
            m_Textures[i] = MakeTexture(1, 1, {D3DCOLOR(0xFF000000u | (0x20u * (i + 1)))});
        // The eye stands off the origin so that the view carries a translation. With the eye at
        // the origin, a backdrop that kept the translation could not be told from one that drops
        // it.
        m_Camera.eye = D3DXVECTOR3(4.0f, -3.0f, 2.0f);
        m_Camera.at = D3DXVECTOR3(5.0f, -2.0f, 6.0f);
        m_Camera.Apply(m_Device);
    }
    void TearDown() override
    {
        // The textures go before the base fixture is torn down. The null check covers a SetUp that
        // ended early, since the test framework still calls TearDown then.
        for (IDirect3DTexture8*& texture : m_Textures) {
            if (texture)
                texture->Release();
            texture = nullptr;
        }
        FxDeviceTest::TearDown();
    }

    // Front, back, down, up, left, right: the order the box draws its faces in.
    void GiveAllFaces(CSkyBox* box)
    {
        for (int face = 0; face < 6; ++face)
            SetSkyBoxFace(box, face, m_Textures[face]);
    }

    // A template because the box and the dome are rendered through the same call. Only the Render
    // call falls between start and stop, so setting up textures or states beforehand is not
    // recorded. Callers rely on each call starting from an empty journal: the dome's pass test
    // expects one draw after each of three calls.
    template <typename Sky>
    void RenderWithJournal(Sky* sky, int pass)
    {
        CRenderContext context(pass, 0.0f, 0.0f);
        StartJournal();
        sky->Render(&context);
        StopJournal();
    }

    // The camera's view with its translation row zeroed.
    D3DXMATRIX RotationOnlyView() const
    {
        // With row vectors the translation sits in _41, _42 and _43. Zeroing it keeps the camera's
        // turn and drops its place, so the backdrop seems equally far from wherever the camera
        // stands.
        D3DXMATRIX view = m_Camera.View();
        view._41 = view._42 = view._43 = 0.0f;
        return view;
    }

    // The fixture keeps one reference to each texture for the whole test, so a backdrop that
    // releases its own reference never destroys one.
    IDirect3DTexture8* m_Textures[6] = {};
    CameraSetup m_Camera;
};

// ---- Sky box geometry -------------------------------------------------------------------

// Corner 0 to 3 of each face: x, y, z, u, v as stored (before the half turn about X).
const SkyBoxVertex kBoxVertices[24] = {
    {10, 10, -10, 0, 1},  {-10, 10, -10, 1, 1}, {-10, -10, -10, 1, 0}, {10, -10, -10, 0, 0},
    {-10, 10, 10, 0, 1},  {10, 10, 10, 1, 1},   {10, -10, 10, 1, 0},   {-10, -10, 10, 0, 0},
    {10, 10, 10, 0, 0},   {-10, 10, 10, 0, 1},  {-10, 10, -10, 1, 1},  {10, 10, -10, 1, 0},
    {-10, -10, 10, 0, 0}, {10, -10, 10, 0, 1},  {10, -10, -10, 1, 1},  {-10, -10, -10, 1, 0},
    {-10, 10, -10, 0, 1}, {-10, 10, 10, 1, 1},  {-10, -10, 10, 1, 0},  {-10, -10, -10, 0, 0},
    {10, 10, 10, 0, 1},   {10, 10, -10, 1, 1},  {10, -10, -10, 1, 0},  {10, -10, 10, 0, 0},
};

// The draws are checked first, then the buffers they name are read back and compared with the
// table above. The box has to stay alive until the end, because the journal entries are used here
// as plain pointers to its buffers.
TEST_F(SkyTest, BoxDrawsSixFacesOfTwoTrianglesFromItsBuffers)
{
    Owned<CSkyBox> box(new CSkyBox());
    GiveAllFaces(box);
    RenderWithJournal(box.get(), 0);
    const std::vector<JournalEntry> draws = Draws();
    // Fatal on a wrong count, since the loop and the buffer checks below index into draws.
    ASSERT_EQ(draws.size(), 6u);
    for (UINT face = 0; face < 6; ++face) {
        SCOPED_TRACE("face " + std::to_string(face));
        EXPECT_EQ(draws[face].kind, JournalEntry::DrawIndexed);
        EXPECT_EQ(draws[face].primitive, D3DPT_TRIANGLELIST);
        // Each face owns six consecutive indices, so face 4 starts at index 24 and its two
        // triangles use 24 to 29.
        EXPECT_EQ(draws[face].offset, 6 * face) << "start index";
        EXPECT_EQ(draws[face].size, 2u) << "triangles";
        EXPECT_EQ(draws[face].state->textures[0], m_Textures[face]);
        EXPECT_EQ(draws[face].buffer, draws[0].buffer);
        EXPECT_EQ(draws[face].state->streams[0].stride, 20u);
        // Direct3D 8 selects a fixed vertex format by passing its FVF code to SetVertexShader, so
        // the same value is expected here and in the buffer's description below.
        EXPECT_EQ(draws[face].state->vertexShader, DWORD(0x102));
    }

    auto* vertexBuffer = static_cast<IDirect3DVertexBuffer8*>(const_cast<void*>(draws[0].buffer));
    D3DVERTEXBUFFER_DESC vertexDesc{};
    vertexBuffer->GetDesc(&vertexDesc);
    // 24 vertices, four for each face, of five floats each: 480 bytes. Corners are not shared
    // between faces because the same position needs different texture coordinates on each.
    EXPECT_EQ(vertexDesc.Size, 24u * 20u);
    EXPECT_EQ(vertexDesc.Usage, DWORD(D3DUSAGE_WRITEONLY));
    EXPECT_EQ(vertexDesc.FVF, DWORD(0x102));
    EXPECT_EQ(vertexDesc.Pool, D3DPOOL_DEFAULT);
    const std::vector<SkyBoxVertex> vertices = ReadVertices<SkyBoxVertex>(draws[0].buffer, 0, 24);
    ASSERT_EQ(vertices.size(), 24u);
    // Exact comparison is right here: the stored values are small whole numbers, which a float
    // holds without rounding.
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_EQ(vertices[i].x, kBoxVertices[i].x);
        EXPECT_EQ(vertices[i].y, kBoxVertices[i].y);
        EXPECT_EQ(vertices[i].z, kBoxVertices[i].z);
        EXPECT_EQ(vertices[i].u, kBoxVertices[i].u);
        EXPECT_EQ(vertices[i].v, kBoxVertices[i].v);
    }

    auto* indexBuffer = static_cast<IDirect3DIndexBuffer8*>(const_cast<void*>(draws[0].indices));
    D3DINDEXBUFFER_DESC indexDesc{};
    indexBuffer->GetDesc(&indexDesc);
    // 36 indices of two bytes each.
    EXPECT_EQ(indexDesc.Size, 72u);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);
    std::vector<WORD> expected;
    // Each face splits along the diagonal from corner 1 to corner 3. Face 2, whose vertices start
    // at 8, gives 8, 9, 11 and 9, 10, 11.
    for (WORD f = 0; f < 6; ++f)
        for (WORD corner : {0, 1, 3, 1, 2, 3})
            expected.push_back(WORD(4 * f + corner));
    EXPECT_EQ(ReadIndices(draws[0].indices), expected);
    // Leaves stream 0 empty, so that the device holds no reference to a vertex buffer when the
    // test ends.
    m_Device->SetStreamSource(0, nullptr, 0);
}

// One face to be textured alone. The number serves as texture index, as face index for
// SetSkyBoxFace and as the factor of the expected start index, so it must follow the box's drawing
// order.
struct FaceCase {
    const char* name;
    int face; // 0 front .. 5 right
};

// Lets the test framework print the case by name in a failure message instead of dumping its
// bytes.
std::ostream& operator<<(std::ostream& out, const FaceCase& c)
{
    return out << c.name;
}

class SkyBoxFace : public SkyTest, public ::testing::WithParamInterface<FaceCase> {};

// A face without a texture is skipped: a box with one texture draws that face alone, from
// its own six indices.
TEST_P(SkyBoxFace, OneTextureDrawsOneFace)
{
    // Skipped faces keep their place in the index buffer: with only face 3 textured, the single
    // draw still starts at index 18, not at 0.
    const FaceCase& c = GetParam();
    Owned<CSkyBox> box(new CSkyBox());
    SetSkyBoxFace(box, c.face, m_Textures[c.face]);
    RenderWithJournal(box.get(), 0);
    const std::vector<JournalEntry> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].offset, UINT(6 * c.face));
    EXPECT_EQ(draws[0].state->textures[0], m_Textures[c.face]);
}

INSTANTIATE_TEST_SUITE_P(Faces, SkyBoxFace,
                         ::testing::Values(FaceCase{"Front", 0}, FaceCase{"Back", 1},
                                           FaceCase{"Down", 2}, FaceCase{"Up", 3},
                                           FaceCase{"Left", 4}, FaceCase{"Right", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both halves look at the journal itself rather than at Draws(), so anything the journal records,
// not just a draw, would fail them.
TEST_F(SkyTest, BoxDrawsOnlyInPassZero)
{
    Owned<CSkyBox> box(new CSkyBox());
    GiveAllFaces(box);
    for (int pass : {1, 2}) {
        RenderWithJournal(box.get(), pass);
        EXPECT_TRUE(m_Journal.empty()) << "pass " << pass;
    }
    // A box without a texture in the pass where it would otherwise draw, which separates this
    // condition from the pass check above.
    Owned<CSkyBox> bare(new CSkyBox());
    RenderWithJournal(bare.get(), 0);
    EXPECT_TRUE(m_Journal.empty()) << "no textures, nothing drawn";
}

TEST_F(SkyTest, BoxFacesAreCounted)
{
    Owned<CSkyBox> box(new CSkyBox());
    // AddRef returns the new count, so subtracting one gives the count before the call, and the
    // Release that follows puts it back. The result is a baseline that the later counts are
    // compared with, whatever references the texture already has.
    const ULONG alone = m_Textures[0]->AddRef() - 1;
    m_Textures[0]->Release();
    // The same texture in two slots must count twice; otherwise clearing one slot would take away
    // the reference the other still needs.
    box->SetFront(m_Textures[0]);
    box->SetLeft(m_Textures[0]);
    EXPECT_EQ(box->GetFront(), m_Textures[0]);
    EXPECT_EQ(box->GetLeft(), m_Textures[0]);
    EXPECT_EQ(m_Textures[0]->AddRef() - 1, alone + 2);
    m_Textures[0]->Release();
    // Replacing a face and clearing one with null must both release the old texture, which brings
    // texture 0 back to its baseline.
    box->SetFront(m_Textures[1]);
    box->SetLeft(nullptr);
    EXPECT_EQ(box->GetLeft(), nullptr);
    EXPECT_EQ(m_Textures[0]->AddRef() - 1, alone);
    m_Textures[0]->Release();
    box.Reset();
    // The baseline was taken from texture 0 but holds for texture 1 too, as SetUp makes all six in
    // the same way.
    EXPECT_EQ(m_Textures[1]->AddRef() - 1, alone) << "destruction releases the faces";
    m_Textures[1]->Release();
}

// ---- What the backdrops draw with -------------------------------------------------------

struct RenderStateCase {
    D3DRENDERSTATETYPE state;
    // The value the state must have in the snapshot taken with each draw.
    DWORD atDraw;
    DWORD before; // a different value, set before rendering and expected afterwards
};

// With the depth test and depth writes off, a backdrop leaves the depth buffer alone and later
// geometry covers it. In each row the two values must differ, or a state that was never set or
// never restored would go unnoticed.
const RenderStateCase kBackdropStates[] = {
    {D3DRS_FOGENABLE, FALSE, TRUE},
    {D3DRS_ZENABLE, D3DZB_FALSE, D3DZB_TRUE},
    {D3DRS_ZFUNC, D3DCMP_ALWAYS, D3DCMP_LESS},
    {D3DRS_ZWRITEENABLE, FALSE, TRUE},
    {D3DRS_LIGHTING, FALSE, TRUE},
    {D3DRS_CULLMODE, D3DCULL_NONE, D3DCULL_CW},
    {D3DRS_ALPHABLENDENABLE, FALSE, TRUE},
};

// The same scheme as RenderStateCase, with the texture stage as a second key.
struct StageStateCase {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD atDraw;
    DWORD before;
};

// Stage 0 multiplies the texture by the diffuse colour. The vertices carry no colour, for which
// Direct3D supplies opaque white, so the texture comes through unchanged. Disabling stage 1 ends
// the chain there. Clamped addressing keeps filtering at a face's border from mixing in texels of
// the opposite border.
const StageStateCase kBackdropStageStates[] = {
    {0, D3DTSS_TEXCOORDINDEX, 0, 1},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE, D3DTTFF_COUNT2},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE, D3DTA_TFACTOR},
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_ADD},
    {0, D3DTSS_ALPHAOP, D3DTOP_DISABLE, D3DTOP_SELECTARG1},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE, D3DTOP_MODULATE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE, D3DTOP_MODULATE},
    {0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR},
    {0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR},
};

struct BackdropCase {
    const char* name;
    bool dome;
};

std::ostream& operator<<(std::ostream& out, const BackdropCase& c)
{
    return out << c.name;
}

// Runs the same tests on the box and the dome. The parameter decides which one RenderBackdrop
// builds, which world matrix is expected and how far the far plane lies.
class Backdrop : public SkyTest, public ::testing::WithParamInterface<BackdropCase> {
protected:
    // Must run before the render under test. It fills the device with the tables' other values;
    // view and projection are left as SetUp applied them.
    void SetDifferentStates()
    {
        for (const RenderStateCase& c : kBackdropStates)
            m_Device->SetRenderState(c.state, c.before);
        for (const StageStateCase& c : kBackdropStageStates)
            m_Device->SetTextureStageState(c.stage, c.state, c.before);
        // A scale by 3 equals neither the identity nor either backdrop's world matrix, so a
        // transform that the backdrop failed to set would show up in the draw's snapshot.
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, 3.0f, 3.0f, 3.0f);
        m_Device->SetTransform(D3DTS_WORLD, &scaling);
        m_Device->SetTransform(D3DTS_TEXTURE0, &scaling);
    }

    // The draws of one render of the box or the dome, given a lens of fov and aspect.
    std::vector<JournalEntry> RenderBackdrop(float fov, float aspect)
    {
        // The box or dome is destroyed before this returns. Callers may read the captured state in
        // the entries, but must not follow the buffer pointers.
        if (GetParam().dome) {
            Owned<CSkyDome> dome(new CSkyDome());
            // A fatal assertion is not possible here, because the framework allows those only in
            // functions that return void.
            EXPECT_TRUE(dome->Create(100.0f, 10.0f, 10.0f, 1.0f, 1.0f));
            dome->SetTexture(m_Textures[0]);
            dome->SetFieldOfView(fov);
            dome->SetAspectRatio(aspect);
            RenderWithJournal(dome.get(), 0);
        } else {
            Owned<CSkyBox> box(new CSkyBox());
            GiveAllFaces(box);
            box->SetFieldOfView(fov);
            box->SetAspectRatio(aspect);
            RenderWithJournal(box.get(), 0);
        }
        return Draws();
    }

    D3DXMATRIX World() const
    {
        D3DXMATRIX world;
        if (GetParam().dome) {
            // The dome is stored with its pole along +Z; turning by -90 degrees about X points it
            // up. The offsets are written into the matrix after the rotation, so they are not
            // turned with it.
            MatrixRotationAngles(&world, -kPi / 2.0f, 0.0f, 0.0f);
            world._42 = -400.5f;
            world._43 = -300.5f;
        } else {
            // The half turn sends (x, y, z) to (x, -y, -z): the front face, stored at z = -10,
            // ends up at z = 10, ahead of an unturned camera.
            MatrixRotationAngles(&world, kPi, 0.0f, 0.0f);
        }
        return world;
    }
};

TEST_P(Backdrop, DrawsWithTheCameraRotationAndItsOwnLens)
{
    SetDifferentStates();
    // The lens differs from the defaults of both kinds, about 1.396 and 1 for the box and 1.047
    // and 1.33 for the dome, so a setter without effect would be caught.
    const std::vector<JournalEntry> draws = RenderBackdrop(1.1f, 1.7f);
    ASSERT_FALSE(draws.empty());
    D3DXMATRIX projection;
    // The box's corners lie about 17.3 from the centre, well within 128. The dome is moved about
    // 500.7 away, so one of radius 1000 reaches out to about 1501, which needs the larger far
    // plane.
    D3DXMatrixPerspectiveFovLH(&projection, 1.1f, 1.7f, 0.01f,
                               GetParam().dome ? 2128.0f : 128.0f);
    D3DXMATRIX identity = OrvaneTest::IdentityMatrix();
    // Checks each draw and not just the first, since the box makes six and a state could change
    // between faces.
    for (const JournalEntry& draw : draws) {
        ExpectMatrixNear(RotationOnlyView(), D3DXMATRIX(draw.state->view));
        ExpectMatrixNear(projection, D3DXMATRIX(draw.state->projection));
        ExpectMatrixNear(World(), D3DXMATRIX(draw.state->world[0]));
        ExpectMatrixNear(identity, D3DXMATRIX(draw.state->texture[0]));
        for (const RenderStateCase& c : kBackdropStates)
            EXPECT_EQ(draw.state->renderStates[c.state], c.atDraw) << "render state " << c.state;
        for (const StageStateCase& c : kBackdropStageStates)
            EXPECT_EQ(draw.state->textureStageStates[c.stage][c.state], c.atDraw)
                << "stage " << c.stage << " state " << c.state;
    }
}

TEST_P(Backdrop, LeavesTheDeviceStateAsItFoundIt)
{
    SetDifferentStates();
    // A render that drew nothing would leave the device untouched and let the checks below succeed
    // without proving anything, so it is ruled out first.
    ASSERT_FALSE(RenderBackdrop(1.1f, 1.7f).empty());
    D3DXMATRIX matrix;
    // View and projection are compared with what SetUp applied, the world matrix and the states
    // with what SetDifferentStates set.
    m_Device->GetTransform(D3DTS_VIEW, &matrix);
    ExpectMatrixNear(m_Camera.View(), matrix);
    m_Device->GetTransform(D3DTS_PROJECTION, &matrix);
    ExpectMatrixNear(m_Camera.Projection(), matrix);
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, 3.0f, 3.0f, 3.0f);
    m_Device->GetTransform(D3DTS_WORLD, &matrix);
    ExpectMatrixNear(scaling, matrix);
    for (const RenderStateCase& c : kBackdropStates) {
        DWORD value = 0;
        m_Device->GetRenderState(c.state, &value);
        EXPECT_EQ(value, c.before) << "render state " << c.state;
    }
    for (const StageStateCase& c : kBackdropStageStates) {
        DWORD value = 0;
        m_Device->GetTextureStageState(c.stage, c.state, &value);
        EXPECT_EQ(value, c.before) << "stage " << c.stage << " state " << c.state;
    }
    // GetStreamSource adds a reference to the buffer it returns, hence the Release when the
    // expectation fails and there is one.
    IDirect3DVertexBuffer8* stream = nullptr;
    UINT stride = 0;
    m_Device->GetStreamSource(0, &stream, &stride);
    EXPECT_EQ(stream, nullptr);
    if (stream)
        stream->Release();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Backdrop,
                         ::testing::Values(BackdropCase{"Box", false}, BackdropCase{"Dome", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lens values ------------------------------------------------------------------------

TEST_F(SkyTest, LensDefaultsAndEnvelopes)
{
    Owned<CSkyBox> box(new CSkyBox());
    Owned<CSkyDome> dome(new CSkyDome());
    EXPECT_FLOAT_EQ(box->GetFieldOfView(), 80.0f * kPi / 180.0f);
    EXPECT_FLOAT_EQ(box->GetAspectRatio(), 1.0f);
    EXPECT_FLOAT_EQ(dome->GetFieldOfView(), 60.0f * kPi / 180.0f);
    EXPECT_FLOAT_EQ(dome->GetAspectRatio(), 1.33f);

    // The field of view runs from 0.5 at time 0 to 1.5 at time 1, the aspect ratio from 1 to 2
    // over the same span.
    Owned<CEnvelope> fov(OrvaneTest::NewLinearEnvelope(0.0f, 0.5f, 1.0f, 1.5f));
    Owned<CEnvelope> aspect(OrvaneTest::NewLinearEnvelope(0.0f, 1.0f, 1.0f, 2.0f));
    box->SetFieldOfViewEnvelope(fov);
    box->SetAspectRatioEnvelope(aspect);
    dome->SetFieldOfViewEnvelope(fov);
    dome->SetAspectRatioEnvelope(aspect);
    EXPECT_EQ(box->GetFieldOfViewEnvelope(), fov.get());
    EXPECT_EQ(dome->GetAspectRatioEnvelope(), aspect.get());
    // One reference held by the test, one by the box and one by the dome.
    EXPECT_EQ(fov->GetRefCount(), 3);

    // The animation time is 0.25, a quarter of the way along both lines: 0.5 + 0.25 = 0.75 and 1 +
    // 0.25 = 1.25. UpdateAnimation stores these in the lens, so the plain getters return them.
    CRenderContext context(0, 0.25f, 0.0f);
    box->UpdateAnimation(&context);
    dome->UpdateAnimation(&context);
    EXPECT_FLOAT_EQ(box->GetFieldOfView(), 0.75f);
    EXPECT_FLOAT_EQ(box->GetAspectRatio(), 1.25f);
    EXPECT_FLOAT_EQ(dome->GetFieldOfView(), 0.75f);
    EXPECT_FLOAT_EQ(dome->GetAspectRatio(), 1.25f);
    box.Reset();
    dome.Reset();
    // Destroying both backdrops gives back their references and leaves the test's own.
    EXPECT_EQ(fov->GetRefCount(), 1);
}

// ---- Sky dome geometry ------------------------------------------------------------------

struct DomeCountCase {
    const char* name;
    float longitudeStep;
    float latitudeStep;
    int vertices; // 0: Create fails
};

std::ostream& operator<<(std::ostream& out, const DomeCountCase& c)
{
    return out << c.name;
}

// NaN makes any ordered comparison false, so a check that merely rejects steps that are too small
// would let it through. It gets its own case for that reason.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each count is sectors times bands times four corners. A sector or band is made while its far
// edge stays within 360 or 90 degrees, and the start advances by the step cut to whole degrees.
// For 10.5 the sectors start at 0, 10, up to 340, which makes 35, and the bands at 0 to 70, which
// makes 8. A step below one degree would be cut to 0 and never advance, so Create refuses it.
const DomeCountCase kDomeCounts[] = {
    {"TenByTen", 10.0f, 10.0f, 36 * 9 * 4},
    {"ThirtyByThirty", 30.0f, 30.0f, 12 * 3 * 4},
    {"OneBand", 45.0f, 90.0f, 8 * 1 * 4},
    {"OneDegree", 1.0f, 1.0f, 360 * 90 * 4},
    // Steps that do not divide the circle: the loops advance by whole degrees (1 here) while
    // the corners lie 1.9 degrees on; the buffer holds what the loops write.
    {"StepsThatDoNotDivide", 1.9f, 45.0f, 359 * 2 * 4},
    {"FractionalSteps", 10.5f, 10.5f, 35 * 8 * 4},
    {"StepBelowOneDegree", 0.5f, 10.0f, 0},
    {"ZeroStep", 10.0f, 0.0f, 0},
    {"NegativeStep", -10.0f, 10.0f, 0},
    {"NaNStep", kNaN, 10.0f, 0},
    {"LongitudeBeyondTheCircle", 400.0f, 10.0f, 0},
    {"LatitudeBeyondThePole", 10.0f, 95.0f, 0},
};

class DomeCount : public SkyTest, public ::testing::WithParamInterface<DomeCountCase> {};

// Refused steps go through the same path as good ones: Create returns false, the count is 0 and a
// render with a texture set must still be harmless and draw nothing.
TEST_P(DomeCount, VertexCountFollowsTheLoops)
{
    const DomeCountCase& c = GetParam();
    Owned<CSkyDome> dome(new CSkyDome());
    EXPECT_EQ(dome->Create(100.0f, c.longitudeStep, c.latitudeStep, 1.0f, 1.0f), c.vertices > 0);
    EXPECT_EQ(dome->GetVertexCount(), c.vertices);
    dome->SetTexture(m_Textures[0]);
    RenderWithJournal(dome.get(), 0);
    const std::vector<JournalEntry> draws = Draws();
    if (c.vertices == 0) {
        EXPECT_TRUE(draws.empty());
        return;
    }
    // Every consecutive triple of vertices is a triangle.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draws[0].offset, 0u);
    // A strip of n vertices holds n - 2 triangles, so 1296 vertices give 1294. This includes the
    // triangles that join one group of four to the next.
    EXPECT_EQ(draws[0].size, UINT(c.vertices - 2));
    auto* buffer = static_cast<IDirect3DVertexBuffer8*>(const_cast<void*>(draws[0].buffer));
    D3DVERTEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    EXPECT_EQ(desc.Size, UINT(c.vertices) * 20u);
    EXPECT_EQ(desc.FVF, DWORD(0x102));
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_WRITEONLY));
}

INSTANTIATE_TEST_SUITE_P(Steps, DomeCount, ::testing::ValuesIn(kDomeCounts),
                         [](const auto& info) { return std::string(info.param.name); });

// The vertex of latitude phi and longitude theta (degrees) and its coordinates before any seam
// repair, in float arithmetic with the degree factor of D3DX_PI.
SkyDomeVertex ExpectedDomeVertex(float radius, float hTiling, float vTiling, float phiDegrees,
                                 float thetaDegrees)
{
    const float phi = phiDegrees * (kPi / 180.0f);
    const float theta = thetaDegrees * (kPi / 180.0f);
    const float x = std::sin(phi) * std::cos(theta);
    const float y = std::sin(phi) * std::sin(theta);
    const float z = std::cos(phi);
    // The tiling scales the angle before 0.5 is added, so the pattern grows outwards from 0.5 at
    // the pole. On the upper half atan2 stays within a quarter turn either way, so u spans 0.25 to
    // 0.75 at tiling 1 and 0 to 1 at tiling 2.
    return SkyDomeVertex{radius * x, radius * y, radius * z,
                         hTiling * std::atan2(x, z) / (2.0f * kPi) + 0.5f,
                         vTiling * std::asin(y) / kPi + 0.5f};
}

// On the rim at theta 90 and 270 degrees both x and z are rounding noise, and atan2 of them
// (u) can be anything; such vertices are left out of the u checks.
bool UIsDefined(const SkyDomeVertex& v, float radius)
{
    // The limit grows with the radius because the rounding noise does too. At radius 50 it is
    // 0.005, far above the noise and far below the 35 or so of the nearest real vertices.
    return std::fabs(v.x) + std::fabs(v.z) > 1e-4f * radius;
}

// Bands from the pole down, sectors round from 0, four corners each: (phi, theta),
// (phi + step, theta), (phi, theta + step), (phi + step, theta + step).
TEST_F(SkyTest, DomeVerticesLieOnTheSphereInBandAndSectorOrder)
{
    constexpr float kRadius = 50.0f;
    Owned<CSkyDome> dome(new CSkyDome());
    // Steps of 90 and 45 degrees give four sectors in two bands, 32 vertices, few enough to check
    // each one.
    ASSERT_TRUE(dome->Create(kRadius, 90.0f, 45.0f, 1.0f, 1.0f));
    ASSERT_EQ(dome->GetVertexCount(), 4 * 2 * 4);
    dome->SetTexture(m_Textures[0]);
    RenderWithJournal(dome.get(), 0);
    ASSERT_EQ(Draws().size(), 1u);
    const std::vector<SkyDomeVertex> vertices =
        ReadVertices<SkyDomeVertex>(Draws()[0].buffer, 0, 32);
    ASSERT_EQ(vertices.size(), 32u);
    int i = 0;
    for (int band = 0; band < 2; ++band) {
        for (int sector = 0; sector < 4; ++sector) {
            const float phi = 45.0f * float(band);
            const float theta = 90.0f * float(sector);
            // For band 1 and sector 2 these are vertices 24 to 27, starting at latitude 45 and
            // longitude 180.
            const float corners[4][2] = {
                {phi, theta}, {phi + 45, theta}, {phi, theta + 90}, {phi + 45, theta + 90}};
            for (const auto& corner : corners) {
                SCOPED_TRACE("vertex " + std::to_string(i));
                const SkyDomeVertex e =
                    ExpectedDomeVertex(kRadius, 1.0f, 1.0f, corner[0], corner[1]);
                const SkyDomeVertex& v = vertices[size_t(i++)];
                EXPECT_NEAR(v.x, e.x, 1e-4f);
                EXPECT_NEAR(v.y, e.y, 1e-4f);
                EXPECT_NEAR(v.z, e.z, 1e-4f);
                // Tiling 1 keeps u within 0.25 .. 0.75 and v within 0 .. 1: nothing wraps.
                if (UIsDefined(e, kRadius)) {
                    EXPECT_NEAR(v.u, e.u, 1e-5f);
                }
                EXPECT_NEAR(v.v, e.v, 1e-5f);
            }
        }
    }
}

// With horizontal tiling 2 the u values jump by about 1 between neighbouring sectors near the
// rim; the seam repair lifts the smaller values of such triples by 1. Every value stays its
// formula value or that plus 1, and v (tiling 1, no jump) is left alone.
TEST_F(SkyTest, DomeSeamRepairLiftsWrappedCoordinates)
{
    constexpr float kRadius = 100.0f;
    Owned<CSkyDome> dome(new CSkyDome());
    ASSERT_TRUE(dome->Create(kRadius, 10.0f, 10.0f, 2.0f, 1.0f));
    dome->SetTexture(m_Textures[0]);
    RenderWithJournal(dome.get(), 0);
    ASSERT_EQ(Draws().size(), 1u);
    const int count = dome->GetVertexCount();
    const std::vector<SkyDomeVertex> vertices =
        ReadVertices<SkyDomeVertex>(Draws()[0].buffer, 0, UINT(count));
    ASSERT_EQ(int(vertices.size()), count);

    int lifted = 0;
    for (int i = 0; i < count; ++i) {
        // Recovers the angles from the position in the buffer: 36 groups of four make a band, odd
        // corners lie one step down and corners 2 and 3 one step round. Vertex 151 is corner 3 of
        // group 37, so band 1 and sector 1, at latitude 20 and longitude 20.
        const int quad = i / 4;
        const int corner = i % 4;
        const float phi = 10.0f * float(quad / 36) + (corner % 2 ? 10.0f : 0.0f);
        const float theta = 10.0f * float(quad % 36) + (corner >= 2 ? 10.0f : 0.0f);
        const SkyDomeVertex e = ExpectedDomeVertex(kRadius, 2.0f, 1.0f, phi, theta);
        EXPECT_NEAR(vertices[size_t(i)].v, e.v, 1e-5f) << "vertex " << i;
        if (!UIsDefined(e, kRadius))
            continue;
        // The distance from the formula must be 0 or 1. Anything else would mean that the repair
        // moved a vertex by a wrong amount or more than once.
        const float shift = vertices[size_t(i)].u - e.u;
        ASSERT_TRUE(std::fabs(shift) < 1e-4f || std::fabs(shift - 1.0f) < 1e-4f)
            << "vertex " << i << " u " << vertices[size_t(i)].u << " formula " << e.u;
        lifted += shift > 0.5f ? 1 : 0;
    }
    // Without this a dome that never repaired its seam would pass, as unlifted values are accepted
    // above.
    EXPECT_GT(lifted, 0);
}

// Two sectors of 180 degrees, one band of 60, horizontal tiling 3: u is 0.5 at the pole, 1 at
// theta 0 and 360 and 0 at theta 180 on the band's edge. The triples (1, 2, 3) and (3, 4, 5)
// hold 1 and 0: the 0 of each is lifted to 1.
TEST_F(SkyTest, DomeSeamRepairByHand)
{
    Owned<CSkyDome> dome(new CSkyDome());
    // A second band would end at 120 degrees, beyond the rim, so there is just one: two sectors of
    // four vertices.
    ASSERT_TRUE(dome->Create(10.0f, 180.0f, 60.0f, 3.0f, 1.0f));
    ASSERT_EQ(dome->GetVertexCount(), 8);
    dome->SetTexture(m_Textures[0]);
    RenderWithJournal(dome.get(), 0);
    ASSERT_EQ(Draws().size(), 1u);
    const std::vector<SkyDomeVertex> vertices =
        ReadVertices<SkyDomeVertex>(Draws()[0].buffer, 0, 8);
    ASSERT_EQ(vertices.size(), 8u);
    // Vertex 3 lies at latitude 60 and longitude 180, where atan2 gives -60 degrees: 3 * (-60 /
    // 360) + 0.5 = 0. On the other side, +60 degrees gives 1.
    const float formulaU[8] = {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f};
    // Only vertices 3 and 5 change. The pole's 0.5 differs from its neighbours by just half a
    // texture, which does not count as a wrap, so it stays.
    const float repairedU[8] = {0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f};
    const float corners[8][2] = {{0, 0},   {60, 0},   {0, 180}, {60, 180},
                                 {0, 180}, {60, 180}, {0, 360}, {60, 360}};
    for (int i = 0; i < 8; ++i) {
        const SkyDomeVertex e = ExpectedDomeVertex(10.0f, 3.0f, 1.0f, corners[i][0], corners[i][1]);
        // Checks the helper against the values worked out by hand, so an error in the helper
        // cannot hide one in the dome.
        EXPECT_NEAR(e.u, formulaU[i], 1e-5f) << "vertex " << i;
        EXPECT_NEAR(vertices[size_t(i)].u, repairedU[i], 1e-5f) << "vertex " << i;
        // The longitudes 0, 180 and 360 all give y = 0, so v is 0.5 throughout and has no seam.
        EXPECT_NEAR(vertices[size_t(i)].v, 0.5f, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(vertices[size_t(i)].z, e.z, 1e-5f) << "vertex " << i;
    }
}

TEST_F(SkyTest, ASecondDomeCreateReplacesTheFirst)
{
    Owned<CSkyDome> dome(new CSkyDome());
    // A Direct3D 8 resource holds a reference to its device, so the device's count shows whether
    // the dome's vertex buffer is alive.
    const ULONG before = DeviceRefCount();
    ASSERT_TRUE(dome->Create(100.0f, 10.0f, 10.0f, 1.0f, 1.0f));
    const ULONG withBuffer = DeviceRefCount();
    EXPECT_EQ(withBuffer, before + 1);
    ASSERT_TRUE(dome->Create(100.0f, 30.0f, 30.0f, 1.0f, 1.0f));
    EXPECT_EQ(DeviceRefCount(), withBuffer) << "the first buffer was released";
    // Twelve sectors in three bands of four vertices.
    EXPECT_EQ(dome->GetVertexCount(), 144);
    // A Create that fails does not keep the earlier geometry: the buffer is released and the count
    // drops to 0, so the dome is empty afterwards.
    EXPECT_FALSE(dome->Create(100.0f, 0.0f, 30.0f, 1.0f, 1.0f));
    EXPECT_EQ(DeviceRefCount(), before);
    EXPECT_EQ(dome->GetVertexCount(), 0);
}

// The dome draws in every pass, and not at all without a texture or before Create.
TEST_F(SkyTest, DomeDrawsInEveryPassOnceItHasGeometryAndATexture)
{
    Owned<CSkyDome> dome(new CSkyDome());
    // The texture is set first, so that the lack of geometry alone must stop the draw.
    dome->SetTexture(m_Textures[0]);
    RenderWithJournal(dome.get(), 0);
    EXPECT_TRUE(m_Journal.empty()) << "never created";
    ASSERT_TRUE(dome->Create(100.0f, 30.0f, 30.0f, 1.0f, 1.0f));
    for (int pass = 0; pass < 3; ++pass) {
        RenderWithJournal(dome.get(), pass);
        EXPECT_EQ(Draws().size(), 1u) << "pass " << pass;
    }
    // The reverse case: the geometry is still there, and taking the texture away is enough to stop
    // the dome from drawing.
    dome->SetTexture(nullptr);
    EXPECT_EQ(dome->GetTexture(), nullptr);
    RenderWithJournal(dome.get(), 0);
    EXPECT_TRUE(m_Journal.empty()) << "no texture";
}

} // namespace
