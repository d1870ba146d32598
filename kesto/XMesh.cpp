// KESTO_XMeshBuild / KESTO_XMeshRelease: one object layer as a flat triangle list (fan
// triangulation) with colours from the surface or its vertex-colour map, texture coordinates from
// the first colour texture, weights, and the layer's relative morph maps as absolute positions.
#include "kesto/KestoRecords.h"
#include "kesto/UVProjection.h"

#include <algorithm>
#include <atomic>
#include <malloc.h>
#include <cstddef>
#include <cstring>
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

// What a corner gets from its point alone, worked out once per point and reused by every corner
// of the point while the surface (colour map, weight) or the texture (UV map, projection) stays the
// same: neighbouring polygons share their points and mostly their surface. The values are those
// the corner would get on its own, so the triangles are the same whatever the order of polygons.
class CPointValues {
public:
    explicit CPointValues(const KESTO_LAYER* layer) : m_Layer(layer), m_Points(std::size_t(layer->pointCount)) {}

    // Colour and weight of a corner at point p of a polygon with the given surface, starting from
    // the surface's own colour (base).
    void ColorAndWeight(int p, const KESTO_SURFACE* surface, const float base[4], KESTO_XVERTEX& vertex)
    {
        if (m_Layer->points[p].vmapCount == 0) { // nothing to look up
            vertex.weight = 0;
            for (int i = 0; i < 4; ++i)
                vertex.color[i] = base[i];
            return;
        }
        Point& point = m_Points[std::size_t(p)];
        if (!point.surfaceKnown || point.surface != surface) {
            KESTO_XVERTEX values;
            values.weight = 0;
            for (int i = 0; i < 4; ++i)
                values.color[i] = base[i];
            SetVertexMaps(m_Layer->points[p], surface, values);
            point.surface = surface;
            point.surfaceKnown = true;
            point.weight = values.weight;
            for (int i = 0; i < 4; ++i)
                point.color[i] = values.color[i];
        }
        vertex.weight = point.weight;
        for (int i = 0; i < 4; ++i)
            vertex.color[i] = point.color[i];
    }

    // Texture coordinates of a corner at point p under a UV-map texture, or the corner step of a
    // planar, cylindrical or spherical one.
    void TextureCoordinates(int p, const KESTO_TEXTURE* texture, bool byCorner, float* uv)
    {
        Point& point = m_Points[std::size_t(p)];
        if (point.texture != texture) {
            point.uv[0] = point.uv[1] = 0;
            if (byCorner)
                KestoProjectCorner(texture, m_Layer->points[p].position, point.uv);
            else
                SetMappedUV(m_Layer->points[p], texture->uvMapName, point.uv);
            point.texture = texture;
        }
        uv[0] = point.uv[0];
        uv[1] = point.uv[1];
    }

private:
    struct Point {
        const KESTO_SURFACE* surface = nullptr;
        const KESTO_TEXTURE* texture = nullptr; // null: no coordinates worked out yet
        bool surfaceKnown = false;
        float weight = 0;
        float color[4] = {0, 0, 0, 0};
        float uv[2] = {0, 0};
    };

    const KESTO_LAYER* m_Layer;
    std::vector<Point> m_Points;
};

// How a polygon's texture coordinates come about.
enum class UVSource { None, Map, Corner, Triangle };

UVSource SourceOf(const KESTO_TEXTURE* texture)
{
    if (!texture || texture->kind != ID_IMAP)
        return UVSource::None;
    if (texture->projection == KESTO_PROJECTION_UV)
        return UVSource::Map;
    return KestoProjectsByCorner(texture) ? UVSource::Corner : UVSource::Triangle;
}

