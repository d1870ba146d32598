/*
 * Turns the bytes of an LWO2 object into a KESTO_LWO record: KESTO_LoadMesh opens the file and
 * checks its header, and LwoReader walks the top-level chunks and then derives the rest. The chunk
 * methods share one reader position and work on the layer added last. PNTS, POLS and TAGS chunks
 * move bases that later chunks add to their indices, so chunks must be handled in file order.
 * Surfaces are matched to polygons after the walk, because a SURF chunk may follow the polygons
 * that use it. Smoothed normals need those surfaces, and the surface names get their file prefix
 * last.
 */
#include "kesto/LwoReader.h"

#include "kesto/KestoLoad.h"
#include "kesto/KestoRecords.h"
#include "kesto/LwoChunkReader.h"
#include "kesto/LwoDerive.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

namespace {

// These ids compare directly with what ID4 returns. SURF serves twice, as a top-level chunk and as
// a PTAG type beside PART and SMGP, which are used as PTAG types alone.
constexpr uint32_t ID_FORM = KESTO_ID4('F', 'O', 'R', 'M');
constexpr uint32_t ID_LWO2 = KESTO_ID4('L', 'W', 'O', '2');
constexpr uint32_t ID_LAYR = KESTO_ID4('L', 'A', 'Y', 'R');
constexpr uint32_t ID_PNTS = KESTO_ID4('P', 'N', 'T', 'S');
constexpr uint32_t ID_POLS = KESTO_ID4('P', 'O', 'L', 'S');
constexpr uint32_t ID_PTAG = KESTO_ID4('P', 'T', 'A', 'G');
constexpr uint32_t ID_TAGS = KESTO_ID4('T', 'A', 'G', 'S');
constexpr uint32_t ID_VMAP = KESTO_ID4('V', 'M', 'A', 'P');
constexpr uint32_t ID_VMAD = KESTO_ID4('V', 'M', 'A', 'D');
constexpr uint32_t ID_SURF = KESTO_ID4('S', 'U', 'R', 'F');
constexpr uint32_t ID_CLIP = KESTO_ID4('C', 'L', 'I', 'P');
constexpr uint32_t ID_ENVL = KESTO_ID4('E', 'N', 'V', 'L');
constexpr uint32_t ID_BBOX = KESTO_ID4('B', 'B', 'O', 'X');
constexpr uint32_t ID_PART = KESTO_ID4('P', 'A', 'R', 'T');
constexpr uint32_t ID_SMGP = KESTO_ID4('S', 'M', 'G', 'P');

// The low ten bits of a polygon's count word hold the corner count, the upper six (0xFC00) its
// flags: 0x0404 means flags 0x0400 and 4 corners.
constexpr int MAX_CORNERS = 0x3FF;

// The name polygons without a usable surface tag get, as in LightWave.
const char* const FALLBACK_SURFACE_NAME = "Default";

// Grow a heap array to hold at least `needed` elements: at least double the capacity, so that a
// file of many small chunks costs linear time. Returns false (array unchanged) when the heap is
// exhausted.
template <class T>
bool Reserve(T*& array, std::size_t& capacity, std::size_t needed)
{
    if (needed <= capacity)
        return true;
    // With capacity 100 and 101 needed this gives 200; from an empty array it gives just what is
    // needed. New elements are not cleared, so callers zero them, and T must be a plain record
    // since realloc moves it bytewise.
    std::size_t grown = std::max(needed, 2 * capacity);
    T* moved = static_cast<T*>(std::realloc(array, sizeof(T) * grown));
    // A failed realloc leaves the old block valid, so array and capacity still describe it.
    if (!moved)
        return false;
    array = moved;
    capacity = grown;
    return true;
}

} // namespace

LwoReader::LwoReader(KESTO_LWO* object, const void* data, uint32_t size)
    : m_Object(object), m_Reader(data, size)
{
}

// The header is twelve bytes: FORM, a size that is skipped, and the type LWO2. Read starts its
// walk right behind them.
bool LwoReader::IsLwo2(const void* data, uint32_t size)
{
    KestoReader reader(data, size);
    if (size < 12 || reader.ID4() != ID_FORM)
        return false;
    reader.U4();
    return reader.ID4() == ID_LWO2;
}

