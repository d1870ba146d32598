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

// What a polygon takes from its surface for every corner: the first colour texture, how its
// coordinates come about, and the colour a corner starts from.
struct SurfaceValues {
    explicit SurfaceValues(const KESTO_SURFACE* s)
        : surface(s), texture(s ? s->colorTextures : nullptr), source(SourceOf(texture))
    {
        if (surface && !texture) {
            for (int i = 0; i < 3; ++i)
                base[i] = surface->diffuse * surface->color[i];
        }
    }
    const KESTO_SURFACE* surface;
    const KESTO_TEXTURE* texture;
    UVSource source;
    float base[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// What a corner gets from its point alone (everything but the normal), worked out once per point
// and reused by every corner of the point while the surface stays the same: neighbouring polygons
// share their points and mostly their surface. The values are those the corner would get on its
// own, so the triangles are the same whatever the order of polygons. The points of a run of
// polygons are worked out together before its corners are filled, so that the corner steps of a
// projection are taken in a batch.
class CPointValues {
public:
    explicit CPointValues(const KESTO_LAYER* layer) : m_Layer(layer), m_Points(std::size_t(layer->pointCount)) {}

    // Works out every point of the polygons [first, last), all of the given surface, not yet known
    // under it.
    void Prepare(const KESTO_POLYGON* first, const KESTO_POLYGON* last, const SurfaceValues& surface)
    {
        m_Pending.clear();
        for (const KESTO_POLYGON* polygon = first; polygon != last; ++polygon) {
            if (polygon->vertexCount < 3)
                continue;
            for (int c = 0; c < polygon->vertexCount; ++c) {
                int p = polygon->vertices[c].point;
                Point& point = m_Points[std::size_t(p)];
                if (!point.known || point.surface != surface.surface) {
                    point.known = true;
                    point.surface = surface.surface;
                    m_Pending.push_back(p);
                }
            }
        }
        for (int p : m_Pending)
            Work(p, surface, m_Points[std::size_t(p)].vertex);
        if (surface.source == UVSource::Corner && !m_Pending.empty())
            ProjectPending(surface.texture);
    }

    // The corner values of point p, prepared under the polygon's surface (normal left as it stands).
    const KESTO_XVERTEX& Vertex(int p) const { return m_Points[std::size_t(p)].vertex; }

private:
    struct Point {
        const KESTO_SURFACE* surface = nullptr;
        bool known = false;
        KESTO_XVERTEX vertex{};
    };

    // Everything but the coordinates of a projection by corner.
    void Work(int p, const SurfaceValues& surface, KESTO_XVERTEX& vertex) const
    {
        const KESTO_POINT& source = m_Layer->points[p];
        vertex.position = source.position;
        vertex.weight = 0;
        for (int i = 0; i < 4; ++i)
            vertex.color[i] = surface.base[i];
        if (source.vmapCount > 0)
            SetVertexMaps(source, surface.surface, vertex);
        vertex.uv[0] = vertex.uv[1] = 0;
        if (surface.source == UVSource::Map)
            SetMappedUV(source, surface.texture->uvMapName, vertex.uv);
    }

    void ProjectPending(const KESTO_TEXTURE* texture)
    {
        m_Positions.resize(m_Pending.size());
        m_UV.resize(2 * m_Pending.size());
        for (std::size_t k = 0; k < m_Pending.size(); ++k)
            m_Positions[k] = m_Layer->points[m_Pending[k]].position;
        KestoProjectCorners(texture, m_Positions.data(), int(m_Pending.size()), m_UV.data());
        for (std::size_t k = 0; k < m_Pending.size(); ++k) {
            float* uv = m_Points[std::size_t(m_Pending[k])].vertex.uv;
            uv[0] = m_UV[2 * k];
            uv[1] = m_UV[2 * k + 1];
        }
    }

    const KESTO_LAYER* m_Layer;
    std::vector<Point> m_Points;
    std::vector<int> m_Pending;
    std::vector<KESTO_VECTOR> m_Positions;
    std::vector<float> m_UV;
};

// Every corner of the polygon as a triangle vertex: its point's values and the smoothed normal.
void FillCorners(const KESTO_POLYGON& polygon, const CPointValues& values, KESTO_XVERTEX* corners)
{
    for (int c = 0; c < polygon.vertexCount; ++c) {
        const KESTO_POLYVERT& corner = polygon.vertices[c];
        corners[c] = values.Vertex(corner.point);
        corners[c].normal = corner.normal;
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
    const KESTO_POLYGON* polygons = layer->polygons;
    for (int i = 0; i < layer->polygonCount;) {
        // A run of polygons of one surface.
        int end = i + 1;
        while (end < layer->polygonCount && polygons[end].surface == polygons[i].surface)
            ++end;
        const SurfaceValues surface(polygons[i].surface);
        values.Prepare(polygons + i, polygons + end, surface);
        for (; i < end; ++i) {
            if (polygons[i].vertexCount < 3)
                continue;
            FillCorners(polygons[i], values, corners.data());
            next = FillFan(polygons[i], surface.texture, surface.source, corners.data(), next);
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
    KeepListStorage(mesh->triangles);
    KestoFreeList(mesh->morphs, FreeMorph);
    std::free(mesh);
}
