// Meshes made by code for the scene tests and the scene benchmark: a mesh of one material group
// from lists of vertices and indices, and the index lists of a grid and of a tube.
#pragma once

#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Vertex.h"

#include <vector>

namespace OrvaneTest {

// A new mesh (one reference for the caller) whose buffer holds the vertices, with one material
// group drawing the indices with the material.
OrvaneEngine::CMesh* NewIndexedMesh(const std::vector<OrvaneEngine::CVertex>& vertices,
                                    const std::vector<WORD>& indices,
                                    OrvaneEngine::CMaterial* material);

// Two triangles for each cell of a grid of cells x cells whose (cells + 1) x (cells + 1)
// vertices stand row by row (rising y) from 'first', each row from left to right (rising x):
// wound clockwise as a camera at -z sees them.
void AddGridIndices(int cells, WORD first, std::vector<WORD>& indices);

// Two triangles for each quad of a tube of rings x segments vertices, ring by ring from vertex
// 0, each ring closing on itself: (a, c, b) and (b, c, d) for the vertices a and b (the next)
// of one ring and c and d of the next ring.
void AddTubeIndices(int rings, int segments, std::vector<WORD>& indices);

} // namespace OrvaneTest