// The steps after the chunk loop depend on each other: face normals and point-to-polygon lists
// come before the smoothed normals, which also take the smoothing angle from the resolved
// surfaces. The prefix goes on last because ResolveSurfaces matches tags against the bare names.
void LwoReader::Read()
{
    KESTO_LAYER* first = KestoNew<KESTO_LAYER>();
    if (!first)
        return;
    // A layer exists before the first chunk, so m_Layers.back() is valid in the chunk methods even
    // when a file has points before its first LAYR, or no LAYR at all.
    AddLayer(first);

    m_Reader.Seek(12);
    while (!m_Reader.AtEnd()) {
        uint32_t id = m_Reader.ID4();
        uint32_t size = m_Reader.U4();
        uint32_t start = m_Reader.Position();
        ReadChunk(id, m_Reader.Limit(size));
        // The sum is taken in 64 bits: a damaged size such as 0xFFFFFFFF would wrap in 32 bits and
        // send the walk back to bytes already read.
        m_Reader.Seek(std::uint64_t(start) + size);
    }
    // layerCount counts LAYR chunks while reading; without one, the layer prepared above is the
    // single layer.
    if (m_Object->layerCount == 0)
        m_Object->layerCount = 1;

    for (LayerState& state : m_Layers) {
        KESTO_LAYER* layer = state.layer;
        LwoComputeBoundingBox(layer);
        LwoPreparePolygons(layer);
    }
    ResolveSurfaces();
    for (LayerState& state : m_Layers) {
        KESTO_LAYER* layer = state.layer;
        LwoComputeVertexNormals(layer);
        LwoBuildPointMapReferences(layer);
        LwoBuildCornerMapReferences(layer);
    }
    PrefixSurfaceNames();
}

// A method may read less than its chunk holds, or nothing, because Read seeks to the next chunk
// afterwards. The Add methods accept the null that the SURF, CLIP and ENVL readers return when the
// heap is exhausted.
void LwoReader::ReadChunk(uint32_t id, uint32_t end)
{
    switch (id) {
    case ID_LAYR: ReadLayer(end); break;
    case ID_PNTS: ReadPoints(end); break;
    case ID_POLS: ReadPolygons(end); break;
    case ID_PTAG: ReadPolygonTags(end); break;
    case ID_TAGS: ReadTags(end); break;
    case ID_VMAP: ReadVertexMap(end, false); break;
    case ID_VMAD: ReadVertexMap(end, true); break;
    case ID_SURF: AddSurface(LwoReadSurface(m_Reader, end)); break;
    case ID_CLIP: AddClip(LwoReadClip(m_Reader, end)); break;
    case ID_ENVL: AddEnvelope(LwoReadEnvelope(m_Reader, end)); break;
    case ID_BBOX: ReadBoundingBox(); break;
    default: break;
    }
}

void LwoReader::ReadLayer(uint32_t end)
{
    // The first LAYR fills the layer Read prepared, together with any points already put there;
    // later ones add a new layer.
    if (m_Object->layerCount > 0) {
        KESTO_LAYER* layer = KestoNew<KESTO_LAYER>();
        if (!layer)
            return;
        AddLayer(layer);
    }
    ++m_Object->layerCount;
    KESTO_LAYER* layer = m_Layers.back().layer;
    layer->number = int(m_Reader.U2());
    layer->flags = int(m_Reader.U2());
    layer->pivot.x = m_Reader.F4();
    layer->pivot.y = m_Reader.F4();
    layer->pivot.z = m_Reader.F4();
    std::free(layer->name);
    layer->name = LwoReadString(m_Reader);
    // The parent number is optional; -1 stands for its absence.
    layer->parent = m_Reader.Position() < end ? m_Reader.I2() : -1;
}

