// Start-up to the first presented frame, headless, on 2 cores (the child is bound to two CPUs,
// llvmpipe to two threads): each measurement starts a new process and ends when it has
// presented its first frame (it then says so through a pipe and exits unmeasured).
// - "player": the sample demo (bin/plinde.dll) as the player program plays it: the script read,
//   CPlayer::Init (device, plug-ins, timeline, resources, music, effects), the first
//   RenderFrame. The counter "init_ms" is CPlayer::Init alone.
// - "floor": the least any program does for that: the same headless GL context (EGL
//   surfaceless, through the Direct3D 8 device), one cleared frame presented.
// Both run this program again with a mode argument; times are wall-clock, from fork to the
// pipe's byte, each the median of the iterations.
#include "platform/d3d8/d3d8.h"
#include "player/Player.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace OrvaneEngine;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path Self()
{
    return fs::canonical("/proc/self/exe");
}

// Binds the process to the first two CPUs it may use.
void UseTwoCores()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    sched_setaffinity(0, sizeof two, &two);
}

// The child's report: the first frame is presented; init_ms (or -1) follows.
void Report(int fd, double initMs)
{
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.3f\n", initMs);
    if (write(fd, text, std::size_t(length)) < 0)
        _exit(3);
}

int RunFloor(int fd)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 640;
    parameters.BackBufferHeight = 480;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* device = nullptr;
    if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &parameters, &device) != D3D_OK)
        return 2;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    Report(fd, -1.0);
    _exit(0);
}

int RunPlayer(int fd, const char* dir)
{
    if (chdir(dir) != 0)
        return 2;
    CFile* file = new CFile();
    if (!file->Create("plinde.dll", CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS))
        return 2;
    DWORD size = 0;
    char* text = static_cast<char*>(file->Load(&size));
    file->Release();
    CPlayer* player = new CPlayer();
    const Clock::time_point begin = Clock::now();
    if (!player->Init(text, size))
        return 2;
    const double initMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    player->StartPlayback();
    player->RenderFrame();
    Report(fd, initMs);
    _exit(0);
}

// Starts this program in a mode and waits for its report; the wall-clock milliseconds from
// the fork to it, or a negative value on failure.
double Measure(const std::vector<std::string>& arguments, double* initMs)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1.0;
    const std::string self = Self().string();
    const std::string fd = std::to_string(pipeFds[1]);
    std::vector<std::string> argv = {self, "--startup-child", fd};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    const Clock::time_point begin = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        execv(self.c_str(), pointers.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char text[64] = {};
    const ssize_t got = read(pipeFds[0], text, sizeof text - 1);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got <= 0)
        return -1.0;
    *initMs = std::atof(text);
    return ms;
}

void RunStartup(benchmark::State& state, const std::vector<std::string>& arguments)
{
    std::vector<double> times;
    std::vector<double> inits;
    for (auto _ : state) {
        double initMs = -1.0;
        const double ms = Measure(arguments, &initMs);
        if (ms < 0.0) {
            state.SkipWithError("the child did not present a frame");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        inits.push_back(initMs);
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["median_ms"] = median(times);
    if (!inits.empty() && inits[0] >= 0.0)
        state.counters["init_ms"] = median(inits);
}

void BM_StartupFloor(benchmark::State& state)
{
    RunStartup(state, {"floor"});
}

void BM_StartupPlayer(benchmark::State& state)
{
    const fs::path dir = std::getenv("ORV_DEMO_DIR") ? fs::path(std::getenv("ORV_DEMO_DIR"))
                                                     : Self().parent_path().parent_path() / "bin";
    RunStartup(state, {"player", dir.string()});
}

} // namespace

BENCHMARK(BM_StartupFloor)->Name("startup/floor")->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();
BENCHMARK(BM_StartupPlayer)->Name("startup/player")->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

// The benchmarks, or one of the child modes.
int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--startup-child") == 0) {
        const int fd = std::atoi(argv[2]);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("LP_NUM_THREADS", "2", 1);
        UseTwoCores();
        if (std::strcmp(argv[3], "floor") == 0)
            return RunFloor(fd);
        if (std::strcmp(argv[3], "player") == 0 && argc >= 5)
            return RunPlayer(fd, argv[4]);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
