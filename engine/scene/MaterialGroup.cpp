/*
 * Draws a list of indexed triangles with one material. The Create overloads, SetMaterial and
 * SetVertexBuffer fill the group in any order, and Render does nothing until the material and both
 * buffers are set. Render then decides whether the group belongs to the current pass and enables
 * the material, and Draw works out its counts from the buffer descriptions stored when the buffers
 * were set.
 */
#include "engine/scene/MaterialGroup.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/Material.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Vertex.h"

namespace OrvaneEngine {

namespace {

constexpr UINT kIndexSize = 2;

} // namespace

CMaterialGroup::CMaterialGroup() = default;

CMaterialGroup::~CMaterialGroup()
{
    ReleaseIndexBuffer();
    SetVertexBuffer(nullptr);
    SetMaterial(nullptr);
}

void CMaterialGroup::ReleaseIndexBuffer()
{
    if (m_IndexBuffer)
        m_IndexBuffer->Release();
    m_IndexBuffer = nullptr;
    m_IndexBufferDesc = {};
}

bool CMaterialGroup::Create(int count)
{
    // The old buffer goes before the checks, so after any failure the group has no index buffer
    // and Render skips it.
    ReleaseIndexBuffer();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (count <= 0 || !device)
        return false;
    IDirect3DIndexBuffer8* buffer = nullptr;
    if (FAILED(device->CreateIndexBuffer(UINT(count) * kIndexSize, 0, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &buffer)) ||
        !buffer)
        return false;
    m_IndexBuffer = buffer;
    m_IndexBuffer->GetDesc(&m_IndexBufferDesc);
    return true;
}

bool CMaterialGroup::Create(IDirect3DIndexBuffer8* indexBuffer)
{
    if (!indexBuffer)
        return false;
    // The reference is taken before the release because the argument may be the buffer already
    // held, whose last reference could otherwise go.
    indexBuffer->AddRef();
    ReleaseIndexBuffer();
    m_IndexBuffer = indexBuffer;
    m_IndexBuffer->GetDesc(&m_IndexBufferDesc);
    return true;
}

CMaterial* CMaterialGroup::GetMaterial() { return m_Material; }

void CMaterialGroup::SetMaterial(CMaterial* material)
{
    if (material)
        material->AddRef();
    if (m_Material)
        m_Material->Release();
    m_Material = material;
}

IDirect3DVertexBuffer8* CMaterialGroup::GetVertexBuffer() { return m_VertexBuffer; }

void CMaterialGroup::SetVertexBuffer(IDirect3DVertexBuffer8* vertexBuffer)
{
    if (vertexBuffer)
        vertexBuffer->AddRef();
    if (m_VertexBuffer)
        m_VertexBuffer->Release();
    m_VertexBuffer = vertexBuffer;
    if (m_VertexBuffer)
        m_VertexBuffer->GetDesc(&m_VertexBufferDesc);
}

IDirect3DIndexBuffer8* CMaterialGroup::GetIndexBuffer() { return m_IndexBuffer; }
D3DINDEXBUFFER_DESC* CMaterialGroup::GetIndexBufferDesc() { return &m_IndexBufferDesc; }
D3DVERTEXBUFFER_DESC* CMaterialGroup::GetVertexBufferDesc() { return &m_VertexBufferDesc; }

void CMaterialGroup::Render(CRenderContext* context)
{
    if (!m_Material || !m_IndexBuffer || !m_VertexBuffer)
        return;
    const int pass = context->GetPass();
    const bool blended = m_Material->EnableBlend() != 0;
    // A blending material in pass 0 makes both halves true and returns; in pass 1 the second half
    // is false and the group is drawn. A pass other than 0 and 1 draws nothing.
    if ((pass != 0 || blended) && (pass != 1 || !blended))
        return;
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return;
    m_Material->Enable();
    if (blended)
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Draw(device);
}

void CMaterialGroup::Draw(IDirect3DDevice8* device)
{
    const UINT vertices = m_VertexBufferDesc.Size / CVertex::SIZE;
    // At 2 bytes an index and 3 indices a triangle, 72 bytes give 36 indices and 12 triangles. One
    // or two left-over indices are dropped by the division.
    const UINT triangles = m_IndexBufferDesc.Size / kIndexSize / 3;
    device->SetStreamSource(0, m_VertexBuffer, CVertex::SIZE);
    device->SetVertexShader(CVertex::FVF);
    device->SetIndices(m_IndexBuffer, 0);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertices, 0, triangles);
}

} // namespace OrvaneEngine