void LwoReader::ReadPoints(uint32_t end)
{
    LayerState& state = m_Layers.back();
    KESTO_LAYER* layer = state.layer;
    // A point is three floats, twelve bytes; 30 bytes hold 2 points and the odd 6 are left.
    int count = int((end - m_Reader.Position()) / 12);
    // Indices in the POLS chunks that follow count from this chunk's first point: after 100
    // earlier points, index 3 means point 103.
    layer->pointBase = layer->pointCount;
    if (count == 0)
        return;
    if (!Reserve(layer->points, state.pointCapacity, std::size_t(layer->pointCount) + count))
        return;
    KESTO_POINT* added = layer->points + layer->pointCount;
    // The count only takes whole points before the end: the reads need no further check.
    const unsigned char* bytes = m_Reader.Here();
    // Reserve does not clear new memory, and LwoDerive counts polygons and map entries up from the
    // zeros set here.
    std::memset(added, 0, sizeof(KESTO_POINT) * std::size_t(count));
    for (int i = 0; i < count; ++i, bytes += 12)
        added[i].position = {KestoReader::RawF4(bytes), KestoReader::RawF4(bytes + 4), KestoReader::RawF4(bytes + 8)};
    m_Reader.Skip(12ull * uint32_t(count));
    layer->pointCount += count;
}

namespace {

// Whether the polygon at position can be read without checks: its count word and the most its
// corners can take (four bytes each) lie before end.
bool WholePolygonAt(const KestoReader& reader, uint32_t position, uint32_t end)
{
    // position must not lie past end, or the unsigned difference wraps; both loops in ReadPolygons
    // test this first. The count word may be read only after this check.
    if (end - position < 2)
        return false;
    uint32_t count = KestoReader::RawU2(reader.At(position)) & MAX_CORNERS;
    // Four corners ask for 18 bytes, though in short form they take 10. A false result therefore
    // does not mean a damaged polygon, just that the bounded reads must decide.
    return end - position >= 2 + 4 * count;
}

// The end of the corner indices of a polygon at bytes (after its count word), read without checks.
// Mostly every index is the short form: the lead bytes of count short indices are tested together
// (no test depends on the one before), and only when one of them starts a long index are the
// indices walked one by one.
const unsigned char* SkipCorners(const unsigned char* bytes, int count)
{
    // Offsets 2 * i are right up to the first long index, so that one is found without fail. For
    // three indices 00 01, FF 00 01 00, 00 02 the test hits at offset 2, and the walk then adds 2,
    // 4 and 2 bytes.
    bool anyLong = false;
    for (int i = 0; i < count; ++i)
        anyLong |= bytes[2 * i] == 0xFF;
    if (!anyLong)
        return bytes + 2 * count;
    for (int i = 0; i < count; ++i)
        bytes += bytes[0] == 0xFF ? 4 : 2;
    return bytes;
}

} // namespace

// Counts polygons and corners first; a polygon whose corners run past the chunk end is cut off
// together with everything after it, so the counts never exceed what the bytes hold. Polygons
// well before the end are read without checks, the last few through the bounded reads.
void LwoReader::ReadPolygons(uint32_t end)
{
    LayerState& state = m_Layers.back();
    KESTO_LAYER* layer = state.layer;
    uint32_t type = m_Reader.ID4();
    // Both passes run on a copy of the reader, and position carries the place between the checked
    // and unchecked branches.
    KestoReader reader = m_Reader;
    const uint32_t first = reader.Position();

    int polygons = 0, corners = 0;
    uint32_t position = first;
    while (position < end) {
        int count;
        if (WholePolygonAt(reader, position, end)) {
            const unsigned char* bytes = reader.At(position);
            count = int(KestoReader::RawU2(bytes) & MAX_CORNERS);
            bytes = SkipCorners(bytes + 2, count);
            position = uint32_t(bytes - reader.At(0));
        } else {
            reader.Seek(position);
            count = int(reader.U2() & MAX_CORNERS);
            bool complete = true;
            for (int i = 0; i < count && complete; ++i) {
                // This makes sure of two bytes, enough for a short index. A long one may still
                // cross the chunk's end, which the position test after the loop catches.
                complete = end >= reader.Position() + 2;
                reader.VX();
            }
            if (!complete || reader.Position() > end)
                break;
            position = reader.Position();
        }
        // A polygon without corners is counted too, so the polygon indices in PTAG and VMAD chunks
        // keep their meaning.
        ++polygons;
        corners += count;
    }
    if (polygons == 0 || corners == 0)
        return;
    if (!GrowPolygons(state, polygons, corners))
        return;

    // The second pass makes the same choice at the same positions as the first, so it writes
    // exactly the corners counted there and stays inside the grown pool.
    KESTO_POLYVERT* corner = layer->polyVerts + layer->polyVertBase;
    const int pointBase = layer->pointBase;
    position = first;
    for (int p = 0; p < polygons; ++p) {
        KESTO_POLYGON& polygon = layer->polygons[layer->polygonBase + p];
        polygon.type = type;
        polygon.vertices = corner;
        if (WholePolygonAt(reader, position, end)) {
            const unsigned char* bytes = reader.At(position);
            uint32_t word = KestoReader::RawU2(bytes);
            bytes += 2;
            polygon.flags = int(word & 0xFC00);
            polygon.vertexCount = int(word & MAX_CORNERS);
            // RawVX moves bytes past the index it reads. The sum is stored unchecked here;
            // LwoPreparePolygons later empties polygons that name a point outside the layer.
            for (int i = 0; i < polygon.vertexCount; ++i, ++corner)
                corner->point = KestoReader::RawVX(bytes) + pointBase;
            position = uint32_t(bytes - reader.At(0));
        } else {
            reader.Seek(position);
            uint32_t word = reader.U2();
            polygon.flags = int(word & 0xFC00);
            polygon.vertexCount = int(word & MAX_CORNERS);
            for (int i = 0; i < polygon.vertexCount; ++i, ++corner)
                corner->point = reader.VX() + pointBase;
            position = reader.Position();
        }
    }
    // A polygon that no PTAG entry names keeps surface tag 0, the first tag. Tags set by earlier
    // chunks survive the resize.
    state.surfaceTags.resize(std::size_t(layer->polygonCount), 0);
}

