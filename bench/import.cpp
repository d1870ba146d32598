// LightWave import from files on disk, headless: the largest scene of the corpus
// (move_xz_stepped.lws with its cube), and a scene made here of every layer of every LWO2
// object of the corpus (the largest load the corpus gives: 26 files, 29 layers, textures among
// them). Each iteration reads the files through CFile, parses them with the LightWave library,
// builds materials, textures, vertex and index buffers and releases the scene. Skips when the
// corpus folder ../shared/corpus is absent.
#include "engine/orvcore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

using namespace OrvaneEngine;

namespace {

const bool g_Headless =
    (::unsetenv("DISPLAY"), ::unsetenv("WAYLAND_DISPLAY"), ::unsetenv("SDL_VIDEODRIVER"), true);

std::filesystem::path ModelsDir()
{
    return std::filesystem::path(ORV_CORPUS_DIR) / "lightwave" / "assimp" / "models";
}

CRenderDevice* Device()
{
    static CRenderDevice* device = [] {
        auto* created = new CRenderDevice();
        if (created->Create(-1, 64, 48, RENDERDEVICE_BACKBUFFER_A8R8G8B8 | RENDERDEVICE_DEPTH_D24S8,
                            nullptr, nullptr) != 1)
            std::abort();
        return created;
    }();
    return device;
}

int Triangles(CScene* scene)
{
    int triangles = 0;
    for (int m = 0; m < scene->GetMeshCount(); ++m) {
        CMesh* mesh = scene->GetMesh(m);
        for (int g = 0; g < mesh->GetMaterialGroupCount(); ++g)
            triangles += int(mesh->GetMaterialGroup(g)->GetIndexBufferDesc()->Size / 6);
    }
    return triangles;
}

// cached: the textures stay in the engine's cache from one load to the next (as when a demo
// loads scenes that share images); otherwise every load decodes them.
void ImportScene(benchmark::State& state, const std::string& path, bool cached)
{
    Device();
    CTextureParam param(0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1);
    int meshes = 0, triangles = 0;
    for (auto _ : state) {
        CImportLWS* importer = new CImportLWS();
        CScene* scene = importer->Import(path.c_str()) ? importer->Convert(&param) : nullptr;
        importer->Release();
        if (!scene) {
            state.SkipWithError("the scene does not import");
            return;
        }
        meshes = scene->GetMeshCount();
        triangles = Triangles(scene);
        scene->Release();
        if (!cached)
            CTextureManager::UnloadTextures();
    }
    CTextureManager::UnloadTextures();
    state.counters["meshes"] = meshes;
    state.counters["triangles"] = triangles;
}

void BM_LargestCorpusScene(benchmark::State& state)
{
    const std::filesystem::path path = ModelsDir() / "LWS" / "move_xz_stepped.lws";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("corpus folder ../shared/corpus is absent");
        return;
    }
    ImportScene(state, path.string(), false);
}
BENCHMARK(BM_LargestCorpusScene)->Unit(benchmark::kMicrosecond);

// LAYR numbers of the objects with more than one layer; the others have layer 0 only.
int LayerNumbers(const std::filesystem::path& object, int* numbers)
{
    if (object.filename().string().rfind("hierarchy", 0) == 0) {
        numbers[0] = 3, numbers[1] = 4, numbers[2] = 2, numbers[3] = 1;
        return 4;
    }
    numbers[0] = 0;
    return 1;
}

void BM_EveryCorpusObject(benchmark::State& state)
{
    const std::filesystem::path lwo2 = ModelsDir() / "LWO" / "LWO2";
    if (!std::filesystem::exists(lwo2)) {
        state.SkipWithError("corpus folder ../shared/corpus is absent");
        return;
    }
    std::string text = "LWSC\r\n3\r\n\r\n";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(lwo2)) {
        if (!entry.is_regular_file() ||
            (entry.path().extension() != ".lwo" && entry.path().filename() != "formatDetection"))
            continue;
        int numbers[4];
        for (int i = 0, n = LayerNumbers(entry.path(), numbers); i < n; ++i)
            text += "LoadObjectLayer " + std::to_string(numbers[i] + 1) + " " +
                    entry.path().string() + "\r\n\r\n";
    }
    text += "AddLight\r\nLightName Sun\r\n\r\nAddCamera\r\nCameraName Eye\r\n\r\n";
    const std::filesystem::path scene =
        std::filesystem::temp_directory_path() / "bench_import_every_object.lws";
    std::ofstream(scene, std::ios::binary) << text;
    // The images of formats the engine does not read are named on standard error at every load.
    const int savedStderr = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ImportScene(state, scene.string(), state.range(0) != 0);
    ::dup2(savedStderr, 2);
    ::close(null);
    ::close(savedStderr);
    std::filesystem::remove(scene);
}
BENCHMARK(BM_EveryCorpusObject)
    ->ArgName("cachedTextures")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
