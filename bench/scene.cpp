// One whole scene through the scene graph, headless at 640 x 480 (LP_NUM_THREADS=2): 50 textured
// meshes, 8 point lights with an ambient light and fog, a 20 000-vertex tube skinned by a chain
// of 20 bones, a 5 041-vertex sheet morphed by a morph map, and 2000 particles.
// - "scene/animation": the animation step of a frame (UpdateAnimation and UpdateOrientation of
//   the scene: envelopes, node matrices, skinning, morphing, particles), CPU time per frame;
// - "scene/skinning", "scene/morphing": one skin or morph rewrite of its mesh's buffer, with
//   the counter ns_per_vertex;
// - "scene/frame": a whole frame (clear, CScene::Render, glFinish), counter fps, and per frame
//   the device's draws, GL calls and uniform section uploads;
// - "scene/raw_gl": the floor: the same triangles drawn by plain OpenGL in the same run, one
//   draw call per material group and one for the particles, with a shader doing the same
//   lighting (the 8 attenuated point lights per vertex, material ambient), range fog and
//   texturing, counter fps. It does less than the scene's frame: no animation step (node
//   matrices, skinning, morphing: about 0.6 ms of CPU), no upload of the two deformed vertex
//   buffers (1.1 MB a frame), and its particles are 4-pixel untextured points where the
//   scene's are textured, distance-scaled sprites.
// With ORV_BENCH_SHOT=<prefix> set, the frames of both are written to <prefix>_scene.jpg and
// <prefix>_raw.ppm for a look.
#include "bench/RawGL.h"
#include "engine/orvcore.h"
#include "platform/d3d8/Device.h"
#include "tests/support/SceneMeshes.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>

using namespace OrvaneEngine;

namespace {

// Both the scene's device and the raw framebuffer take their size from this pair, so the two frame
// benchmarks rasterise the same number of pixels.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMeshes = 50;
constexpr int kMaterials = 5;
// kRawVertex repeats this count as the literal 8 in its array sizes and its loop, so a change here
// has to be made there too.
constexpr int kLights = 8;
constexpr int kRings = 200, kRingVertices = 100;  // the skinned tube: 20 000 vertices
constexpr int kBones = 20;
constexpr int kSheetCells = 70;                   // the morphed sheet: 71 x 71 vertices
constexpr int kParticles = 2000;
// Scene time moves by this fixed step and not by the wall clock, so the poses a run goes through
// do not depend on how fast the machine is.
constexpr float kFrameTime = 1.0f / 60.0f;

// LP_NUM_THREADS is read when the first GL context is made.
const bool g_Threads = (setenv("LP_NUM_THREADS", "2", 0), true);

// Builds a two-key envelope and hands the caller its reference: callers pass it to a setter and
// then release it. With post = 3 the value runs back and forth between the keys, so Linear(0, 4,
// 2, 9, 3) goes from 4 to 9 in two seconds and back in the next two.
CEnvelope* Linear(float t0, float v0, float t1, float v1, int post = 2 /* repeat */)
{
    auto* envelope = new CEnvelope();
    for (auto [t, v] : {std::pair{t0, v0}, std::pair{t1, v1}}) {
        auto* key = new CEnvelopeKey();
        key->SetTime(t);
        key->SetChannel(v);
        key->SetInterpolation(3);
        envelope->AddKey(key);
    }
    envelope->SetPreBehavior(1);
    envelope->SetPostBehavior(post);
    return envelope;
}

CVertex Vertex(float x, float y, float z, float nx, float ny, float nz, D3DCOLOR c, float u, float v)
{
    CVertex out{};
    out.m_Position = {x, y, z};
    out.m_Normal = {nx, ny, nz};
    out.m_Diffuse = c;
    out.m_U = u;
    out.m_V = v;
    return out;
}

// A grid of cells x cells quads in the xy plane, 0..size, facing -z.
void Grid(int cells, float size, std::vector<CVertex>& vertices, std::vector<WORD>& indices)
{
    // Both loops include the last line, so a grid has (cells + 1) squared vertices: 121 for 10
    // cells, 5041 for 70. Rows go from y = 0 upwards, which puts vertex (i, j) at index j * (cells
    // + 1) + i.
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            vertices.push_back(Vertex(size * i / cells, size * j / cells, 0, 0, 0, -1,
                                      D3DCOLOR_ARGB(255, 120 + i * 100 / cells, 200, 160),
                                      float(i) / cells, float(j) / cells));
    OrvaneTest::AddGridIndices(cells, 0, indices);
}

// A tube along +z of radius 1, length 20.
void Tube(std::vector<CVertex>& vertices, std::vector<WORD>& indices)
{
    // The divisors differ on purpose of the shape: kRings - 1 puts the last ring exactly at z =
    // 20, while the angle is divided by kRingVertices so that the last vertex of a ring stops one
    // step short of the first instead of doubling it. With radius 1 the cosine and sine serve as
    // position and as unit normal.
    for (int r = 0; r < kRings; ++r)
        for (int k = 0; k < kRingVertices; ++k) {
            const float a = 6.2831853f * k / kRingVertices;
            vertices.push_back(Vertex(std::cos(a), std::sin(a), 20.0f * r / (kRings - 1),
                                      std::cos(a), std::sin(a), 0, 0xFFE0E0FF,
                                      float(k) / kRingVertices, float(r) / kRings));
        }
    OrvaneTest::AddTubeIndices(kRings, kRingVertices, indices);
}

// Indices only fit 16 bits below 65 536 vertices: the tube has 20 000.
static_assert(kRings * kRingVertices < 65536);

// Particles whose state is a pure function of the scene time: no random numbers and no births or
// deaths, so the number drawn stays at kParticles and equal times give equal pictures.
class CBenchParticles : public CParticleSystem {
public:
    CBenchParticles() : m_Particles(kParticles) { m_ParticleCount = kParticles; }

