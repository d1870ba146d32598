/*
 * Builds five small scenes with the engine's scene graph and renders one on request into an array
 * of pixels. Create makes the render device first, because the builders create their textures on
 * its device and take the camera's aspect from the stored size. Each builder fills one slot of
 * m_Scenes, which Render later draws and the destructor releases. Objects are handed over by
 * reference count: a helper creates one, adds it to the scene and drops its own reference, so the
 * pointers it returns are borrowed and last only as long as the scene keeps them.
 */
#include "tests/gallery/GalleryScenes.h"

#include "engine/orvcore.h"
#include "tests/support/SceneMeshes.h"

#include <cmath>
#include <cstring>

namespace GalleryTest {

using namespace OrvaneEngine;

namespace {

constexpr float kPi = 3.14159265358979f;

// A grid of cells x cells quads in the xy plane, 0..size, facing -z, wound clockwise as a
// camera at -z sees it; the colour shades from left to right.
void Grid(int cells, float size, std::vector<CVertex>& vertices, std::vector<WORD>& indices)
{
    // Offsets the indices by the vertices already present, so a grid can be appended to a filled
    // array.
    const WORD first = WORD(vertices.size());
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            CVertex v{};
            v.m_Position = D3DVECTOR{size * i / cells, size * j / cells, 0.0f};
            v.m_Normal = D3DVECTOR{0.0f, 0.0f, -1.0f};
            // Integer arithmetic: with 6 cells, red goes 160, 175, 190 and so on up to 250.
            v.m_Diffuse = D3DCOLOR_ARGB(255, 160 + 90 * i / cells, 220, 200);
            v.m_U = float(i) / cells;
            // Rows are built from the bottom up while v runs down the texture, hence the flip: the
            // top row gets v = 0.
            v.m_V = 1.0f - float(j) / cells;
            vertices.push_back(v);
        }
    OrvaneTest::AddGridIndices(cells, first, indices);
}

// A tube of radius 0.5 along +z from 0 to length: rings x segments vertices.
void Tube(int rings, int segments, float length, std::vector<CVertex>& vertices,
          std::vector<WORD>& indices)
{
    // Needs at least two rings, because the length is divided by rings - 1. Unlike Grid, no first
    // index is passed on to the index helper, so the vertex array must be empty on entry.
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const float a = 2.0f * kPi * k / segments;
            CVertex v{};
            v.m_Position = D3DVECTOR{0.5f * std::cos(a), 0.5f * std::sin(a), length * r / (rings - 1)};
            v.m_Normal = D3DVECTOR{std::cos(a), std::sin(a), 0.0f};
            // Stripes are two rings wide: rings 0 and 1 are blue, 2 and 3 orange, 4 and 5 blue
            // again.
            v.m_Diffuse = (r / 2) % 2 ? 0xFFFFC080u : 0xFF80C0FFu;
            vertices.push_back(v);
        }
    OrvaneTest::AddTubeIndices(rings, segments, indices);
}

CMesh* NewMesh(CScene* scene, const std::vector<CVertex>& vertices,
               const std::vector<WORD>& indices, CMaterial* material)
{
    // With a scene the returned pointer is borrowed. With a null scene the mesh belongs to no
    // scene and the caller owns the reference, as BuildMorph does for its morph target.
    CMesh* mesh = OrvaneTest::NewIndexedMesh(vertices, indices, material);
    if (scene) {
        scene->AddMesh(mesh);
        scene->AddRootNode(mesh);
        mesh->Release(); // the scene's references keep it
    }
    return mesh;
}

CMaterial* NewMaterial(CScene* scene, IDirect3DTexture8* texture, bool vertexColours)
{
    auto* material = new CMaterial();
    D3DXCOLOR ambient(0.5f, 0.5f, 0.5f, 1.0f);
    material->SetAmbientColor(&ambient);
    material->EnableVertexMaterialColor(vertexColours ? 1 : 0);
    if (texture)
        material->SetTextureMap(texture);
    // The scene must hold the material before the local reference is dropped, since callers go on
    // using the returned pointer.
    scene->AddMaterial(material);
    material->Release();
    return material;
}

