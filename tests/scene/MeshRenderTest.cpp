// Meshes drawn headless and compared with pictures worked out from the same formulas: a lit,
// textured mesh with and without fog, an arm bent by its skin, a shape morphed halfway.
// Set ORV_TEST_IMAGES to a directory to get the pictures as scene_mesh_*.png.
#include "engine/scene/Bone.h"
#include "engine/scene/Fog.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialGroup.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/MeshSkeleton.h"
#include "engine/scene/Morph.h"
#include "engine/scene/MorphMap.h"
#include "tests/scene/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kPixelsPerUnit = 20.0f; // an 8 x 6 orthographic view
constexpr float kHalfPi = 1.5707963268f;
constexpr D3DCOLOR kBackground = 0xFF000000u;

// A point of the view's plane (x right, y up) in pixels (x right, y down).
struct ScreenPoint {
    float x, y;
};
ScreenPoint ToScreen(float x, float y)
{
    return {(x + 4.0f) * kPixelsPerUnit, (3.0f - y) * kPixelsPerUnit};
}

int Channel(D3DCOLOR color, int shift)
{
    return int((color >> shift) & 0xFFu);
}

std::string Rgb(D3DCOLOR color)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", unsigned(color & 0xFFFFFFu));
    return text;
}

::testing::AssertionResult NearColor(D3DCOLOR actual, D3DCOLOR expected, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure() << Rgb(actual) << " is not " << Rgb(expected)
                                                 << " within " << tolerance;
    }
    return ::testing::AssertionSuccess();
}

// Which pixels a set of triangles covers, by the pixel centres: covered, uncovered, or too near
// an edge (within a pixel) to tell.
enum class Coverage { Covered, Uncovered, Edge };

std::vector<Coverage> CoverageOf(const std::vector<ScreenPoint>& triangles)
{
    std::vector<Coverage> coverage(size_t(kWidth) * kHeight, Coverage::Uncovered);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const ScreenPoint p{x + 0.5f, y + 0.5f};
            Coverage& c = coverage[size_t(y) * kWidth + x];
            for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
                // Signed distances to the three edges, positive inside whatever the winding.
                float distances[3];
                float area = 0.0f;
                for (int e = 0; e < 3; ++e) {
                    const ScreenPoint a = triangles[t + e];
                    const ScreenPoint b = triangles[t + (e + 1) % 3];
                    area += a.x * b.y - b.x * a.y;
                    const float length = std::hypot(b.x - a.x, b.y - a.y);
                    distances[e] = length > 0.0f
                                       ? ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length
                                       : -1e9f;
                }
                if (area < 0.0f)
                    for (float& d : distances)
                        d = -d;
                const float nearest = std::min({distances[0], distances[1], distances[2]});
                if (nearest > 1.0f)
                    c = Coverage::Covered;
                else if (nearest > -1.0f && c == Coverage::Uncovered)
                    c = Coverage::Edge;
            }
        }
    }
    return coverage;
}

class MeshRender : public SceneDeviceTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(kWidth, kHeight));
        D3DXMATRIX identity = IdentityMatrix();
        D3DXMATRIX projection;
        D3DXMatrixOrthoLH(&projection, 8.0f, 6.0f, 1.0f, 20.0f);
        m_Device->SetTransform(D3DTS_VIEW, &identity);
        m_Device->SetTransform(D3DTS_PROJECTION, &projection);
        m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    }

    // The mesh at depth 5, drawn in pass 0 with its orientation as world transform.
    void Draw(CMesh* mesh)
    {
        D3DXVECTOR3 position(0, 0, 5);
        mesh->SetPosition(&position);
        CRenderContext context(0, 0.0f, 0.0f);
        D3DXMATRIX identity = IdentityMatrix();
        mesh->UpdateOrientation(&context, &identity);
        m_Device->BeginScene();
        mesh->Render(&context);
        m_Device->EndScene();
    }

    // Every pixel the triangles clearly cover has the colour, every pixel they clearly miss the
    // background. Returns how many pixels were covered.
    int ExpectPicture(const std::vector<ScreenPoint>& triangles, D3DCOLOR color)
    {
        const std::vector<Coverage> coverage = CoverageOf(triangles);
        const std::vector<D3DCOLOR> pixels = Target();
        int covered = 0, wrong = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (coverage[i] == Coverage::Edge)
                continue;
            const bool inside = coverage[i] == Coverage::Covered;
            covered += inside ? 1 : 0;
            if (!NearColor(pixels[i], inside ? color : kBackground, 2) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << ") "
                              << NearColor(pixels[i], inside ? color : kBackground, 2).message();
        }
        EXPECT_EQ(wrong, 0) << "pixels differing from the worked-out picture";
        return covered;
    }
};