    void UpdateParticles(CRenderContext* context) override
    {
        const float t = context->GetTime();
        for (int i = 0; i < kParticles; ++i) {
            // The start offsets spread over 2000 * 0.0013 = 2.6 s, more than one two-second life,
            // so at any time particles of all ages are in flight. At t = 0, particle 1000 has age
            // 1.3.
            const float age = std::fmod(t + i * 0.0013f, 2.0f);
            const float a = i * 2.3999632f;  // golden angle
            // A fountain: the distance from the axis grows to 4, and the height 6a - 3a² peaks at
            // 3 when a = 1 and is back at 0 when a = 2. Age 1.3 gives a height of 7.8 - 5.07 =
            // 2.73.
            m_Particles[i].m_Position = D3DXVECTOR3(std::cos(a) * age * 2, 6 * age - 3 * age * age,
                                                    std::sin(a) * age * 2);
            // Alpha falls from 1 to 0 over the life, so a particle has faded out by the time it
            // jumps back to the centre.
            m_Particles[i].m_Color = D3DXCOLOR(1, 0.6f, 0.2f, 1 - age / 2);
        }
    }
    int IsActive() override { return 1; }
    // The pointer goes straight into the vector, which keeps the size the constructor gave it;
    // resizing it would leave such pointers dangling.
    CParticle* GetParticle(int index) override { return &m_Particles[index]; }
    int IsParticleActive(int) override { return 1; }

    const std::vector<CParticle>& Particles() const { return m_Particles; }

private:
    std::vector<CParticle> m_Particles;
};

// What the raw OpenGL floor draws: every material group's triangles with its node's matrix.
struct RawGroup {
    // Borrowed from the scene, which has to outlive this entry. The vertices below are copies of
    // the undeformed mesh, so the raw pass draws the tube and the sheet in their rest shape.
    CNode* node;
    // Index into SceneBench::texels and RawScene::textures, not a CMaterial.
    int material;
    std::vector<CVertex> vertices;
    std::vector<WORD> indices;
};

// Builds the scene once and keeps plain pointers into it for the benchmarks. The references held
// here are those to the device, the scene and the textures; the node, skeleton, morph and particle
// pointers are released right after being handed over, so they last as long as the scene graph
// holds their objects.
struct SceneBench {
    CRenderDevice* renderDevice = nullptr;
    CScene* scene = nullptr;
    CCamera* camera = nullptr;
    CMeshSkeleton* skeleton = nullptr;
    CMorph* morph = nullptr;
    CBenchParticles* particles = nullptr;
    IDirect3DTexture8* textures[kMaterials] = {};
    std::vector<RawGroup> raw;
    // System-memory copies of the checker textures, from which RawScene makes its own GL textures.
    std::vector<DWORD> texels[kMaterials];
    int skinnedVertices = 0, morphedVertices = 0, triangles = 0;
    // One clock for all benchmarks: each one carries on from the time where the previous one
    // stopped.
    float time = 0.0f;

