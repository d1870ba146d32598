// orvcapture on the sample demo (bin/plinde.dll, its twenty seconds at 60 frames per second):
// the same capture written as PNG frames (--frames) and as an MP4 video through ffmpeg
// (--output, skipped without ffmpeg). Wall-clock time of the whole run, the program being a
// child process; the counter "x_real_time" is the demo's length over that time (above 1: the
// capture runs faster than the demo plays). Both use llvmpipe with the environment's
// LP_NUM_THREADS (2 when unset).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double kDemoSeconds = 20.0;

fs::path BinDir()
{
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
}

void RunCapture(benchmark::State& state, const std::string& output)
{
    ::setenv("LP_NUM_THREADS", "2", 0);
    const fs::path work = fs::temp_directory_path() / ("orvbench-capture-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::string command = (BinDir() / "orvcapture").string() + " " + BinDir().string() + " -q " +
                                output + " > /dev/null 2>&1";
    double seconds = 0.0;
    for (auto _ : state) {
        fs::remove_all(work / "frames");
        fs::remove(work / "capture.mp4");
        const auto begin = std::chrono::steady_clock::now();
        const int status = std::system(("cd " + work.string() + " && " + command).c_str());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (status != 0) {
            state.SkipWithError("orvcapture failed");
            break;
        }
    }
    if (seconds > 0.0)
        state.counters["x_real_time"] = kDemoSeconds * double(state.iterations()) / seconds;
    std::error_code error;
    fs::remove_all(work, error);
}

void BM_CapturePng(benchmark::State& state)
{
    RunCapture(state, "--frames frames");
}

void BM_CaptureMp4(benchmark::State& state)
{
    if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) {
        state.SkipWithError("no ffmpeg");
        return;
    }
    RunCapture(state, "--output capture.mp4");
}

} // namespace

BENCHMARK(BM_CapturePng)->Name("capture/png")->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CaptureMp4)->Name("capture/mp4")->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
