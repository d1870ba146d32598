// KESTO_XMeshBuild / KESTO_XMeshRelease: one object layer as a flat triangle list (fan
// triangulation) with colours from the surface or its vertex-colour map, texture coordinates from
// the first colour texture, weights, and the layer's relative morph maps as absolute positions.
#include "kesto/KestoRecords.h"
#include "kesto/UVProjection.h"

#include <strings.h>
#include <vector>

namespace {

constexpr uint32_t ID_IMAP = KESTO_ID4('I', 'M', 'A', 'P');
constexpr uint32_t ID_TXUV = KESTO_ID4('T', 'X', 'U', 'V');
constexpr uint32_t ID_RGB = KESTO_ID4('R', 'G', 'B', ' ');
constexpr uint32_t ID_RGBA = KESTO_ID4('R', 'G', 'B', 'A');
constexpr uint32_t ID_WGHT = KESTO_ID4('W', 'G', 'H', 'T');
constexpr uint32_t ID_MORF = KESTO_ID4('M', 'O', 'R', 'F');

bool SameName(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The texture coordinates of a corner from the named UV map among its point's references; the
// last match wins.
void SetMappedUV(const KESTO_POINT& point, const char* mapName, float* uv)
{
    for (int r = 0; r < point.vmapCount; ++r) {
        const KESTO_VMAP* map = point.vmaps[r].vmap;
        if (map->type == ID_TXUV && map->dimension >= 2 && SameName(map->name, mapName)) {
            const float* value = map->values[point.vmaps[r].index];
            uv[0] = value[0];
            uv[1] = value[1];
        }
    }
}

// Vertex colour from the surface's colour map and the weight from any weight map.
void SetVertexMaps(const KESTO_POINT& point, const KESTO_SURFACE* surface, KESTO_XVERTEX& vertex)
{
    const char* colorMap = surface ? surface->vertexColorMap : nullptr;
    for (int r = 0; r < point.vmapCount; ++r) {
        const KESTO_VMAP* map = point.vmaps[r].vmap;
        if (map->dimension == 0)
            continue;
        const float* value = map->values[point.vmaps[r].index];
        if (colorMap && SameName(map->name, colorMap)) {
            if (map->type == ID_RGB && map->dimension >= 3) {
                for (int i = 0; i < 3; ++i)
                    vertex.color[i] = value[i];
            } else if (map->type == ID_RGBA && map->dimension >= 4) {
                for (int i = 0; i < 4; ++i)
                    vertex.color[i] = value[i];
            }
        }
        if (map->type == ID_WGHT)
            vertex.weight = value[0];
    }
}

// The corner step of the planar, cylindrical and spherical projections for each point of the
// layer, worked out the first time a triangle of the texture uses the point: neighbouring
// triangles share their points, and the step costs two divisions or two arc tangents.
class CCornerUVCache {
public:
    explicit CCornerUVCache(const KESTO_LAYER* layer) : m_Layer(layer) {}

    void Project(const KESTO_TEXTURE* texture, const int point[3], float* uv[3])
    {
        Texture& cached = Find(texture);
        for (int k = 0; k < 3; ++k) {
            const std::size_t p = std::size_t(point[k]);
            if (!cached.known[p]) {
                KestoProjectCorner(texture, m_Layer->points[p].position, &cached.uv[2 * p]);
                cached.known[p] = 1;
            }
            uv[k][0] = cached.uv[2 * p];
            uv[k][1] = cached.uv[2 * p + 1];
        }
        KestoFinishTriangle(texture, uv);
    }

private:
    struct Texture {
        const KESTO_TEXTURE* texture;
        std::vector<float> uv;             // two per point
        std::vector<unsigned char> known;  // per point
    };

    Texture& Find(const KESTO_TEXTURE* texture)
    {
        for (Texture& cached : m_Textures) {
            if (cached.texture == texture)
                return cached;
        }
        const std::size_t points = std::size_t(m_Layer->pointCount);
        m_Textures.push_back({texture, std::vector<float>(2 * points), std::vector<unsigned char>(points, 0)});
        return m_Textures.back();
    }

    const KESTO_LAYER* m_Layer;
    std::vector<Texture> m_Textures;
};

void FillTriangle(const KESTO_LAYER* layer, const KESTO_POLYGON& polygon, const int corner[3],
                  CCornerUVCache& cornerUV, KESTO_XTRIANGLE& triangle)
{
    const KESTO_SURFACE* surface = polygon.surface;
    triangle.surface = polygon.surface;
    triangle.normal = polygon.normal;
    for (int k = 0; k < 3; ++k) {
        const KESTO_POLYVERT& source = polygon.vertices[corner[k]];
        KESTO_XVERTEX& vertex = triangle.vertex[k];
        for (float& c : vertex.color)
            c = 1.0f;
        vertex.position = layer->points[source.point].position;
        vertex.normal = source.normal;
        triangle.point[k] = source.point;
    }

    const KESTO_TEXTURE* texture = surface ? surface->colorTextures : nullptr;
    if (surface && !texture) {
        for (KESTO_XVERTEX& vertex : triangle.vertex) {
            for (int i = 0; i < 3; ++i)
                vertex.color[i] = surface->diffuse * surface->color[i];
        }
    } else if (texture && texture->kind == ID_IMAP) {
        if (texture->projection == KESTO_PROJECTION_UV) {
            for (int k = 0; k < 3; ++k)
                SetMappedUV(layer->points[triangle.point[k]], texture->uvMapName, triangle.vertex[k].uv);
        } else if (KestoProjectsByCorner(texture)) {
            float* uv[3] = {triangle.vertex[0].uv, triangle.vertex[1].uv, triangle.vertex[2].uv};
            cornerUV.Project(texture, triangle.point, uv);
        } else {
            KESTO_UVProjection(texture, &triangle.vertex[0].position, &triangle.vertex[1].position,
                               &triangle.vertex[2].position, triangle.vertex[0].uv,
                               triangle.vertex[1].uv, triangle.vertex[2].uv);
        }
    }
    for (int k = 0; k < 3; ++k)
        SetVertexMaps(layer->points[triangle.point[k]], surface, triangle.vertex[k]);
}

// Absolute positions of every corner under one relative morph map: the base position plus the
// sum of the map's offsets for the corner's point.
KESTO_XMORPH* BuildMorph(const KESTO_LAYER* layer, const KESTO_VMAP* map, const KESTO_XMESH* mesh)
{
    KESTO_XMORPH* morph = KestoNew<KESTO_XMORPH>();
    int vertexCount = 3 * mesh->triangleCount;
    KESTO_VECTOR* positions = KestoNewArray<KESTO_VECTOR>(std::size_t(vertexCount));
    if (!morph || !positions) {
        std::free(morph);
        std::free(positions);
        return nullptr;
    }
    std::vector<KESTO_VECTOR> offset(std::size_t(layer->pointCount), KESTO_VECTOR{0, 0, 0});
    int components = map->dimension < 3 ? map->dimension : 3;
    for (int e = 0; e < map->count && map->values; ++e) {
        int point = map->points[e];
        if (point < 0 || point >= layer->pointCount)
            continue;
        const float* value = map->values[e];
        float* target = &offset[std::size_t(point)].x;
        for (int i = 0; i < components; ++i)
            target[i] += value[i];
    }
    for (int t = 0; t < mesh->triangleCount; ++t) {
        const KESTO_XTRIANGLE& triangle = mesh->triangles[t];
        for (int k = 0; k < 3; ++k) {
            const KESTO_VECTOR& base = triangle.vertex[k].position;
            const KESTO_VECTOR& move = offset[std::size_t(triangle.point[k])];
            positions[3 * t + k] = {base.x + move.x, base.y + move.y, base.z + move.z};
        }
    }
    morph->name = KestoCopyString(map->name);
    morph->vertexCount = vertexCount;
    morph->positions = positions;
    return morph;
}

void FreeMorph(KESTO_XMORPH* morph)
{
    std::free(morph->name);
    std::free(morph->positions);
    std::free(morph);
}

} // namespace

extern "C" KESTO_API KESTO_XMESH* KESTO_XMeshBuild(KESTO_LWO* object, KESTO_LAYER* layer)
{
    if (!object || !layer || layer->polygonCount <= 0)
        return nullptr;
    long long triangleCount = 0;
    for (int i = 0; i < layer->polygonCount; ++i) {
        if (layer->polygons[i].vertexCount >= 3)
            triangleCount += layer->polygons[i].vertexCount - 2;
    }
    if (triangleCount == 0 || triangleCount > 0x7FFFFFFF / 3)
        return nullptr;

    KESTO_XMESH* mesh = KestoNew<KESTO_XMESH>();
    KESTO_XTRIANGLE* triangles = KestoNewArray<KESTO_XTRIANGLE>(std::size_t(triangleCount));
    if (!mesh || !triangles) {
        std::free(mesh);
        std::free(triangles);
        return nullptr;
    }
    mesh->triangleCount = int(triangleCount);
    mesh->triangles = triangles;

    int next = 0;
    CCornerUVCache cornerUV(layer);
    for (int i = 0; i < layer->polygonCount; ++i) {
        const KESTO_POLYGON& polygon = layer->polygons[i];
        for (int t = 0; t + 2 < polygon.vertexCount; ++t) {
            const int corner[3] = {0, t + 1, t + 2};
            FillTriangle(layer, polygon, corner, cornerUV, triangles[next++]);
        }
    }

    KESTO_XMORPH* tail = nullptr;
    for (const KESTO_VMAP* map = layer->vmaps; map; map = map->next) {
        if (map->type != ID_MORF)
            continue;
        KESTO_XMORPH* morph = BuildMorph(layer, map, mesh);
        if (morph) {
            KestoAppend(mesh->morphs, tail, morph);
            ++mesh->morphCount;
        }
    }
    return mesh;
}

extern "C" KESTO_API void KESTO_XMeshRelease(KESTO_XMESH* mesh)
{
    if (!mesh)
        return;
    std::free(mesh->triangles);
    KestoFreeList(mesh->morphs, FreeMorph);
    std::free(mesh);
}
