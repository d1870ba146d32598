/*
 * Builds a textured cube once, at construction, and draws it around the camera with a lens of its
 * own. The two buffers exist together or not at all, and drawing tests for them, so a failed build
 * leaves an object that can still be used but draws nothing. The vertex table, the index ranges
 * and the texture table in DrawFaces share one face order and must be changed together. The
 * textures are counted references, given up by the destructor like the buffers.
 */
#include "engine/scene/SkyBox.h"

#include "engine/core/CountedSlot.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/MatrixRotationAngles.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/SkyBackdrop.h"
#include "engine/scene/SkyBoxVertex.h"

#include <cstring>
#include <initializer_list>

namespace OrvaneEngine {

namespace {

// Four corners per face, faces in the order front, back, down, up, left, right; coordinates
// as stored, before the half turn about X.
constexpr SkyBoxVertex kVertices[CSkyBox::VERTEX_COUNT] = {
    {10, 10, -10, 0, 1},  {-10, 10, -10, 1, 1}, {-10, -10, -10, 1, 0}, {10, -10, -10, 0, 0},
    {-10, 10, 10, 0, 1},  {10, 10, 10, 1, 1},   {10, -10, 10, 1, 0},   {-10, -10, 10, 0, 0},
    {10, 10, 10, 0, 0},   {-10, 10, 10, 0, 1},  {-10, 10, -10, 1, 1},  {10, 10, -10, 1, 0},
    {-10, -10, 10, 0, 0}, {10, -10, 10, 0, 1},  {10, -10, -10, 1, 1},  {-10, -10, -10, 1, 0},
    {-10, 10, -10, 0, 1}, {-10, 10, 10, 1, 1},  {-10, -10, 10, 1, 0},  {-10, -10, -10, 0, 0},
    {10, 10, 10, 0, 1},   {10, 10, -10, 1, 1},  {10, -10, -10, 1, 0},  {10, -10, 10, 0, 0},
};

} // namespace

CSkyBox::CSkyBox() : CSkyLens(DEFAULT_FIELD_OF_VIEW, DEFAULT_ASPECT_RATIO)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    // The order matters: || stops at the first failure, and the fill steps lock buffers that
    // CreateBuffers must have made.
    if (!device || !CreateBuffers(device) || !FillVertices() || !FillIndices()) {
        // A box whose geometry could not be made never draws.
        if (m_VertexBuffer)
            m_VertexBuffer->Release();
        if (m_IndexBuffer)
            m_IndexBuffer->Release();
        // Render tests these pointers and the destructor releases them, so they must not keep the
        // released addresses.
        m_VertexBuffer = nullptr;
        m_IndexBuffer = nullptr;
    }
}

CSkyBox::~CSkyBox()
{
    // The list holds the addresses of the members, so that the slots themselves are cleared and
    // not copies of them.
    for (IDirect3DTexture8** face : {&m_Left, &m_Right, &m_Up, &m_Down, &m_Front, &m_Back})
        SetCountedSlot(*face, nullptr);
    if (m_VertexBuffer)
        m_VertexBuffer->Release();
    if (m_IndexBuffer)
        m_IndexBuffer->Release();
}

bool CSkyBox::CreateBuffers(IDirect3DDevice8* device)
{
    if (device->CreateVertexBuffer(VERTEX_COUNT * sizeof(SkyBoxVertex), D3DUSAGE_WRITEONLY,
                                   SkyBoxVertex::FVF, D3DPOOL_DEFAULT, &m_VertexBuffer) != D3D_OK)
        return false;
    return device->CreateIndexBuffer(INDEX_COUNT * sizeof(WORD), D3DUSAGE_WRITEONLY,
                                     D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_IndexBuffer) == D3D_OK;
}

bool CSkyBox::FillVertices()
{
    BYTE* data = nullptr;
    if (FAILED(m_VertexBuffer->Lock(0, 0, &data, 0)))
        return false;
    // The table is 24 vertices of 20 bytes, 480 bytes, exactly the size the buffer was created
    // with.
    std::memcpy(data, kVertices, sizeof kVertices);
    m_VertexBuffer->Unlock();
    return true;
}

// Face f is the quad of vertices 4f .. 4f + 3 as the triangles (0, 1, 3) and (1, 2, 3).
bool CSkyBox::FillIndices()
{
    BYTE* data = nullptr;
    if (FAILED(m_IndexBuffer->Lock(0, 0, &data, 0)))
        return false;
    WORD* index = reinterpret_cast<WORD*>(data);
    for (WORD face = 0; face < FACE_COUNT; ++face) {
        // Face 2 has first = 8, so its corners are 8, 9, 11 and 9, 10, 11, written from index 12
        // on.
        const WORD first = WORD(face * 4);
        const WORD corners[6] = {first, WORD(first + 1), WORD(first + 3),
                                 WORD(first + 1), WORD(first + 2), WORD(first + 3)};
        std::memcpy(index + face * 6, corners, sizeof corners);
    }
    m_IndexBuffer->Unlock();
    return true;
}

void CSkyBox::SetLeft(IDirect3DTexture8* texture)
{
    SetCountedSlot(m_Left, texture);
}

void CSkyBox::SetRight(IDirect3DTexture8* texture)
{
    SetCountedSlot(m_Right, texture);
}

void CSkyBox::SetUp(IDirect3DTexture8* texture)
{
    SetCountedSlot(m_Up, texture);
}

void CSkyBox::SetDown(IDirect3DTexture8* texture)
{
    SetCountedSlot(m_Down, texture);
}

void CSkyBox::SetFront(IDirect3DTexture8* texture)
{
    SetCountedSlot(m_Front, texture);
}

void CSkyBox::SetBack(IDirect3DTexture8* texture)
{
    SetCountedSlot(m_Back, texture);
}

void CSkyBox::Render(CRenderContext* context)
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (context->GetPass() != 0 || !m_VertexBuffer || !m_IndexBuffer || !device)
        return;
    D3DXMATRIX halfTurn;
    // The half turn negates y and z: the front face, stored at z = -10, lands at z = 10.
    MatrixRotationAngles(&halfTurn, D3DX_PI, 0.0f, 0.0f);
    // As a named object the backdrop lives until the function returns, so its destructor runs
    // after the faces are drawn.
    CSkyBackdrop backdrop(device, halfTurn, GetFieldOfView(), GetAspectRatio(), FAR_PLANE);
    DrawFaces(device);
}

void CSkyBox::DrawFaces(IDirect3DDevice8* device)
{
    device->SetStreamSource(0, m_VertexBuffer, sizeof(SkyBoxVertex));
    device->SetVertexShader(SkyBoxVertex::FVF);
    device->SetIndices(m_IndexBuffer, 0);
    // The position in this table selects the geometry: entry 2, m_Down, draws vertices 8 to 11,
    // stored at y = 10 and turned to y = -10.
    IDirect3DTexture8* const faces[FACE_COUNT] = {m_Front, m_Back, m_Down, m_Up, m_Left, m_Right};
    for (UINT face = 0; face < FACE_COUNT; ++face) {
        if (!faces[face])
            continue;
        device->SetTexture(0, faces[face]);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, VERTEX_COUNT, 6 * face, 2);
    }
}

} // namespace OrvaneEngine