    SceneBench()
    {
        // The device comes first because MakeMaterial fetches it through the static
        // CRenderDevice::GetDirect3DDevice to create textures.
        renderDevice = new CRenderDevice();
        if (!renderDevice->Create(-1, kWidth, kHeight,
                                  RENDERDEVICE_BACKBUFFER_A8R8G8B8 | RENDERDEVICE_DEPTH_D24S8, nullptr,
                                  nullptr))
            std::abort();
        scene = new CScene();
        scene->EnableLighting(1);
        AddCameraAndLights();
        CMaterial* materials[kMaterials];
        for (int m = 0; m < kMaterials; ++m)
            materials[m] = MakeMaterial(m);
        AddMeshes(materials);
        AddSkinnedTube(materials[0]);
        AddMorphedSheet(materials[1]);
        AddParticles(materials[2]);
        // The constructor's own material references are dropped after the last mesh and the
        // particles have been given theirs.
        for (CMaterial* material : materials)
            material->Release();
    }

    ~SceneBench()
    {
        scene->Release();
        for (IDirect3DTexture8* texture : textures)
            texture->Release();
        renderDevice->Release();
    }

    // Adds a new node to the scene through the given CScene member, then gives up the creator's
    // reference. The returned pointer is therefore borrowed from the scene. Pass root = false for
    // a node that will hang under a parent, as the bones do.
    template <class T>
    T* Place(T* node, void (CScene::*add)(T*), bool root = true)
    {
        (scene->*add)(node);
        if (root)
            scene->AddRootNode(node);
        node->Release();
        return node;
    }

    void AddCameraAndLights()
    {
        auto* target = Place(new CHelper(), &CScene::AddHelper);
        D3DXVECTOR3 at(0, 2, 10);
        target->SetPosition(&at);
        camera = Place(new CCamera(), &CScene::AddCamera);
        D3DXVECTOR3 eye(0, 14, -32);
        camera->SetPosition(&eye);
        camera->SetTarget(target);
        camera->SetClipNear(0.5f);
        camera->SetClipFar(200.0f);
        // The lights stand 6 apart from x = -21 to x = 21, with z cycling through -4, 4 and 12, so
        // they cover the width of the mesh rows.
        for (int i = 0; i < kLights; ++i) {
            auto* light = Place(new CLight(), &CScene::AddLight);
            D3DXVECTOR3 position(-21 + 6.0f * i, 6, float((i % 3) * 8 - 4));
            light->SetPosition(&position);
            D3DXCOLOR colour(0.5f + 0.06f * i, 0.6f, 1.0f - 0.08f * i, 1);
            light->SetDiffuseColor(&colour);
            // These three factors are repeated as literals in RawScene's attenuation uniform and
            // must match it. At distance 10 they give 1 / (0.5 + 0.2 + 0.2), about 1.11; at
            // distance 20, 1 / 1.7, about 0.59.
            light->SetAttenuation0(0.5f);
            light->SetAttenuation1(0.02f);
            light->SetAttenuation2(0.002f);
            CEnvelope* bob = Linear(0, 4, 2, 9, 3 /* oscillate */);
            light->SetPositionEnvelope(1, bob);
            bob->Release();
        }
        auto* ambient = new CAmbientLight();
        // This grey and the fog's colour and distances below are written out again as uniforms in
        // RawScene; change both or the two frames no longer do the same lighting.
        D3DXCOLOR grey(0.2f, 0.2f, 0.25f, 1);
        ambient->SetColor(&grey);
        scene->SetAmbientLight(ambient);
        ambient->Release();
        auto* fog = new CFog();
        D3DXCOLOR blue(0.3f, 0.4f, 0.6f, 1);
        fog->SetColor(&blue);
        fog->SetNearDistance(30);
        fog->SetFarDistance(90);
        scene->SetFog(fog);
        fog->Release();
    }