// ---- A lit, textured mesh ---------------------------------------------------------------

struct LitCase {
    const char* name;
    bool fog;
    bool unaffectedByFog;
};
std::ostream& operator<<(std::ostream& out, const LitCase& c) { return out << c.name; }

class LitTexturedMesh : public MeshRender, public ::testing::WithParamInterface<LitCase> {};

TEST_P(LitTexturedMesh, ShowsTextureTimesLightingBlendedWithFog)
{
    const LitCase& c = GetParam();
    // A 2 x 2 texture on a quad from (-2, -2) to (2, 2) facing the camera.
    const D3DCOLOR texels[4] = {0xFFC04020u, 0xFF20C040u, 0xFF4020C0u, 0xFFFFFFFFu};
    IDirect3DTexture8* texture = NewTexture(D3DFMT_X8R8G8B8, 0, 2);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int i = 0; i < 4; ++i)
        reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + (i / 2) * locked.Pitch)[i % 2] =
            texels[i];
    texture->UnlockRect(0);

    Owned<CMesh> mesh(NewMesh({MakeVertex(-2, -2, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 1),
                               MakeVertex(-2, 2, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0),
                               MakeVertex(2, -2, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 1),
                               MakeVertex(2, 2, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 0)}));
    Owned<CMaterial> material(new CMaterial());
    D3DXCOLOR diffuse(0.8f, 0.8f, 0.8f, 1.0f);
    material->SetDiffuseColor(&diffuse);
    D3DXCOLOR ambient(1, 1, 1, 1);
    material->SetAmbientColor(&ambient);
    material->SetAmbientIntensity(0.5f);
    material->SetTextureMap(texture);
    Owned<CMaterialGroup> group(NewGroup(mesh, material, {0, 1, 2, 2, 1, 3}));
    mesh->AddMaterialGroup(group);
    mesh->UnaffectedByFog(c.unaffectedByFog ? 1 : 0);

    // A white directional light at 45 degrees and a grey ambient light.
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0.70710678f, 0, 0.70710678f};
    m_Device->SetLight(0, &light);
    m_Device->LightEnable(0, TRUE);
    m_Device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_Device->SetRenderState(D3DRS_AMBIENT, 0xFF404040u);
    Owned<CFog> fog(new CFog());
    D3DXCOLOR fogColor(1.0f, 0.0f, 1.0f, 1.0f);
    fog->SetColor(&fogColor);
    fog->SetNearDistance(0.0f);
    fog->SetFarDistance(10.0f);
    if (c.fog)
        fog->Enable();

    Draw(mesh);
    Save(std::string("mesh_lit_") + c.name);

    // Lit colour: material ambient x global ambient + material diffuse x light x N.L; then the
    // texture modulates it. Every corner lies sqrt(2 * 2 * 2 + 25) from the camera, so the
    // range fog factor (far - d) / (far - near) is the same all over the quad.
    const double lit = std::min(1.0, 0.5 * (64.0 / 255.0) + 0.8 * 0.70710678);
    const double fogFactor = c.fog && !c.unaffectedByFog ? (10.0 - std::sqrt(33.0)) / 10.0 : 1.0;
    const std::vector<D3DCOLOR> pixels = Target();
    const ScreenPoint centres[4] = {ToScreen(-1, 1), ToScreen(1, 1), ToScreen(-1, -1),
                                    ToScreen(1, -1)};
    for (int i = 0; i < 4; ++i) {
        D3DCOLOR expected = 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            const double fogChannel = shift == 8 ? 0.0 : 255.0;
            const double value =
                fogFactor * Channel(texels[i], shift) * lit + (1.0 - fogFactor) * fogChannel;
            expected |= DWORD(std::lround(value)) << shift;
        }
        const D3DCOLOR actual = pixels[size_t(centres[i].y) * kWidth + size_t(centres[i].x)];
        EXPECT_TRUE(NearColor(actual, expected, 3)) << "texel " << i;
    }
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD(c.fog ? TRUE : FALSE));
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Fog, LitTexturedMesh,
                         ::testing::Values(LitCase{"NoFog", false, false},
                                           LitCase{"Fogged", true, false},
                                           LitCase{"FogImmune", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A skinned arm bending --------------------------------------------------------------

// A strip along x from -3 to 3, y from -0.3 to 0.3, in segments; two vertices per station.
std::vector<CVertex> ArmVertices(int segments, D3DCOLOR color)
{
    std::vector<CVertex> vertices;
    for (int s = 0; s <= segments; ++s) {
        const float x = -3.0f + 6.0f * float(s) / float(segments);
        vertices.push_back(MakeVertex(x, -0.3f, 0, 0, 0, -1, color));
        vertices.push_back(MakeVertex(x, 0.3f, 0, 0, 0, -1, color));
    }
    return vertices;
}

std::vector<WORD> StripIndices(int segments)
{
    std::vector<WORD> indices;
    for (int s = 0; s < segments; ++s) {
        const WORD a = WORD(2 * s);
        indices.insert(indices.end(), {a, WORD(a + 1), WORD(a + 2), WORD(a + 2), WORD(a + 1),
                                       WORD(a + 3)});
    }
    return indices;
}

std::vector<ScreenPoint> ScreenTriangles(const std::vector<D3DXVECTOR3>& positions,
                                         const std::vector<WORD>& indices)
{
    std::vector<ScreenPoint> triangles;
    for (WORD index : indices)
        triangles.push_back(ToScreen(positions[index].x, positions[index].y));
    return triangles;
}

TEST_F(MeshRender, ASkinnedArmBendsAtTheElbow)
{
    const int segments = 12;
    const D3DCOLOR color = 0xFF30A0E0u;
    const std::vector<CVertex> rest = ArmVertices(segments, color);
    const std::vector<WORD> indices = StripIndices(segments);
    Owned<CMesh> mesh(NewMesh(rest));
    Owned<CMaterial> material(new CMaterial());
    material->SetCullOp(D3DCULL_NONE);
    Owned<CMaterialGroup> group(NewGroup(mesh, material, indices));
    mesh->AddMaterialGroup(group);

    // Upper arm from the shoulder at x = -3, forearm from the elbow at x = 0, both along +x
    // at rest (their +z turned onto +x).
    Owned<CBone> upper(new CBone());
    Owned<CBone> lower(new CBone());
    D3DXVECTOR3 shoulder(-3, 0, 0), elbow(0, 0, 3), along(0, kHalfPi, 0), none(0, 0, 0);
    upper->SetRestPosition(&shoulder);
    upper->SetRestDirection(&along);
    upper->SetRestLength(3.0f);
    lower->SetRestPosition(&elbow);
    lower->SetRestDirection(&none);
    lower->SetRestLength(3.0f);
    lower->SetParent(upper);
    Owned<CMeshSkeleton> skeleton(new CMeshSkeleton());
    ASSERT_TRUE(skeleton->Create(mesh));
    skeleton->AddBone(upper);
    skeleton->AddBone(lower);
    skeleton->PrecalcBoneWeights();
    mesh->SetMeshSkeleton(skeleton);

    // The scene's pose: the forearm turned a quarter up about the elbow.
    D3DXVECTOR3 bend(-kHalfPi, 0, 0);
    upper->SetPosition(&shoulder);
    upper->SetRotation(&along);
    lower->SetPosition(&elbow);
    lower->SetRotation(&bend);
    CRenderContext context(0, 0.0f, 0.0f);
    D3DXMATRIX identity = IdentityMatrix();
    upper->UpdateOrientation(&context, &identity);
    mesh->UpdateAnimation(&context);
    Draw(mesh);
    Save("mesh_skinned_arm");

    // The skin worked out here: every rest vertex carried by each bone's inverse rest matrix
    // times its orientation, weighted.
    std::vector<D3DXVECTOR3> skinned;
    for (size_t v = 0; v < rest.size(); ++v) {
        D3DXVECTOR3 position(0, 0, 0);
        for (int b = 0; b < 2; ++b) {
            CBone* bone = skeleton->GetBone(b);
            D3DXMATRIX m;
            D3DXMatrixMultiply(&m, bone->GetInvRestMatrix(), bone->GetOrientation());
            D3DXVECTOR3 p = PositionOf(rest[v]), carried;
            D3DXVec3TransformCoord(&carried, &p, &m);
            position += carried * skeleton->GetBoneWeight(b, int(v));
        }
        skinned.push_back(position);
    }
    const int covered = ExpectPicture(ScreenTriangles(skinned, indices), color);
    EXPECT_GT(covered, 300);
    // The hand is up, near (0, 3), and nothing is left where the straight forearm was.
    const std::vector<D3DCOLOR> pixels = Target();
    const D3DXVECTOR3 handEnd = (skinned[skinned.size() - 1] + skinned[skinned.size() - 2]) * 0.5f;
    EXPECT_LT(std::fabs(handEnd.x), 0.2f);
    EXPECT_GT(handEnd.y, 2.5f);
    const ScreenPoint hand = ToScreen(handEnd.x, handEnd.y - 0.3f);
    EXPECT_TRUE(NearColor(pixels[size_t(hand.y) * kWidth + size_t(hand.x)], color, 2));
    const ScreenPoint straight = ToScreen(2.0f, 0.0f);
    EXPECT_TRUE(NearColor(pixels[size_t(straight.y) * kWidth + size_t(straight.x)], kBackground, 2));
}

// ---- A morph halfway --------------------------------------------------------------------

TEST_F(MeshRender, AMorphHalfwayDrawsTheHalfwayShape)
{
    const D3DCOLOR color = 0xFFE0C020u;
    // A square from (-2, -2) to (2, 2); the map lifts its right edge by 2 and pulls its left
    // edge in by 2.
    const std::vector<CVertex> base = {MakeVertex(-2, -2, 0, 0, 0, -1, color),
                                       MakeVertex(-2, 2, 0, 0, 0, -1, color),
                                       MakeVertex(2, -2, 0, 0, 0, -1, color),
                                       MakeVertex(2, 2, 0, 0, 0, -1, color)};
    const std::vector<D3DXVECTOR3> targets = {{0, -2, 0}, {0, 2, 0}, {2, 0, 0}, {2, 4, 0}};
    const std::vector<WORD> indices = {0, 1, 2, 2, 1, 3};
    Owned<CMesh> mesh(NewMesh(base));
    Owned<CMaterial> material(new CMaterial());
    material->SetCullOp(D3DCULL_NONE);
    Owned<CMaterialGroup> group(NewGroup(mesh, material, indices));
    mesh->AddMaterialGroup(group);
    Owned<CMorph> morph(new CMorph());
    ASSERT_TRUE(morph->Create(mesh));
    Owned<CMorphMap> map(new CMorphMap());
    ASSERT_EQ(map->Create(4), 1);
    for (int i = 0; i < 4; ++i)
        *map->GetVertex(i) = targets[size_t(i)];
    Owned<CEnvelope> strength(NewLinearEnvelope(0.0f, 0.0f, 2.0f, 1.0f));
    map->SetStrengthEnvelope(strength);
    morph->AddMorphMap(map);
    mesh->SetMorph(morph);

    CRenderContext context(0, 1.0f, 0.0f); // strength 0.5
    mesh->UpdateAnimation(&context);
    Draw(mesh);
    Save("mesh_morph_halfway");

    std::vector<D3DXVECTOR3> halfway;
    for (size_t i = 0; i < base.size(); ++i)
        halfway.push_back(PositionOf(base[i]) + (targets[i] - PositionOf(base[i])) * 0.5f);
    EXPECT_GT(ExpectPicture(ScreenTriangles(halfway, indices), color), 1000);
    mesh->SetMorph(nullptr);
}

} // namespace
