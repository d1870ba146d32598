/*
 * Builds LWO2 bytes by appending to one growing string, then feeds them to the mesh loader from
 * memory. Bodies are finished first and wrapped afterwards, because Sub, Chunk and Lwo2File take
 * their size fields from the complete body. LoadObject stores the file in a map shared by the
 * whole process, and TestCallback hands it out by name when the library asks. LoadedObject then
 * holds the result and the meshes built from it until it is destroyed. The map and the two
 * counters carry over from test to test until ClearFiles is called.
 */
#include "tests/support/LwoWriter.h"

#include <cstring>
#include <map>

namespace KestoTest {

LwoBytes& LwoBytes::U1(unsigned value)
{
    m_Bytes.push_back(char(value & 0xFF));
    return *this;
}

LwoBytes& LwoBytes::U2(unsigned value)
{
    // High byte first. U1 masks each part, so bits above the sixteenth are dropped: 0x12345 is
    // written as 23 45.
    return U1(value >> 8).U1(value);
}

LwoBytes& LwoBytes::U4(uint32_t value)
{
    return U2(value >> 16).U2(value & 0xFFFF);
}

LwoBytes& LwoBytes::F4(float value)
{
    // Takes the bit pattern, not the number: 1.0f goes out as 3F 80 00 00.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U4(bits);
}

LwoBytes& LwoBytes::ID(const char* id)
{
    // Reads exactly four characters and does not stop at a terminator, so id must have at least
    // four.
    m_Bytes.append(id, 4);
    return *this;
}

LwoBytes& LwoBytes::VX(uint32_t index)
{
    // A leading FF byte marks the long form, so the short one has to end at 0xFEFF (FE FF). Index
    // 0xFF00 already becomes FF 00 FF 00.
    if (index < 0xFF00)
        return U2(index);
    return VX4(index);
}

LwoBytes& LwoBytes::VX4(uint32_t index)
{
    return U4(0xFF000000u | (index & 0xFFFFFF));
}

LwoBytes& LwoBytes::S0(const std::string& text)
{
    m_Bytes.append(text);
    m_Bytes.push_back(0);
    // The text and its NUL must fill an even number of bytes: "abc" takes 4 as it is, while "ab"
    // would take 3 and gets a second zero.
    if (text.size() % 2 == 0)
        m_Bytes.push_back(0);
    return *this;
}

LwoBytes& LwoBytes::Vec(float x, float y, float z)
{
    return F4(x).F4(y).F4(z);
}

LwoBytes& LwoBytes::Raw(const std::string& bytes)
{
    m_Bytes.append(bytes);
    return *this;
}

LwoBytes& LwoBytes::Sub(const char* id, const LwoBytes& body)
{
    // The size field has 16 bits, so the body must stay below 65536 bytes. The body goes out as
    // given, with no pad byte after an odd length.
    return ID(id).U2(unsigned(body.Size())).Raw(body.Str());
}

LwoBytes& LwoBytes::Chunk(const char* id, const LwoBytes& body)
{
    return ID(id).U4(uint32_t(body.Size())).Raw(body.Str());
}

std::string Lwo2File(const LwoBytes& chunks)
{
    LwoBytes file;
    // The FORM size counts the four bytes of LWO2 but not FORM and the size field themselves: 20
    // bytes of chunks give 24.
    file.ID("FORM").U4(uint32_t(chunks.Size() + 4)).ID("LWO2").Raw(chunks.Str());
    return file.Str();
}

LwoBytes Points(std::initializer_list<Vec3> points)
{
    LwoBytes body;
    for (const Vec3& p : points)
        body.Vec(p.x, p.y, p.z);
    return body;
}

LwoBytes Polygons(const char* type, const std::vector<std::vector<uint32_t>>& polygons)
{
    LwoBytes body;
    body.ID(type);
    for (const auto& polygon : polygons) {
        body.U2(unsigned(polygon.size()));
        for (uint32_t point : polygon)
            body.VX(point);
    }
    return body;
}

LwoBytes Tags(std::initializer_list<std::string> tags)
{
    LwoBytes body;
    for (const std::string& tag : tags)
        body.S0(tag);
    return body;
}

LwoBytes PolygonTags(const char* type, std::initializer_list<std::pair<uint32_t, unsigned>> pairs)
{
    LwoBytes body;
    body.ID(type);
    for (const auto& [polygon, tag] : pairs)
        body.VX(polygon).U2(tag);
    return body;
}

LwoBytes Layer(unsigned number, const std::string& name, int parent)
{
    LwoBytes body;
    body.U2(number).U2(0).Vec(0, 0, 0).S0(name);
    // Any parent but -2 is written as 16 bits, so -1 becomes FF FF.
    if (parent != -2)
        body.U2(unsigned(parent) & 0xFFFF);
    return body;
}

LwoBytes Surface(const std::string& name, const LwoBytes& subChunks)
{
    LwoBytes body;
    body.S0(name).S0("").Raw(subChunks.Str());
    return body;
}

LwoBytes ImageMapBlock(const std::string& ordinal, unsigned projection, unsigned axis, Vec3 center,
                       Vec3 size, const char* channel)
{
    LwoBytes header;
    header.S0(ordinal).Sub("CHAN", LwoBytes().ID(channel));
    LwoBytes tmap;
    // The VX(0) after each vector or float is an envelope index, where 0 means that the value has
    // no envelope.
    tmap.Sub("CNTR", LwoBytes().Vec(center.x, center.y, center.z).VX(0))
        .Sub("SIZE", LwoBytes().Vec(size.x, size.y, size.z).VX(0));
    LwoBytes block;
    block.Sub("IMAP", header)
        .Sub("TMAP", tmap)
        .Sub("PROJ", LwoBytes().U2(projection))
        .Sub("AXIS", LwoBytes().U2(axis))
        .Sub("WRPW", LwoBytes().F4(1).VX(0))
        .Sub("WRPH", LwoBytes().F4(1).VX(0));
    return LwoBytes().Sub("BLOK", block);
}

LwoBytes VertexMap(const char* type, const std::string& name, unsigned dimension,
                   const std::vector<std::pair<uint32_t, std::vector<float>>>& entries)
{
    LwoBytes body;
    body.ID(type).U2(dimension).S0(name);
    // The number of values is not checked against dimension. Each entry must have exactly that
    // many, since a reader finds the next entry by it.
    for (const auto& [point, values] : entries) {
        body.VX(point);
        for (float value : values)
            body.F4(value);
    }
    return body;
}

namespace {
// TestCallback gives out pointers into these strings, so a buffer stays valid only until its name
// is served again or the map is cleared.
std::map<std::string, std::string> g_Files;
int g_Opens = 0;
int g_Closes = 0;
}

void ServeFile(const std::string& name, const std::string& bytes)
{
    g_Files[name] = bytes;
}

void ClearFiles()
{
    g_Files.clear();
    g_Opens = g_Closes = 0;
}

int OpenCount()
{
    return g_Opens;
}

int CloseCount()
{
    return g_Closes;
}

int TestCallback(const char* fileName, int mode, void** data, uint32_t* size)
{
    // Handled before the name lookup, so a close is counted whatever name it carries.
    if (mode == KESTO_LOAD_CLOSE) {
        ++g_Closes;
        return 1;
    }
    // Counts failed opens too: an unknown name raises the counter and then returns 0 with data and
    // size untouched.
    ++g_Opens;
    auto found = g_Files.find(fileName ? fileName : "");
    if (mode != KESTO_LOAD_OPEN || found == g_Files.end())
        return 0;
    *data = found->second.data();
    *size = uint32_t(found->second.size());
    return 1;
}

KESTO_LWO* LoadObject(const std::string& bytes, const std::string& name)
{
    ServeFile(name, bytes);
    // The callback stays installed after the load.
    KESTO_SetLoadMeshCallback(TestCallback);
    KESTO_LWO* object = nullptr;
    if (!KESTO_LoadMesh(name.c_str(), &object))
        return nullptr;
    return object;
}

LoadedObject::LoadedObject(const std::string& bytes, const std::string& name)
    : object(LoadObject(bytes, name))
{
}

LoadedObject::~LoadedObject()
{
    // The meshes go first, then the object they were built from.
    for (KESTO_XMESH* mesh : meshes)
        KESTO_XMeshRelease(mesh);
    KESTO_LwoRelease(object);
}

KESTO_LAYER* LoadedObject::Layer(int index) const
{
    // Index 0 is the head of the list. An index past the last layer gives null, and so does an
    // object that failed to load.
    KESTO_LAYER* layer = object ? object->layers : nullptr;
    for (int i = 0; layer && i < index; ++i)
        layer = layer->next;
    return layer;
}

KESTO_XMESH* LoadedObject::Build(int layerIndex)
{
    // A failed build is returned as null but not stored, so the destructor meets only real meshes.
    // Callers must not release the mesh themselves.
    KESTO_XMESH* mesh = KESTO_XMeshBuild(object, Layer(layerIndex));
    if (mesh)
        meshes.push_back(mesh);
    return mesh;
}

} // namespace KestoTest