    CMaterial* MakeMaterial(int m)
    {
        IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
        device->CreateTexture(64, 64, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &textures[m]);
        D3DLOCKED_RECT locked;
        textures[m]->LockRect(0, &locked, nullptr, 0);
        texels[m].resize(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Squares of 8 texels: (8, 0) gives 1 + 0, odd, so white; (9, 10) gives 1 + 1,
                // even, so coloured. The red part 60 * m reaches 240 for the fifth material, and a
                // sixth would go past 255.
                const DWORD c = ((x / 8 + y / 8) & 1) ? 0xFFFFFFFF : D3DCOLOR_ARGB(255, 60 * m, 120, 200);
                texels[m][y * 64 + x] = c;
                // Pitch counts bytes and may be larger than 64 * 4, so the row is found with byte
                // arithmetic before the cast to DWORD.
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = c;
            }
        textures[m]->UnlockRect(0);
        auto* material = new CMaterial();
        // The 0.6 appears again as a literal factor of the ambient term in kRawVertex.
        D3DXCOLOR ambient(0.6f, 0.6f, 0.6f, 1);
        material->SetAmbientColor(&ambient);
        material->EnableVertexMaterialColor(1);
        material->SetTextureMap(textures[m]);
        scene->AddMaterial(material);
        return material;
    }

    // Every mesh of the scene is made here, which keeps the raw groups and the triangle count in
    // step with what the scene draws. The caller receives the new mesh's reference and passes it
    // on to Place.
    CMesh* MakeMesh(const std::vector<CVertex>& vertices, const std::vector<WORD>& indices,
                    CMaterial* material, int materialIndex)
    {
        CMesh* mesh = OrvaneTest::NewIndexedMesh(vertices, indices, material);
        raw.push_back(RawGroup{mesh, materialIndex, vertices, indices});
        triangles += int(indices.size() / 3);
        return mesh;
    }

    void AddMeshes(CMaterial** materials)
    {
        std::vector<CVertex> vertices;
        std::vector<WORD> indices;
        Grid(10, 3.0f, vertices, indices);
        for (int i = 0; i < kMeshes; ++i) {
            CMesh* mesh = Place(MakeMesh(vertices, indices, materials[i % kMaterials], i % kMaterials),
                                &CScene::AddMesh);
            // Five rows of ten, each row half a unit higher and 4 units further back; i / 10 is an
            // integer division. Mesh 23 stands at (-9, -1, 8) and uses material 3.
            D3DXVECTOR3 position(-22.5f + 4.5f * (i % 10), -2 + 0.5f * (i / 10), float(4 * (i / 10)));
            mesh->SetPosition(&position);
            // Swinging, so that they keep facing the camera.
            CEnvelope* turn = Linear(0, -0.6f, 1, 0.6f, 3);
            mesh->SetRotationEnvelope(1, turn);
            turn->Release();
        }
    }

    void AddSkinnedTube(CMaterial* material)
    {
        std::vector<CVertex> vertices;
        std::vector<WORD> indices;
        Tube(vertices, indices);
        // At the origin: the bones (its children) carry the skin in world space.
        CMesh* tube = Place(MakeMesh(vertices, indices, material, 0), &CScene::AddMesh);
        // The calls made through skeleton after its Release below rely on the tube holding it.
        skeleton = new CMeshSkeleton();
        skeleton->Create(tube);
        tube->SetMeshSkeleton(skeleton);
        skeleton->Release();
        CNode* parent = tube;
        for (int b = 0; b < kBones; ++b) {
            auto* bone = Place(new CBone(), &CScene::AddBone, false);
            // The first bone sits at the tube's start and each later one a unit beyond its parent,
            // so twenty bones of length 1 span the tube's 20 units.
            D3DXVECTOR3 rest(0, 0, b == 0 ? 0.0f : 1.0f);
            bone->SetRestPosition(&rest);
            bone->SetRestLength(1.0f);
            D3DXVECTOR3 position = rest;
            bone->SetPosition(&position);
            // The angle is small because it adds up along the parent chain: 20 * 0.08 = 1.6
            // radians at the tip.
            CEnvelope* bend = Linear(0, -0.08f, 1, 0.08f, 3);
            bone->SetRotationEnvelope(0, bend);
            bend->Release();
            bone->SetParent(parent);
            skeleton->AddBone(bone);
            parent = bone;
        }
        // Has to follow the loop, since the weights depend on the complete chain and its rest
        // positions.
        skeleton->PrecalcBoneWeights();
        skinnedVertices = int(vertices.size());
    }

