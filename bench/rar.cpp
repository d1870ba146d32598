// RAR 2.0 archives against zlib, on a large text member (generated words) and a large binary
// member (an uncompressed 24-bit picture with gradients, shapes and noise):
// - unpacking: CArchive opening the member (reading its packed bytes from the archive file,
//   extraction, CRC check) vs zlib's inflate (CCompression::Decompress, with its Adler-32 check)
//   of the same data, its stream read from a file the same way;
// - packing: the orvpack program (levels 1, 3, 5) vs zlib level 9 (CCompression::Compress),
//   with the packed/unpacked ratio as the counter "ratio";
// - reading a whole archive: every member opened once through CArchive, in archive order, from
//   the same files packed solid and non-solid (7 and 30 members of 512 KiB, text and picture
//   slices taking turns). The solid run's time over the non-solid run's is the cost of solid
//   archives; a reader that decoded each member's predecessors again would grow with the square
//   of the member count.
// Bytes per second are those of the unpacked data.
#include "engine/io/Archive.h"
#include "engine/io/Compression.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using OrvaneEngine::CArchive;
using OrvaneEngine::CCompression;

namespace {

namespace fs = std::filesystem;

constexpr size_t kMemberSize = 12u << 20;

std::string MakeText(size_t size)
{
    static const char* const words[] = {"the", "demo", "engine", "renders", "scene", "light", "camera", "of",
                                        "and", "envelope", "texture", "a", "mesh", "with", "orvane", "frame",
                                        "layer", "effect", "is", "to", "in", "particles", "skybox", "morph",
                                        "bone", "keyframe", "music", "sync", "fades", "over", "time", "while"};
    std::mt19937 random(1);
    std::string text;
    text.reserve(size + 32);
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        const unsigned mark = random() % 16;
        text += mark == 0 ? ".\n" : mark == 1 ? ", " : " ";
    }
    text.resize(size);
    return text;
}

std::string MakePicture(size_t size)
{
    const int width = 2048;
    std::mt19937 random(2);
    std::string pixels;
    pixels.reserve(size + 3);
    for (int y = 0; pixels.size() < size; ++y) {
        for (int x = 0; x < width && pixels.size() < size; ++x) {
            const bool disc = std::hypot(x - 700.0, (y % 1500) - 600.0) < 300.0;
            const bool band = (x / 128 + y / 128) % 5 == 0;
            int r = disc ? 220 : (x * 255) / width;
            int g = band ? 40 : (y * 3) % 256;
            int b = disc ? 30 : 128 + static_cast<int>(60.0 * std::sin(x * 0.01 + y * 0.02));
            const int noise = static_cast<int>(random() % 7) - 3;
            pixels += static_cast<char>(std::clamp(b + noise, 0, 255));
            pixels += static_cast<char>(std::clamp(g + noise, 0, 255));
            pixels += static_cast<char>(std::clamp(r + noise, 0, 255));
        }
    }
    pixels.resize(size);
    return pixels;
}

fs::path PackerPath()
{
    // bench/bench_rar beside bin/orvpack in the build tree.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "orvpack";
}

// The two members on disk and their archives, made once.
struct SFixture {
    fs::path dir;
    std::string text;
    std::string picture;

    SFixture()
    {
        dir = fs::temp_directory_path() / ("orvbench-rar-" + std::to_string(::getpid()));
        fs::create_directories(dir / "in");
        text = MakeText(kMemberSize);
        picture = MakePicture(kMemberSize);
        Write(dir / "in" / "text.txt", text);
        Write(dir / "in" / "picture.raw", picture);
    }
    ~SFixture()
    {
        std::error_code error;
        fs::remove_all(dir, error);
    }

