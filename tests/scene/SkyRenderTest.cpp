// The sky box and the sky dome rendered headless through the scene, compared with pictures
// computed in the test: for every pixel the ray through the backdrop's own lens, turned by the
// camera's rotation (never moved by its position), meets a face of the box, whose texture is
// sampled bilinearly at the face's coordinates; a mesh drawn afterwards covers the box.
#include "engine/scene/Camera.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialGroup.h"
#include "engine/scene/MatrixRotationAngles.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkyBox.h"
#include "engine/scene/SkyDome.h"
#include "engine/scene/Vertex.h"
#include "tests/scene/FxTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace OrvaneEngine;
using namespace FxTest;
using OrvaneTest::Owned;

namespace {

constexpr float kPi = D3DX_PI;
constexpr D3DCOLOR kClear = 0xFF101010u;
constexpr float kSkyFieldOfView = 1.2f;
constexpr float kSkyAspect = float(kTargetWidth) / float(kTargetHeight);
constexpr int kTolerance = 4;

// Face f in the box's order (front, back, down, up, left, right), quadrant q of its 2x2
// texture (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
D3DCOLOR Texel(int face, int quadrant)
{
    const DWORD r = 40 + 40 * DWORD(face);
    const DWORD g = quadrant & 1 ? 220 : 60;
    const DWORD b = quadrant & 2 ? 200 : 30;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

struct Rgb {
    float r, g, b;
};

Rgb ToRgb(D3DCOLOR c)
{
    return {float(Channel(c, 2)), float(Channel(c, 1)), float(Channel(c, 0))};
}

Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

D3DCOLOR ToColor(const Rgb& c)
{
    auto byte = [](float v) { return DWORD(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Linear filtering of the face's 2x2 texture with clamped addressing: texel centres at 0.25
// and 0.75.
D3DCOLOR SampleFace(int face, float u, float v)
{
    const float x = std::clamp(u * 2.0f - 0.5f, 0.0f, 1.0f);
    const float y = std::clamp(v * 2.0f - 0.5f, 0.0f, 1.0f);
    const Rgb top = Mix(ToRgb(Texel(face, 0)), ToRgb(Texel(face, 1)), x);
    const Rgb bottom = Mix(ToRgb(Texel(face, 2)), ToRgb(Texel(face, 3)), x);
    return ToColor(Mix(top, bottom, y));
}

// The box's faces as stored: corners 0, 1 and 3 (corner 2 completes the parallelogram) with
// their texture coordinates.
struct FaceCorners {
    D3DXVECTOR3 p0, p1, p3;
    float u0, v0, u1, v1, u3, v3;
};

const FaceCorners kFaces[6] = {
    {{10, 10, -10}, {-10, 10, -10}, {10, -10, -10}, 0, 1, 1, 1, 0, 0},  // front
    {{-10, 10, 10}, {10, 10, 10}, {-10, -10, 10}, 0, 1, 1, 1, 0, 0},    // back
    {{10, 10, 10}, {-10, 10, 10}, {10, 10, -10}, 0, 0, 0, 1, 1, 0},     // down
    {{-10, -10, 10}, {10, -10, 10}, {-10, -10, -10}, 0, 0, 0, 1, 1, 0}, // up
    {{-10, 10, -10}, {-10, 10, 10}, {-10, -10, -10}, 0, 1, 1, 1, 0, 0}, // left
    {{10, 10, 10}, {10, 10, -10}, {10, -10, 10}, 0, 1, 1, 1, 0, 0},     // right
};

// Which stored face a direction in stored coordinates meets, and where.
int FaceOf(const D3DXVECTOR3& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (az >= ax && az >= ay)
        return d.z < 0 ? 0 : 1;
    if (ay >= ax)
        return d.y > 0 ? 2 : 3;
    return d.x < 0 ? 4 : 5;
}

// The texture coordinates of the point p of face f: p = p0 + a (p1 - p0) + b (p3 - p0).
void FaceCoordinates(int f, const D3DXVECTOR3& p, float& u, float& v)
{
    const FaceCorners& c = kFaces[f];
    const D3DXVECTOR3 e1 = c.p1 - c.p0, e3 = c.p3 - c.p0, q = p - c.p0;
    const float a = D3DXVec3Dot(&q, &e1) / D3DXVec3Dot(&e1, &e1);
    const float b = D3DXVec3Dot(&q, &e3) / D3DXVec3Dot(&e3, &e3);
    u = c.u0 + a * (c.u1 - c.u0) + b * (c.u3 - c.u0);
    v = c.v0 + a * (c.v1 - c.v0) + b * (c.v3 - c.v0);
}

// The world direction of the ray through point (x, y) of the target for a lens of fieldOfView
// and aspect, turned by the camera's rotation.
D3DXVECTOR3 RayDirection(float x, float y, const D3DXMATRIX& cameraRotation, float fieldOfView,
                         float aspect)
{
    const float tanHalf = std::tan(fieldOfView / 2.0f);
    const float ndcX = x / kTargetWidth * 2.0f - 1.0f;
    const float ndcY = 1.0f - y / kTargetHeight * 2.0f;
    const D3DXVECTOR3 view(ndcX * aspect * tanHalf, ndcY * tanHalf, 1.0f);
    D3DXVECTOR3 world;
    D3DXVec3TransformNormal(&world, &view, &cameraRotation);
    return world;
}

// The box is drawn turned half a turn about X: stored (x, y, z) shows at (x, -y, -z).
D3DXVECTOR3 Stored(const D3DXVECTOR3& world)
{
    return D3DXVECTOR3(world.x, -world.y, -world.z);
}

struct SkyPixel {
    bool certain; // the pixel and its neighbourhood see one face
    int face;
    D3DCOLOR color;
};

SkyPixel ExpectedSkyPixel(int px, int py, const D3DXMATRIX& cameraRotation)
{
    const D3DXVECTOR3 d = Stored(RayDirection(px + 0.5f, py + 0.5f, cameraRotation,
                                              kSkyFieldOfView, kSkyAspect));
    SkyPixel pixel{true, FaceOf(d), 0};
    for (float dx : {-0.75f, 0.75f})
        for (float dy : {-0.75f, 0.75f})
            if (FaceOf(Stored(RayDirection(px + 0.5f + dx, py + 0.5f + dy, cameraRotation,
                                           kSkyFieldOfView, kSkyAspect))) != pixel.face)
                pixel.certain = false;
    const float scale = 10.0f / std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    float u = 0, v = 0;
    FaceCoordinates(pixel.face, d * scale, u, v);
    pixel.color = SampleFace(pixel.face, u, v);
    return pixel;
}

struct CameraCase {
    const char* name;
    D3DXVECTOR3 position;
    D3DXVECTOR3 rotation; // pitch, heading, bank
};

std::ostream& operator<<(std::ostream& out, const CameraCase& c)
{
    return out << c.name;
}

class SkyRender : public FxDeviceTest {
protected:
    void SetUp() override
    {
        FxDeviceTest::SetUp();
        for (int f = 0; f < 6; ++f)
            m_Faces[f] = MakeTexture(2, 2, {Texel(f, 0), Texel(f, 1), Texel(f, 2), Texel(f, 3)});
        m_Camera = new CCamera();
        m_Camera->SetFieldOfView(1.0f);
        m_Camera->SetAspectRatio(kSkyAspect);
        m_Camera->SetClipNear(0.1f);
        m_Camera->SetClipFar(100.0f);
        m_Scene->AddCamera(m_Camera);
        m_Scene->AddRootNode(m_Camera);
        m_Camera->Release();
    }
    void TearDown() override
    {
        m_Scene.Reset();
        for (IDirect3DTexture8*& texture : m_Faces) {
            texture->Release();
            texture = nullptr;
        }
        FxDeviceTest::TearDown();
    }

    CSkyBox* AddSkyBox(bool allFaces = true)
    {
        auto* box = new CSkyBox();
        for (int f = 0; f < (allFaces ? 6 : 1); ++f)
            SetSkyBoxFace(box, f, m_Faces[f]);
        box->SetFieldOfView(kSkyFieldOfView);
        box->SetAspectRatio(kSkyAspect);
        m_Scene->SetSkyBox(box);
        box->Release();
        return box;
    }

    void PlaceCamera(const D3DXVECTOR3& position, const D3DXVECTOR3& rotation)
    {
        D3DXVECTOR3 p = position, r = rotation;
        m_Camera->SetPosition(&p);
        m_Camera->SetRotation(&r);
    }

    void RenderFrame()
    {
        Clear(kClear);
        CRenderContext context(0, 0.0f, 0.0f);
        m_Scene->Render(&context, nullptr);
    }

    static D3DXMATRIX Rotation(const D3DXVECTOR3& angles)
    {
        D3DXMATRIX m;
        MatrixRotationAngles(&m, angles.x, angles.y, angles.z);
        return m;
    }

    // Compares every certain pixel with the sky picture; returns how many were compared.
    int ExpectSky(const std::vector<D3DCOLOR>& pixels, const D3DXMATRIX& rotation,
                  const std::vector<bool>& drawnFaces, bool (*skip)(int, int) = nullptr)
    {
        int compared = 0;
        int wrong = 0;
        for (int y = 0; y < kTargetHeight; ++y) {
            for (int x = 0; x < kTargetWidth; ++x) {
                if (skip && skip(x, y))
                    continue;
                const SkyPixel e = ExpectedSkyPixel(x, y, rotation);
                if (!e.certain)
                    continue;
                ++compared;
                const D3DCOLOR want = drawnFaces[size_t(e.face)] ? e.color : kClear;
                const D3DCOLOR got = pixels[size_t(y) * kTargetWidth + x];
                if (!RgbNear(got, want, kTolerance) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " (face " << e.face << "): "
                                  << RgbNear(got, want, kTolerance).message();
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << compared << " pixels";
        return compared;
    }

    Owned<CScene> m_Scene{new CScene()};
    CCamera* m_Camera = nullptr; // held by the scene
    IDirect3DTexture8* m_Faces[6] = {};
};

class SkyBoxView : public SkyRender, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(SkyBoxView, EveryFaceShowsWhereItsRaysMeetIt)
{
    const CameraCase& c = GetParam();
    AddSkyBox();
    PlaceCamera(c.position, c.rotation);
    RenderFrame();
    Save(std::string("skybox_") + c.name);
    const std::vector<D3DCOLOR> pixels = Target();
    const int compared = ExpectSky(pixels, Rotation(c.rotation), std::vector<bool>(6, true));
    EXPECT_GT(compared, kTargetWidth * kTargetHeight * 8 / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, SkyBoxView,
    ::testing::Values(CameraCase{"Ahead", {0, 0, 0}, {0, 0, 0}},
                      CameraCase{"Right", {0, 0, 0}, {0, kPi / 2, 0}},
                      CameraCase{"Behind", {0, 0, 0}, {0, kPi, 0}},
                      CameraCase{"Left", {0, 0, 0}, {0, -kPi / 2, 0}},
                      CameraCase{"Up", {0, 0, 0}, {-kPi / 2, 0, 0}},
                      CameraCase{"Down", {0, 0, 0}, {kPi / 2, 0, 0}},
                      CameraCase{"Corner", {0, 0, 0}, {-0.5f, 0.8f, 0}},
                      CameraCase{"Banked", {0, 0, 0}, {0.3f, -2.2f, 0.5f}},
                      CameraCase{"FarAway", {250, -80, 1234}, {-0.5f, 0.8f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The camera's position never shows: only its rotation turns the box.
TEST_F(SkyRender, BoxIgnoresTheCameraPosition)
{
    AddSkyBox();
    const D3DXVECTOR3 rotation(0.4f, 2.0f, -0.3f);
    PlaceCamera(D3DXVECTOR3(0, 0, 0), rotation);
    RenderFrame();
    const std::vector<D3DCOLOR> atOrigin = Target();
    PlaceCamera(D3DXVECTOR3(-500, 40, 77), rotation);
    RenderFrame();
    EXPECT_EQ(Target(), atOrigin);
    PlaceCamera(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0.4f, 2.3f, -0.3f));
    RenderFrame();
    EXPECT_NE(Target(), atOrigin);
}

// A box with the front texture alone draws the front face; elsewhere the frame keeps the
// clear colour.
TEST_F(SkyRender, OnlyTheTexturedFaceIsDrawn)
{
    AddSkyBox(false);
    const D3DXVECTOR3 rotation(-0.5f, 0.8f, 0);
    PlaceCamera(D3DXVECTOR3(0, 0, 0), rotation);
    RenderFrame();
    Save("skybox_front_only");
    ExpectSky(Target(), Rotation(rotation), {true, false, false, false, false, false});
}

// A mesh drawn in the scene's passes covers the box, which never writes depth: a quad six
// units ahead of the camera, in its vertex colour, with the box round it.
constexpr D3DCOLOR kQuadColor = 0xFFC82A5Au;
const D3DXVECTOR3 kMeshCameraPosition(3.0f, 1.0f, -2.0f);
constexpr float kQuadHalf = 2.0f;
constexpr float kQuadDistance = 6.0f;

// Whether pixel (x, y) is within 1.5 pixels of the quad's outline (camera ahead, lens of the
// camera: field of view 1, aspect of the target).
bool NearQuadEdge(int x, int y);

// Whether the centre of pixel (x, y) sees the quad.
bool SeesQuad(float x, float y)
{
    const D3DXVECTOR3 d = RayDirection(x, y, OrvaneTest::IdentityMatrix(), 1.0f, kSkyAspect);
    return std::fabs(d.x * kQuadDistance) < kQuadHalf && std::fabs(d.y * kQuadDistance) < kQuadHalf;
}

bool NearQuadEdge(int x, int y)
{
    const bool centre = SeesQuad(x + 0.5f, y + 0.5f);
    for (float dx : {-1.5f, 1.5f})
        for (float dy : {-1.5f, 1.5f})
            if (SeesQuad(x + 0.5f + dx, y + 0.5f + dy) != centre)
                return true;
    return false;
}

TEST_F(SkyRender, BoxStaysBehindAMesh)
{
    AddSkyBox();
    PlaceCamera(kMeshCameraPosition, D3DXVECTOR3(0, 0, 0));

    auto* material = new CMaterial();
    material->EnableVertexMaterialColor(1);
    material->SetCullOp(D3DCULL_NONE);
    m_Scene->AddMaterial(material);
    auto* mesh = new CMesh();
    ASSERT_TRUE(mesh->Create(4));
    BYTE* data = nullptr;
    ASSERT_EQ(mesh->GetVertexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
    const D3DXVECTOR3& c = kMeshCameraPosition;
    const float z = c.z + kQuadDistance;
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        CVertex v{};
        v.m_Position = D3DXVECTOR3(c.x + corners[i][0] * kQuadHalf, c.y + corners[i][1] * kQuadHalf, z);
        v.m_Normal = D3DXVECTOR3(0, 0, -1);
        v.m_Diffuse = kQuadColor;
        reinterpret_cast<CVertex*>(data)[i] = v;
    }
    mesh->GetVertexBuffer()->Unlock();
    auto* group = new CMaterialGroup();
    ASSERT_TRUE(group->Create(6));
    ASSERT_EQ(group->GetIndexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
    const WORD indices[6] = {0, 1, 2, 1, 3, 2};
    std::copy(std::begin(indices), std::end(indices), reinterpret_cast<WORD*>(data));
    group->GetIndexBuffer()->Unlock();
    group->SetVertexBuffer(mesh->GetVertexBuffer());
    group->SetMaterial(material);
    mesh->AddMaterialGroup(group);
    group->Release();
    material->Release();
    m_Scene->AddMesh(mesh);
    m_Scene->AddRootNode(mesh);
    mesh->Release();

    RenderFrame();
    Save("skybox_behind_mesh");
    const std::vector<D3DCOLOR> pixels = Target();
    int onQuad = 0;
    for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) {
            if (NearQuadEdge(x, y) || !SeesQuad(x + 0.5f, y + 0.5f))
                continue;
            ++onQuad;
            EXPECT_TRUE(RgbNear(pixels[size_t(y) * kTargetWidth + x], kQuadColor, 1))
                << x << ", " << y;
        }
    }
    EXPECT_GT(onQuad, 1000);
    ExpectSky(pixels, OrvaneTest::IdentityMatrix(), std::vector<bool>(6, true),
              [](int x, int y) { return NearQuadEdge(x, y) || SeesQuad(x + 0.5f, y + 0.5f); });
}

// ---- The dome ---------------------------------------------------------------------------

constexpr D3DCOLOR kDomeColor = 0xFF3C8CDCu;
constexpr float kDomeRadius = 1000.0f;

// Whether the ray of pixel (x, y) meets the dome (radius R about (0, -400.5, -300.5) from the
// camera, its upper half), or is too near its rim to tell; lens of the dome's defaults.
enum class DomeHit { Sky, Open, Unsure };

DomeHit DomeRay(int px, int py, const D3DXMATRIX& cameraRotation)
{
    D3DXVECTOR3 d = RayDirection(px + 0.5f, py + 0.5f, cameraRotation, 1.0471976f, 1.33f);
    D3DXVec3Normalize(&d, &d);
    const D3DXVECTOR3 centre(0.0f, -400.5f, -300.5f);
    // |t d - centre| = R with the camera inside: the positive root.
    const float b = D3DXVec3Dot(&d, &centre);
    const float c = D3DXVec3Dot(&centre, &centre) - kDomeRadius * kDomeRadius;
    const float t = b + std::sqrt(b * b - c);
    const float height = t * d.y - centre.y; // above the dome's base plane
    // The facets of 10 degrees lie up to R (1 - cos 5 degrees) = 3.8 inside the sphere.
    if (std::fabs(height) < 40.0f)
        return DomeHit::Unsure;
    return height > 0 ? DomeHit::Sky : DomeHit::Open;
}

struct DomeCase {
    const char* name;
    D3DXVECTOR3 rotation;
};

std::ostream& operator<<(std::ostream& out, const DomeCase& c)
{
    return out << c.name;
}

class SkyDomeView : public SkyRender, public ::testing::WithParamInterface<DomeCase> {};

// A dome of one colour: where the rays meet it the frame shows that colour, below its rim
// (the open base) the clear colour. It draws in pass 2 as well.
TEST_P(SkyDomeView, CoversTheRaysThatMeetIt)
{
    const DomeCase& c = GetParam();
    IDirect3DTexture8* texture = MakeTexture(1, 1, {kDomeColor});
    auto* dome = new CSkyDome();
    ASSERT_TRUE(dome->Create(kDomeRadius, 10.0f, 10.0f, 1.0f, 1.0f));
    dome->SetTexture(texture);
    texture->Release();
    m_Scene->SetSkyDome(dome);
    dome->Release();
    PlaceCamera(D3DXVECTOR3(120, 150, -90), c.rotation); // its position does not show

    Clear(kClear);
    CRenderContext context(2, 0.0f, 0.0f);
    m_Scene->Render(&context, nullptr);
    Save(std::string("skydome_") + c.name);
    const std::vector<D3DCOLOR> pixels = Target();
    int sky = 0, open = 0, wrong = 0;
    for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) {
            const DomeHit hit = DomeRay(x, y, Rotation(c.rotation));
            if (hit == DomeHit::Unsure)
                continue;
            const D3DCOLOR want = hit == DomeHit::Sky ? kDomeColor : kClear;
            (hit == DomeHit::Sky ? sky : open)++;
            if (!RgbNear(pixels[size_t(y) * kTargetWidth + x], want, 2) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(sky + open, kTargetWidth * kTargetHeight / 2);
}

INSTANTIATE_TEST_SUITE_P(Cameras, SkyDomeView,
                         ::testing::Values(DomeCase{"Up", {-1.2f, 0, 0}},
                                           DomeCase{"Horizon", {0.35f, 0.5f, 0}},
                                           DomeCase{"Down", {1.4f, 0, 0}},
                                           DomeCase{"Back", {0.2f, 3.0f, 0.2f}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
