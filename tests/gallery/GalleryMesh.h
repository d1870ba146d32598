// Indexed meshes of the gallery in vertex and index buffers: a sphere and flat grids, in the
// engine's own vertex layout (position, normal, diffuse colour, two texture-coordinate pairs).
#pragma once

#include "platform/d3d8/d3d8.h"

namespace GalleryTest {

// FVF 0x252: what the engine's meshes are drawn with.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u0, v0;
    float u1, v1;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;
static_assert(sizeof(MeshVertex) == 44);

class GalleryMesh {
public:
    GalleryMesh() = default;
    ~GalleryMesh();
    GalleryMesh(const GalleryMesh&) = delete;
    GalleryMesh& operator=(const GalleryMesh&) = delete;

    // A unit sphere around the origin (stacks from +y down, slices around y), diffuse colours a
    // rainbow around the equator, set 0 the longitude and latitude in 0..1, set 1 four times
    // set 0. Triangles are clockwise seen from outside (Direct3D's front faces).
    bool CreateSphere(IDirect3DDevice8* device, int stacks, int slices);
    // The square -1..1 in the xy plane at z = 0, divided into cells x cells, facing -z (normal
    // (0, 0, -1), clockwise seen from -z); diffuse white, set 0 from (0, 0) at the top left to
    // (uRepeat, vRepeat), set 1 four times set 0.
    bool CreateGrid(IDirect3DDevice8* device, int cells, float uRepeat, float vRepeat);

    // Binds the buffers and draws every triangle.
    void Draw(IDirect3DDevice8* device) const;
    // Gives the buffers back (before the device goes).
    void Release();

private:
    bool Upload(IDirect3DDevice8* device, const MeshVertex* vertices, UINT vertexCount,
                const WORD* indices, UINT indexCount);

    IDirect3DVertexBuffer8* m_Vertices = nullptr;
    IDirect3DIndexBuffer8* m_Indices = nullptr;
    UINT m_VertexCount = 0;
    UINT m_TriangleCount = 0;
};

} // namespace GalleryTest
