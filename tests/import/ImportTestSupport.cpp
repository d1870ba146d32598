/*
 * Supplies the import tests with a device, input files and readable results. A test writes files
 * into the scratch folder, runs an importer on the returned paths, and compares copies of the
 * vertex and index buffers, or rendered pixels, with expected values. Open and Close manage the
 * render device and the Direct3D pointer that Render and Save draw on. Save reads the same back
 * buffer as Render, so it stores whatever was drawn last.
 */
#include "tests/import/ImportTestSupport.h"

#include "tests/support/HeadlessDeviceTest.h"
#include "tests/support/PngImage.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace ImportTest {

using namespace OrvaneEngine;

// A null mesh or a mesh without a vertex buffer gives an empty vector and no test failure, since a
// layer without triangles has no buffer. A failed lock also gives an empty vector but records a
// failure.
std::vector<CVertex> ReadVertices(CMesh* mesh)
{
    std::vector<CVertex> vertices;
    IDirect3DVertexBuffer8* buffer = mesh ? mesh->GetVertexBuffer() : nullptr;
    if (!buffer)
        return vertices;
    vertices.resize(mesh->GetVertexCount());
    BYTE* data = nullptr;
    if (buffer->Lock(0, 0, &data, D3DLOCK_READONLY) != D3D_OK || !data) {
        ADD_FAILURE() << "vertex buffer lock failed";
        return {};
    }
    // The pointer from Lock is valid just until Unlock, so the vertices are copied out first.
    std::memcpy(vertices.data(), data, vertices.size() * sizeof(CVertex));
    buffer->Unlock();
    return vertices;
}

std::vector<WORD> ReadIndices(CMaterialGroup* group)
{
    std::vector<WORD> indices;
    IDirect3DIndexBuffer8* buffer = group ? group->GetIndexBuffer() : nullptr;
    if (!buffer)
        return indices;
    // Size counts bytes: a 30-byte buffer holds 15 indices, which is 5 triangles.
    indices.resize(group->GetIndexBufferDesc()->Size / sizeof(WORD));
    BYTE* data = nullptr;
    if (buffer->Lock(0, 0, &data, D3DLOCK_READONLY) != D3D_OK || !data) {
        ADD_FAILURE() << "index buffer lock failed";
        return {};
    }
    std::memcpy(indices.data(), data, indices.size() * sizeof(WORD));
    buffer->Unlock();
    return indices;
}

// Works from the buffer sizes without locking: a group of 24 bytes has 12 indices and adds 4
// triangles. A mesh without groups gives 0; the mesh itself must not be null.
int TriangleCount(CMesh* mesh)
{
    int triangles = 0;
    for (int g = 0; g < mesh->GetMaterialGroupCount(); ++g)
        triangles += int(mesh->GetMaterialGroup(g)->GetIndexBufferDesc()->Size / sizeof(WORD) / 3);
    return triangles;
}

int TriangleCount(CScene* scene)
{
    int triangles = 0;
    for (int m = 0; m < scene->GetMeshCount(); ++m)
        triangles += TriangleCount(scene->GetMesh(m));
    return triangles;
}

void ExpectVector(const D3DXVECTOR3& actual, float x, float y, float z, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
}

void ExpectColor(const D3DXCOLOR& actual, float r, float g, float b, float a)
{
    EXPECT_NEAR(actual.r, r, 1e-5f);
    EXPECT_NEAR(actual.g, g, 1e-5f);
    EXPECT_NEAR(actual.b, b, 1e-5f);
    EXPECT_NEAR(actual.a, a, 1e-5f);
}

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// string, just like an empty file.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

// Low byte first, as TGA stores its 16-bit fields: 320 (0x0140) becomes 0x40, 0x01. Bits above the
// sixteenth are lost.
void PutWord(std::string& bytes, unsigned value)
{
    bytes.push_back(char(value & 0xFF));
    bytes.push_back(char(value >> 8));
}

// Repeat packets of one colour (at most 128 pixels each) covering count pixels of a row.
void PutRun(std::string& bytes, int count, unsigned rgb)
{
    while (count > 0) {
        const int run = count < 128 ? count : 128;
        // The high bit marks a repeat packet and the low seven bits hold the length minus one. A
        // row of 300 pixels becomes runs of 128, 128 and 44 with headers 0xFF, 0xFF and 0xAB.
        bytes.push_back(char(0x80 | (run - 1)));
        // TGA stores blue first, then green and red.
        bytes.push_back(char(rgb & 0xFF));
        bytes.push_back(char((rgb >> 8) & 0xFF));
        bytes.push_back(char((rgb >> 16) & 0xFF));
        count -= run;
    }
}

} // namespace

