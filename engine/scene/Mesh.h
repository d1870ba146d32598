#pragma once

#include "engine/core/FastArray.h"
#include "engine/scene/Node.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

class CMaterial;
class CMaterialGroup;
class CMeshSkeleton;
class CMorph;
class CMorphMap;

// The node that draws triangles: one vertex buffer of engine vertices (CVertex) shared by its
// material groups, each an index buffer drawn with one material. A morph and a skin may rewrite
// the vertex buffer during the animation step; named morph maps come from the object file.
// Unseen by camera hides the mesh and its children; unaffected by fog draws it without fog.
class CMesh : public CNode {
public:
    static constexpr int MATERIAL_GROUP_STEP = 20;
    static constexpr int MORPH_MAP_STEP = 50;

    CMesh();

    // Releases the current vertex buffer and makes one of count vertices (default pool). False,
    // keeping the current buffer, when the count is not above 0; false without a buffer when the
    // device refuses.
    bool Create(int count);
    // Uses the given buffer (with a reference of its own); false for null.
    bool Create(IDirect3DVertexBuffer8* vertexBuffer);
    IDirect3DVertexBuffer8* GetVertexBuffer();
    D3DVERTEXBUFFER_DESC* GetVertexBufferDesc();
    // Vertices the buffer holds (its size over the vertex size); 0 without a buffer.
    int GetVertexCount();

    // Null is ignored; the mesh holds a reference on each group.
    void AddMaterialGroup(CMaterialGroup* group);
    int GetMaterialGroupCount();
    CMaterialGroup* GetMaterialGroup(int index);
    // The first group drawn with the material, or null.
    CMaterialGroup* FindMaterialGroup(CMaterial* material);

    // Null is ignored; the mesh holds a reference on each map.
    void AddMorphMap(CMorphMap* map);
    int GetMorphMapCount();
    CMorphMap* GetMorphMap(int index);
    // The first map whose name equals name ignoring case; null for a null name.
    CMorphMap* FindMorphMap(const char* name);

    // The setters release the previous object and reference the new one.
    CMorph* GetMorph();
    void SetMorph(CMorph* morph);
    CMeshSkeleton* GetMeshSkeleton();
    void SetMeshSkeleton(CMeshSkeleton* skeleton);

    int UnseenByCamera();
    void UnseenByCamera(int unseen);
    int UnaffectedByFog();
    void UnaffectedByFog(int unaffected);

    char* GetFileName();
    void SetFileName(const char* name); // a heap copy; null clears

    // A new mesh (one reference for the caller) sharing this mesh's vertex buffer and material
    // groups, with its node name, file name and flags. Channels, envelopes, hierarchy, morph,
    // skin and morph maps are not copied: a deformation of this mesh shows in every instance.
    CMesh* MakeInstance();

    int GetNodeType() override; // NODETYPE_MESH
    // Node channels, then the morph and the skin rewrite the vertex buffer, then the children.
    void UpdateAnimation(CRenderContext* context) override;
    // The material groups of the context's pass with the mesh's orientation as world
    // transform, then the children; nothing at all when unseen by camera.
    void Render(CRenderContext* context) override;

protected:
    ~CMesh() override;

private:
    void ReleaseVertexBuffer();
    void Deform(CRenderContext* context);
    void RenderGroups(CRenderContext* context, IDirect3DDevice8* device);

    char* m_FileName = nullptr;
    IDirect3DVertexBuffer8* m_VertexBuffer = nullptr;
    D3DVERTEXBUFFER_DESC m_VertexBufferDesc = {};
    TFastArray<CMaterialGroup, MATERIAL_GROUP_STEP> m_MaterialGroups;
    int m_UnseenByCamera = 0;
    int m_UnaffectedByFog = 0;
    CMorph* m_Morph = nullptr;
    CMeshSkeleton* m_MeshSkeleton = nullptr;
    TFastArray<CMorphMap, MORPH_MAP_STEP> m_MorphMaps;
};

} // namespace OrvaneEngine
