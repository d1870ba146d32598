#pragma once

#include "engine/core/Base.h"
#include "engine/core/FastArray.h"
#include "engine/scene/Vertex.h"
#include "kesto/kesto.h"
#include "platform/d3d8/d3d8.h"

#include <cstddef>

namespace OrvaneEngine {

class CMaterial;
class CMesh;
class CScene;
class CTextureParam;

// Turns one layer of a LightWave object file (LWO2) into an engine mesh: the file is read by
// the LightWave library through CFile (disk or archive), every surface becomes a material of
// the target scene (found again by name, so a second import of the object shares them), the
// layer's triangles fill the mesh's vertex buffer surface by surface with one material group
// each, and the layer's relative morph maps become morph maps of the mesh.
//
// Calling order: Import, any number of Convert calls, then Close or the last Release.
class CImportLWO : public CBase {
public:
    // Indices are 16 bits: a mesh keeps at most this many triangles.
    static constexpr int MAX_TRIANGLES = 65536 / 3;
    static constexpr int NAME_BUFFER_SIZE = 512;

    CImportLWO();

    // The clip an image-map layer of the object shows; null for another kind of layer (the
    // same field holds a procedural layer's axis) or an index no clip has.
    static KESTO_CLIP* FindClip(const KESTO_LWO* object, const KESTO_TEXTURE* texture);

    // Loads the object file (after Close); false when it cannot be opened or read.
    bool Import(const char* fileName);
    // A new mesh (the caller's reference) from the layer whose LAYR number equals layer, with
    // its materials added to scene. Null when param or scene is null, nothing is loaded or the
    // file has no such layer; a layer without triangles gives a mesh without geometry.
    CMesh* Convert(unsigned int layer, CScene* scene, CTextureParam* param);
    // Frees the object file.
    void Close();

protected:
    ~CImportLWO() override;

private:
    CMaterial* ConvertSurface(KESTO_SURFACE* surface);
    IDirect3DTexture8* ConvertTexture(KESTO_TEXTURE* texture, KESTO_TEXTURE* alpha);
    // index -1: the image's base name beside the object file, into buffer; another index
    // returns buffer untouched; null without a name, a buffer or an object file name.
    char* MakeFileName(int index, const char* name, char* buffer, int size);

    // Says on standard error, once per clip of the object, that its image did not load.
    void ReportImage(KESTO_CLIP* clip, const char* beside);
    void FillGeometry(KESTO_XMESH* triangles);
    // The triangles of surface among the first 'limit', written as vertices from *next on;
    // slotCorner[slot] receives the triangle list corner each vertex came from.
    void FillGroup(KESTO_XMESH* triangles, KESTO_SURFACE* surface, int limit, CVertex* vertices,
                   int* next, int* slotCorner);
    void AddMorphMaps(KESTO_XMESH* triangles, const int* slotCorner, int vertexCount);

    KESTO_LWO* m_Object;
    CScene* m_Scene;
    CMesh* m_Mesh;
    CTextureParam* m_TextureParam;
    TFastArray<KESTO_CLIP, 10> m_ReportedClips;
};

} // namespace OrvaneEngine
