// LwoReader: fills one KESTO_LWO from an LWO2 file buffer, chunk by chunk (layers, points,
// polygons, polygon tags, tag strings, vertex maps, bounding boxes) and hands SURF, CLIP and ENVL
// chunks to LwoChunkReader. Derivation steps run afterwards (LwoDerive.h).
#pragma once

#include "kesto/KestoReader.h"
#include "kesto/kesto.h"

#include <vector>

class LwoReader {
public:
    LwoReader(KESTO_LWO* object, const void* data, uint32_t size);

    // True when the buffer starts with FORM and the form type LWO2.
    static bool IsLwo2(const void* data, uint32_t size);

    // Read every chunk, then derive what the mesh builder needs.
    void Read();

private:
    struct LayerState {
        KESTO_LAYER* layer;
        std::vector<int> surfaceTags; // SURF tag index per polygon, until surfaces are resolved
    };

    void ReadChunk(uint32_t id, uint32_t end);
    void ReadLayer(uint32_t end);
    void ReadPoints(uint32_t end);
    void ReadPolygons(uint32_t end);
    bool GrowPolygons(KESTO_LAYER* layer, int polygons, int corners);
    void ReadPolygonTags(uint32_t end);
    void ReadTags(uint32_t end);
    void ReadVertexMap(uint32_t end, bool isVmad);
    void ReadBoundingBox();
    void ResolveSurfaces();
    void PrefixSurfaceNames();

    KESTO_LWO* m_Object;
    KestoReader m_Reader;
    std::vector<LayerState> m_Layers; // in list order; the last is the current layer
    KESTO_SURFACE* m_FallbackSurface = nullptr;
};
