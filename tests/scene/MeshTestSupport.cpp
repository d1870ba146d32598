/*
 * Builds meshes, material groups and textures on the active Direct3D 8 device for tests and reads
 * their contents back. Vertex lists go through WriteVertices into a locked vertex buffer and come
 * back through ReadVertices, so a test can compare the buffer before and after the code it
 * exercises. A group made by NewGroup shares its mesh's vertex buffer and has an index buffer of
 * its own. The helpers report failed calls as test failures, and they need a render device to
 * exist before they are called.
 */
#include "tests/scene/MeshTestSupport.h"

#include "engine/render/RenderDevice.h"

#include <cstring>

namespace OrvaneTest {

using namespace OrvaneEngine;

CVertex MakeVertex(float x, float y, float z, float nx, float ny, float nz, D3DCOLOR diffuse,
                   float u, float v)
{
    CVertex vertex;
    vertex.m_Position = D3DVECTOR{x, y, z};
    vertex.m_Normal = D3DVECTOR{nx, ny, nz};
    vertex.m_Diffuse = diffuse;
    vertex.m_U = u;
    vertex.m_V = v;
    vertex.m_U2 = u + 10.0f;
    vertex.m_V2 = v + 10.0f;
    return vertex;
}

CMesh* NewMesh(const std::vector<CVertex>& vertices)
{
    CMesh* mesh = new CMesh();
    EXPECT_TRUE(mesh->Create(int(vertices.size())));
    WriteVertices(mesh, vertices);
    return mesh;
}

// A failed ASSERT returns from this function alone, so NewMesh still hands back its mesh when the
// write has failed.
void WriteVertices(CMesh* mesh, const std::vector<CVertex>& vertices)
{
    IDirect3DVertexBuffer8* buffer = mesh->GetVertexBuffer();
    ASSERT_NE(buffer, nullptr);
    // The list must fill the buffer exactly: three vertices need a buffer of 3 * CVertex::SIZE
    // bytes, neither more nor less.
    ASSERT_EQ(mesh->GetVertexBufferDesc()->Size, vertices.size() * CVertex::SIZE);
    BYTE* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), vertices.size() * CVertex::SIZE);
    buffer->Unlock();
}

std::vector<CVertex> ReadVertices(CMesh* mesh)
{
    std::vector<CVertex> vertices(size_t(mesh->GetVertexCount()));
    IDirect3DVertexBuffer8* buffer = mesh->GetVertexBuffer();
    BYTE* data = nullptr;
    // ASSERT macros can only be used in functions returning void, so the failure is recorded by
    // hand and an empty list returned.
    if (!buffer || buffer->Lock(0, 0, &data, D3DLOCK_READONLY) != D3D_OK) {
        ADD_FAILURE() << "the mesh's buffer cannot be read";
        return {};
    }
    std::memcpy(vertices.data(), data, vertices.size() * CVertex::SIZE);
    buffer->Unlock();
    return vertices;
}

CMaterialGroup* NewGroup(CMesh* mesh, CMaterial* material, const std::vector<WORD>& indices)
{
    CMaterialGroup* group = new CMaterialGroup();
    EXPECT_TRUE(group->Create(int(indices.size())));
    group->SetMaterial(material);
    group->SetVertexBuffer(mesh->GetVertexBuffer());
    BYTE* data = nullptr;
    if (group->GetIndexBuffer() && group->GetIndexBuffer()->Lock(0, 0, &data, 0) == D3D_OK) {
        std::memcpy(data, indices.data(), indices.size() * sizeof(WORD));
        group->GetIndexBuffer()->Unlock();
    }
    return group;
}

IDirect3DTexture8* NewTexture(D3DFORMAT format, D3DCOLOR color, UINT size)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
    if (!texture)
        return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < size; ++y) {
        // Rows are stepped by Pitch in bytes, as a row may be padded beyond its texels. Each texel
        // is written as one DWORD, so the format must have 32 bits per texel.
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < size; ++x)
            row[x] = color;
    }
    texture->UnlockRect(0);
    return texture;
}

OrvaneD3d8::DeviceStatistics DeviceCounters()
{
    // The cast is unchecked: the active device must be an OrvaneD3d8::Device. The counters are
    // returned by value, so a later draw or lock doesn't alter a result already taken.
    return static_cast<OrvaneD3d8::Device*>(CRenderDevice::GetDirect3DDevice())->Statistics();
}

D3DXVECTOR3 PositionOf(const CVertex& vertex)
{
    return D3DXVECTOR3(vertex.m_Position);
}

D3DXVECTOR3 NormalOf(const CVertex& vertex)
{
    return D3DXVECTOR3(vertex.m_Normal);
}

// Only positions and normals get the tolerance; colour and both coordinate pairs must match
// exactly.
void ExpectVertexNear(const CVertex& expected, const CVertex& actual, float tolerance)
{
    ExpectVectorNear(PositionOf(expected), PositionOf(actual), tolerance);
    ExpectVectorNear(NormalOf(expected), NormalOf(actual), tolerance);
    EXPECT_EQ(expected.m_Diffuse, actual.m_Diffuse);
    EXPECT_EQ(expected.m_U, actual.m_U);
    EXPECT_EQ(expected.m_V, actual.m_V);
    EXPECT_EQ(expected.m_U2, actual.m_U2);
    EXPECT_EQ(expected.m_V2, actual.m_V2);
}

} // namespace OrvaneTest

namespace OrvaneEngine {

// Declared in the namespace of CVertex so that argument-dependent lookup finds it when GoogleTest
// prints a vertex.
std::ostream& operator<<(std::ostream& out, const CVertex& vertex)
{
    return out << "{p (" << vertex.m_Position.x << ", " << vertex.m_Position.y << ", "
               << vertex.m_Position.z << ") n (" << vertex.m_Normal.x << ", " << vertex.m_Normal.y
               << ", " << vertex.m_Normal.z << ")}";
}

} // namespace OrvaneEngine
