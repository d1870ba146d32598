// Every corpus object loads into the same layer records and builds the same triangle lists, bit for
// bit, as when the digests below were taken: a change to the reader or the mesh builder that moves a
// single float (a reassociated sum, another arc tangent) or reorders a list shows here. Pointers
// are digested as positions in their lists; padding is left out.
#include "tests/support/LwoWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace KestoTest;

namespace {

// FNV-1a over the digested values.
class CDigest {
public:
    // Each byte is XORed in before the multiply, so the result depends on the order of the bytes
    // as well as their values. A size of zero leaves the value as it was.
    void Bytes(const void* data, std::size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            m_Value = (m_Value ^ bytes[i]) * 0x100000001B3ull;
    }
    // Integers are widened to eight bytes, so a field adds the same amount to the digest whatever
    // its declared width. The bytes go in as they lie in memory, so the expected values hold for
    // little-endian hosts.
    void Int(long long value) { Bytes(&value, sizeof value); }
    void Float(float value)
    {
        // The bit pattern is digested, not the numeric value: 0.0 and -0.0 compare equal as floats
        // but give different digests. Copying with memcpy avoids reading a float through an
        // integer pointer.
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Int(bits);
    }
    // The count is not digested here, so a caller whose count varies has to digest it first, as
    // DigestLayer does with a map's dimension.
    void Floats(const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            Float(values[i]);
    }
    // Reads three floats starting at x, which relies on y and z following it directly in
    // KESTO_VECTOR.
    void Vector(const KESTO_VECTOR& v) { Floats(&v.x, 3); }
    void String(const char* text)
    {
        // The length goes in first so that neighbouring strings cannot run together: "ab", "c" and
        // "a", "bc" hold the same characters but digest differently. A null string gives -1, which
        // keeps it apart from an empty one, which gives 0.
        Int(text ? (long long)std::strlen(text) : -1);
        if (text)
            Bytes(text, std::strlen(text));
    }
    uint64_t Value() const { return m_Value; }

private:
    // A digest that is fed nothing keeps this start value. The LWOB rows of CASES expect exactly
    // that in both columns, because those objects yield no layers.
    uint64_t m_Value = 0xCBF29CE484222325ull;
};

// Turns a pointer into its zero-based place in a linked list, so digests do not depend on where
// records were allocated. A null item gives -1, and an item that is set but not in the list gives
// -2, so a stray pointer shows up instead of passing for null.
template <class T>
long long PositionIn(const T* head, const T* item)
{
    long long position = 0;
    for (const T* i = head; i; i = i->next, ++position) {
        if (i == item)
            return position;
    }
    return item ? -2 : -1;
}

// Each reference is reduced to the place of its map in this layer's list and the entry within that
// map. The count in front separates one list of references from the next.
void DigestReferences(CDigest& digest, const KESTO_LAYER& layer, const KESTO_VMAPREF* refs, int count)
{
    digest.Int(count);
    for (int r = 0; r < count; ++r) {
        digest.Int(PositionIn(layer.vmaps, refs[r].vmap));
        digest.Int(refs[r].index);
    }
}

// The order of the calls here is part of every expected value: adding, dropping or moving a field
// changes the layer digests in CASES even when the reader behaves the same.
void DigestLayer(CDigest& digest, const KESTO_LWO& object, const KESTO_LAYER& layer)
{
    digest.String(layer.name);
    digest.Int(layer.number);
    digest.Int(layer.parent);
    digest.Int(layer.flags);
    digest.Vector(layer.pivot);
    digest.Vector(layer.bboxMin);
    digest.Vector(layer.bboxMax);
    digest.Int(layer.pointCount);
    for (int p = 0; p < layer.pointCount; ++p) {
        const KESTO_POINT& point = layer.points[p];
        digest.Vector(point.position);
        digest.Int(point.polygonCount);
        for (int i = 0; i < point.polygonCount; ++i)
            digest.Int(point.polygons[i]);
        DigestReferences(digest, layer, point.vmaps, point.vmapCount);
    }
    digest.Int(layer.polygonCount);
    digest.Int(layer.polyVertCount);
    for (int i = 0; i < layer.polygonCount; ++i) {
        const KESTO_POLYGON& polygon = layer.polygons[i];
        // Surfaces belong to the object and not to the layer, so their place is looked up in the
        // object's list.
        digest.Int(PositionIn(object.surfaces, polygon.surface));
        digest.Int(polygon.part);
        digest.Int(polygon.smoothingGroup);
        digest.Int(polygon.flags);
        digest.Int(polygon.type);
        digest.Vector(polygon.normal);
        digest.Int(polygon.vertexCount);
        // The corners are digested as an offset into the layer's shared polyVerts array. The
        // subtraction is only defined while vertices points into that array, and a polygon without
        // corners storage gives -1.
        digest.Int(polygon.vertices ? polygon.vertices - layer.polyVerts : -1);
        for (int c = 0; c < polygon.vertexCount; ++c) {
            const KESTO_POLYVERT& corner = polygon.vertices[c];
            digest.Int(corner.point);
            digest.Vector(corner.normal);
            DigestReferences(digest, layer, corner.vmads, corner.vmadCount);
        }
    }
    digest.Int(layer.vmapCount);
    for (const KESTO_VMAP* map = layer.vmaps; map; map = map->next) {
        digest.String(map->name);
        digest.Int(map->type);
        digest.Int(map->dimension);
        digest.Int(map->count);
        digest.Int(map->isVmad);
        for (int e = 0; e < map->count; ++e) {
            digest.Int(map->points[e]);
            // A map without a polygon array still digests -1 for each entry, so every entry has
            // the same shape in the digest.
            digest.Int(map->polygons ? map->polygons[e] : -1);
            if (map->values)
                digest.Floats(map->values[e], map->dimension);
        }
    }
}

// A missing mesh digests as -1, which differs from a mesh without triangles, whose digest begins
// with a count of 0.
void DigestMesh(CDigest& digest, const KESTO_LWO& object, const KESTO_XMESH* mesh)
{
    if (!mesh) {
        digest.Int(-1);
        return;
    }
    digest.Int(mesh->triangleCount);
    for (int t = 0; t < mesh->triangleCount; ++t) {
        const KESTO_XTRIANGLE& triangle = mesh->triangles[t];
        for (const KESTO_XVERTEX& v : triangle.vertex) {
            digest.Vector(v.position);
            digest.Vector(v.normal);
            digest.Float(v.weight);
            digest.Floats(v.color, 4);
            digest.Floats(v.uv, 2);
        }
        for (int point : triangle.point)
            digest.Int(point);
        digest.Int(PositionIn(object.surfaces, triangle.surface));
        digest.Vector(triangle.normal);
    }
    digest.Int(mesh->morphCount);
    for (const KESTO_XMORPH* morph = mesh->morphs; morph; morph = morph->next) {
        digest.String(morph->name);
        digest.Int(morph->vertexCount);
        // The morph's own vertexCount bounds this loop, so positions must hold that many vectors.
        for (int v = 0; v < morph->vertexCount; ++v)
            digest.Vector(morph->positions[v]);
    }
}

// The two digests are kept apart so that a failure tells which stage moved. The nine MappingModes
// objects share one layer digest but have nine different triangle digests: their projections show
// only in the built vertices.
struct DigestCase {
    const char* path;    // below lightwave/assimp/models
    uint64_t layers;     // every layer record
    uint64_t triangles;  // every layer's triangle list
};

// googletest finds this by argument-dependent lookup and prints the path in reports; without it
// the case would appear as a dump of raw bytes.
void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.path; }