CLight* AddLight(CScene* scene, int type, const D3DXVECTOR3& position,
                 const D3DXVECTOR3& rotation, const D3DXCOLOR& colour)
{
    auto* light = new CLight();
    light->SetLightType(type);
    D3DXVECTOR3 p = position, r = rotation;
    D3DXCOLOR c = colour;
    light->SetPosition(&p);
    light->SetRotation(&r);
    light->SetDiffuseColor(&c);
    scene->AddLight(light);
    scene->AddRootNode(light);
    // The light stays usable through the returned pointer because the scene holds it; BuildLitMesh
    // sets the lamp's attenuation that way.
    light->Release();
    return light;
}

void SetAmbient(CScene* scene, float r, float g, float b)
{
    auto* ambient = new CAmbientLight();
    D3DXCOLOR colour(r, g, b, 1.0f);
    ambient->SetColor(&colour);
    scene->SetAmbientLight(ambient);
    ambient->Release();
}

D3DCOLOR Checker(int x, int y, int size)
{
    // Four squares each way whatever the size. At size 32 a square is 8 texels: (0, 0) sums to 0
    // and is orange, (8, 0) sums to 1 and is white.
    return ((x * 4 / size + y * 4 / size) & 1) ? 0xFFFFFFFFu : 0xFFE08040u;
}

D3DCOLOR Blob(int x, int y, int size)
{
    // The half texel measures from texel centres, which keeps the spot symmetric. At size 16,
    // texel (8, 8) has d of about 0.09 and value 211, while the outermost texels all come to 0.
    // With additive blending black adds nothing, so the sprite's square outline does not show.
    const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
    const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
    const int v = d >= 1.0f ? 0 : int(255.0f * (1.0f - d) * (1.0f - d));
    return D3DCOLOR_ARGB(255, v, v, v);
}

// Sky faces: one hue each, brighter towards the face's top.
template <D3DCOLOR Hue>
D3DCOLOR SkyFace(int x, int y, int size)
{
    // At size 32 the shade falls from 255 in row 0 to 100 in row 31. The hue is a template
    // argument so that each face is a plain function MakeTexture can take.
    const int shade = 255 - 160 * y / size;
    const int r = int((Hue >> 16) & 0xFF) * shade / 255, g = int((Hue >> 8) & 0xFF) * shade / 255,
              b = int(Hue & 0xFF) * shade / 255;
    const bool line = x == size / 2 || y == size / 2;
    return line ? 0xFFFFFFFFu : D3DCOLOR_ARGB(255, r, g, b);
}

// Particles on ballistic paths out of the emitter, each at its own phase of a 1.5 s life,
// yellow when young and red when old.
class CGalleryFountain : public CParticleSystem {
public:
    static constexpr int kCount = 160;

    // The inherited count has to match the vector's size, because GetParticle indexes it without a
    // check.
    CGalleryFountain() : m_Particles(kCount) { m_ParticleCount = kCount; }

    void UpdateParticles(CRenderContext* context) override
    {
        // Everything is computed from the time and the particle's index, with nothing carried over
        // from the previous call, so the same time gives the same picture again.
        const float t = context->GetTime();
        for (int i = 0; i < kCount; ++i) {
            // Starts are spaced 1.5 / 160 s apart and wrap round. At t = 2, particle 0 has age
            // 0.5, and particle 107 (2 + 1.003) has just started again at 0.003.
            const float age = std::fmod(t + i * (1.5f / kCount), 1.5f);
            const float a = i * 2.3999632f; // golden angle
            const float spread = 0.6f + 0.4f * float(i % 5) / 4.0f;
            // The height 4.5 a - 3 a² peaks at about 1.69 when the age is 0.75 and is back at 0
            // when it is 1.5, so a particle returns to the emitter's height just as its life ends.
            m_Particles[i].m_Position = D3DXVECTOR3(std::cos(a) * spread * age,
                                                    4.5f * age - 3.0f * age * age,
                                                    std::sin(a) * spread * age);
            const float old = age / 1.5f;
            m_Particles[i].m_Color = D3DXCOLOR(1.0f, 0.9f - 0.7f * old, 0.3f - 0.3f * old, 1.0f);
        }
    }
    int IsActive() override { return 1; }
    CParticle* GetParticle(int index) override { return &m_Particles[index]; }
    // Ages wrap instead of expiring, so no slot is ever idle.
    int IsParticleActive(int) override { return 1; }

private:
    std::vector<CParticle> m_Particles;
};

} // namespace

