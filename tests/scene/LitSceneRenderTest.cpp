// A lit, fogged, textured scene rendered headless through CScene, compared with a picture
// computed in the test from the fixed-function formulas: per-vertex lighting (ambient light,
// a directional and a point light with attenuation), the texture modulating the lit colour,
// then linear range fog, interpolated across each triangle perspective-correctly.
#include "engine/scene/AmbientLight.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Fog.h"
#include "engine/scene/Light.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialGroup.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Vertex.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/PngImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

// Draws small scenes through CScene and checks the pixels read back against colours worked out on
// the CPU. MakeVertices and MakeIndices turn one table of constants into geometry that feeds both
// the engine's buffers and RenderReference, a small software rasteriser, so the two pictures
// change together. The LitSceneRender fixture opens the device, then makes the geometry, then
// builds the scene, and its tests draw a frame and read the target. The spot light test has its
// own fixture and plane, and samples a single row of pixels instead of using the rasteriser.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Channels have no upper bound: sums of lights may pass 1 and stay there until Saturate is called.
struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb Saturate(Rgb c)
{
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
}
Rgb FromArgb(D3DCOLOR c)
{
    // Alpha is dropped because no formula here uses it. For kTexel the channels 0xE0, 0xC0 and
    // 0xA0 become about 0.878, 0.753 and 0.627.
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f};
}

// ---- The scene, described once for both the engine and the reference --------------------

const D3DXVECTOR3 kCameraPosition(0, 0, -10);
constexpr float kFieldOfView = 1.0471976f;  // 60 degrees
constexpr float kNear = 1.0f, kFar = 100.0f;

// Directional light turned by pitch then heading: its +Z axis.
constexpr float kSunPitch = 0.6f, kSunHeading = -0.5f;
const Rgb kSunColor{1.0f, 0.9f, 0.8f};
constexpr float kSunIntensity = 0.8f;

const D3DXVECTOR3 kLampPosition(3, 2, -4);
const Rgb kLampColor{0.4f, 0.6f, 1.0f};
constexpr float kLampIntensity = 1.5f;
// Constant, linear and quadratic terms. BuildScene sets no attenuation on the lamp, so these must
// equal what a new CLight holds. At distance 5 the divisor is 0.2 + 0.125 + 0.25 = 0.575, a factor
// of about 1.74.
constexpr float kAttenuation[3] = {0.2f, 0.025f, 0.01f};  // the light's defaults

const D3DXCOLOR kAmbientColor(0.2f, 0.2f, 0.3f, 1.0f);
const Rgb kMaterialAmbient{0.5f, 0.5f, 0.5f};
constexpr D3DCOLOR kTexel = 0xFFE0C0A0;

const D3DXCOLOR kFogColor(0.3f, 0.4f, 0.6f, 1.0f);
// A vertex 16.5 units away is half fogged: (25 - 16.5) / 17 = 0.5.
constexpr float kFogNear = 8.0f, kFogFar = 25.0f;

// A grid of cells x cells quads spanning origin + s*side + t*up for s, t in 0..1, facing
// the side x up normal's opposite, wound clockwise as the camera sees it.
struct Patch {
    D3DXVECTOR3 origin, side, up;
};

// The first patch faces the camera 10 units away, the second recedes from z = 3 to 6.5, and the
// third starts at z = 18, which is 28 units ahead of the camera and past kFogFar.
const Patch kPatches[] = {
    {{-5.0f, -2.5f, 0.0f}, {4.0f, 0.0f, 0.0f}, {0.0f, 4.5f, 0.0f}},
    {{0.5f, -3.0f, 3.0f}, {4.0f, 0.0f, 3.5f}, {0.0f, 5.0f, 0.0f}},
    {{-8.0f, 2.5f, 18.0f}, {9.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 2.0f}},
};
// Lighting and fog are computed at vertices only, so this number shapes the picture as well as its
// cost. Four cells give 25 vertices and 32 triangles a patch.
constexpr int kCells = 4;

