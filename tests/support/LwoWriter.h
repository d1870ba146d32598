// LWO2 fixtures for the LightWave library and the importer: LwoBytes builds LWO2 bytes
// (big-endian primitives, sub-chunks with U2 sizes, chunks with U4 sizes, a FORM around them),
// and the helpers serve in-memory files to the library's load callback.
#pragma once

#include "kesto/kesto.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace KestoTest {

class LwoBytes {
public:
    LwoBytes& U1(unsigned value);
    LwoBytes& U2(unsigned value);
    LwoBytes& U4(uint32_t value);
    LwoBytes& F4(float value);
    LwoBytes& ID(const char* id);          // four characters
    LwoBytes& VX(uint32_t index);          // two bytes below 0xFF00, else 0xFF + three bytes
    LwoBytes& VX4(uint32_t index);         // always the four-byte form 0xFF + three bytes
    LwoBytes& S0(const std::string& text); // NUL and a pad byte to even length
    LwoBytes& Vec(float x, float y, float z);
    LwoBytes& Raw(const std::string& bytes);
    LwoBytes& Sub(const char* id, const LwoBytes& body);   // ID4 + U2 size + body
    LwoBytes& Chunk(const char* id, const LwoBytes& body); // ID4 + U4 size + body

    const std::string& Str() const { return m_Bytes; }
    std::size_t Size() const { return m_Bytes.size(); }

private:
    std::string m_Bytes;
};

// FORM <size> LWO2 <chunks>.
std::string Lwo2File(const LwoBytes& chunks);

struct Vec3 {
    float x, y, z;
};

// Common chunk bodies.
LwoBytes Points(std::initializer_list<Vec3> points);
LwoBytes Polygons(const char* type, const std::vector<std::vector<uint32_t>>& polygons);
LwoBytes Tags(std::initializer_list<std::string> tags);
LwoBytes PolygonTags(const char* type, std::initializer_list<std::pair<uint32_t, unsigned>> pairs);
LwoBytes Layer(unsigned number, const std::string& name, int parent = -2); // -2: no parent field
LwoBytes Surface(const std::string& name, const LwoBytes& subChunks);
// An IMAP colour texture block with the given ordinal, projection, axis, centre and size.
LwoBytes ImageMapBlock(const std::string& ordinal, unsigned projection, unsigned axis,
                       Vec3 center = {0, 0, 0}, Vec3 size = {1, 1, 1}, const char* channel = "COLR");
LwoBytes VertexMap(const char* type, const std::string& name, unsigned dimension,
                   const std::vector<std::pair<uint32_t, std::vector<float>>>& entries);

// The in-memory file system the test callback serves. Opening an unknown name fails.
void ServeFile(const std::string& name, const std::string& bytes);
void ClearFiles();
int OpenCount();
int CloseCount();
int TestCallback(const char* fileName, int mode, void** data, uint32_t* size);

// Serve bytes under name, load it with KESTO_LoadMesh and return the object (null on failure).
KESTO_LWO* LoadObject(const std::string& bytes, const std::string& name = "models/test.lwo");

// Owns a loaded object (and a triangle list built from it) for one test.
struct LoadedObject {
    explicit LoadedObject(const std::string& bytes, const std::string& name = "models/test.lwo");
    ~LoadedObject();
    LoadedObject(const LoadedObject&) = delete;
    LoadedObject& operator=(const LoadedObject&) = delete;

    KESTO_LAYER* Layer(int index) const;
    KESTO_XMESH* Build(int layerIndex = 0); // released with the object

    KESTO_LWO* object = nullptr;
    std::vector<KESTO_XMESH*> meshes;
};

} // namespace KestoTest
