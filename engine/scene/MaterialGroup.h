#pragma once

#include "engine/core/Base.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

class CMaterial;
class CRenderContext;

// The triangles of a mesh drawn with one material: a 16-bit index buffer (a triangle list) into
// a vertex buffer of engine vertices, normally the mesh's own. Holds one reference on its
// material and on each buffer.
class CMaterialGroup : public CBase {
public:
    CMaterialGroup();
    CMaterialGroup(const CMaterialGroup&) = delete;
    CMaterialGroup& operator=(const CMaterialGroup&) = delete;

    // Releases the current index buffer and makes one of count 16-bit indices (default pool).
    // False when the count is not above 0 or the device refuses; the group then has none.
    bool Create(int count);
    // Uses the given index buffer (with a reference of its own); false for null.
    bool Create(IDirect3DIndexBuffer8* indexBuffer);

    CMaterial* GetMaterial();
    void SetMaterial(CMaterial* material);

    IDirect3DVertexBuffer8* GetVertexBuffer();
    // Releases the previous buffer; a non-null one is referenced and its description stored.
    void SetVertexBuffer(IDirect3DVertexBuffer8* vertexBuffer);

    IDirect3DIndexBuffer8* GetIndexBuffer();
    D3DINDEXBUFFER_DESC* GetIndexBufferDesc();
    D3DVERTEXBUFFER_DESC* GetVertexBufferDesc();

    // Pass 0 draws a group whose material does not blend, pass 1 one whose material blends
    // (with depth writes off); a group without material, index or vertex buffer never draws.
    void Render(CRenderContext* context);

protected:
    ~CMaterialGroup() override;

private:
    void ReleaseIndexBuffer();
    void Draw(IDirect3DDevice8* device);

    CMaterial* m_Material = nullptr;
    IDirect3DIndexBuffer8* m_IndexBuffer = nullptr;
    D3DINDEXBUFFER_DESC m_IndexBufferDesc = {};
    IDirect3DVertexBuffer8* m_VertexBuffer = nullptr;
    D3DVERTEXBUFFER_DESC m_VertexBufferDesc = {};
};

} // namespace OrvaneEngine
