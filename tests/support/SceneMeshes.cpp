/*
 * Fills a mesh and its single material group from vertex and index lists, and generates index
 * lists for grids and tubes. The Add functions append to the caller's vector, so several shapes
 * can share one list. Indices are WORDs, so vertex numbers must not exceed 65535.
 */
#include "tests/support/SceneMeshes.h"

#include "engine/scene/MaterialGroup.h"

#include <cstring>

namespace OrvaneTest {

using namespace OrvaneEngine;

CMesh* NewIndexedMesh(const std::vector<CVertex>& vertices, const std::vector<WORD>& indices,
                      CMaterial* material)
{
    auto* mesh = new CMesh();
    mesh->Create(int(vertices.size()));
    BYTE* data = nullptr;
    mesh->GetVertexBuffer()->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(CVertex));
    mesh->GetVertexBuffer()->Unlock();
    auto* group = new CMaterialGroup();
    group->Create(int(indices.size()));
    group->GetIndexBuffer()->Lock(0, 0, &data, 0);
    std::memcpy(data, indices.data(), indices.size() * sizeof(WORD));
    group->GetIndexBuffer()->Unlock();
    group->SetVertexBuffer(mesh->GetVertexBuffer());
    group->SetMaterial(material);
    mesh->AddMaterialGroup(group);
    // Gives up the reference from new once the mesh has the group.
    group->Release();
    return mesh;
}

void AddGridIndices(int cells, WORD first, std::vector<WORD>& indices)
{
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // A row has cells + 1 vertices. With 2 cells and first 0, the second cell has a=1,
            // b=2, c=4, d=5 and gives (4,5,2) and (4,2,1).
            const WORD a = WORD(first + j * (cells + 1) + i), b = WORD(a + 1),
                       c = WORD(a + cells + 1), d = WORD(c + 1);
            indices.insert(indices.end(), {c, d, b, c, b, a});
        }
}

void AddTubeIndices(int rings, int segments, std::vector<WORD>& indices)
{
    // The last ring has no ring after it, so fewer than two rings add nothing.
    for (int r = 0; r + 1 < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            // Wraps the last segment to the first: with 4 segments, k=3 in ring 0 joins vertices 3
            // and 0 to 7 and 4.
            const int next = (k + 1) % segments;
            const WORD a = WORD(r * segments + k), b = WORD(r * segments + next),
                       c = WORD(a + segments), d = WORD(b + segments);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
}

} // namespace OrvaneTest
