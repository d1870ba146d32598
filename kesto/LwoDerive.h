// The derivation steps run on each layer after an object file is read: dropping polygons that name
// points the layer does not have, the bounding box, face normals, point-to-polygon lists, smoothed
// corner normals and the point and corner references into the vertex maps.
#pragma once

#include "kesto/kesto.h"

void LwoComputeBoundingBox(KESTO_LAYER* layer);
// A polygon with a corner outside the layer's points keeps its place (tags and maps index
// polygons) but loses its corners: vertexCount becomes 0. The others get their face normal, and
// every point the list of polygons using it.
void LwoPreparePolygons(KESTO_LAYER* layer);
void LwoComputeVertexNormals(KESTO_LAYER* layer);
void LwoBuildPointMapReferences(KESTO_LAYER* layer);
void LwoBuildCornerMapReferences(KESTO_LAYER* layer);
