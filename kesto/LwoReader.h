// LwoReader: fills one KESTO_LWO from an LWO2 file buffer, chunk by chunk (layers, points,
// polygons, polygon tags, tag strings, vertex maps, bounding boxes) and hands SURF, CLIP and ENVL
// chunks to LwoChunkReader. Derivation steps run afterwards (LwoDerive.h).
#pragma once

#include "kesto/KestoReader.h"
#include "kesto/kesto.h"

#include <cstddef>
#include <vector>

class LwoReader {
public:
    LwoReader(KESTO_LWO* object, const void* data, uint32_t size);

    // True when the buffer starts with FORM and the form type LWO2.
    static bool IsLwo2(const void* data, uint32_t size);

    // Read every chunk, then derive what the mesh builder needs.
    void Read();

private:
    // Per layer: the SURF tag index of each polygon until surfaces are resolved, the allocated
    // capacities of the growing arrays (grown geometrically, so many small chunks stay linear), and
    // the last vertex map for appending.
    struct LayerState {
        KESTO_LAYER* layer = nullptr;
        std::vector<int> surfaceTags;
        std::size_t pointCapacity = 0;
        std::size_t polygonCapacity = 0;
        std::size_t cornerCapacity = 0;
        KESTO_VMAP* vmapTail = nullptr;
    };

    void ReadChunk(uint32_t id, uint32_t end);
    void ReadLayer(uint32_t end);
    void ReadPoints(uint32_t end);
    void ReadPolygons(uint32_t end);
    bool GrowPolygons(LayerState& state, int polygons, int corners);
    void AddLayer(KESTO_LAYER* layer);
    void AddSurface(KESTO_SURFACE* surface);
    void AddClip(KESTO_CLIP* clip);
    void AddEnvelope(KESTO_ENVELOPE* envelope);
    void ReadPolygonTags(uint32_t end);
    void ReadTags(uint32_t end);
    void ReadVertexMap(uint32_t end, bool isVmad);
    void ReadBoundingBox();
    void ResolveSurfaces();
    void PrefixSurfaceNames();

    KESTO_LWO* m_Object;
    KestoReader m_Reader;
    std::vector<LayerState> m_Layers; // in list order; the last is the current layer
    std::size_t m_TagCapacity = 0;
    KESTO_SURFACE* m_SurfaceTail = nullptr;
    KESTO_CLIP* m_ClipTail = nullptr;
    KESTO_ENVELOPE* m_EnvelopeTail = nullptr;
};
