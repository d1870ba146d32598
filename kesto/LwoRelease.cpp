// KESTO_LwoRelease: frees an object record tree.
#include "kesto/KestoRecords.h"
#include "kesto/LwoChunkReader.h"

namespace {

void FreeVertexMap(KESTO_VMAP* map)
{
    std::free(map->name);
    std::free(map->points);
    std::free(map->polygons);
    if (map->values)
        std::free(map->values[0]);
    std::free(map->values);
    std::free(map);
}

void FreeLayer(KESTO_LAYER* layer)
{
    for (int p = 0; p < layer->pointCount; ++p) {
        std::free(layer->points[p].polygons);
        std::free(layer->points[p].vmaps);
    }
    for (int c = 0; c < layer->polyVertCount; ++c)
        std::free(layer->polyVerts[c].vmads);
    std::free(layer->points);
    std::free(layer->polygons);
    std::free(layer->polyVerts);
    KestoFreeList(layer->vmaps, FreeVertexMap);
    std::free(layer->name);
    std::free(layer);
}

} // namespace

extern "C" KESTO_API void KESTO_LwoRelease(KESTO_LWO* object)
{
    if (!object)
        return;
    KestoFreeList(object->layers, FreeLayer);
    KestoFreeEnvelopeList(object->envelopes);
    KestoFreeList(object->clips, LwoFreeClip);
    KestoFreeList(object->surfaces, LwoFreeSurface);
    for (int t = 0; t < object->tagCount; ++t)
        std::free(object->tags[t]);
    std::free(object->tags);
    std::free(object->fileName);
    std::free(object);
}