// Green stays at 200 whatever s and t are, which the unlit test relies on. At s = t = 0.5 the
// channels are 200, 200 and 185.
D3DCOLOR VertexColor(float s, float t)
{
    const int r = int(150 + 100 * s), g = 200, b = int(120 + 130 * t);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Writes patch by patch, row by row along up, then along side. MakeIndices computes its numbers
// from this order, so the two must change together.
std::vector<CVertex> MakeVertices()
{
    std::vector<CVertex> vertices;
    for (const Patch& patch : kPatches) {
        D3DXVECTOR3 normal;
        // The order of the operands picks the side that is lit: (0, 4.5, 0) x (4, 0, 0) is (0, 0,
        // -18), which points back at the camera.
        D3DXVec3Cross(&normal, &patch.up, &patch.side);
        D3DXVec3Normalize(&normal, &normal);
        for (int j = 0; j <= kCells; ++j) {
            for (int i = 0; i <= kCells; ++i) {
                const float s = float(i) / kCells, t = float(j) / kCells;
                const D3DXVECTOR3 p = patch.origin + patch.side * s + patch.up * t;
                CVertex v{};
                v.m_Position = p;
                v.m_Normal = normal;
                v.m_Diffuse = VertexColor(s, t);
                v.m_U = s;
                v.m_V = t;
                vertices.push_back(v);
            }
        }
    }
    return vertices;
}

std::vector<WORD> MakeIndices()
{
    std::vector<WORD> indices;
    const int perPatch = (kCells + 1) * (kCells + 1);
    for (int p = 0; p < int(std::size(kPatches)); ++p) {
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                // In the first cell a, b, c and d are 0, 1, 5 and 6, giving triangles 5-6-1 and
                // 5-1-0 that share the diagonal 5-1.
                const WORD a = WORD(p * perPatch + j * (kCells + 1) + i);
                const WORD b = WORD(a + 1), c = WORD(a + kCells + 1), d = WORD(c + 1);
                // Up is +y (screen up) and side +x: c, d, b then c, b, a run clockwise.
                indices.insert(indices.end(), {c, d, b, c, b, a});
            }
        }
    }
    return indices;
}

// ---- The reference: fixed-function formulas ---------------------------------------------

D3DXVECTOR3 SunDirection()
{
    // The +Z axis tilted by the pitch and then turned by the heading comes to about (-0.396,
    // -0.565, 0.724): downwards, to the left and away from the camera.
    return {std::sin(kSunHeading) * std::cos(kSunPitch), -std::sin(kSunPitch),
            std::cos(kSunHeading) * std::cos(kSunPitch)};
}

// Lights one vertex. The material tints the ambient part and the vertex colour tints the diffuse
// part, matching the vertex material colour that BuildScene turns on. The sum is clamped here,
// before interpolation; clamping per pixel instead would change the colours around an overlit
// vertex.
Rgb LitColor(const CVertex& v)
{
    const D3DXVECTOR3 position(v.m_Position), normal(v.m_Normal);
    const Rgb vertexColor = FromArgb(v.m_Diffuse);
    // Going through D3DCOLOR rounds the channels to 8 bits, so the blue of 0.3 becomes 77/255.
    Rgb ambient = FromArgb(D3DCOLOR(kAmbientColor));
    Rgb diffuse;

    D3DXVECTOR3 toSun = -SunDirection();
    // The maximum with 0 keeps a light behind the surface from taking colour away. For the first
    // patch the cosine is 0.724, so the sun adds 0.579 of its colour.
    diffuse = diffuse + kSunColor * (kSunIntensity * std::max(0.0f, D3DXVec3Dot(&normal, &toSun)));

    D3DXVECTOR3 toLamp = kLampPosition - position;
    // The division below needs a distance above zero. The lamp is at z = -4 and the patches start
    // at z = 0, so d is at least 4.
    const float d = D3DXVec3Length(&toLamp);
    toLamp /= d;
    const float attenuation = 1.0f / (kAttenuation[0] + kAttenuation[1] * d + kAttenuation[2] * d * d);
    diffuse = diffuse + kLampColor * (kLampIntensity * attenuation *
                                      std::max(0.0f, D3DXVec3Dot(&normal, &toLamp)));
    // Both lights have a black ambient colour, so only the ambient light adds to ambient.
    return Saturate(kMaterialAmbient * ambient + vertexColor * diffuse);
}