const DigestCase CASES[] = {
    {"LWO/LWO2/MappingModes/earth_cylindrical_x.lwo",
     0x75014FA8FF747FEEull, 0x475ED22DFDD317A5ull},
    {"LWO/LWO2/MappingModes/earth_cylindrical_y.lwo",
     0x75014FA8FF747FEEull, 0xF71551DFB01F95ECull},
    {"LWO/LWO2/MappingModes/earth_cylindrical_z.lwo",
     0x75014FA8FF747FEEull, 0xB641C34318A9ED84ull},
    {"LWO/LWO2/MappingModes/earth_planar_x.lwo",
     0x75014FA8FF747FEEull, 0x815B2BC26C6C381Full},
    {"LWO/LWO2/MappingModes/earth_planar_y.lwo",
     0x75014FA8FF747FEEull, 0xFC115F1FA9C4E6C4ull},
    {"LWO/LWO2/MappingModes/earth_planar_z.lwo",
     0x75014FA8FF747FEEull, 0xDB0918782B138414ull},
    {"LWO/LWO2/MappingModes/earth_spherical_x.lwo",
     0x75014FA8FF747FEEull, 0x0540330611B117E3ull},
    {"LWO/LWO2/MappingModes/earth_spherical_y.lwo",
     0x75014FA8FF747FEEull, 0x4FE0F49F76275694ull},
    {"LWO/LWO2/MappingModes/earth_spherical_z.lwo",
     0x75014FA8FF747FEEull, 0xCA975A5724D540A3ull},
    {"LWO/LWO2/Subdivision.lwo",
     0x686115BE1D4AE113ull, 0x21D7047B743D765Dull},
    {"LWO/LWO2/UglyVertexColors.lwo",
     0x07A8C42C5A1F5AAEull, 0x1A6F7518ADB53DD9ull},
    {"LWO/LWO2/box_2vc_1unused.lwo",
     0x4092142F6ADF7007ull, 0xF558384C999C4EDBull},
    {"LWO/LWO2/boxuv.lwo",
     0x014823E028BA3357ull, 0xB9A2153574E50153ull},
    {"LWO/LWO2/concave_polygon.lwo",
     0x10C6D33030E543DDull, 0x84F68D8B18C8619Bull},
    {"LWO/LWO2/formatDetection",
     0x50C801034B20A0E2ull, 0x63D9308D828BF9C2ull},
    {"LWO/LWO2/hierarchy.lwo",
     0xB14FD70A130D8003ull, 0xE274900F0248A442ull},
    {"LWO/LWO2/hierarchy_smoothed.lwo",
     0x8DA91D98DC9B6B2Bull, 0xC8125D36154D06DFull},
    {"LWO/LWO2/nonplanar_polygon.lwo",
     0xA5D0A8BDF69CD282ull, 0xBE1FE37C938AC518ull},
    {"LWO/LWO2/shader_test/CellShader.lwo",
     0x7CB476436F7F24B9ull, 0x21949C71FC6530DDull},
    {"LWO/LWO2/shader_test/SuperCellShader.lwo",
     0x7CB476436F7F24B9ull, 0x21949C71FC6530DDull},
    {"LWO/LWO2/shader_test/fastFresnel.lwo",
     0x7CB476436F7F24B9ull, 0x21949C71FC6530DDull},
    {"LWO/LWO2/shader_test/realFresnel.lwo",
     0x7CB476436F7F24B9ull, 0x21949C71FC6530DDull},
    {"LWO/LWO2/sphere_with_gradient.lwo",
     0xDD3AD8C22A759CE1ull, 0xF74DDD053C8D18BEull},
    {"LWO/LWO2/transparency.lwo",
     0x609920246992C385ull, 0x2A33F67EA9F2E453ull},
    {"LWO/LWO2/uvtest.lwo",
     0xF54FCC9DEB72DB96ull, 0xE037A7BF6B5EBE51ull},
    {"LWO/LWOB/ConcavePolygon.lwo",
     0xCBF29CE484222325ull, 0xCBF29CE484222325ull},
    {"LWO/LWOB/MappingModes/bluewithcylindrictexz.lwo",
     0xCBF29CE484222325ull, 0xCBF29CE484222325ull},
    {"LWO/LWOB/formatDetection",
     0xCBF29CE484222325ull, 0xCBF29CE484222325ull},
    {"LWO/LWOB/sphere_with_mat_gloss_10pc.lwo",
     0xCBF29CE484222325ull, 0xCBF29CE484222325ull},
    {"LWO/LWOB/sphere_with_mat_gloss_50pc.lwo",
     0xCBF29CE484222325ull, 0xCBF29CE484222325ull},
    {"LWS/simple_cube.lwo",
     0x4C563150384891C9ull, 0x967E69C70192DEB1ull},
};

