// The LightWave library on the corpus: every object of 8 KB or more and every scene, each read from
// a buffer in memory that both sides are handed as it is (no copy is charged to either).
// - objects: load time (KESTO_LoadMesh), triangle-list time (KESTO_XMeshBuild of every layer), both
//   together, and, when assimp is installed, assimp's read of the same buffer with triangulation;
// - scenes: KESTO_LoadScene, assimp's read of the same buffer (its objects are not served, so
//   assimp only parses the scene text), and a plain line reader over the same bytes (std::getline
//   on a stream over the buffer, each line split at spaces), the floor of any line-based reader.
// Skips when the corpus folder ../shared/corpus is absent.
#include "kesto/kesto.h"

#include <benchmark/benchmark.h>

#ifdef ORV_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Objects smaller than this are mostly headers: their figures say little.
constexpr std::uintmax_t kSmallestObject = 8 * 1024;

// The corpus lies beside the checkout: <repository>/../shared/corpus.
std::filesystem::path ModelsDir()
{
    std::filesystem::path corpus = ORV_CORPUS_DIR;
    return corpus / "lightwave" / "assimp" / "models";
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The buffer the load callbacks hand out; set before a benchmark's timed loop.
const std::string* g_Buffer = nullptr;

int ServeBuffer(const char*, int mode, void** data, uint32_t* size)
{
    if (mode == KESTO_LOAD_OPEN) {
        *data = const_cast<char*>(g_Buffer->data());
        *size = uint32_t(g_Buffer->size());
    }
    return 1;
}

KESTO_LWO* Load(const std::string& bytes)
{
    g_Buffer = &bytes;
    KESTO_SetLoadMeshCallback(ServeBuffer);
    KESTO_LWO* object = nullptr;
    return KESTO_LoadMesh("bench.lwo", &object) ? object : nullptr;
}

void KestoLoad(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        KESTO_LWO* object = Load(bytes);
        benchmark::DoNotOptimize(object);
        KESTO_LwoRelease(object);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void KestoTriangles(benchmark::State& state, const std::string& bytes)
{
    KESTO_LWO* object = Load(bytes);
    if (!object) {
        state.SkipWithError("the object does not load");
        return;
    }
    int triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (KESTO_LAYER* layer = object->layers; layer; layer = layer->next) {
            KESTO_XMESH* mesh = KESTO_XMeshBuild(object, layer);
            triangles += mesh ? mesh->triangleCount : 0;
            KESTO_XMeshRelease(mesh);
        }
    }
    state.counters["triangles"] = triangles;
    KESTO_LwoRelease(object);
}

// Load and triangle lists together: what assimp's triangulated read is compared with.
void KestoLoadAndTriangles(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        KESTO_LWO* object = Load(bytes);
        for (KESTO_LAYER* layer = object ? object->layers : nullptr; layer; layer = layer->next)
            KESTO_XMeshRelease(KESTO_XMeshBuild(object, layer));
        KESTO_LwoRelease(object);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void KestoScene(benchmark::State& state, const std::string& bytes)
{
    g_Buffer = &bytes;
    KESTO_SetLoadSceneCallback(ServeBuffer);
    for (auto _ : state) {
        KESTO_LWS* scene = nullptr;
        if (!KESTO_LoadScene("bench.lws", &scene)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        benchmark::DoNotOptimize(scene);
        KESTO_LwsRelease(scene);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// A stream over the buffer itself, without a copy.
class CBufferStreamBuf : public std::streambuf {
public:
    explicit CBufferStreamBuf(const std::string& bytes)
    {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

void PlainLineReader(benchmark::State& state, const std::string& bytes)
{
    std::string line;
    std::vector<std::string> tokens;
    for (auto _ : state) {
        CBufferStreamBuf buffer(bytes);
        std::istream in(&buffer);
        size_t count = 0;
        while (std::getline(in, line)) {
            tokens.clear();
            size_t p = 0;
            while (p < line.size()) {
                size_t q = line.find(' ', p);
                if (q == std::string::npos)
                    q = line.size();
                if (q > p)
                    tokens.emplace_back(line, p, q - p);
                p = q + 1;
            }
            count += tokens.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

#ifdef ORV_HAVE_ASSIMP
void AssimpRead(benchmark::State& state, const std::string& bytes, unsigned flags, const char* hint)
{
    Assimp::Importer importer;
    for (auto _ : state) {
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, hint);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene);
        importer.FreeScene();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void AssimpTriangulated(benchmark::State& state, const std::string& bytes)
{
    AssimpRead(state, bytes, aiProcess_Triangulate, "lwo");
}

void AssimpScene(benchmark::State& state, const std::string& bytes)
{
    AssimpRead(state, bytes, aiProcess_Triangulate, "lws");
}
#endif

std::vector<std::filesystem::path> CorpusFiles(const char* extension, std::uintmax_t smallest)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ModelsDir())) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (entry.is_regular_file() && ext == extension && entry.file_size() >= smallest)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Files are read once and kept for the whole run.
const std::string& Keep(std::string bytes)
{
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(std::move(bytes)));
    return *kept.back();
}

int RegisterAll()
{
    if (!std::filesystem::is_directory(ModelsDir())) {
        benchmark::RegisterBenchmark("kesto/corpus_absent", [](benchmark::State& state) {
            for (auto _ : state) {
            }
            state.SkipWithError("corpus folder ../shared/corpus is absent");
        });
        return 0;
    }
    for (const auto& path : CorpusFiles(".lwo", kSmallestObject)) {
        const std::string& bytes = Keep(ReadAll(path));
        std::string name = path.stem().string();
        benchmark::RegisterBenchmark(("kesto_load/" + name).c_str(), KestoLoad, bytes)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("kesto_triangles/" + name).c_str(), KestoTriangles, bytes)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("kesto_load_and_triangles/" + name).c_str(), KestoLoadAndTriangles, bytes)
            ->Unit(benchmark::kMicrosecond);
#ifdef ORV_HAVE_ASSIMP
        benchmark::RegisterBenchmark(("assimp_triangulated/" + name).c_str(), AssimpTriangulated, bytes)
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    for (const auto& path : CorpusFiles(".lws", 0)) {
        const std::string& bytes = Keep(ReadAll(path));
        std::string name = path.stem().string();
        benchmark::RegisterBenchmark(("kesto_scene/" + name).c_str(), KestoScene, bytes)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("line_reader/" + name).c_str(), PlainLineReader, bytes)->Unit(benchmark::kMicrosecond);
#ifdef ORV_HAVE_ASSIMP
        benchmark::RegisterBenchmark(("assimp_scene/" + name).c_str(), AssimpScene, bytes)->Unit(benchmark::kMicrosecond);
#endif
    }
    return 0;
}

const int g_Registered = RegisterAll();

} // namespace