    void AddMorphedSheet(CMaterial* material)
    {
        std::vector<CVertex> vertices;
        std::vector<WORD> indices;
        Grid(kSheetCells, 12.0f, vertices, indices);
        CMesh* sheet = Place(MakeMesh(vertices, indices, material, 1), &CScene::AddMesh);
        D3DXVECTOR3 place(-20, 6, 22);
        sheet->SetPosition(&place);
        auto* map = new CMorphMap();
        // The map gets one entry per sheet vertex, in the same order, as the loop below fills it
        // by vertex index.
        map->Create(int(vertices.size()));
        for (size_t v = 0; v < vertices.size(); ++v) {
            // The target keeps the flat sheet's x and y and moves z by up to 2 either way, so the
            // strength envelope swings the sheet between flat and fully waved.
            const D3DXVECTOR3 p(vertices[v].m_Position);
            *map->GetVertex(int(v)) = D3DXVECTOR3(p.x, p.y, std::sin(p.x) * std::cos(p.y) * 2);
        }
        CEnvelope* strength = Linear(0, 0, 1, 1, 3);
        map->SetStrengthEnvelope(strength);
        strength->Release();
        morph = new CMorph();
        morph->Create(sheet);
        morph->AddMorphMap(map);
        map->Release();
        sheet->SetMorph(morph);
        morph->Release();
        // Taken from the morph itself, so that ns_per_vertex divides by the number of vertices the
        // morph reports.
        morphedVertices = morph->GetVertexCount();
    }

    void AddParticles(CMaterial* material)
    {
        auto* emitter = Place(new CParticleEmitter(), &CScene::AddParticleEmitter);
        // RawScene::Frame adds this offset to the particle positions by hand, so moving the
        // emitter means changing it there as well.
        D3DXVECTOR3 place(0, 0, 8);
        emitter->SetPosition(&place);
        particles = new CBenchParticles();
        particles->Create(0.3f, 16.0f, 500, 4000, 0);
        particles->SetMaterial(material);
        emitter->AddParticleSystem(particles);
        particles->Release();
    }