std::string TwoToneTga(int width, int height, unsigned top, unsigned bottom)
{
    std::string bytes;
    bytes.push_back(0);  // no image id
    bytes.push_back(0);  // no colour map
    bytes.push_back(10); // run-length-encoded true colour
    // The colour map fields, zero because there is no map; the two words after them are the image
    // origin.
    bytes.append(5, '\0');
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutWord(bytes, unsigned(width));
    PutWord(bytes, unsigned(height));
    bytes.push_back(24);
    bytes.push_back(0x20); // origin at the top left
    // Rows are encoded one by one, so no packet crosses a row end. With an odd height the extra
    // row is in the bottom colour: of 5 rows, 2 are top and 3 bottom.
    for (int y = 0; y < height; ++y)
        PutRun(bytes, width, y < height / 2 ? top : bottom);
    return bytes;
}

StderrCapture::StderrCapture()
{
    ::testing::internal::CaptureStderr();
}

// Ends a capture that a failed assertion left open; googletest allows one stderr capture at a
// time, so the next one would abort.
StderrCapture::~StderrCapture()
{
    Text();
}

std::string StderrCapture::Text()
{
    // googletest hands the text over once, so it is kept and later calls return the same string.
    if (m_Active) {
        m_Active = false;
        m_Text = ::testing::internal::GetCapturedStderr();
    }
    return m_Text;
}

void ImportDeviceTest::Open(int width, int height)
{
    // SetUp has already opened a device, so a test that wants another size calls Open again and
    // the old device must go first.
    Close();
    m_RenderDevice = new CRenderDevice();
    // A failed assertion returns from here with m_RenderDevice still set, so TearDown releases it.
    ASSERT_EQ(m_RenderDevice->Create(-1, width, height,
                                     RENDERDEVICE_BACKBUFFER_A8R8G8B8 | RENDERDEVICE_DEPTH_D24S8,
                                     nullptr, nullptr),
              1);
    m_Device = CRenderDevice::GetDirect3DDevice();
    ASSERT_NE(m_Device, nullptr);
    m_Width = width;
    m_Height = height;
}

void ImportDeviceTest::Close()
{
    CTextureManager::UnloadTextures();
    // Open calls Close before the first device exists, so null has to be accepted.
    if (m_RenderDevice)
        m_RenderDevice->Release();
    m_RenderDevice = nullptr;
    m_Device = nullptr;
}

std::string ImportDeviceTest::Write(const std::string& name, const std::string& bytes)
{
    m_Dir.WriteFile(name, bytes);
    return PathOf(name);
}

CMesh* ImportDeviceTest::ImportObject(const std::string& path, unsigned layer, CScene* scene)
{
    // The importer is released on every return path, while the converted mesh passes to the
    // caller, who owns its reference.
    Ref<CImportLWO> importer(new CImportLWO());
    if (!importer->Import(path.c_str()))
        return nullptr;
    return importer->Convert(layer, scene, &m_Param);
}

CScene* ImportDeviceTest::ImportScene(const std::string& path)
{
    Ref<CImportLWS> importer(new CImportLWS());
    if (!importer->Import(path.c_str()))
        return nullptr;
    return importer->Convert(&m_Param);
}

std::vector<D3DCOLOR> ImportDeviceTest::Render(CScene* scene, float time, D3DCOLOR clear)
{
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    scene->EnableLighting(1);
    CRenderContext context(0, time, 0.0f);
    scene->Render(&context, nullptr);
    // GetBackBuffer adds a reference, which is released once the pixels are copied.
    IDirect3DSurface8* back = nullptr;
    m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (!back) {
        ADD_FAILURE() << "no back buffer";
        return {};
    }
    std::vector<D3DCOLOR> pixels = OrvaneTest::HeadlessDeviceTest::ReadSurface(back);
    back->Release();
    return pixels;
}

void ImportDeviceTest::Save(const std::string& name)
{
    IDirect3DSurface8* back = nullptr;
    m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (!back)
        return;
    std::vector<D3DCOLOR> pixels = OrvaneTest::HeadlessDeviceTest::ReadSurface(back);
    back->Release();
    EXPECT_TRUE(OrvaneTest::SaveTestImage(
        "import_" + name, OrvaneTest::ImageFromArgb(m_Width, m_Height, pixels.data(), true)));
}

} // namespace ImportTest