// Every corner of the polygon as a triangle vertex: position, smoothed normal, colour, weight and
// the texture coordinates of the corner step.
void FillCorners(const KESTO_LAYER* layer, const KESTO_POLYGON& polygon, const KESTO_TEXTURE* texture,
                 UVSource source, CPointValues& values, KESTO_XVERTEX* corners)
{
    const KESTO_SURFACE* surface = polygon.surface;
    float base[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (surface && !texture) {
        for (int i = 0; i < 3; ++i)
            base[i] = surface->diffuse * surface->color[i];
    }
    for (int c = 0; c < polygon.vertexCount; ++c) {
        const KESTO_POLYVERT& corner = polygon.vertices[c];
        KESTO_XVERTEX& vertex = corners[c];
        vertex.position = layer->points[corner.point].position;
        vertex.normal = corner.normal;
        values.ColorAndWeight(corner.point, surface, base, vertex);
        vertex.uv[0] = vertex.uv[1] = 0;
        if (source == UVSource::Map || source == UVSource::Corner)
            values.TextureCoordinates(corner.point, texture, source == UVSource::Corner, vertex.uv);
    }
}

// The fan of one polygon, written from its prepared corners.
KESTO_XTRIANGLE* FillFan(const KESTO_POLYGON& polygon, const KESTO_TEXTURE* texture, UVSource source,
                         const KESTO_XVERTEX* corners, KESTO_XTRIANGLE* triangle)
{
    // The bytes after the last field are cleared too, so that whole records compare equal.
    constexpr std::size_t used = offsetof(KESTO_XTRIANGLE, normal) + sizeof(KESTO_VECTOR);
    for (int t = 0; t + 2 < polygon.vertexCount; ++t, ++triangle) {
        // Corners t + 1 and t + 2 lie side by side, in the staging as in the record.
        triangle->vertex[0] = corners[0];
        std::memcpy(&triangle->vertex[1], &corners[t + 1], 2 * sizeof(KESTO_XVERTEX));
        triangle->point[0] = polygon.vertices[0].point;
        triangle->point[1] = polygon.vertices[t + 1].point;
        triangle->point[2] = polygon.vertices[t + 2].point;
        triangle->surface = polygon.surface;
        triangle->normal = polygon.normal;
        if (used < sizeof(KESTO_XTRIANGLE))
            std::memset(reinterpret_cast<char*>(triangle) + used, 0, sizeof(KESTO_XTRIANGLE) - used);
        if (source == UVSource::Corner) {
            float* uv[3] = {triangle->vertex[0].uv, triangle->vertex[1].uv, triangle->vertex[2].uv};
            KestoFinishTriangle(texture, uv);
        } else if (source == UVSource::Triangle) {
            KESTO_UVProjection(texture, &triangle->vertex[0].position, &triangle->vertex[1].position,
                               &triangle->vertex[2].position, triangle->vertex[0].uv,
                               triangle->vertex[1].uv, triangle->vertex[2].uv);
        }
    }
    return triangle;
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

// The storage of the last released triangle list, kept for the next build: a program building and
// releasing lists one after the other (an importer, layer by layer) would otherwise have the C
// library give the pages back to the system at each release (a list of some hundred triangles
// already passes its trim threshold) and fault them in again at the next build. Lists above
// KEPT_LIMIT bytes are freed as usual.
constexpr std::size_t KEPT_LIMIT = 1 << 20;
std::atomic<void*> g_KeptStorage{nullptr};

void* TakeListStorage(std::size_t bytes)
{
    void* kept = g_KeptStorage.exchange(nullptr);
    if (kept && malloc_usable_size(kept) >= bytes)
        return kept;
    std::free(kept);
    return std::malloc(bytes);
}

void KeepListStorage(void* storage)
{
    if (storage && malloc_usable_size(storage) <= KEPT_LIMIT)
        storage = g_KeptStorage.exchange(storage);
    std::free(storage);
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
    int mostCorners = 0;
    for (int i = 0; i < layer->polygonCount; ++i) {
        int count = layer->polygons[i].vertexCount;
        if (count >= 3) {
            triangleCount += count - 2;
            mostCorners = std::max(mostCorners, count);
        }
    }
    if (triangleCount == 0 || triangleCount > 0x7FFFFFFF / 3)
        return nullptr;

    KESTO_XMESH* mesh = KestoNew<KESTO_XMESH>();
    // Every byte of every record is written below.
    auto* triangles = static_cast<KESTO_XTRIANGLE*>(TakeListStorage(sizeof(KESTO_XTRIANGLE) * std::size_t(triangleCount)));
    if (!mesh || !triangles) {
        std::free(mesh);
        std::free(triangles);
        return nullptr;
    }
    mesh->triangleCount = int(triangleCount);
    mesh->triangles = triangles;

    CPointValues values(layer);
    std::vector<KESTO_XVERTEX> corners(static_cast<std::size_t>(mostCorners));
    KESTO_XTRIANGLE* next = triangles;
    for (int i = 0; i < layer->polygonCount; ++i) {
        const KESTO_POLYGON& polygon = layer->polygons[i];
        if (polygon.vertexCount < 3)
            continue;
        const KESTO_TEXTURE* texture = polygon.surface ? polygon.surface->colorTextures : nullptr;
        UVSource source = SourceOf(texture);
        FillCorners(layer, polygon, texture, source, values, corners.data());
        next = FillFan(polygon, texture, source, corners.data(), next);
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
    KeepListStorage(mesh->triangles);
    KestoFreeList(mesh->morphs, FreeMorph);
    std::free(mesh);
}