    static void Write(const fs::path& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    const std::string& Member(int which) const { return which == 0 ? text : picture; }
    static const char* Name(int which) { return which == 0 ? "text.txt" : "picture.raw"; }
    fs::path Input(int which) const { return dir / "in" / Name(which); }

    // Runs orvpack; the archive's size, or 0 on failure.
    std::uintmax_t Pack(int which, int level, const fs::path& archive) const
    {
        const std::string command = PackerPath().string() + " -q -m" + std::to_string(level) + " " +
                                    archive.string() + " " + Input(which).string();
        if (std::system(command.c_str()) != 0)
            return 0;
        return fs::file_size(archive);
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

void SetLabel(benchmark::State& state, int which)
{
    state.SetLabel(which == 0 ? "text" : "picture");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMemberSize));
}

void BM_RarUnpack(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    SFixture& fixture = Fixture();
    const fs::path archive = fixture.dir / ("unpack-" + std::to_string(which) + ".rar");
    const std::uintmax_t packed = fixture.Pack(which, 3, archive);
    if (packed == 0) {
        state.SkipWithError("orvpack failed");
        return;
    }
    CArchive* reader = new CArchive();
    if (!reader->Create(archive.c_str(), nullptr, 0)) {
        reader->Release();
        state.SkipWithError("CArchive::Create failed");
        return;
    }
    for (auto _ : state) {
        if (!reader->CreateFileA(SFixture::Name(which))) {
            state.SkipWithError("member does not open");
            break;
        }
        benchmark::DoNotOptimize(reader->GetSize());
        reader->CloseFile();
    }
    reader->Release();
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(kMemberSize);
    SetLabel(state, which);
}

// Like a member open, which reads the packed bytes from the archive file into a new block before
// decoding them, the zlib stream is read from a file into a new block each time.
void BM_ZlibInflate(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    SFixture& fixture = Fixture();
    const std::string& member = fixture.Member(which);
    DWORD packedSize = 0;
    char* packed = CCompression::Compress(&packedSize, member.data(), static_cast<DWORD>(member.size()));
    if (packed == nullptr) {
        state.SkipWithError("compress failed");
        return;
    }
    const fs::path stream = fixture.dir / ("inflate-" + std::to_string(which) + ".zlib");
    SFixture::Write(stream, std::string(packed, packedSize));
    delete[] packed;
    for (auto _ : state) {
        std::FILE* file = std::fopen(stream.c_str(), "rb");
        char* read = new char[packedSize];
        const bool complete = file != nullptr && std::fread(read, 1, packedSize, file) == packedSize;
        if (file != nullptr)
            std::fclose(file);
        char* block = complete ? CCompression::Decompress(static_cast<DWORD>(member.size()), read, packedSize) : nullptr;
        delete[] read;
        if (block == nullptr) {
            state.SkipWithError("the stream does not inflate");
            break;
        }
        benchmark::DoNotOptimize(block);
        delete[] block;
    }
    state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(kMemberSize);
    SetLabel(state, which);
}

void BM_RarPack(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    SFixture& fixture = Fixture();
    const fs::path archive = fixture.dir / "pack.rar";
    std::uintmax_t packed = 0;
    for (auto _ : state) {
        packed = fixture.Pack(which, level, archive);
        if (packed == 0) {
            state.SkipWithError("orvpack failed");
            break;
        }
    }
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(kMemberSize);
    SetLabel(state, which);
}

void BM_ZlibDeflate9(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const std::string& member = Fixture().Member(which);
    DWORD packedSize = 0;
    for (auto _ : state) {
        char* packed = CCompression::Compress(&packedSize, member.data(), static_cast<DWORD>(member.size()));
        benchmark::DoNotOptimize(packed);
        delete[] packed;
    }
    state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(kMemberSize);
    SetLabel(state, which);
}

constexpr size_t kSmallMemberSize = 512u << 10;

// count members written into their own folder and packed with and without --solid, once per
// count.
struct SMemberSet {
    std::vector<std::string> names;
    fs::path solid;
    fs::path plain;
};

const SMemberSet& MemberSet(int count)
{
    static std::map<int, SMemberSet> sets;
    auto found = sets.find(count);
    if (found != sets.end())
        return found->second;
    SFixture& fixture = Fixture();
    const fs::path folder = fixture.dir / ("set-" + std::to_string(count));
    fs::create_directories(folder);
    SMemberSet set;
    std::string command = PackerPath().string() + " -q -m3 ";
    std::string inputs;
    for (int i = 0; i < count; ++i) {
        const std::string& source = fixture.Member(i % 2);
        const size_t start = (size_t(i) * kSmallMemberSize) % (source.size() - kSmallMemberSize);
        const std::string name = "member" + std::to_string(i) + (i % 2 == 0 ? ".txt" : ".raw");
        SFixture::Write(folder / name, source.substr(start, kSmallMemberSize));
        set.names.push_back(name);
        inputs += " " + (folder / name).string();
    }
    set.solid = fixture.dir / ("solid-" + std::to_string(count) + ".rar");
    set.plain = fixture.dir / ("plain-" + std::to_string(count) + ".rar");
    if (std::system((command + "-s " + set.solid.string() + inputs).c_str()) != 0 ||
        std::system((command + set.plain.string() + inputs).c_str()) != 0)
        set.names.clear();
    return sets.emplace(count, std::move(set)).first->second;
}

void BM_ReadAllMembers(benchmark::State& state)
{
    const bool solid = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    const SMemberSet& set = MemberSet(count);
    if (set.names.empty()) {
        state.SkipWithError("orvpack failed");
        return;
    }
    const fs::path& archive = solid ? set.solid : set.plain;
    for (auto _ : state) {
        CArchive* reader = new CArchive();
        bool ok = reader->Create(archive.c_str(), nullptr, 0);
        for (const std::string& name : set.names) {
            ok = ok && reader->CreateFileA(name.c_str());
            benchmark::DoNotOptimize(reader->GetSize());
        }
        reader->Release();
        if (!ok) {
            state.SkipWithError("a member does not open");
            break;
        }
    }
    state.SetLabel(solid ? "solid" : "non-solid");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count *
                            static_cast<int64_t>(kSmallMemberSize));
    state.counters["ratio"] = static_cast<double>(fs::file_size(archive)) /
                              static_cast<double>(count * kSmallMemberSize);
}

BENCHMARK(BM_RarUnpack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllMembers)->ArgsProduct({{0, 1}, {7, 30}})->Unit(benchmark::kMillisecond);
// The packer runs as a child process: wall-clock time.
BENCHMARK(BM_RarPack)->ArgsProduct({{0, 1}, {1, 3, 5}})->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ZlibDeflate9)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