// Grows the polygon array and the corner pool of a layer by the given counts and re-bases the corner
// pointers of the polygons already there. Nothing is added when an allocation fails.
bool LwoReader::GrowPolygons(LayerState& state, int polygons, int corners)
{
    KESTO_LAYER* layer = state.layer;
    std::size_t polygonTotal = std::size_t(layer->polygonCount) + polygons;
    std::size_t cornerTotal = std::size_t(layer->polyVertCount) + corners;
    // If the second Reserve fails, the polygon array has merely gained spare room; the counts and
    // corner pointers are still right.
    if (!Reserve(layer->polygons, state.polygonCapacity, polygonTotal))
        return false;
    if (!Reserve(layer->polyVerts, state.cornerCapacity, cornerTotal))
        return false;
    // The pool may have moved: the corners lie in polygon order, each polygon's after the last's.
    std::size_t offset = 0;
    // This adds up the vertexCount of the polygons before, so it holds only while no count has
    // been changed. LwoPreparePolygons sets some to 0 and therefore has to run after all chunks
    // are read.
    for (int i = 0; i < layer->polygonCount; ++i) {
        layer->polygons[i].vertices = layer->polyVerts + offset;
        offset += std::size_t(layer->polygons[i].vertexCount);
    }
    std::memset(layer->polygons + layer->polygonCount, 0, sizeof(KESTO_POLYGON) * std::size_t(polygons));
    std::memset(layer->polyVerts + layer->polyVertCount, 0, sizeof(KESTO_POLYVERT) * std::size_t(corners));
    // The bases take the old counts before those grow: ReadPolygons writes from there, and PTAG
    // indices count from polygonBase.
    layer->polygonBase = layer->polygonCount;
    layer->polyVertBase = layer->polyVertCount;
    layer->polygonCount = int(polygonTotal);
    layer->polyVertCount = int(cornerTotal);
    return true;
}