GalleryScenes::~GalleryScenes()
{
    // The scenes go first and the render device last, because the scenes' contents and the
    // textures were made for its device.
    for (CScene*& scene : m_Scenes)
        if (scene)
            scene->Release();
    // This mesh was made without a scene, so the reference held here is its own and no scene's
    // release covers it.
    if (m_MorphSource)
        m_MorphSource->Release();
    for (IDirect3DTexture8* texture : m_Textures)
        texture->Release();
    if (m_RenderDevice)
        m_RenderDevice->Release();
}

bool GalleryScenes::Create(int width, int height, std::string& error)
{
    // Stored before the builders run: NewScene and BuildSkyBox derive the aspect from them, and
    // Render sizes its read-back by them.
    m_Width = width;
    m_Height = height;
    m_RenderDevice = new CRenderDevice();
    if (!m_RenderDevice->Create(-1, width, height,
                                RENDERDEVICE_BACKBUFFER_A8R8G8B8 |
                                    RENDERDEVICE_DEPTH_D24S8,
                                nullptr, nullptr)) {
        error = "the render device of the scene tiles could not be made";
        return false;
    }
    BuildLitMesh();
    BuildSkinnedArm();
    BuildMorph();
    BuildFountain();
    BuildSkyBox();
    // The builders do not report a failed texture themselves. MakeTexture leaves a null entry in
    // the list, and this one check after all of them turns it into an error.
    for (IDirect3DTexture8* texture : m_Textures)
        if (!texture) {
            error = "a texture of the scene tiles could not be made";
            return false;
        }
    return true;
}

IDirect3DTexture8* GalleryScenes::MakeTexture(int size, D3DCOLOR (*texel)(int x, int y, int size))
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(UINT(size), UINT(size), 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                              &texture) != D3D_OK) {
        m_Textures.push_back(nullptr);
        return nullptr;
    }
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // Rows are addressed through Pitch, which may be larger than size * 4 bytes.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                texel(x, y, size);
    texture->UnlockRect(0);
    // The list keeps the reference from creation until the destructor, so builders can pass the
    // result straight on without releasing it.
    m_Textures.push_back(texture);
    return texture;
}

// A scene with lighting on and a camera at eye looking at a helper at at.
CScene* GalleryScenes::NewScene(float eyeX, float eyeY, float eyeZ, float atX, float atY,
                                float atZ)
{
    // The caller receives the scene's first reference and passes it on by storing the pointer in
    // m_Scenes.
    auto* scene = new CScene();
    scene->EnableLighting(1);
    auto* target = new CHelper();
    D3DXVECTOR3 at(atX, atY, atZ), eye(eyeX, eyeY, eyeZ);
    target->SetPosition(&at);
    scene->AddHelper(target);
    scene->AddRootNode(target);
    // The scene's references keep the helper alive, so it can still be given to the camera below.
    target->Release();
    auto* camera = new CCamera();
    camera->SetPosition(&eye);
    camera->SetTarget(target);
    camera->SetFieldOfView(0.9f);
    camera->SetAspectRatio(float(m_Width) / float(m_Height));
    camera->SetClipNear(0.5f);
    camera->SetClipFar(100.0f);
    scene->AddCamera(camera);
    scene->AddRootNode(camera);
    camera->Release();
    return scene;
}

