// The LightWave library on the largest corpus objects: load time (KESTO_LoadMesh from a buffer in
// memory), triangle-list time (KESTO_XMeshBuild of every layer), and, when assimp is installed,
// the same buffers read by assimp with triangulation, for comparison. Skips when the corpus folder
// ../shared/corpus is absent.
#include "kesto/kesto.h"

#include <benchmark/benchmark.h>

#ifdef ORV_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const OBJECTS[] = {
    "LWO/LWO2/UglyVertexColors.lwo",
    "LWO/LWO2/box_2vc_1unused.lwo",
    "LWO/LWO2/hierarchy_smoothed.lwo",
    "LWO/LWO2/MappingModes/earth_spherical_y.lwo",
};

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

std::string g_Buffer;

int ServeBuffer(const char*, int mode, void** data, uint32_t* size)
{
    if (mode == KESTO_LOAD_OPEN) {
        *data = g_Buffer.data();
        *size = uint32_t(g_Buffer.size());
    }
    return 1;
}

KESTO_LWO* Load(const std::string& bytes)
{
    g_Buffer = bytes;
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
}

#ifdef ORV_HAVE_ASSIMP
void AssimpTriangulated(benchmark::State& state, const std::string& bytes)
{
    Assimp::Importer importer;
    for (auto _ : state) {
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_Triangulate, "lwo");
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene);
        importer.FreeScene();
    }
}
#endif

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
    for (const char* path : OBJECTS) {
        std::string bytes = ReadAll(ModelsDir() / path);
        if (bytes.empty())
            continue;
        std::string name = std::filesystem::path(path).stem().string();
        benchmark::RegisterBenchmark(("kesto_load/" + name).c_str(), KestoLoad, bytes)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("kesto_triangles/" + name).c_str(), KestoTriangles, bytes)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("kesto_load_and_triangles/" + name).c_str(), KestoLoadAndTriangles, bytes)
            ->Unit(benchmark::kMicrosecond);
#ifdef ORV_HAVE_ASSIMP
        benchmark::RegisterBenchmark(("assimp_triangulated/" + name).c_str(), AssimpTriangulated, bytes)
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    return 0;
}

const int g_Registered = RegisterAll();

} // namespace