    // Steps the clock before building the context, so the first frame is at 1/60 s and not at 0.
    CRenderContext NextFrame()
    {
        time += kFrameTime;
        return CRenderContext(0, time, kFrameTime);
    }
};

SceneBench& Bench()
{
    // Built on the first benchmark's call, outside its timed loop. By then g_Threads has set
    // LP_NUM_THREADS, which must happen before the device makes its GL context.
    static SceneBench* bench = new SceneBench();  // lives until the process ends
    return *bench;
}

void BM_Animation(benchmark::State& state)
{
    SceneBench& bench = Bench();
    for (auto _ : state) {
        CRenderContext context = bench.NextFrame();
        bench.scene->UpdateAnimation(&context);
        // Comes second because the node matrices are computed from the values the envelopes have
        // just set.
        bench.scene->UpdateOrientation(&context);
    }
}

void BM_Skinning(benchmark::State& state)
{
    SceneBench& bench = Bench();
    for (auto _ : state) {
        // The clock is not stepped here: the bones keep the pose of the last update, and each
        // iteration repeats the same rewrite of the buffer.
        bench.skeleton->ApplyBonesToMesh();
        benchmark::ClobberMemory();
    }
    // The inverted rate is the time per iteration divided by the value given, and the factor 1e-9
    // turns seconds into nanoseconds. A pass of 0.2 ms over 20 000 vertices gives 2e-4 / 2e-5 = 10
    // ns per vertex.
    state.counters["ns_per_vertex"] = benchmark::Counter(
        double(bench.skinnedVertices) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

void BM_Morphing(benchmark::State& state)
{
    SceneBench& bench = Bench();
    for (auto _ : state) {
        CRenderContext context = bench.NextFrame();
        // Evaluates the strength for the new time; the Render call after it rewrites the vertices
        // with that strength.
        bench.morph->UpdateAnimation(&context);
        bench.morph->Render(&context);
    }
    state.counters["ns_per_vertex"] = benchmark::Counter(
        double(bench.morphedVertices) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

// One frame as both the warm-up and the timed loop of BM_Frame draw it. The clear colour is the
// one RawScene::Frame uses as floats (0x10 is about 0.0625).
void SceneFrame(SceneBench& bench, IDirect3DDevice8* device)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    CRenderContext context = bench.NextFrame();
    bench.scene->Render(&context, nullptr);
    // Waits until the queued drawing is rasterised; without it the loop would time little more
    // than issuing the calls.
    glFinish();
}

void BM_Frame(benchmark::State& state)
{
    SceneBench& bench = Bench();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    // The first frames make the programs of every state combination.
    for (int i = 0; i < 3; ++i)
        SceneFrame(bench, device);
    // Done ahead of the first statistics reading and the timed loop, so writing the picture
    // affects neither the counters nor the time.
    if (const char* shot = std::getenv("ORV_BENCH_SHOT")) {
        device->Present(nullptr, nullptr, nullptr, nullptr);
        bench.renderDevice->Screenshot((std::string(shot) + "_scene.jpg").c_str(), 90);
    }
    // An unchecked cast: it holds as long as the device behind the interface is the OrvaneD3d8
    // implementation.
    auto* statistics = static_cast<OrvaneD3d8::Device*>(device);
    // The statistics are running totals, so the figures per frame come from the difference between
    // this copy and the one taken after the loop. It is read after the warm-up to leave that out.
    const OrvaneD3d8::DeviceStatistics before = statistics->Statistics();
    for (auto _ : state)
        SceneFrame(bench, device);
    const OrvaneD3d8::DeviceStatistics after = statistics->Statistics();
    const double frames = double(state.iterations());
    // A value of 1 per iteration as a rate is frames per second: 60 iterations in half a second
    // report 120.
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles"] = bench.triangles;
    state.counters["draws"] = double(after.draws - before.draws) / frames;
    state.counters["gl_calls"] = double(after.glCalls - before.glCalls) / frames;
    state.counters["uniform_uploads"] = double(after.uniformUploads - before.uniformUploads) / frames;
    // A total and not a difference: the number of programs the device reports at the end of the
    // run.
    state.counters["programs"] = double(after.programs);
}

// ---- The raw OpenGL floor -------------------------------------------------------------------

const char* kRawVertex = R"(#version 330 core
uniform mat4 world;
uniform mat4 viewProjection;
uniform vec3 eye;
uniform vec3 lightPosition[8];
uniform vec3 lightColour[8];
uniform vec3 attenuation;
uniform vec3 ambient;
uniform vec2 fogRange;
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 diffuse;
layout(location = 3) in vec2 uv;
out vec4 colour;
out vec2 texcoord;
out float fog;
void main() {
    vec4 p = world * vec4(position, 1.0);
    vec3 n = (world * vec4(normal, 0.0)).xyz;
    vec3 d = diffuse.bgr;
    vec3 lit = 0.6 * ambient;
    for (int i = 0; i < 8; ++i) {
        vec3 l = lightPosition[i] - p.xyz;
        float dist = length(l);
        float att = 1.0 / (attenuation.x + attenuation.y * dist + attenuation.z * dist * dist);
        lit += d * lightColour[i] * max(dot(n, l / dist), 0.0) * att;
    }
    colour = vec4(clamp(lit, 0.0, 1.0), diffuse.a);
    texcoord = uv;
    fog = clamp((fogRange.y - distance(p.xyz, eye)) / (fogRange.y - fogRange.x), 0.0, 1.0);
    gl_Position = viewProjection * p;
})";
// The fog factor is the share of the lit colour that remains: 1 up to distance 30, 0 from 90 on,
// and (90 - 60) / 60 = 0.5 at distance 60.
const char* kRawFragment = R"(#version 330 core
uniform sampler2D tex;
uniform vec3 fogColour;
in vec4 colour;
in vec2 texcoord;
in float fog;
out vec4 fragment;
void main() {
    vec4 c = texture(tex, texcoord) * colour;
    fragment = vec4(mix(fogColour, c.rgb, fog), c.a);
})";
// There is no world matrix here, so the positions in the point buffer must already be in world
// space.
const char* kPointVertex = R"(#version 330 core
uniform mat4 viewProjection;
layout(location = 0) in vec3 position;
layout(location = 2) in vec4 diffuse;
out vec4 colour;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    gl_PointSize = 4.0;
    colour = diffuse;
})";
const char* kPointFragment = R"(#version 330 core
in vec4 colour;
out vec4 fragment;
void main() { fragment = colour; })";

// A frozen copy of the scene in plain GL objects. The constructor takes matrices, lights, meshes
// and textures from one frame of the bench, and Frame then redraws them, uploading just the
// particles anew. It needs the GL context that the bench's device made.
struct RawScene {
    struct Draw {
        GLuint vao, vertices, indices;
        GLsizei count;
        int material;
        D3DXMATRIX world;
    };
    std::vector<Draw> draws;
    GLuint program = 0, pointProgram = 0, pointVao = 0, pointBuffer = 0, framebuffer = 0;
    GLuint textures[kMaterials] = {};
    GLint worldAt = -1;
    D3DXMATRIX viewProjection;