// Measures the straight line to the camera, not the view depth, so a vertex at the side of the
// view is foggier than one equally deep in the middle.
float FogFactor(const CVertex& v)
{
    const D3DXVECTOR3 fromCamera = D3DXVECTOR3(v.m_Position) - kCameraPosition;
    const float d = D3DXVec3Length(&fromCamera);
    return std::clamp((kFogFar - d) / (kFogFar - kFogNear), 0.0f, 1.0f);
}

struct ReferencePicture {
    std::vector<Rgb> color = std::vector<Rgb>(kWidth * kHeight);
    // Drawn depths lie between 0 and 1, so 2 lets the first triangle win and also marks pixels
    // that nothing covered.
    std::vector<float> depth = std::vector<float>(kWidth * kHeight, 2.0f);
    // Whether the pixel lies well inside a drawn triangle (far from every edge).
    std::vector<bool> interior = std::vector<bool>(kWidth * kHeight, false);
};

// Tests the whole picture against one triangle at a time and keeps the nearest surface at a pixel.
// Colour and fog are worked out at the corners and blended across the triangle.
ReferencePicture RenderReference(const std::vector<CVertex>& vertices, const std::vector<WORD>& indices)
{
    D3DXMATRIX view, projection;
    // The camera is not rotated, so shifting the world by its negated position is the whole view
    // transform.
    D3DXMatrixTranslation(&view, -kCameraPosition.x, -kCameraPosition.y, -kCameraPosition.z);
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, float(kWidth) / kHeight, kNear, kFar);
    const D3DXMATRIX viewProjection = view * projection;
    const Rgb texel = FromArgb(kTexel);
    const Rgb fog = FromArgb(D3DCOLOR(kFogColor));

    // Edges two triangles share are inside a patch, where the colour runs on smoothly; only
    // the others are outlines a pixel must keep away from to be compared.
    std::map<std::pair<WORD, WORD>, int> edgeUse;
    // Neighbouring triangles run along a shared edge in opposite directions, so the smaller index
    // goes first to give both the same key.
    auto edgeKey = [](WORD a, WORD b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
    for (size_t n = 0; n + 2 < indices.size(); n += 3)
        for (int k = 0; k < 3; ++k)
            ++edgeUse[edgeKey(indices[n + (k + 1) % 3], indices[n + (k + 2) % 3])];

    ReferencePicture picture;
    for (size_t n = 0; n + 2 < indices.size(); n += 3) {
        D3DXVECTOR4 clip[3];
        float sx[3], sy[3];
        Rgb color[3];
        float fogFactor[3];
        for (int k = 0; k < 3; ++k) {
            const CVertex& v = vertices[indices[n + k]];
            const D3DXVECTOR3 p(v.m_Position);
            // The resulting w is the view depth. It is at least 10 for these patches, so the
            // divisions below work without clipping; a patch reaching behind the camera would need
            // it.
            D3DXVec3Transform(&clip[k], &p, &viewProjection);
            // Direct3D screen space: pixel centres at whole numbers.
            sx[k] = (clip[k].x / clip[k].w + 1.0f) * 0.5f * kWidth;
            // Screen y grows downwards while clip y grows upwards, hence the subtraction from 1.
            sy[k] = (1.0f - clip[k].y / clip[k].w) * 0.5f * kHeight;
            color[k] = LitColor(v);
            fogFactor[k] = FogFactor(v);
        }
        // Twice the signed area. With y pointing down, (0,0), (1,0), (0,1) is clockwise and gives
        // +1.
        const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        if (area <= 0)
            continue;  // counter-clockwise on screen: culled
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                float b[3];
                // Stays huge for a triangle with no outline edge, so all its pixels count as
                // interior.
                float nearest = 1e9f;
                for (int k = 0; k < 3; ++k) {
                    const int i = (k + 1) % 3, j = (k + 2) % 3;
                    // The cross product for the edge opposite corner k. Divided by the area it is
                    // that corner's weight, 1 at the corner and 0 on the edge; divided by the
                    // edge's length it is the distance in pixels.
                    const float edge = (sx[j] - sx[i]) * (y - sy[i]) - (sy[j] - sy[i]) * (x - sx[i]);
                    b[k] = edge / area;
                    const float length = std::hypot(sx[j] - sx[i], sy[j] - sy[i]);
                    if (edgeUse[edgeKey(indices[n + i], indices[n + j])] < 2)
                        nearest = std::min(nearest, edge / length);
                }
                if (b[0] < 0 || b[1] < 0 || b[2] < 0)
                    continue;
                // Perspective-correct weights.
                float w[3], sum = 0;
                // Dividing by w favours the nearer corner: equal weights of 0.5 at depths 10 and
                // 20 become 2/3 and 1/3.
                for (int k = 0; k < 3; ++k)
                    sum += w[k] = b[k] / clip[k].w;
                float z = 0;
                Rgb c;
                float f = 0;
                for (int k = 0; k < 3; ++k) {
                    w[k] /= sum;
                    // Depth after the divide by w is linear on the screen, so it takes the plain
                    // weights b and not the corrected w.
                    z += b[k] * clip[k].z / clip[k].w;
                    c = c + color[k] * w[k];
                    f += fogFactor[k] * w[k];
                }
                const int at = y * kWidth + x;
                if (z >= picture.depth[at])
                    continue;
                picture.depth[at] = z;
                // The texel multiplies before the fog is mixed in; the other way round it would
                // tint the fog too.
                picture.color[at] = Saturate(c * texel * f + fog * (1.0f - f));
                // Pixels within 1.5 of an outline are left out of the comparison, so small
                // differences in edge coverage do not count as wrong colours.
                picture.interior[at] = nearest > 1.5f;
            }
        }
    }
    return picture;
}

