// The sample demo (bin/plinde.dll) played headless at 640 x 480 through CPlayer, as orvcapture
// plays it: a fixed-step clock at 60 frames per second, every frame read back from the front
// buffer. Each iteration is one frame. The "player/..." benchmarks run once through the whole
// demo (forty seconds, 2400 frames), the "scene/..." ones once through its 3D part (the
// LightWave scene from 20 s to the end, 1200 frames), so every part weighs by its length;
// "monitor/frame" runs through the part's heaviest stretch, 23 to 32 s, where the scene is
// drawn twice a frame (the main view and the monitor's screen).
// - "frame": CPlayer::RenderFrame (layers, message pump, clock, overlay, Present) and the
//   read-back: items per second is the capture rate without writing files.
// - "split": the same frame in parts, each timed on its own: the effects' Render calls (property
//   evaluation and the device calls they issue), glFinish (llvmpipe rasterising what they
//   queued), Present, and the front-buffer read-back. Counters in milliseconds per frame.
// - "effects": every effect drawn and finished on its own, its time charged to its kind
//   (milliseconds per frame, summed over the effects of that kind drawn in the frame).
// Times are wall-clock: llvmpipe rasterises on threads of its own (LP_NUM_THREADS).
// ORV_DEMO_DIR names another demo directory than ../bin beside this program.
#include "player/Player.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

using namespace OrvaneEngine;

namespace {

constexpr LONGLONG kFramesPerSecond = 60;
constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;
constexpr int kDemoSeconds = 40;
constexpr int kSceneStart = 20;  // where the sample demo's 3D part begins

// A stretch of the demo, in seconds.
struct SWindow {
    float from;
    float to;
    int Frames() const { return int((to - from) * kFramesPerSecond + 0.5f); }
};
constexpr SWindow kWholeDemo{0.0f, float(kDemoSeconds)};
constexpr SWindow kScenePart{float(kSceneStart), float(kDemoSeconds)};
constexpr SWindow kMonitorStretch{23.0f, 32.0f};

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::filesystem::path DemoDir()
{
    if (const char* dir = std::getenv("ORV_DEMO_DIR"))
        return dir;
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
}

// The sample demo, loaded once for all benchmarks, on a counter that reads the frame number.
class CSampleDemo {
public:
    CSampleDemo()
    {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        OrvSetCounterSource(&CSampleDemo::ReadCounter, this, kFramesPerSecond);

        const std::filesystem::path dir = DemoDir();
        if (::chdir(dir.c_str()) != 0) {
            m_Error = "no demo directory " + dir.string();
            return;
        }
        CFile* file = new CFile();
        if (!file->Create("plinde.dll", CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS)) {
            file->Release();
            m_Error = "no plinde.dll in " + dir.string() + " (build the sample demo)";
            return;
        }
        DWORD size = 0;
        char* text = static_cast<char*>(file->Load(&size));
        file->Release();
        m_Player = new CPlayer();
        const bool initialised = m_Player->Init(text, size);
        delete[] text;
        if (!initialised) {
            m_Error = "the sample demo did not initialise";
            return;
        }
        m_Device = CRenderDevice::GetDirect3DDevice();
        D3DDISPLAYMODE mode{};
        m_Device->GetDisplayMode(&mode);
        m_Device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &m_ReadBack);
        m_Length =
            m_Player->GetMaxTime() > 0.0f ? m_Player->GetMaxTime() : m_Player->GetTimelineEnd();
        if (m_Length < kWholeDemo.to)
            m_Error = "the sample demo is shorter than " + std::to_string(kDemoSeconds) + " s";
    }

    ~CSampleDemo()
    {
        if (m_ReadBack)
            m_ReadBack->Release();
        if (m_Player)
            m_Player->Release();
        OrvSetCounterSource(nullptr, nullptr, 0);
    }

    const std::string& GetError() const { return m_Error; }
    CPlayer* GetPlayer() const { return m_Player; }
    IDirect3DDevice8* GetDevice() const { return m_Device; }

    // Starts a pass over the window: the player's clock and the parts' time at its start.
    void Start(const SWindow& window)
    {
        m_Window = window;
        m_Frame = 0;
        m_Player->StartPlayback();
        m_Player->Seek(window.from);
        m_Time = window.from;
    }

    // The player's own frame step on the fixed clock; back to the window's start at its end.
    void PlayerFrame()
    {
        if (m_Player->GetTime() >= m_Window.to)
            Start(m_Window);
        m_Frame += 1;
        m_Player->RenderFrame();
    }

    // The demo time of the next frame of the parts benchmarks, which step it themselves.
    float NextTime()
    {
        if (m_Time >= m_Window.to)
            m_Time = m_Window.from;
        const float time = m_Time;
        m_Time += kFrameSeconds;
        return time;
    }

