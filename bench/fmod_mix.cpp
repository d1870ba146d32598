// CPU time of the sound library's mixing per second of music: what the audio callback does for a
// playing tracker module (the corpus test.mod) and for an MP3 stream (made at start by ffmpeg; a
// WAV stream when ffmpeg is missing). Measured through the offline output, one iteration = one
// second of output, at the engine's rate (44000 Hz, streams converted from 44100) and at 44100 Hz.
// The peer of the module figure is libopenmpt rendering the same module on its own into a buffer
// (what the sound library's module mixing adds to it is the difference).
#include "platform/fmod/fmod.h"

#include <benchmark/benchmark.h>

#ifdef ORV_HAVE_OPENMPT
#include <libopenmpt/libopenmpt.h>
#endif

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The corpus lies beside the checkout: <repository>/../shared/corpus.
std::string CorpusModule()
{
    auto root = std::filesystem::path(__FILE__).parent_path().parent_path();
    return ReadAll(root / ".." / "shared" / "corpus" / "tracker" / "openmpt" / "test.mod");
}

std::string MakeWav(int seconds)
{
    const int rate = 44100, frames = rate * seconds;
    std::string out = "RIFF";
    auto put = [&out](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    put(36 + frames * 4, 4);
    out += "WAVEfmt ";
    put(16, 4), put(1, 2), put(2, 2), put(rate, 4), put(rate * 4, 4), put(4, 2), put(16, 2);
    out += "data";
    put(frames * 4, 4);
    for (int i = 0; i < frames; ++i) {
        auto s = std::uint16_t(short(12000 * std::sin(i * 0.0627)));
        put(s, 2), put(s, 2);
    }
    return out;
}

// 20 s of MP3 (128 kbit/s stereo, 44.1 kHz), or a WAV when ffmpeg is not there.
const std::string& StreamFile(bool& isMp3)
{
    static bool mp3 = false;
    static const std::string bytes = [] {
        std::string path = (std::filesystem::temp_directory_path() / "orv-bench-fmod.mp3").string();
        std::string command = "ffmpeg -nostdin -loglevel error -f lavfi -i \"sine=frequency=440:duration=20\" "
                              "-ar 44100 -ac 2 -b:a 128k -y " + path;
        if (std::system(command.c_str()) == 0) {
            std::string data = ReadAll(path);
            std::filesystem::remove(path);
            if (!data.empty()) {
                mp3 = true;
                return data;
            }
        }
        return MakeWav(20);
    }();
    isMp3 = mp3;
    return bytes;
}

bool StartOffline(benchmark::State& state, int rate)
{
    OrvFmod_SetOfflineOutput(1);
    if (!FSOUND_Init(rate, 64, 0)) {
        state.SkipWithError("FSOUND_Init failed");
        return false;
    }
    return true;
}

void Stop()
{
    FSOUND_Close();
    OrvFmod_SetOfflineOutput(0);
}

void BM_MixModule(benchmark::State& state)
{
    const int rate = int(state.range(0));
    std::string bytes = CorpusModule();
    if (bytes.empty()) {
        state.SkipWithError("corpus module test.mod is absent");
        return;
    }
    if (!StartOffline(state, rate))
        return;
    FMUSIC_MODULE* module = FMUSIC_LoadSongMemory(bytes.data(), int(bytes.size()));
    std::vector<short> buffer(size_t(rate) * 2);
    FMUSIC_PlaySong(module);
    for (auto _ : state) {
        // At the song's end, start it over outside the timing. openmpt123 gives the song as
        // 2:00.9; the libopenmpt installed here (0.6.9) ends it after 2.04 s, at its first loop.
        if (!FMUSIC_IsPlaying(module)) {
            state.PauseTiming();
            FMUSIC_PlaySong(module);
            state.ResumeTiming();
        }
        OrvFmod_Render(buffer.data(), rate);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel("per second of music");
    Stop();
}

#ifdef ORV_HAVE_OPENMPT
void BM_OpenmptAlone(benchmark::State& state)
{
    const int rate = int(state.range(0));
    std::string bytes = CorpusModule();
    if (bytes.empty()) {
        state.SkipWithError("corpus module test.mod is absent");
        return;
    }
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr);
    if (!module) {
        state.SkipWithError("libopenmpt cannot read the module");
        return;
    }
    std::vector<short> buffer(size_t(rate) * 2);
    for (auto _ : state) {
        if (openmpt_module_read_interleaved_stereo(module, rate, size_t(rate), buffer.data()) == 0) {
            state.PauseTiming();  // the end of the song: start it over outside the timing
            openmpt_module_set_position_seconds(module, 0.0);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel("per second of music");
    openmpt_module_destroy(module);
}
#endif

void BM_MixStream(benchmark::State& state)
{
    const int rate = int(state.range(0));
    bool isMp3 = false;
    const std::string& bytes = StreamFile(isMp3);
    if (!StartOffline(state, rate))
        return;
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(bytes.data(), FSOUND_LOADMEMORY | FSOUND_LOOP_NORMAL, int(bytes.size()));
    if (!stream) {
        state.SkipWithError("the stream did not open");
        Stop();
        return;
    }
    FSOUND_Stream_Play(FSOUND_FREE, stream);
    std::vector<short> buffer(size_t(rate) * 2);
    for (auto _ : state) {
        OrvFmod_Render(buffer.data(), rate);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(isMp3 ? "MP3, per second of music" : "WAV (no ffmpeg), per second of music");
    Stop();
}

BENCHMARK(BM_MixModule)->Arg(44000)->Arg(44100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#ifdef ORV_HAVE_OPENMPT
BENCHMARK(BM_OpenmptAlone)->Arg(44000)->Arg(44100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif
BENCHMARK(BM_MixStream)->Arg(44000)->Arg(44100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