// ---- The engine's scene ---------------------------------------------------------------------

class LitSceneRender : public SceneDeviceTest {
protected:
    // A fatal assertion only returns from the helper it stands in, so the wrapper is needed to
    // stop SetUp as well.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(kWidth, kHeight));
        vertices = MakeVertices();
        indices = MakeIndices();
        ASSERT_NO_FATAL_FAILURE(BuildScene());
    }
    // Lets go of the scene and the texture before the base class tears down. The null check covers
    // a SetUp that stopped before creating the texture.
    void TearDown() override
    {
        scene.Reset();
        if (texture)
            texture->Release();
        texture = nullptr;
        SceneDeviceTest::TearDown();
    }

    void BuildScene()
    {
        auto* camera = new CCamera();
        D3DXVECTOR3 cameraPosition = kCameraPosition;
        camera->SetPosition(&cameraPosition);
        camera->SetFieldOfView(kFieldOfView);
        camera->SetAspectRatio(float(kWidth) / kHeight);
        camera->SetClipNear(kNear);
        camera->SetClipFar(kFar);
        AddNode(camera, &CScene::AddCamera);

        auto* sun = new CLight();
        sun->SetLightType(D3DLIGHT_DIRECTIONAL);
        // Pitch comes first and heading second, the angles SunDirection uses.
        D3DXVECTOR3 turn(kSunPitch, kSunHeading, 0);
        sun->SetRotation(&turn);
        D3DXCOLOR sunColor(kSunColor.r, kSunColor.g, kSunColor.b, 1);
        sun->SetDiffuseColor(&sunColor);
        sun->SetDiffuseIntensity(kSunIntensity);
        AddNode(sun, &CScene::AddLight);

        // No light type is set, so the lamp relies on CLight's default, which the reference treats
        // as a point light.
        auto* lamp = new CLight();
        D3DXVECTOR3 lampPosition = kLampPosition;
        lamp->SetPosition(&lampPosition);
        D3DXCOLOR lampColor(kLampColor.r, kLampColor.g, kLampColor.b, 1);
        lamp->SetDiffuseColor(&lampColor);
        lamp->SetDiffuseIntensity(kLampIntensity);
        AddNode(lamp, &CScene::AddLight);

        auto* ambient = new CAmbientLight();
        D3DXCOLOR ambientColor = kAmbientColor;
        ambient->SetColor(&ambientColor);
        scene->SetAmbientLight(ambient);
        ambient->Release();

        auto* fog = new CFog();
        D3DXCOLOR fogColor = kFogColor;
        fog->SetColor(&fogColor);
        fog->SetNearDistance(kFogNear);
        fog->SetFarDistance(kFogFar);
        scene->SetFog(fog);
        fog->Release();

        // All 16 texels get the same colour, so neither filtering nor the texture coordinates can
        // alter the result.
        ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = kTexel;
        texture->UnlockRect(0);

        auto* material = new CMaterial();
        D3DXCOLOR materialAmbient(kMaterialAmbient.r, kMaterialAmbient.g, kMaterialAmbient.b, 1);
        material->SetAmbientColor(&materialAmbient);
        material->EnableVertexMaterialColor(1);
        material->SetTextureMap(texture);
        scene->AddMaterial(material);

        auto* mesh = new CMesh();
        ASSERT_TRUE(mesh->Create(int(vertices.size())));
        BYTE* data = nullptr;
        ASSERT_EQ(mesh->GetVertexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
        // Copies raw vertices, so the buffer must hold CVertex's exact layout and at least the
        // count passed to Create.
        std::copy(vertices.begin(), vertices.end(), reinterpret_cast<CVertex*>(data));
        mesh->GetVertexBuffer()->Unlock();

        auto* group = new CMaterialGroup();
        ASSERT_TRUE(group->Create(int(indices.size())));
        ASSERT_EQ(group->GetIndexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
        std::copy(indices.begin(), indices.end(), reinterpret_cast<WORD*>(data));
        group->GetIndexBuffer()->Unlock();
        group->SetVertexBuffer(mesh->GetVertexBuffer());
        group->SetMaterial(material);
        mesh->AddMaterialGroup(group);
        group->Release();
        material->Release();
        AddNode(mesh, &CScene::AddMesh);

        scene->EnableLighting(1);
    }

    // Registers a node both in its typed list and as a root, then drops the reference that new
    // gave. The caller must not use the pointer afterwards unless the scene keeps it alive.
    template <class T>
    void AddNode(T* node, void (CScene::*add)(T*))
    {
        (scene.get()->*add)(node);
        scene->AddRootNode(node);
        node->Release();
    }

    // Clears to black, which the background count in the first test depends on, and resets depth
    // to the far end.
    void RenderFrame()
    {
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        CRenderContext context(0, 0.0f, 0.0f);
        scene->Render(&context, nullptr);
    }

    std::vector<CVertex> vertices;
    std::vector<WORD> indices;
    Owned<CScene> scene{new CScene()};
    IDirect3DTexture8* texture = nullptr;
};

RgbaImage ToImage(const ReferencePicture& picture)
{
    std::vector<std::uint32_t> argb(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const Rgb& c = picture.color[i];
        // Adding 0.5 rounds to the nearest step. Channels must already lie in 0..1, as Saturate
        // ensures, or they would spill into their neighbours.
        argb[i] = 0xFF000000u | (std::uint32_t(c.r * 255 + 0.5f) << 16) |
                  (std::uint32_t(c.g * 255 + 0.5f) << 8) | std::uint32_t(c.b * 255 + 0.5f);
    }
    return ImageFromArgb(kWidth, kHeight, argb.data(), true);
}

TEST_F(LitSceneRender, MatchesTheLightingAndFogFormulas)
{
    RenderFrame();
    Save("lit_fogged");
    const ReferencePicture reference = RenderReference(vertices, indices);
    SaveTestImage("scene_lit_fogged_reference", ToImage(reference));

    const std::vector<D3DCOLOR> pixels = Target();
    ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
    int compared = 0, largest = 0, background = 0;
    for (int at = 0; at < kWidth * kHeight; ++at) {
        if (reference.depth[at] > 1.0f) {
            // Nothing drawn there: the cleared black stays (fog does not touch it).
            if ((pixels[at] & 0xFFFFFF) == 0)
                ++background;
            continue;
        }
        if (!reference.interior[at])
            continue;
        const Rgb actual = FromArgb(pixels[at]), expected = reference.color[at];
        // The largest channel error in steps of 1/255: an expected 102 against an actual 104 gives
        // 2 and passes, 106 gives 4 and fails.
        const int difference = int(std::lround(255 * std::max({std::fabs(actual.r - expected.r),
                                                                std::fabs(actual.g - expected.g),
                                                                std::fabs(actual.b - expected.b)})));
        largest = std::max(largest, difference);
        EXPECT_LE(difference, 3) << "pixel " << at % kWidth << ", " << at / kWidth;
        // Stops at the first bad pixel, so one wrong formula does not report thousands of
        // failures.
        if (difference > 3)
            return;
        ++compared;
    }
    // At least 2401 of the 19200 pixels must have been compared, so an empty picture cannot pass.
    EXPECT_GT(compared, kWidth * kHeight / 8) << "the patches cover a good part of the picture";
    EXPECT_GT(background, 100);
    RecordProperty("largest_difference", largest);
}

TEST_F(LitSceneRender, FogHidesTheFarPatchAndLightingOffDropsTheShading)
{
    // The far patch lies beyond the fog's end: only fog colour there.
    RenderFrame();
    const std::vector<D3DCOLOR> lit = Target();
    const ReferencePicture reference = RenderReference(vertices, indices);
    const D3DCOLOR fogged = D3DCOLOR(kFogColor) & 0xFFFFFF;
    // A pixel of the far patch, clear of the near ones.
    const Patch& far = kPatches[2];
    // This is (-0.8, 6.5, 19.6), which projects to column 77, row 37.
    const D3DXVECTOR3 onFar = far.origin + far.side * 0.8f + far.up * 0.8f;
    D3DXMATRIX view, projection;
    D3DXMatrixTranslation(&view, -kCameraPosition.x, -kCameraPosition.y, -kCameraPosition.z);
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, float(kWidth) / kHeight, kNear, kFar);
    const D3DXVECTOR3 screen = TransformPoint(view * projection, onFar);
    const int farPixel = int((1 - screen.y) * 0.5f * kHeight) * kWidth + int((screen.x + 1) * 0.5f * kWidth);
    ASSERT_TRUE(reference.interior[farPixel]);
    EXPECT_NEAR(int((lit[farPixel] >> 16) & 0xFF), int((fogged >> 16) & 0xFF), 2);
    EXPECT_NEAR(int(lit[farPixel] & 0xFF), int(fogged & 0xFF), 2);

    // Unlit, the near patch shows vertex colour times texel (its fog factor is 1 there).
    scene->EnableLighting(0);
    scene->SetFog(nullptr);
    RenderFrame();
    Save("unlit_unfogged");
    const std::vector<D3DCOLOR> unlit = Target();
    // Column 40, row 60 falls on the first patch at about s = 0.29, t = 0.56, so only green can be
    // compared with the colour for 0.5, 0.5. It should be near 200 * 192 / 255, or 151.
    const int nearPixel = 60 * kWidth + 40;
    ASSERT_TRUE(reference.interior[nearPixel]);
    const Rgb expected = FromArgb(VertexColor(0.5f, 0.5f)) * FromArgb(kTexel);
    const Rgb actual = FromArgb(unlit[nearPixel]);
    EXPECT_NEAR(actual.g, expected.g, 3 / 255.0f) << "green is the same at every vertex";
    EXPECT_NE(unlit[nearPixel], lit[nearPixel]);
}

