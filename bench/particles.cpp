// Particle systems streamed through their dynamic point buffer, headless at 640 x 480: one
// emitter in pass 2 draws a system of N live particles (point sprites, additive, a small
// texture) per iteration, in batches of 512 vertices in a buffer of 4096. Each iteration ends
// with glFinish, so the time includes llvmpipe's rasterisation; "particles" counts the particles
// drawn per second. The "stream" runs draw one-pixel points without a texture, which leaves
// mostly the cost of writing, uploading and drawing the batches.
#include "engine/render/RenderDevice.h"
#include "engine/scene/Material.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderContext.h"
#include "platform/d3d8/d3d8.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <vector>

using namespace OrvaneEngine;

namespace {

constexpr int kBatch = 512;
constexpr int kBuffer = 4096;

// count particles on a spiral in front of the camera, all live, never finished.
class CSpiralSystem : public CParticleSystem {
public:
    explicit CSpiralSystem(int count) : m_Particles(size_t(count))
    {
        m_ParticleCount = count;
        for (int i = 0; i < count; ++i) {
            const float a = float(i) * 0.01f;
            m_Particles[size_t(i)].m_Position =
                D3DXVECTOR3(std::cos(a) * 3.0f, std::sin(a) * 2.0f, 8.0f + float(i % 50) * 0.1f);
            m_Particles[size_t(i)].m_Color = D3DXCOLOR(1.0f, 0.5f, 0.2f, 1.0f);
        }
    }
    void UpdateParticles(CRenderContext*) override {}
    int IsActive() override { return 1; }
    CParticle* GetParticle(int index) override { return &m_Particles[size_t(index)]; }
    int IsParticleActive(int) override { return 1; }

private:
    std::vector<CParticle> m_Particles;
};

void RunParticles(benchmark::State& state, float pointSize, bool textured)
{
    CRenderDevice* device = new CRenderDevice();
    if (!device->Create(-1, 640, 480, RENDERDEVICE_BACKBUFFER_A8R8G8B8 | RENDERDEVICE_DEPTH_D24S8,
                        nullptr, nullptr)) {
        state.SkipWithError("no headless device");
        device->Release();
        return;
    }
    IDirect3DDevice8* d3d = CRenderDevice::GetDirect3DDevice();
    IDirect3DTexture8* texture = nullptr;
    if (textured) {
        d3d->CreateTexture(8, 8, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture);
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                    0xFF000000u | DWORD(32 * x) << 16 | DWORD(32 * y) << 8 | 0x80u;
        texture->UnlockRect(0);
    }
    auto* material = new CMaterial();
    material->SetTextureMap(texture);
    material->EnableBlend(1);
    auto* system = new CSpiralSystem(int(state.range(0)));
    system->Create(pointSize, 16.0f, kBatch, kBuffer, 0);
    system->SetMaterial(material);
    auto* emitter = new CParticleEmitter();
    emitter->AddParticleSystem(system);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CRenderContext context(2, 0.0f, 0.0f);
    emitter->UpdateOrientation(&context, &identity);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
    d3d->SetTransform(D3DTS_PROJECTION, &projection);

    for (auto _ : state) {
        d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        emitter->Render(&context);
        glFinish();
    }
    state.counters["particles"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate);

    emitter->Release();
    system->Release();
    material->Release();
    if (texture)
        texture->Release();
    device->Release();
}

void BM_ParticleSprites(benchmark::State& state)
{
    RunParticles(state, 0.1f, true);
}
BENCHMARK(BM_ParticleSprites)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParticleStream(benchmark::State& state)
{
    RunParticles(state, 0.0f, false);
}
BENCHMARK(BM_ParticleStream)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
