// Fuzzes the LightWave import: the input holds an object file and a scene file (a two-byte
// big-endian length, that many object bytes, then the scene text). Both are written to a scratch
// folder that is the current directory, so every name the scene gives ("object.lwo", a path of
// another machine, a base name beside the scene) reaches the files through CFile as in a demo.
// The object is imported on its own (each of its first layers), then the scene, which is
// animated and oriented at a few times. Everything must end in a clean failure or a consistent
// scene that releases without a leak.
#include "engine/orvcore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace OrvaneEngine;

namespace {

CRenderDevice* g_Device = nullptr;

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(name, "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// A skinned mesh holds its skeleton, the skeleton its bones and a root bone its parent mesh; a
// node may also look at a node that looks back. The scene's destruction leaves such reference
// cycles alone, so they are unlinked before the scene goes.
void Unlink(CScene* scene)
{
    for (int i = 0; i < scene->GetNodeCount(); ++i) {
        scene->GetNode(i)->SetParent(nullptr);
        scene->GetNode(i)->SetTarget(nullptr);
    }
    for (int i = 0; i < scene->GetMeshCount(); ++i) {
        scene->GetMesh(i)->SetMeshSkeleton(nullptr);
        scene->GetMesh(i)->SetMorph(nullptr);
    }
}

void ImportObject(CTextureParam* param)
{
    CImportLWO* importer = new CImportLWO();
    if (importer->Import("object.lwo")) {
        CScene* scene = new CScene();
        for (unsigned layer = 0; layer < 3; ++layer) {
            if (CMesh* mesh = importer->Convert(layer, scene, param))
                mesh->Release();
        }
        scene->Release();
    }
    importer->Release();
}

void ImportScene(CTextureParam* param)
{
    CImportLWS* importer = new CImportLWS();
    if (importer->Import("scene.lws")) {
        if (CScene* scene = importer->Convert(param)) {
            for (float time : {0.0f, 0.75f, -3.0f, 1e6f}) {
                CRenderContext context(0, time, 0.04f);
                scene->UpdateAnimation(&context);
                scene->UpdateOrientation(&context);
            }
            Unlink(scene);
            scene->Release();
        }
    }
    importer->Release();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    char scratch[] = "/tmp/fuzz_import_lightwave.XXXXXX";
    if (!::mkdtemp(scratch) || ::chdir(scratch) != 0)
        std::abort();
    g_Device = new CRenderDevice();
    if (g_Device->Create(-1, 64, 48, RENDERDEVICE_BACKBUFFER_A8R8G8B8 | RENDERDEVICE_DEPTH_D24S8,
                         nullptr, nullptr) != 1)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t objectSize = size >= 2 ? (std::size_t(data[0]) << 8 | data[1]) : 0;
    const std::uint8_t* object = data + (size >= 2 ? 2 : size);
    std::size_t rest = size - std::size_t(object - data);
    if (objectSize > rest)
        objectSize = rest;
    WriteFile("object.lwo", object, objectSize);
    WriteFile("scene.lws", object + objectSize, rest - objectSize);

    CTextureParam param(0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1);
    ImportObject(&param);
    ImportScene(&param);
    CTextureManager::UnloadTextures();
    return 0;
}