// A spot light straight above a finely divided white plane: its cone angle is sent as the inner
// cone with a 5-degree outer cone, so the lit patch is a disc of the inner cone's half-angle
// with a hard edge.
class SpotRender : public SceneDeviceTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(kWidth, kHeight)); }
    void TearDown() override
    {
        scene.Reset();
        SceneDeviceTest::TearDown();
    }
    Owned<CScene> scene{new CScene()};
};

TEST_F(SpotRender, LightsADiscOfTheInnerConeWithAHardEdge)
{
    // The clip distances are left at CCamera's defaults, so the plane 10 units away must lie
    // between them.
    auto* camera = new CCamera();
    D3DXVECTOR3 eye = kCameraPosition;
    camera->SetPosition(&eye);
    camera->SetFieldOfView(kFieldOfView);
    camera->SetAspectRatio(float(kWidth) / kHeight);
    scene->AddCamera(camera);
    scene->AddRootNode(camera);
    camera->Release();

    auto* spot = new CLight();
    spot->SetLightType(D3DLIGHT_SPOT);
    D3DXVECTOR3 above(0, 0, -5);  // 5 in front of the plane, pointing along +z at it
    spot->SetPosition(&above);
    // The full angle in degrees, so the light reaches 20 degrees to either side of its axis.
    spot->SetInnerConeAngle(40);
    spot->SetOuterConeAngle(60);  // kept, not sent
    scene->AddLight(spot);
    scene->AddRootNode(spot);
    spot->Release();
    scene->EnableLighting(1);

    // Light is computed at vertices, so the disc's edge is only as sharp as a cell. Cells are 12 /
    // 48 = 0.25 units wide, about 2.6 pixels, and the 2401 vertices still fit WORD indices.
    constexpr int cells = 48;
    std::vector<CVertex> vertices;
    std::vector<WORD> indices;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            CVertex v{};
            v.m_Position = {-6.0f + 12.0f * i / cells, -6.0f + 12.0f * j / cells, 0};
            v.m_Normal = {0, 0, -1};
            v.m_Diffuse = 0xFFFFFFFF;
            vertices.push_back(v);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const WORD a = WORD(j * (cells + 1) + i), b = WORD(a + 1), c = WORD(a + cells + 1),
                       d = WORD(c + 1);
            indices.insert(indices.end(), {c, d, b, c, b, a});
        }
    auto* material = new CMaterial();
    material->EnableVertexMaterialColor(1);
    auto* mesh = new CMesh();
    ASSERT_TRUE(mesh->Create(int(vertices.size())));
    BYTE* data = nullptr;
    ASSERT_EQ(mesh->GetVertexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
    std::copy(vertices.begin(), vertices.end(), reinterpret_cast<CVertex*>(data));
    mesh->GetVertexBuffer()->Unlock();
    auto* group = new CMaterialGroup();
    ASSERT_TRUE(group->Create(int(indices.size())));
    ASSERT_EQ(group->GetIndexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
    std::copy(indices.begin(), indices.end(), reinterpret_cast<WORD*>(data));
    group->GetIndexBuffer()->Unlock();
    group->SetVertexBuffer(mesh->GetVertexBuffer());
    group->SetMaterial(material);
    mesh->AddMaterialGroup(group);
    group->Release();
    material->Release();
    scene->AddMesh(mesh);
    scene->AddRootNode(mesh);
    mesh->Release();

    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    CRenderContext context(0, 0.0f, 0.0f);
    scene->Render(&context, nullptr);
    Save("spot_disc");

    // The plane at distance 10: a point (x, 0, 0) lands at column 80 + x / (10 tan 30 deg x 4/3) x 80.
    const float halfWidth = 10.0f * std::tan(kFieldOfView / 2) * kWidth / kHeight;
    auto columnOf = [&](float x) { return int(std::lround(kWidth / 2 + x / halfWidth * kWidth / 2)); };
    const std::vector<D3DCOLOR> pixels = Target();
    // Row 60 is where y = 0 lands. Offsets of 0, 1.2 and 2.6 read columns 80, 92 and 107, and the
    // last two stay clear of the blurred edge at 1.82.
    auto red = [&](float x) { return int((pixels[(kHeight / 2) * kWidth + columnOf(x)] >> 16) & 0xFF); };
    // The disc's radius is 5 tan 20 deg = 1.82.
    EXPECT_GT(red(0.0f), 250) << "on the axis";
    EXPECT_GT(red(1.2f), 250) << "13.5 degrees off the axis: inside the inner cone, far outside the 5-degree outer one";
    EXPECT_LT(red(2.6f), 5) << "27.5 degrees off the axis: outside";
    EXPECT_LT(red(-2.6f), 5);
}

} // namespace