// Surface tags go to the layer's state, to be resolved once all surfaces are known; part and
// smoothing group numbers go straight into the polygon.
void LwoReader::ReadPolygonTags(uint32_t end)
{
    LayerState& state = m_Layers.back();
    KESTO_LAYER* layer = state.layer;
    uint32_t type = m_Reader.ID4();
    if (type != ID_SURF && type != ID_PART && type != ID_SMGP)
        return;
    KestoReader reader = m_Reader;
    uint32_t position = reader.Position();
    while (position < end) {
        // Wide enough that adding polygonBase to a large index from the file cannot overflow.
        long long index;
        int tag;
        // Four bytes for a long index and two for the tag.
        if (end - position >= 6) { // room for the longest entry: read without checks
            const unsigned char* bytes = reader.At(position);
            index = (long long)KestoReader::RawVX(bytes) + layer->polygonBase;
            // Tag numbers count from the latest TAGS chunk: with 5 tags before it, tag 1 becomes
            // 6.
            tag = int(KestoReader::RawU2(bytes)) + m_Object->tagBase;
            position = uint32_t(bytes + 2 - reader.At(0));
        } else {
            reader.Seek(position);
            index = (long long)reader.VX() + layer->polygonBase;
            tag = int(reader.U2()) + m_Object->tagBase;
            position = reader.Position();
        }
        if (index >= layer->polygonCount)
            continue;
        if (type == ID_SURF)
            state.surfaceTags[std::size_t(index)] = tag;
        else if (type == ID_PART)
            layer->polygons[index].part = tag;
        else
            layer->polygons[index].smoothingGroup = tag;
    }
}

// Walks the strings twice, first to count them so that the table grows once, then to copy them.
void LwoReader::ReadTags(uint32_t end)
{
    uint32_t first = m_Reader.Position();
    int count = 0;
    char buffer[LWO_MAX_STRING + 1];
    while (m_Reader.Position() < end) {
        m_Reader.S0(buffer, LWO_MAX_STRING);
        ++count;
    }
    // Set even when the chunk has no strings, so that later PTAG chunks count from the end of the
    // table as it stood before this chunk.
    m_Object->tagBase = m_Object->tagCount;
    if (count == 0)
        return;
    if (!Reserve(m_Object->tags, m_TagCapacity, std::size_t(m_Object->tagCount) + count))
        return;
    char** tags = m_Object->tags;
    m_Reader.Seek(first);
    for (int i = 0; i < count; ++i) {
        uint32_t length = m_Reader.S0(buffer, LWO_MAX_STRING);
        char* copy = KestoCopyString(buffer, length);
        if (!copy)
            break;
        // The count rises with each stored copy, so after a failed one it still covers filled
        // entries alone.
        tags[m_Object->tagCount++] = copy;
    }
}

// Counts the entries that fit completely in the chunk first, then reads them.
void LwoReader::ReadVertexMap(uint32_t end, bool isVmad)
{
    // Reads a VMAP (a point and its values per entry) or a VMAD, whose entries name a polygon as
    // well. The map joins the current layer once all its arrays exist.
    LayerState& state = m_Layers.back();
    KESTO_LAYER* layer = state.layer;
    uint32_t type = m_Reader.ID4();
    int dimension = int(m_Reader.U2());
    char* name = LwoReadString(m_Reader);

    // Entries with room for the longest form (four-byte indices) before the end are read without
    // checks, the last few through the bounded reads.
    KestoReader reader = m_Reader;
    const uint32_t first = reader.Position();
    // A VMAD entry with two values needs at most 8 + 8 = 16 bytes, a VMAP entry with one value 4 +
    // 4 = 8. The sum is 64 bits wide, like the comparison in whole().
    const std::uint64_t longest = (isVmad ? 8 : 4) + 4ull * uint32_t(dimension);
    auto whole = [&](uint32_t position) { return end - position >= longest; };
    int count = 0;
    uint32_t position = first;
    while (position < end) {
        if (whole(position)) {
            const unsigned char* bytes = reader.At(position);
            bytes += bytes[0] == 0xFF ? 4 : 2;
            if (isVmad)
                bytes += bytes[0] == 0xFF ? 4 : 2;
            position = uint32_t(bytes - reader.At(0)) + 4 * uint32_t(dimension);
        } else {
            reader.Seek(position);
            reader.VX();
            if (isVmad)
                reader.VX();
            // An entry whose indices or values cross the chunk's end stops the count, so it and
            // what follows are left out.
            if (reader.Position() > end || end - reader.Position() < 4ull * uint32_t(dimension))
                break;
            reader.Skip(4ull * uint32_t(dimension));
            position = reader.Position();
        }
        ++count;
    }

    KESTO_VMAP* map = KestoNew<KESTO_VMAP>();
    std::size_t entries = std::size_t(count);
    int* points = KestoNewArray<int>(entries);
    int* polygons = isVmad ? KestoNewArray<int>(entries) : nullptr;
    float** rows = dimension ? KestoNewArray<float*>(entries) : nullptr;
    // One block holds the values of all entries, and rows points into it: with dimension 2, entry
    // 3 starts at float 6. A map of dimension 0 has neither and simply lists its points.
    float* block = dimension ? KestoNewArray<float>(entries * uint32_t(dimension)) : nullptr;
    // KestoNewArray gives null for a count of 0 too, so null arrays mean a failure only when there
    // are entries.
    bool ok = map && (count == 0 || (points && (!isVmad || polygons) && (!dimension || (rows && block))));
    if (!ok) {
        std::free(map);
        std::free(points);
        std::free(polygons);
        std::free(rows);
        std::free(block);
        std::free(name);
        return;
    }
    map->name = name;
    map->type = type;
    map->dimension = dimension;
    map->count = count;
    map->isVmad = isVmad ? 1 : 0;
    map->points = points;
    map->polygons = polygons;
    map->values = rows;
    if (!rows)
        std::free(block);

    // Takes the same branches as the counting pass, so the entries filled here are the ones
    // counted.
    position = first;
    for (int i = 0; i < count; ++i) {
        float* row = rows ? block + std::size_t(i) * uint32_t(dimension) : nullptr; // null: no values
        if (rows)
            rows[i] = row;
        if (whole(position)) {
            const unsigned char* bytes = reader.At(position);
            points[i] = KestoReader::RawVX(bytes);
            if (isVmad)
                polygons[i] = KestoReader::RawVX(bytes);
            for (int d = 0; d < dimension; ++d)
                row[d] = KestoReader::RawF4(bytes + 4 * d);
            position = uint32_t(bytes - reader.At(0)) + 4 * uint32_t(dimension);
        } else {
            reader.Seek(position);
            points[i] = reader.VX();
            if (isVmad)
                polygons[i] = reader.VX();
            for (int d = 0; d < dimension; ++d)
                row[d] = reader.F4();
            position = reader.Position();
        }
    }
    KestoAppend(layer->vmaps, state.vmapTail, map);
    ++layer->vmapCount;
}

