#include "kesto/LwoDerive.h"

#include "kesto/KestoRecords.h"

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

KESTO_VECTOR Sub(const KESTO_VECTOR& a, const KESTO_VECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

KESTO_VECTOR Cross(const KESTO_VECTOR& a, const KESTO_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const KESTO_VECTOR& a, const KESTO_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The three divisions go into one packed division where SSE is there: each lane is the same
// correctly rounded quotient as the scalar one.
void Normalize(KESTO_VECTOR& v)
{
    float length = std::sqrt(Dot(v, v));
    if (length > 0) {
#ifdef __SSE2__
        __m128 q = _mm_div_ps(_mm_setr_ps(v.x, v.y, v.z, 0.0f), _mm_set1_ps(length));
        float lanes[4];
        _mm_storeu_ps(lanes, q);
        v = {lanes[0], lanes[1], lanes[2]};
#else
        v.x /= length;
        v.y /= length;
        v.z /= length;
#endif
    }
}

} // namespace

void LwoComputeBoundingBox(KESTO_LAYER* layer)
{
    const KESTO_VECTOR& lo = layer->bboxMin;
    const KESTO_VECTOR& hi = layer->bboxMax;
    bool allZero = lo.x == 0 && lo.y == 0 && lo.z == 0 && hi.x == 0 && hi.y == 0 && hi.z == 0;
    if (!allZero || layer->pointCount == 0)
        return;
    layer->bboxMin = {1e20f, 1e20f, 1e20f};
    layer->bboxMax = {-1e20f, -1e20f, -1e20f};
    for (int i = 0; i < layer->pointCount; ++i) {
        const KESTO_VECTOR& p = layer->points[i].position;
        layer->bboxMin = {std::min(layer->bboxMin.x, p.x), std::min(layer->bboxMin.y, p.y),
                          std::min(layer->bboxMin.z, p.z)};
        layer->bboxMax = {std::max(layer->bboxMax.x, p.x), std::max(layer->bboxMax.y, p.y),
                          std::max(layer->bboxMax.z, p.z)};
    }
}

// One pass over the polygons drops the broken ones, works out the face normals and counts the
// corners of each point; then each point's list is filled in polygon order (so it is ascending).
void LwoPreparePolygons(KESTO_LAYER* layer)
{
    KESTO_POINT* points = layer->points;
    const int pointCount = layer->pointCount;
    for (int i = 0; i < layer->polygonCount; ++i) {
        KESTO_POLYGON& polygon = layer->polygons[i];
        const KESTO_POLYVERT* corners = polygon.vertices;
        const int count = polygon.vertexCount;
        bool inside = true;
        for (int c = 0; c < count; ++c)
            inside &= unsigned(corners[c].point) < unsigned(pointCount);
        if (!inside) {
            polygon.vertexCount = 0;
            continue;
        }
        for (int c = 0; c < count; ++c)
            ++points[corners[c].point].polygonCount;
        if (count > 2) {
            const KESTO_VECTOR& p0 = points[corners[0].point].position;
            const KESTO_VECTOR& p1 = points[corners[1].point].position;
            const KESTO_VECTOR& pn = points[corners[count - 1].point].position;
            polygon.normal = Cross(Sub(p1, p0), Sub(pn, p0));
            Normalize(polygon.normal);
        }
    }
    // One block holds every list, in point order (KESTO_LwoRelease frees it through the first).
    std::size_t total = 0;
    for (int p = 0; p < pointCount; ++p)
        total += std::size_t(points[p].polygonCount);
    int* const block = KestoNewArray<int>(total);
    int* pool = block;
    for (int p = 0; p < pointCount; ++p) {
        KESTO_POINT& point = points[p];
        point.polygons = pool && point.polygonCount > 0 ? pool : nullptr;
        if (pool)
            pool += point.polygonCount;
        point.polygonCount = 0;
    }
    if (!block)
        return; // nothing to list, or the heap is exhausted: every list stays null
    for (int i = 0; i < layer->polygonCount; ++i) {
        const KESTO_POLYVERT* corners = layer->polygons[i].vertices;
        const int count = layer->polygons[i].vertexCount;
        for (int c = 0; c < count; ++c) {
            KESTO_POINT& point = points[corners[c].point];
            point.polygons[point.polygonCount++] = i;
        }
    }
}

// Whether two unit normals lie within the smoothing angle: acos(cosine) <= angle, tested as
// cosine >= cos(angle) (acos falls monotonically over [-1, 1]), which saves an acos per neighbour.
// Every angle of pi or more passes; a cosine pushed past 1 by rounding counts as 1.
struct SmoothingLimit {
    explicit SmoothingLimit(float angle) : all(angle >= float(M_PI)), cosine(std::cos(double(angle))) {}
    bool Within(const KESTO_VECTOR& a, const KESTO_VECTOR& b) const
    {
        return all || std::min(double(Dot(a, b)), 1.0) >= cosine;
    }
    bool all;
    double cosine;
};

void LwoComputeVertexNormals(KESTO_LAYER* layer)
{
    // Neighbouring polygons mostly share their surface: the limit is worked out again only when
    // the angle changes.
    float limitAngle = 0.0f;
    SmoothingLimit limit(limitAngle);
    for (int i = 0; i < layer->polygonCount; ++i) {
        KESTO_POLYGON& polygon = layer->polygons[i];
        float angle = polygon.surface ? polygon.surface->maxSmoothingAngle : 0.0f;
        if (angle != limitAngle) {
            limitAngle = angle;
            limit = SmoothingLimit(angle);
        }
        if (!(angle > 0)) {
            // Every corner takes the face normal, normalised once more as a sum of one.
            KESTO_VECTOR normal = polygon.normal;
            Normalize(normal);
            KESTO_POLYVERT* corners = polygon.vertices;
            const int count = polygon.vertexCount;
            for (int c = 0; c < count; ++c)
                corners[c].normal = normal;
            continue;
        }
        for (int c = 0; c < polygon.vertexCount; ++c) {
            KESTO_POLYVERT& corner = polygon.vertices[c];
            KESTO_VECTOR sum = polygon.normal;
            const KESTO_POINT& point = layer->points[corner.point];
            for (int k = 0; k < point.polygonCount; ++k) {
                int b = point.polygons[k];
                const KESTO_POLYGON& other = layer->polygons[b];
                if (b == i || other.smoothingGroup != polygon.smoothingGroup)
                    continue;
                if (limit.Within(polygon.normal, other.normal)) {
                    sum.x += other.normal.x;
                    sum.y += other.normal.y;
                    sum.z += other.normal.z;
                }
            }
            Normalize(sum);
            corner.normal = sum;
        }
    }
}

void LwoBuildPointMapReferences(KESTO_LAYER* layer)
{
    auto valid = [layer](const KESTO_VMAP* map, int e) {
        return !map->isVmad && map->points[e] >= 0 && map->points[e] < layer->pointCount;
    };
    for (KESTO_VMAP* map = layer->vmaps; map; map = map->next) {
        for (int e = 0; e < map->count; ++e) {
            if (valid(map, e))
                ++layer->points[map->points[e]].vmapCount;
        }
    }
    // One block holds every list, in point order (KESTO_LwoRelease frees it through the first).
    std::size_t total = 0;
    for (int p = 0; p < layer->pointCount; ++p)
        total += std::size_t(layer->points[p].vmapCount);
    KESTO_VMAPREF* pool = KestoNewArray<KESTO_VMAPREF>(total);
    for (int p = 0; p < layer->pointCount; ++p) {
        KESTO_POINT& point = layer->points[p];
        point.vmaps = pool && point.vmapCount > 0 ? pool : nullptr;
        if (pool)
            pool += point.vmapCount;
        point.vmapCount = 0;
    }
    for (KESTO_VMAP* map = layer->vmaps; map; map = map->next) {
        for (int e = 0; e < map->count; ++e) {
            if (!valid(map, e))
                continue;
            KESTO_POINT& point = layer->points[map->points[e]];
            if (point.vmaps)
                point.vmaps[point.vmapCount++] = {map, e};
        }
    }
}

void LwoBuildCornerMapReferences(KESTO_LAYER* layer)
{
    // The corner each VMAD entry lands on, found once, then counted, allocated and filled.
    std::vector<KESTO_POLYVERT*> targets;
    for (KESTO_VMAP* map = layer->vmaps; map; map = map->next) {
        if (!map->isVmad)
            continue;
        for (int e = 0; e < map->count; ++e) {
            KESTO_POLYVERT* target = nullptr;
            int polygon = map->polygons[e];
            if (polygon >= 0 && polygon < layer->polygonCount) {
                const KESTO_POLYGON& p = layer->polygons[polygon];
                for (int c = 0; c < p.vertexCount && !target; ++c) {
                    if (p.vertices[c].point == map->points[e])
                        target = &p.vertices[c];
                }
            }
            if (target)
                ++target->vmadCount;
            targets.push_back(target);
        }
    }
    if (targets.empty())
        return;
    // One block holds every list, in corner order (KESTO_LwoRelease frees it through the first).
    std::size_t total = 0;
    for (int c = 0; c < layer->polyVertCount; ++c)
        total += std::size_t(layer->polyVerts[c].vmadCount);
    KESTO_VMAPREF* pool = KestoNewArray<KESTO_VMAPREF>(total);
    for (int c = 0; c < layer->polyVertCount; ++c) {
        KESTO_POLYVERT& corner = layer->polyVerts[c];
        corner.vmads = pool && corner.vmadCount > 0 ? pool : nullptr;
        if (pool)
            pool += corner.vmadCount;
        corner.vmadCount = 0;
    }
    std::size_t next = 0;
    for (KESTO_VMAP* map = layer->vmaps; map; map = map->next) {
        if (!map->isVmad)
            continue;
        for (int e = 0; e < map->count; ++e) {
            KESTO_POLYVERT* target = targets[next++];
            if (target && target->vmads)
                target->vmads[target->vmadCount++] = {map, e};
        }
    }
}
