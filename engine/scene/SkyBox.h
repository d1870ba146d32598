#pragma once

#include "engine/scene/SkyLens.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

// A fixed cube of six textured faces drawn behind the scene, before its passes: with the
// camera's rotation only, its own lens (animatable field of view, aspect ratio) and without
// depth, lighting, fog or blending, so that it never occludes anything or gets lit.
//
// The constructor builds the cube on the active device: 24 vertices, four per face (front,
// back, down, up, left, right), and two triangles per face. The box is drawn turned half a
// turn about X, which puts the front face at +z, the up face at +y and the down face at -y.
class CSkyBox : public CSkyLens {
public:
    static constexpr int FACE_COUNT = 6;
    static constexpr int VERTEX_COUNT = 24;
    static constexpr int INDEX_COUNT = 36;
    static constexpr float DEFAULT_FIELD_OF_VIEW = 1.3962634f; // 80 degrees
    static constexpr float DEFAULT_ASPECT_RATIO = 1.0f;
    static constexpr float FAR_PLANE = 128.0f;

    CSkyBox();
    CSkyBox(const CSkyBox&) = delete;
    CSkyBox& operator=(const CSkyBox&) = delete;

    // Face textures; a setter releases the face's previous texture and references the new one,
    // null clears. A face without a texture is not drawn.
    IDirect3DTexture8* GetLeft() { return m_Left; }
    IDirect3DTexture8* GetRight() { return m_Right; }
    IDirect3DTexture8* GetUp() { return m_Up; }
    IDirect3DTexture8* GetDown() { return m_Down; }
    IDirect3DTexture8* GetFront() { return m_Front; }
    IDirect3DTexture8* GetBack() { return m_Back; }
    void SetLeft(IDirect3DTexture8* texture);
    void SetRight(IDirect3DTexture8* texture);
    void SetUp(IDirect3DTexture8* texture);
    void SetDown(IDirect3DTexture8* texture);
    void SetFront(IDirect3DTexture8* texture);
    void SetBack(IDirect3DTexture8* texture);

    // Draws the textured faces in pass 0; nothing in other passes or without buffers.
    void Render(CRenderContext* context);

protected:
    ~CSkyBox() override;

private:
    bool CreateBuffers(IDirect3DDevice8* device);
    bool FillVertices();
    bool FillIndices();
    void DrawFaces(IDirect3DDevice8* device);

    IDirect3DVertexBuffer8* m_VertexBuffer = nullptr;
    IDirect3DIndexBuffer8* m_IndexBuffer = nullptr;
    IDirect3DTexture8* m_Left = nullptr;
    IDirect3DTexture8* m_Right = nullptr;
    IDirect3DTexture8* m_Up = nullptr;
    IDirect3DTexture8* m_Down = nullptr;
    IDirect3DTexture8* m_Front = nullptr;
    IDirect3DTexture8* m_Back = nullptr;
};

} // namespace OrvaneEngine