    void ReadBack()
    {
        D3DLOCKED_RECT locked{};
        m_Device->GetFrontBuffer(m_ReadBack);
        if (SUCCEEDED(m_ReadBack->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            benchmark::DoNotOptimize(*static_cast<volatile const BYTE*>(locked.pBits));
            m_ReadBack->UnlockRect();
        }
    }

private:
    static LONGLONG ReadCounter(void* context)
    {
        return static_cast<CSampleDemo*>(context)->m_Frame;
    }

    CPlayer* m_Player = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    IDirect3DSurface8* m_ReadBack = nullptr;
    std::string m_Error;
    LONGLONG m_Frame = 0;
    float m_Length = 0.0f;
    float m_Time = 0.0f;
    SWindow m_Window = kWholeDemo;
};

CSampleDemo& SampleDemo()
{
    static CSampleDemo demo;
    return demo;
}

// The layers' effects inside their windows at demo time, with their effect-local times, in
// drawing order (what CLayer::Render does).
template <typename Visit>
void ForEachDrawnEffect(CPlayer* player, float time, Visit visit)
{
    for (int i = 0; i < player->GetLayerCount(); ++i) {
        CLayer* layer = player->GetLayer(i);
        if (time < layer->GetStartTime() || time >= layer->GetEndTime())
            continue;
        const float local = time - layer->GetStartTime();
        for (int e = 0; e < layer->GetEffectCount(); ++e) {
            CEffect* effect = layer->GetEffect(e);
            if (effect->GetStartTime() <= local && local < effect->GetEndTime())
                visit(effect, local - effect->GetStartTime());
        }
    }
}

void BM_SampleDemoFrame(benchmark::State& state, SWindow window)
{
    CSampleDemo& demo = SampleDemo();
    if (!demo.GetError().empty()) {
        state.SkipWithError(demo.GetError().c_str());
        return;
    }
    demo.Start(window);
    for (auto _ : state) {
        demo.PlayerFrame();
        demo.ReadBack();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SampleDemoFrame, whole, kWholeDemo)
    ->Name("player/frame")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kWholeDemo.Frames())
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleDemoFrame, scene, kScenePart)
    ->Name("scene/frame")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kScenePart.Frames())
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleDemoFrame, monitor, kMonitorStretch)
    ->Name("monitor/frame")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMonitorStretch.Frames())
    ->UseRealTime();

void BM_SampleDemoSplit(benchmark::State& state, SWindow window)
{
    CSampleDemo& demo = SampleDemo();
    if (!demo.GetError().empty()) {
        state.SkipWithError(demo.GetError().c_str());
        return;
    }
    demo.Start(window);
    CPlayer* player = demo.GetPlayer();
    double effects = 0, raster = 0, present = 0, readBack = 0;
    for (auto _ : state) {
        const float time = demo.NextTime();
        const Clock::time_point begin = Clock::now();
        for (int i = 0; i < player->GetLayerCount(); ++i)
            player->GetLayer(i)->Render(time, kFrameSeconds);
        const Clock::time_point drawn = Clock::now();
        glFinish();
        const Clock::time_point finished = Clock::now();
        demo.GetDevice()->Present(nullptr, nullptr, nullptr, nullptr);
        const Clock::time_point presented = Clock::now();
        demo.ReadBack();
        const Clock::time_point read = Clock::now();
        effects += Milliseconds(begin, drawn);
        raster += Milliseconds(drawn, finished);
        present += Milliseconds(finished, presented);
        readBack += Milliseconds(presented, read);
    }
    const double frames = double(state.iterations());
    state.counters["effects_ms"] = effects / frames;
    state.counters["raster_ms"] = raster / frames;
    state.counters["present_ms"] = present / frames;
    state.counters["readback_ms"] = readBack / frames;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SampleDemoSplit, whole, kWholeDemo)
    ->Name("player/split")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kWholeDemo.Frames())
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleDemoSplit, scene, kScenePart)
    ->Name("scene/split")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kScenePart.Frames())
    ->UseRealTime();

void BM_SampleDemoEffects(benchmark::State& state, SWindow window)
{
    CSampleDemo& demo = SampleDemo();
    if (!demo.GetError().empty()) {
        state.SkipWithError(demo.GetError().c_str());
        return;
    }
    demo.Start(window);
    std::map<std::string, double> byKind;
    for (auto _ : state) {
        ForEachDrawnEffect(demo.GetPlayer(), demo.NextTime(), [&](CEffect* effect, float local) {
            const Clock::time_point begin = Clock::now();
            effect->Eval(local);
            effect->Render(local, kFrameSeconds);
            glFinish();
            byKind[effect->GetName()] += Milliseconds(begin, Clock::now());
        });
        demo.GetDevice()->Present(nullptr, nullptr, nullptr, nullptr);
    }
    for (const auto& [kind, milliseconds] : byKind)
        state.counters[kind + "_ms"] = milliseconds / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SampleDemoEffects, whole, kWholeDemo)
    ->Name("player/effects")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kWholeDemo.Frames())
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleDemoEffects, scene, kScenePart)
    ->Name("scene/effects")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kScenePart.Frames())
    ->UseRealTime();

} // namespace