    explicit RawScene(SceneBench& bench)
    {
        // The scene's own matrices of one frame.
        CRenderContext context = bench.NextFrame();
        bench.scene->UpdateAnimation(&context);
        bench.scene->UpdateOrientation(&context);
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, bench.camera->GetFieldOfView(),
                                   bench.camera->GetAspectRatio(), bench.camera->GetClipNear(),
                                   bench.camera->GetClipFar());
        // D3DX multiplies row vectors from the left, so the view matrix stands before the
        // projection.
        viewProjection = *bench.camera->GetOrientation() * projection;

        program = RawGL::Program(kRawVertex, kRawFragment);
        pointProgram = RawGL::Program(kPointVertex, kPointFragment);
        glUseProgram(program);
        worldAt = glGetUniformLocation(program, "world");
        // No transpose is needed: D3DX stores the rows of a row-vector matrix one after another,
        // and GL reads the same sixteen floats as the columns of a column-vector matrix.
        glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE, viewProjection);
        const D3DXVECTOR3& eye = *bench.camera->GetPosition();
        glUniform3f(glGetUniformLocation(program, "eye"), eye.x, eye.y, eye.z);
        float positions[kLights * 3], colours[kLights * 3];
        for (int i = 0; i < kLights; ++i) {
            CLight* light = bench.scene->GetLight(i);
            // Twelve bytes are three floats; for the colour this leaves out alpha, which the
            // shader's vec3 has no place for.
            std::memcpy(&positions[i * 3], light->GetPosition(), 12);
            std::memcpy(&colours[i * 3], light->GetDiffuseColor(), 12);
        }
        glUniform3fv(glGetUniformLocation(program, "lightPosition"), kLights, positions);
        glUniform3fv(glGetUniformLocation(program, "lightColour"), kLights, colours);
        glUniform3f(glGetUniformLocation(program, "attenuation"), 0.5f, 0.02f, 0.002f);
        glUniform3f(glGetUniformLocation(program, "ambient"), 0.2f, 0.2f, 0.25f);
        glUniform2f(glGetUniformLocation(program, "fogRange"), 30.0f, 90.0f);
        glUniform3f(glGetUniformLocation(program, "fogColour"), 0.3f, 0.4f, 0.6f);
        glUniform1i(glGetUniformLocation(program, "tex"), 0);
        // glUniform calls act on the program in use, so the point program has to be made current
        // before its matrix is set.
        glUseProgram(pointProgram);
        glUniformMatrix4fv(glGetUniformLocation(pointProgram, "viewProjection"), 1, GL_FALSE,
                           viewProjection);

        for (const RawGroup& group : bench.raw) {
            Draw draw{};
            glGenVertexArrays(1, &draw.vao);
            // Bound before the buffers because the vertex array records the element buffer binding
            // and the attribute pointers, which is why Frame needs to bind nothing else for the
            // geometry.
            glBindVertexArray(draw.vao);
            glGenBuffers(1, &draw.vertices);
            glBindBuffer(GL_ARRAY_BUFFER, draw.vertices);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(group.vertices.size() * sizeof(CVertex)),
                         group.vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &draw.indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, draw.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(group.indices.size() * 2),
                         group.indices.data(), GL_STATIC_DRAW);
            const GLsizei stride = sizeof(CVertex);
            glEnableVertexAttribArray(0);
            // The offsets 0, 12, 24 and 28 spell out CVertex's layout: position, normal, packed
            // colour, texture coordinates. They must follow any change to that struct.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
            glEnableVertexAttribArray(2);
            // A D3DCOLOR lies in memory as blue, green, red, alpha, so the shader swaps it back
            // with diffuse.bgr.
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(24));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
            draw.count = GLsizei(group.indices.size());
            draw.material = group.material;
            draw.world = *group.node->GetOrientation();
            draws.push_back(draw);
        }
        glGenVertexArrays(1, &pointVao);
        glBindVertexArray(pointVao);
        glGenBuffers(1, &pointBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, pointBuffer);
        // Sixteen bytes a point, three floats and a packed colour, the same layout as PointVertex
        // in Frame. This reserves the size; the data arrives with each frame.
        glBufferData(GL_ARRAY_BUFFER, kParticles * 16, nullptr, GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 16, reinterpret_cast<void*>(12));
        glBindVertexArray(0);

        for (int m = 0; m < kMaterials; ++m)
            textures[m] = RawGL::Texture64(bench.texels[m].data());
        // Frame binds no framebuffer of its own, so it draws into the one that is current after
        // this call.
        framebuffer = RawGL::Target(kWidth, kHeight);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // as Direct3D's counter-clockwise culling keeps them
        glDepthFunc(GL_LEQUAL);
        glActiveTexture(GL_TEXTURE0);
    }

    void Frame(const std::vector<CParticle>& particles)
    {
        glClearColor(0.0625f, 0.125f, 0.1875f, 1.0f);
        // Must precede glClear, which obeys the depth mask: the previous frame ended with depth
        // writes off, and its depth values would otherwise survive the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // Likewise undoes the blending that the previous frame's particle pass left on.
        glDisable(GL_BLEND);
        glUseProgram(program);
        for (const Draw& draw : draws) {
            glBindVertexArray(draw.vao);
            glBindTexture(GL_TEXTURE_2D, textures[draw.material]);
            glUniformMatrix4fv(worldAt, 1, GL_FALSE, draw.world);
            glDrawElements(GL_TRIANGLES, draw.count, GL_UNSIGNED_SHORT, nullptr);
        }
        // Particles: one stream upload and one draw, additive, no depth writes.
        struct PointVertex {
            float x, y, z;
            DWORD colour;
        } points[kParticles];
        // Adds the emitter's place (0, 0, 8) to get world positions. The particles are read as the
        // last scene update left them, so successive raw frames upload the same points.
        for (int i = 0; i < kParticles; ++i)
            points[i] = {particles[i].m_Position.x, particles[i].m_Position.y + 0.0f,
                         particles[i].m_Position.z + 8.0f, DWORD(particles[i].m_Color)};
        glUseProgram(pointProgram);
        glBindVertexArray(pointVao);
        glBindBuffer(GL_ARRAY_BUFFER, pointBuffer);
        // Gives the buffer new storage with each upload, which lets the driver avoid waiting for a
        // draw still reading the old contents.
        glBufferData(GL_ARRAY_BUFFER, sizeof points, points, GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        // A plain sum does not depend on the order of drawing, so the points need no sorting, and
        // with depth writes off they do not hide one another.
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_POINTS, 0, kParticles);
        glBindVertexArray(0);
    }
};