// Opens in binary mode so that no line-end translation alters the bytes. A file that cannot be
// opened gives an empty string, which the test has to check for.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CorpusDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(CorpusDigest, RecordsAndTrianglesKeepTheirBits)
{
    std::filesystem::path corpus = OrvaneTest::CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "corpus folder ../shared/corpus is absent";
    ClearFiles();
    const DigestCase& c = GetParam();
    std::string bytes = ReadAll(corpus / "lightwave" / "assimp" / "models" / c.path);
    // Without this check an unreadable LWOB file would pass, since loading nothing also leaves
    // both digests at their start value.
    ASSERT_FALSE(bytes.empty());
    LoadedObject loaded(bytes, c.path);

    CDigest layers, triangles;
    int index = 0;
    // All layers are digested before the first mesh is built, so this digest reflects the records
    // as loaded. A null object skips both loops.
    for (const KESTO_LAYER* layer = loaded.object ? loaded.object->layers : nullptr; layer; layer = layer->next)
        DigestLayer(layers, *loaded.object, *layer);
    // The index counts along the layer list, so Build must number layers in list order for each
    // mesh to match its layer.
    for (const KESTO_LAYER* layer = loaded.object ? loaded.object->layers : nullptr; layer; layer = layer->next)
        DigestMesh(triangles, *loaded.object, loaded.Build(index++));
    // The new value is also printed in hex, the form used in CASES.
    EXPECT_EQ(layers.Value(), c.layers) << std::hex << "0x" << layers.Value();
    EXPECT_EQ(triangles.Value(), c.triangles) << std::hex << "0x" << triangles.Value();
}

std::string CaseName(const ::testing::TestParamInfo<DigestCase>& info)
{
    // googletest accepts only letters, digits and underscores in a parameter name and needs each
    // to be unique: "LWS/simple_cube.lwo" becomes "LWS_simple_cube_lwo". Keeping the folders in
    // the name tells the two formatDetection files apart.
    std::string name = info.param.path;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Lwo, CorpusDigest, ::testing::ValuesIn(CASES), CaseName);

} // namespace
