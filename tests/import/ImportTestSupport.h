// Helpers of the import tests: a headless engine device with a scratch folder, counted
// references that release themselves, the buffers of imported meshes read back, small TGA
// images, and the importers run on files of the scratch folder.
#pragma once

#include "engine/orvcore.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ImportTest {

struct Releaser {
    void operator()(OrvaneEngine::CBase* object) const
    {
        if (object)
            object->Release();
    }
};
// Holds the creator's reference on a CBase object.
template <class T>
using Ref = std::unique_ptr<T, Releaser>;

std::vector<OrvaneEngine::CVertex> ReadVertices(OrvaneEngine::CMesh* mesh);
std::vector<WORD> ReadIndices(OrvaneEngine::CMaterialGroup* group);
// Triangles the mesh's groups draw (index count / 3 summed over the groups).
int TriangleCount(OrvaneEngine::CMesh* mesh);
int TriangleCount(OrvaneEngine::CScene* scene);

void ExpectVector(const D3DXVECTOR3& actual, float x, float y, float z, const char* what = "");
void ExpectColor(const D3DXCOLOR& actual, float r, float g, float b, float a);

std::string ReadFile(const std::filesystem::path& path);

// A run-length-encoded 24-bit TGA (origin at the top left) whose top half is one colour and
// bottom half another (0xRRGGBB).
std::string TwoToneTga(int width, int height, unsigned top, unsigned bottom);

// Standard error of a block of code.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    std::string Text(); // what was written so far (stops the capture)

private:
    bool m_Active = true;
    std::string m_Text;
};

// The engine's render device on a headless device (A8R8G8B8 back buffer, D24S8 depth) as the
// active instance, a scratch folder for the files a test writes, and texture parameters. The
// texture cache is emptied before the device goes.
class ImportDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(64, 48)); }
    void TearDown() override { Close(); }

    void Open(int width, int height);
    void Close();

    // Writes a file below the scratch folder; returns its full path.
    std::string Write(const std::string& name, const std::string& bytes);
    std::string PathOf(const std::string& name) const { return (m_Dir / name).string(); }

    // Import + Convert of one layer; null on failure. scene receives the materials.
    OrvaneEngine::CMesh* ImportObject(const std::string& path, unsigned layer,
                                      OrvaneEngine::CScene* scene);
    // Import + Convert of a scene file; null on failure.
    OrvaneEngine::CScene* ImportScene(const std::string& path);

    // Clears to colour, renders the scene at the time through its active camera with lighting
    // on, and returns the back buffer's pixels (rows from the top).
    std::vector<D3DCOLOR> Render(OrvaneEngine::CScene* scene, float time, D3DCOLOR clear);
    // Writes the back buffer to $ORV_TEST_IMAGES/import_<name>.png when that is set.
    void Save(const std::string& name);

    OrvaneEngine::CRenderDevice* m_RenderDevice = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    OrvaneTest::TempDir m_Dir;
    OrvaneEngine::CTextureParam m_Param{0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1};
};

} // namespace ImportTest
