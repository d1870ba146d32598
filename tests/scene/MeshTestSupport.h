// Helpers of the mesh, morph and skin tests: meshes filled from vertex lists, their buffers read
// back, material groups of index lists, small textures, and the device's draw and lock counters.
#pragma once

#include "engine/scene/MaterialGroup.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Vertex.h"
#include "platform/d3d8/Device.h"
#include "tests/scene/SceneTestSupport.h"

#include <ostream>
#include <vector>

namespace OrvaneTest {

// A vertex at the position with the normal, colour and texture coordinates given; the second
// pair of coordinates is (u + 10, v + 10) so that tests see it is kept.
OrvaneEngine::CVertex MakeVertex(float x, float y, float z, float nx = 0.0f, float ny = 0.0f,
                                 float nz = -1.0f, D3DCOLOR diffuse = 0xFFFFFFFFu, float u = 0.0f,
                                 float v = 0.0f);

// A new mesh (one reference for the caller) whose buffer holds the vertices.
OrvaneEngine::CMesh* NewMesh(const std::vector<OrvaneEngine::CVertex>& vertices);
// Replaces the contents of the mesh's buffer.
void WriteVertices(OrvaneEngine::CMesh* mesh, const std::vector<OrvaneEngine::CVertex>& vertices);
// The vertices the mesh's buffer holds now.
std::vector<OrvaneEngine::CVertex> ReadVertices(OrvaneEngine::CMesh* mesh);

// A new group (one reference for the caller) on the mesh's vertex buffer, drawn with the
// material (may be null), holding the indices.
OrvaneEngine::CMaterialGroup* NewGroup(OrvaneEngine::CMesh* mesh,
                                       OrvaneEngine::CMaterial* material,
                                       const std::vector<WORD>& indices);

// A managed texture of one colour (0xAARRGGBB) in the format; the caller releases it.
IDirect3DTexture8* NewTexture(D3DFORMAT format, D3DCOLOR color, UINT size = 4);

// The active device's counters.
OrvaneD3d8::DeviceStatistics DeviceCounters();

void ExpectVertexNear(const OrvaneEngine::CVertex& expected, const OrvaneEngine::CVertex& actual,
                      float tolerance = 1e-5f);
D3DXVECTOR3 PositionOf(const OrvaneEngine::CVertex& vertex);
D3DXVECTOR3 NormalOf(const OrvaneEngine::CVertex& vertex);

} // namespace OrvaneTest

namespace OrvaneEngine {
std::ostream& operator<<(std::ostream& out, const CVertex& vertex);
} // namespace OrvaneEngine