// A box read here is kept: LwoComputeBoundingBox measures the points only when all six values are
// 0.
void LwoReader::ReadBoundingBox()
{
    KESTO_LAYER* layer = m_Layers.back().layer;
    layer->bboxMin.x = m_Reader.F4();
    layer->bboxMin.y = m_Reader.F4();
    layer->bboxMin.z = m_Reader.F4();
    layer->bboxMax.x = m_Reader.F4();
    layer->bboxMax.y = m_Reader.F4();
    layer->bboxMax.z = m_Reader.F4();
}

// Every polygon gets a surface record: the first surface named like its tag, a default surface made
// for a tag without SURF chunk, or, for a tag index outside the tag table (no TAGS chunk, a damaged
// PTAG), the surface named "Default" (made when the object has none).
void LwoReader::ResolveSurfaces()
{
    std::unordered_map<std::string, KESTO_SURFACE*> byName;
    // emplace does not replace an existing key, which is what lets the first of several surfaces
    // with the same name win.
    for (KESTO_SURFACE* surface = m_Object->surfaces; surface; surface = surface->next)
        byName.emplace(surface->name ? surface->name : "", surface);
    auto surfaceNamed = [&](const char* name) {
        auto found = byName.find(name);
        if (found != byName.end())
            return found->second;
        KESTO_SURFACE* surface = LwoNewDefaultSurface(name);
        // A surface made here joins the object's list, so it also gets its name prefix later. When
        // the heap is exhausted the polygon's surface stays null, which LwoComputeVertexNormals
        // treats as angle 0.
        AddSurface(surface);
        if (surface)
            byName.emplace(name, surface);
        return surface;
    };

    // Remembers the surface found for each tag, so the name is looked up once per tag rather than
    // once per polygon.
    std::vector<KESTO_SURFACE*> byTag(std::size_t(m_Object->tagCount), nullptr);
    for (LayerState& state : m_Layers) {
        KESTO_LAYER* layer = state.layer;
        for (int i = 0; i < layer->polygonCount; ++i) {
            int tag = state.surfaceTags[std::size_t(i)];
            bool valid = tag >= 0 && tag < m_Object->tagCount;
            if (!valid) {
                layer->polygons[i].surface = surfaceNamed(FALLBACK_SURFACE_NAME);
                continue;
            }
            // A reference into byTag: assigning through it stores the result for the next polygon
            // with this tag.
            KESTO_SURFACE*& surface = byTag[std::size_t(tag)];
            if (!surface)
                surface = surfaceNamed(m_Object->tags[tag]);
            layer->polygons[i].surface = surface;
        }
    }
}