// Three checkered patches going away from the camera under a warm directional light and a
// blue point light, fading into blue-grey fog.
void GalleryScenes::BuildLitMesh()
{
    CScene* scene = NewScene(0.0f, 2.0f, -5.0f, 0.0f, 0.3f, 4.0f);
    CMaterial* material = NewMaterial(scene, MakeTexture(32, Checker), true);
    std::vector<CVertex> vertices;
    std::vector<WORD> indices;
    Grid(6, 4.0f, vertices, indices);
    // Grid starts at its corner, so these are the positions of each patch's lower left corner, not
    // of its centre.
    const D3DXVECTOR3 places[3] = {{-3.7f, -1.6f, 0.5f}, {0.4f, -1.2f, 4.0f}, {-2.6f, -0.5f, 12.0f}};
    for (const D3DXVECTOR3& place : places) {
        CMesh* patch = NewMesh(scene, vertices, indices, material);
        D3DXVECTOR3 p = place, r(-0.3f, 0.45f, 0.0f); // turned left, leaning back
        patch->SetPosition(&p);
        patch->SetRotation(&r);
    }
    AddLight(scene, D3DLIGHT_DIRECTIONAL, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0.5f, -0.4f, 0.0f),
             D3DXCOLOR(1.0f, 0.85f, 0.7f, 1.0f));
    CLight* lamp = AddLight(scene, D3DLIGHT_POINT, D3DXVECTOR3(1.5f, 1.0f, 2.0f),
                            D3DXVECTOR3(0, 0, 0), D3DXCOLOR(0.3f, 0.5f, 1.0f, 1.0f));
    // By Direct3D's divisor a0 + a1 d + a2 d², a surface 2 units from the lamp has its light
    // divided by 0.7 and one 5 units away by 2.05, so the blue stays near the lamp.
    lamp->SetAttenuation0(0.3f);
    lamp->SetAttenuation1(0.1f);
    lamp->SetAttenuation2(0.05f);
    SetAmbient(scene, 0.2f, 0.2f, 0.25f);
    auto* fog = new CFog();
    D3DXCOLOR fogColour(0.35f, 0.45f, 0.6f, 1.0f);
    fog->SetColor(&fogColour);
    // The patches' corners lie about 7.5, 9.6 and 17.4 units from the eye, all between these two
    // distances, so each patch is fogged to a different degree.
    fog->SetNearDistance(6.0f);
    fog->SetFarDistance(22.0f);
    scene->SetFog(fog);
    fog->Release();
    m_Scenes[kLitMesh] = scene;
}

