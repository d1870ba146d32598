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

// The per-point and per-corner lists of a layer each lie in one block, in order: the first list
// that is not null starts it.
template <class T, class Record>
void FreeListBlock(Record* records, int count, T* Record::*list)
{
    for (int i = 0; i < count; ++i) {
        if (records[i].*list) {
            std::free(records[i].*list);
            return;
        }
    }
}

void FreeLayer(KESTO_LAYER* layer)
{
    FreeListBlock(layer->points, layer->pointCount, &KESTO_POINT::polygons);
    FreeListBlock(layer->points, layer->pointCount, &KESTO_POINT::vmaps);
    FreeListBlock(layer->polyVerts, layer->polyVertCount, &KESTO_POLYVERT::vmads);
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