// Puts the file's base name before each surface name: for "C:objects/chair.v2.lwo" the base is
// "chair.v2.lwo", the last dot cuts it to "chair.v2", and surface "Wood" becomes "chair.v2.Wood".
void LwoReader::PrefixSurfaceNames()
{
    const char* fileName = m_Object->fileName ? m_Object->fileName : "";
    const char* base = fileName;
    for (const char* c = fileName; *c; ++c) {
        if (*c == '/' || *c == '\\' || *c == ':')
            base = c + 1;
    }
    // Searching from base keeps a dot in a directory name from counting; a name without a dot is
    // used whole.
    const char* dot = std::strrchr(base, '.');
    std::string prefix(base, dot ? std::size_t(dot - base) : std::strlen(base));

    for (KESTO_SURFACE* surface = m_Object->surfaces; surface; surface = surface->next) {
        std::string name = prefix + "." + (surface->name ? surface->name : "");
        char* copy = KestoCopyString(name.c_str());
        // When the copy fails the surface keeps its bare name.
        if (!copy)
            continue;
        std::free(surface->name);
        surface->name = copy;
    }
}

// Makes the layer the current one. The last entry of m_Layers doubles as the list's tail, so both
// must grow together.
void LwoReader::AddLayer(KESTO_LAYER* layer)
{
    KESTO_LAYER* tail = m_Layers.empty() ? nullptr : m_Layers.back().layer;
    KestoAppend(m_Object->layers, tail, layer);
    m_Layers.push_back(LayerState());
    m_Layers.back().layer = layer;
}

// Used while reading and again by ResolveSurfaces; m_SurfaceTail lives on between the two, so
// default surfaces land behind those from the file.
void LwoReader::AddSurface(KESTO_SURFACE* surface)
{
    if (!surface)
        return;
    KestoAppend(m_Object->surfaces, m_SurfaceTail, surface);
    ++m_Object->surfaceCount;
}

// Takes the clip over into the object's list, in file order; a null clip is neither linked nor
// counted.
void LwoReader::AddClip(KESTO_CLIP* clip)
{
    if (!clip)
        return;
    KestoAppend(m_Object->clips, m_ClipTail, clip);
    ++m_Object->clipCount;
}

// Works like AddClip, for envelopes.
void LwoReader::AddEnvelope(KESTO_ENVELOPE* envelope)
{
    if (!envelope)
        return;
    KestoAppend(m_Object->envelopes, m_EnvelopeTail, envelope);
    ++m_Object->envelopeCount;
}

// Returns 1 once an object has been handed out through out, even a partial one. On a failed open,
// a null out, a file that is not LWO2 or a failed first allocation it returns 0 and leaves *out
// untouched.
extern "C" KESTO_API char KESTO_LoadMesh(const char* fileName, KESTO_LWO** out)
{
    KestoFile file;
    char opened = KestoOpenFile(KestoMeshCallback(), fileName, file);
    if (!opened)
        return opened;
    if (!out || !LwoReader::IsLwo2(file.data, file.size)) {
        KestoCloseFile(file);
        return 0;
    }
    KESTO_LWO* object = KestoNew<KESTO_LWO>();
    if (object) {
        // Needed before reading, since PrefixSurfaceNames takes the prefix from it.
        object->fileName = KestoCopyString(fileName);
        *out = object;
        // The standard containers and strings used while reading throw when the heap is exhausted,
        // and the exception must not leave a function with C linkage. It also must not skip
        // closing the file below.
        try {
            LwoReader reader(object, file.data, file.size);
            reader.Read();
        } catch (const std::bad_alloc&) {
            // The records built so far stay: a partial object, as for any allocation failure.
        }
    }
    KestoCloseFile(file);
    return object ? 1 : 0;
}
