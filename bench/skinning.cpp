// Software skinning and morphing of a 20 000-vertex mesh on a headless device, per frame as the
// mesh's animation step runs them:
// - "Skinning/<vertices>": 20 bones in a chain, every bone's orientation changed each frame, then
//   ApplyBonesToMesh (bone matrices, the blend of every vertex, one DISCARD lock and the
//   upload of the buffer on unlock);
// - "BufferUpload": only the DISCARD lock and unlock of the same buffer, the share of the
//   device layer in the two others;
// - "MorphMaps/<n>": a morph with n maps, Render;
// - "MorphTarget": a morph toward a source mesh, Render.
// The counter "per_vertex" is the time of one frame over the vertex count. The mesh has 20 000
// vertices; the skin also runs on 2 000, whose weights and rest vertices stay in the core's
// own cache.
#include "engine/render/RenderDevice.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/MeshSkeleton.h"
#include "engine/scene/Morph.h"
#include "engine/scene/MorphMap.h"
#include "engine/scene/RenderContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace OrvaneEngine;

namespace {

constexpr int kVertices = 20000;
constexpr int kSmallVertices = 2000; // a mesh whose skin data fits the core's own cache
constexpr int kBones = 20;
constexpr float kArmLength = 20.0f;

// The device lives for the whole program (benchmarks run one after another).
CRenderDevice* Device()
{
    static CRenderDevice* device = [] {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        auto* made = new CRenderDevice();
        if (!made->Create(-1, 64, 64, RENDERDEVICE_BACKBUFFER_A8R8G8B8, nullptr, nullptr))
            std::abort();
        return made;
    }();
    return device;
}

// A tube along +z around the arm: count vertices spread over its length.
CMesh* NewArm(int count = kVertices)
{
    Device();
    auto* mesh = new CMesh();
    if (!mesh->Create(count))
        std::abort();
    BYTE* data = nullptr;
    mesh->GetVertexBuffer()->Lock(0, 0, &data, 0);
    auto* vertices = reinterpret_cast<CVertex*>(data);
    for (int i = 0; i < count; ++i) {
        const float angle = float(i % 50) * 0.1256637f;
        const float z = kArmLength * float(i) / float(count);
        vertices[i].m_Position = D3DVECTOR{std::cos(angle), std::sin(angle), z};
        vertices[i].m_Normal = D3DVECTOR{std::cos(angle), std::sin(angle), 0.0f};
        vertices[i].m_Diffuse = 0xFFFFFFFFu;
        vertices[i].m_U = float(i % 50) / 50.0f;
        vertices[i].m_V = z / kArmLength;
        vertices[i].m_U2 = vertices[i].m_V2 = 0.0f;
    }
    mesh->GetVertexBuffer()->Unlock();
    return mesh;
}

void CountVertices(benchmark::State& state, int count = kVertices)
{
    state.counters["per_vertex"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Skinning(benchmark::State& state)
{
    const int count = int(state.range(0));
    CMesh* mesh = NewArm(count);
    auto* skeleton = new CMeshSkeleton();
    skeleton->Create(mesh);
    std::vector<CBone*> bones;
    const float segment = kArmLength / kBones;
    for (int b = 0; b < kBones; ++b) {
        auto* bone = new CBone();
        D3DXVECTOR3 position(0, 0, b == 0 ? 0.0f : segment);
        bone->SetRestPosition(&position);
        bone->SetRestLength(segment);
        bone->SetPosition(&position);
        if (b > 0)
            bone->SetParent(bones.back());
        skeleton->AddBone(bone);
        bones.push_back(bone);
    }
    skeleton->PrecalcBoneWeights();
    CRenderContext context(0, 0.0f, 0.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.01f;
        for (CBone* bone : bones) {
            D3DXVECTOR3 rotation(angle * 0.1f, 0.0f, angle);
            bone->SetRotation(&rotation);
        }
        bones[0]->UpdateOrientation(&context, &identity);
        skeleton->ApplyBonesToMesh();
    }
    CountVertices(state, count);
    skeleton->Release();
    for (CBone* bone : bones)
        bone->Release();
    mesh->Release();
}
BENCHMARK(BM_Skinning)->Arg(kVertices)->Arg(kSmallVertices)->Unit(benchmark::kMicrosecond);

void BM_BufferUpload(benchmark::State& state)
{
    CMesh* mesh = NewArm();
    for (auto _ : state) {
        BYTE* data = nullptr;
        mesh->GetVertexBuffer()->Lock(0, 0, &data, D3DLOCK_DISCARD);
        benchmark::DoNotOptimize(data);
        mesh->GetVertexBuffer()->Unlock();
    }
    CountVertices(state);
    mesh->Release();
}
BENCHMARK(BM_BufferUpload)->Unit(benchmark::kMicrosecond);

void BM_MorphMaps(benchmark::State& state)
{
    CMesh* mesh = NewArm();
    auto* morph = new CMorph();
    morph->Create(mesh);
    for (int m = 0; m < state.range(0); ++m) {
        auto* map = new CMorphMap();
        map->Create(kVertices);
        for (int i = 0; i < kVertices; ++i)
            *map->GetVertex(i) = D3DXVECTOR3(float(m), float(i % 7), float(i) * 0.001f);
        map->SetStrength(0.5f);
        morph->AddMorphMap(map);
        map->Release();
    }
    CRenderContext context(0, 0.0f, 0.0f);
    for (auto _ : state)
        morph->Render(&context);
    CountVertices(state);
    morph->Release();
    mesh->Release();
}
BENCHMARK(BM_MorphMaps)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_MorphTarget(benchmark::State& state)
{
    CMesh* mesh = NewArm();
    CMesh* source = NewArm();
    auto* morph = new CMorph();
    morph->Create(mesh, source);
    morph->SetMorphValue(0.25f);
    CRenderContext context(0, 0.0f, 0.0f);
    for (auto _ : state)
        morph->Render(&context);
    CountVertices(state);
    morph->Release();
    source->Release();
    mesh->Release();
}
BENCHMARK(BM_MorphTarget)->Unit(benchmark::kMicrosecond);

} // namespace
