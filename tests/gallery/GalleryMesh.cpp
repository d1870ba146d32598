/*
 * Generates vertex and index arrays on the CPU, copies them into Direct3D buffers and draws them.
 * Both shape builders lay out rows of vertices and let AddCell join neighbouring rows, so they
 * must agree with it on the row length. Upload then replaces the buffers the object held and
 * records the counts Draw needs. Draw therefore makes sense only after a create call that returned
 * true.
 */
#include "tests/gallery/GalleryMesh.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace GalleryTest {
namespace {

constexpr float kPi = 3.14159265358979f;

// A saturated hue around the colour wheel, t in 0..1.
D3DCOLOR Rainbow(float t)
{
    // Each channel is full within one sixth of the wheel from its centre and fades to zero over
    // the next. At t = 1/6, h is 1: red and green both lie 1 away and get 255, blue lies 3 away
    // and gets 0, so the result is yellow. t = 1 gives the same red as t = 0.
    const float h = t * 6.0f;
    auto channel = [h](float centre) {
        float d = std::fabs(std::fmod(h - centre + 9.0f, 6.0f) - 3.0f); // 0 at centre, 3 opposite
        float v = std::fmin(std::fmax(2.0f - d, 0.0f), 1.0f);
        return static_cast<DWORD>(std::lround(v * 255.0f));
    };
    return D3DCOLOR_XRGB(channel(0.0f), channel(2.0f), channel(4.0f));
}

// The two triangles of the cell whose top-left vertex is a in a grid rows `stride` vertices
// wide: clockwise on screen when vertex columns run right and rows run down.
void AddCell(std::vector<WORD>& indices, int a, int stride)
{
    // Indices are 16 bits wide, so a + stride + 1 must not exceed 65535.
    const WORD tl = WORD(a), tr = WORD(a + 1), bl = WORD(a + stride), br = WORD(a + stride + 1);
    for (WORD index : {tl, tr, bl, tr, br, bl})
        indices.push_back(index);
}

} // namespace

GalleryMesh::~GalleryMesh()
{
    Release();
}

void GalleryMesh::Release()
{
    if (m_Vertices)
        m_Vertices->Release();
    if (m_Indices)
        m_Indices->Release();
    m_Vertices = nullptr;
    m_Indices = nullptr;
}

bool GalleryMesh::CreateSphere(IDirect3DDevice8* device, int stacks, int slices)
{
    std::vector<MeshVertex> vertices;
    // Both loops include their end value. The last column repeats the positions of the first with
    // u = 1 instead of 0, so the texture does not run backwards across the seam. With 2 stacks and
    // 4 slices this makes 3 x 5 = 15 vertices.
    for (int i = 0; i <= stacks; ++i) {
        const float theta = kPi * float(i) / float(stacks);
        for (int j = 0; j <= slices; ++j) {
            // Longitude from -x through -z (towards the camera) to +x: j runs left to right
            // on the side a camera at -z sees.
            const float phi = kPi + kPi * 2.0f * float(j) / float(slices);
            const float x = std::sin(theta) * std::cos(phi);
            const float y = std::cos(theta);
            const float z = std::sin(theta) * std::sin(phi);
            const float u = float(j) / float(slices);
            const float v = float(i) / float(stacks);
            // On a unit sphere the position is also the outward normal.
            vertices.push_back({x, y, z, x, y, z, Rainbow(u), u, v, u * 4.0f, v * 4.0f});
        }
    }
    std::vector<WORD> indices;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j)
            AddCell(indices, i * (slices + 1) + j, slices + 1);
    return Upload(device, vertices.data(), UINT(vertices.size()), indices.data(),
                  UINT(indices.size()));
}

bool GalleryMesh::CreateGrid(IDirect3DDevice8* device, int cells, float uRepeat, float vRepeat)
{
    std::vector<MeshVertex> vertices;
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) {
            const float s = float(j) / float(cells);
            const float t = float(i) / float(cells);
            vertices.push_back({-1.0f + 2.0f * s, 1.0f - 2.0f * t, 0.0f, 0.0f, 0.0f, -1.0f,
                                0xFFFFFFFFu, s * uRepeat, t * vRepeat, s * uRepeat * 4.0f,
                                t * vRepeat * 4.0f});
        }
    }
    std::vector<WORD> indices;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            AddCell(indices, i * (cells + 1) + j, cells + 1);
    return Upload(device, vertices.data(), UINT(vertices.size()), indices.data(),
                  UINT(indices.size()));
}

bool GalleryMesh::Upload(IDirect3DDevice8* device, const MeshVertex* vertices, UINT vertexCount,
                         const WORD* indices, UINT indexCount)
{
    // Makes a second create call on the same mesh give back the old buffers first.
    Release();
    const UINT vertexBytes = vertexCount * sizeof(MeshVertex);
    const UINT indexBytes = indexCount * sizeof(WORD);
    if (device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, kMeshFvf, D3DPOOL_DEFAULT,
                                   &m_Vertices) != D3D_OK ||
        device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_DEFAULT, &m_Indices) != D3D_OK)
        return false;
    // If a lock fails, the buffers stay in their members, where the next Release finds them.
    BYTE* data = nullptr;
    if (m_Vertices->Lock(0, 0, &data, 0) != D3D_OK)
        return false;
    std::memcpy(data, vertices, vertexBytes);
    m_Vertices->Unlock();
    if (m_Indices->Lock(0, 0, &data, 0) != D3D_OK)
        return false;
    std::memcpy(data, indices, indexBytes);
    m_Indices->Unlock();
    m_VertexCount = vertexCount;
    m_TriangleCount = indexCount / 3;
    return true;
}

void GalleryMesh::Draw(IDirect3DDevice8* device) const
{
    device->SetStreamSource(0, m_Vertices, sizeof(MeshVertex));
    device->SetIndices(m_Indices, 0);
    // An FVF code in place of a shader handle selects the fixed-function pipeline. Textures,
    // matrices and render states are left as the caller set them.
    device->SetVertexShader(kMeshFvf);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, m_VertexCount, 0, m_TriangleCount);
}

} // namespace GalleryTest