void BM_RawGL(benchmark::State& state)
{
    SceneBench& bench = Bench();
    // Built afresh on each call of this function, which the library may make several times to
    // settle the iteration count; setting it up lies outside the timed loop.
    RawScene raw(bench);
    for (int i = 0; i < 3; ++i)
        raw.Frame(bench.particles->Particles());
    if (const char* shot = std::getenv("ORV_BENCH_SHOT")) {
        std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (FILE* file = std::fopen((std::string(shot) + "_raw.ppm").c_str(), "wb")) {
            std::fprintf(file, "P6 %d %d 255\n", kWidth, kHeight);
            // glReadPixels delivers the bottom row first and a PPM file starts with the top one,
            // so the rows are written in reverse, three of the four bytes per pixel.
            for (int y = kHeight - 1; y >= 0; --y)
                for (int x = 0; x < kWidth; ++x)
                    std::fwrite(&rgba[(y * kWidth + x) * 4], 1, 3, file);
            std::fclose(file);
        }
    }
    for (auto _ : state) {
        raw.Frame(bench.particles->Particles());
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    // One draw for each mesh group plus the one for the particles.
    state.counters["draws"] = double(raw.draws.size() + 1);
}

} // namespace

// The first three report CPU time, as their work is counted on the calling thread; the two frame
// benchmarks use wall-clock time because the rasteriser works on threads of its own.
BENCHMARK(BM_Animation)->Name("scene/animation")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Skinning)->Name("scene/skinning")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Morphing)->Name("scene/morphing")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Name("scene/frame")->Unit(benchmark::kMillisecond)->UseRealTime();
// Last: it leaves the GL context in states the device does not know of.
BENCHMARK(BM_RawGL)->Name("scene/raw_gl")->Unit(benchmark::kMillisecond)->UseRealTime();
