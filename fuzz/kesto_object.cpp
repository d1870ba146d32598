// Fuzz target: the LWO2 object reader and the triangle-list builder. The input is served through
// the load callback (with an LWO2 FORM header put in front when it lacks one, so the chunk reader
// is reached), every layer is turned into a triangle list, and everything is released.
#include "kesto/kesto.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> g_File;

int ServeInput(const char*, int mode, void** data, uint32_t* size)
{
    if (mode == KESTO_LOAD_OPEN) {
        *data = g_File.data();
        *size = uint32_t(g_File.size());
    }
    return 1;
}

bool HasForm(const uint8_t* data, size_t size)
{
    return size >= 12 && std::memcmp(data, "FORM", 4) == 0 && std::memcmp(data + 8, "LWO2", 4) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_File.clear();
    if (!HasForm(data, size)) {
        const uint8_t header[12] = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'L', 'W', 'O', '2'};
        g_File.assign(header, header + 12);
    }
    g_File.insert(g_File.end(), data, data + size);

    KESTO_SetLoadMeshCallback(ServeInput);
    KESTO_LWO* object = nullptr;
    if (KESTO_LoadMesh("fuzz/object.lwo", &object) && object) {
        for (KESTO_LAYER* layer = object->layers; layer; layer = layer->next)
            KESTO_XMeshRelease(KESTO_XMeshBuild(object, layer));
        KESTO_LwoRelease(object);
    }
    return 0;
}