// A striped tube along +z skinned by two bones of length 2; the second turns 70 degrees about
// y.
void GalleryScenes::BuildSkinnedArm()
{
    CScene* scene = NewScene(1.0f, 3.8f, -0.4f, 1.0f, 0.0f, 2.5f);
    CMaterial* material = NewMaterial(scene, nullptr, true);
    std::vector<CVertex> vertices;
    std::vector<WORD> indices;
    Tube(24, 16, 4.0f, vertices, indices);
    CMesh* tube = NewMesh(scene, vertices, indices, material);
    auto* skeleton = new CMeshSkeleton();
    skeleton->Create(tube);
    tube->SetMeshSkeleton(skeleton);
    // The first bone is a root of the scene, not a child of the tube: a bone holds its parent,
    // the skeleton its bones and the tube its skeleton, so a tube parent would keep them all.
    CNode* parent = nullptr;
    for (int b = 0; b < 2; ++b) {
        auto* bone = new CBone();
        // The two bones cover z 0 to 2 and 2 to 4, the whole length of the tube. The rest position
        // equals the actual one, so the pose differs from rest only by the second bone's rotation.
        D3DXVECTOR3 rest(0.0f, 0.0f, b == 0 ? 0.0f : 2.0f);
        bone->SetRestPosition(&rest);
        bone->SetRestLength(2.0f);
        bone->SetPosition(&rest);
        D3DXVECTOR3 bend(0.0f, b == 0 ? 0.0f : 70.0f * kPi / 180.0f, 0.0f); // about y
        bone->SetRotation(&bend);
        if (parent)
            bone->SetParent(parent);
        else
            scene->AddRootNode(bone);
        scene->AddBone(bone);
        skeleton->AddBone(bone);
        // The scene and the skeleton both hold the bone by now, so the pointer kept as the next
        // bone's parent stays valid.
        bone->Release();
        parent = bone;
    }
    // Has to follow the loop, because the weights depend on both bones and their rest positions
    // being in place.
    skeleton->PrecalcBoneWeights();
    skeleton->Release();
    AddLight(scene, D3DLIGHT_DIRECTIONAL, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(-0.9f, -0.6f, 0.0f),
             D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    SetAmbient(scene, 0.25f, 0.25f, 0.25f);
    m_Scenes[kSkinnedArm] = scene;
}

// A flat sheet whose morph goes to a sheet of waves (positions and normals) at value 0.5.
void GalleryScenes::BuildMorph()
{
    CScene* scene = NewScene(0.0f, 3.6f, -4.4f, 0.0f, -0.3f, 0.4f);
    CMaterial* material = NewMaterial(scene, nullptr, true);
    std::vector<CVertex> flat;
    std::vector<WORD> indices;
    Grid(24, 4.0f, flat, indices);
    for (CVertex& v : flat) {
        // Lying down: x across, z away from the camera, facing up.
        v.m_Position = D3DVECTOR{v.m_Position.x - 2.0f, 0.0f, v.m_Position.y - 2.0f};
        v.m_Normal = D3DVECTOR{0.0f, 1.0f, 0.0f};
    }
    // Copying the flat sheet gives the target the same vertex count and order, so that vertices
    // correspond one to one.
    std::vector<CVertex> waves = flat;
    for (CVertex& v : waves) {
        const float x = v.m_Position.x, z = v.m_Position.z;
        v.m_Position.y = 0.8f * std::sin(2.0f * x) * std::cos(1.5f * z);
        // The normal of a height field is (-dy/dx, 1, -dy/dz). The factors follow from the line
        // above: 0.8 * 2 = 1.6 and 0.8 * 1.5 = 1.2, so changing the wave means changing these too.
        // At the origin this gives (-1.6, 1, 0) before normalizing.
        D3DXVECTOR3 normal(-1.6f * std::cos(2.0f * x) * std::cos(1.5f * z), 1.0f,
                           1.2f * std::sin(2.0f * x) * std::sin(1.5f * z));
        D3DXVec3Normalize(&normal, &normal);
        v.m_Normal = normal;
    }
    CMesh* sheet = NewMesh(scene, flat, indices, material);
    // The target is kept out of the scene, otherwise the waves would be drawn as a second sheet.
    // The member holds its reference.
    m_MorphSource = NewMesh(nullptr, waves, indices, material);
    auto* morph = new CMorph();
    morph->Create(sheet, m_MorphSource);
    morph->SetMorphValue(0.5f);
    sheet->SetMorph(morph);
    morph->Release();
    AddLight(scene, D3DLIGHT_DIRECTIONAL, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0.7f, 0.9f, 0.0f),
             D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    SetAmbient(scene, 0.2f, 0.2f, 0.2f);
    m_Scenes[kMorph] = scene;
}

// A fountain of additive point sprites with a soft round texture.
void GalleryScenes::BuildFountain()
{
    CScene* scene = NewScene(0.0f, 1.6f, -5.0f, 0.0f, 1.0f, 0.0f);
    auto* material = new CMaterial();
    material->SetTextureMap(MakeTexture(16, Blob));
    material->EnableBlend(1);
    // One plus one adds the sprites to what is behind them, so overlapping ones grow brighter and
    // their order among themselves does not matter.
    material->SetSrcBlend(D3DBLEND_ONE);
    material->SetDstBlend(D3DBLEND_ONE);
    scene->AddMaterial(material);
    auto* emitter = new CParticleEmitter();
    D3DXVECTOR3 place(0.0f, -0.2f, 0.0f);
    emitter->SetPosition(&place);
    scene->AddParticleEmitter(emitter);
    scene->AddRootNode(emitter);
    auto* particles = new CGalleryFountain();
    particles->Create(0.35f, 12.0f, 64, 256, 0);
    particles->SetMaterial(material);
    emitter->AddParticleSystem(particles);
    particles->Release();
    emitter->Release();
    // Dropped only at the end, since the particle system is given the material further up.
    material->Release();
    // Render passes this as the scene's time. It is longer than one 1.5 s life, so part of the
    // particles are in their second round.
    m_Times[kFountain] = 2.0f;
    m_Scenes[kFountain] = scene;
}

// A sky box of six hues (a white cross on each face) behind a lit checkered patch, the camera
// turned so that three faces show.
void GalleryScenes::BuildSkyBox()
{
    CScene* scene = NewScene(0.0f, 0.0f, 0.0f, 1.0f, 0.6f, 1.0f);
    auto* box = new CSkyBox();
    box->SetFront(MakeTexture(32, SkyFace<0xFF4080FFu>));
    box->SetBack(MakeTexture(32, SkyFace<0xFF40FF80u>));
    box->SetLeft(MakeTexture(32, SkyFace<0xFFFF8040u>));
    box->SetRight(MakeTexture(32, SkyFace<0xFFFF40C0u>));
    box->SetUp(MakeTexture(32, SkyFace<0xFFFFFF60u>));
    box->SetDown(MakeTexture(32, SkyFace<0xFF808080u>));
    // The box is given its view separately from the camera. These values repeat those in NewScene
    // and must change with them, or the sky would no longer line up with the scene.
    box->SetFieldOfView(0.9f);
    box->SetAspectRatio(float(m_Width) / float(m_Height));
    scene->SetSkyBox(box);
    box->Release();
    CMaterial* material = NewMaterial(scene, MakeTexture(32, Checker), false);
    D3DXCOLOR white(1.0f, 1.0f, 1.0f, 1.0f);
    // Vertex colours are switched off for this material, so its surface colour comes from here and
    // not from the shading Grid writes into the vertices.
    material->SetDiffuseColor(&white);
    // Without culling the patch shows whichever side is turned to the camera.
    material->SetCullOp(D3DCULL_NONE);
    std::vector<CVertex> vertices;
    std::vector<WORD> indices;
    Grid(4, 2.0f, vertices, indices);
    CMesh* patch = NewMesh(scene, vertices, indices, material);
    // 4 units away, facing the camera.
    D3DXVECTOR3 p(1.6f, 0.4f, 3.4f), r(-0.4f, 0.785f, 0.0f);
    patch->SetPosition(&p);
    patch->SetRotation(&r);
    AddLight(scene, D3DLIGHT_DIRECTIONAL, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0.3f, 0.3f, 0.0f),
             D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    SetAmbient(scene, 0.3f, 0.3f, 0.3f);
    m_Scenes[kSkyBox] = scene;
}

bool GalleryScenes::Render(Kind kind, std::vector<D3DCOLOR>& pixels)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    CScene* scene = m_Scenes[kind];
    // Covers a scene that was never built, for instance when Create stopped at the render device.
    if (!device || !scene)
        return false;
    // Twice at the same time: the animation step skins with the bone matrices of the frame
    // before (the orientations are updated after it), so the first frame only sets them.
    for (int frame = 0; frame < 2; ++frame) {
        // Each pass clears colour and depth, so nothing of the first one remains in the picture
        // that is read back.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101820u, 1.0f, 0);
        CRenderContext context(0, m_Times[kind], 1.0f / 60.0f);
        scene->Render(&context, nullptr);
    }
    // The pixels are read from the front buffer, which receives the frame only through this call.
    device->Present(nullptr, nullptr, nullptr, nullptr);

    IDirect3DSurface8* surface = nullptr;
    if (device->CreateImageSurface(UINT(m_Width), UINT(m_Height), D3DFMT_A8R8G8B8, &surface) !=
        D3D_OK)
        return false;
    bool ok = false;
    D3DLOCKED_RECT locked;
    if (device->GetFrontBuffer(surface) == D3D_OK &&
        surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        // The output is resized only once the data can be read, so on failure the caller's vector
        // is unchanged. On success it holds the rows from the top down, without padding.
        pixels.resize(size_t(m_Width) * size_t(m_Height));
        // Copied row by row because the surface's pitch may exceed the width in bytes.
        for (int y = 0; y < m_Height; ++y)
            std::memcpy(&pixels[size_t(y) * m_Width],
                        static_cast<const BYTE*>(locked.pBits) + size_t(y) * locked.Pitch,
                        size_t(m_Width) * sizeof(D3DCOLOR));
        surface->UnlockRect();
        ok = true;
    }
    // Reached whether or not the read-back worked, so the temporary surface is given back either
    // way.
    surface->Release();
    return ok;
}

} // namespace GalleryTest
