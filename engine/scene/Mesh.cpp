/*
 * Keeps a vertex buffer with the material groups that draw from it, and deforms and draws it each
 * frame. UpdateAnimation runs the node's channels, lets the morph and the skin write new vertices,
 * then goes on to the children. Render sets the world transform and hands the context to the
 * groups, which choose for themselves whether they draw in this pass. Groups, morph maps, morph,
 * skin and buffer are reference counted, and the destructor gives those references back.
 */
#include "engine/scene/Mesh.h"

#include "engine/core/CountedSlot.h"
#include "engine/core/NameCopy.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/MaterialGroup.h"
#include "engine/scene/MeshSkeleton.h"
#include "engine/scene/Morph.h"
#include "engine/scene/MorphMap.h"
#include "engine/scene/Vertex.h"

#include <strings.h>

namespace OrvaneEngine {

namespace {

// Gives back one reference per entry, matching the AddRef made for each Add; an object added twice
// is therefore released twice.
template <typename T, int N>
void ReleaseAll(TFastArray<T, N>& list)
{
    for (T* item : list)
        item->Release();
    list.Clear();
}

} // namespace

CMesh::CMesh() = default;

CMesh::~CMesh()
{
    SetFileName(nullptr);
    ReleaseAll(m_MaterialGroups);
    ReleaseAll(m_MorphMaps);
    SetMorph(nullptr);
    SetMeshSkeleton(nullptr);
    ReleaseVertexBuffer();
}

void CMesh::ReleaseVertexBuffer()
{
    if (m_VertexBuffer)
        m_VertexBuffer->Release();
    m_VertexBuffer = nullptr;
    m_VertexBufferDesc = {};
}

// ---- Geometry ---------------------------------------------------------------------------

bool CMesh::Create(int count)
{
    if (count <= 0)
        return false;
    // The count is checked before this point, so a bad count leaves the old buffer in place, while
    // a missing device or a failed creation leaves the mesh with none.
    ReleaseVertexBuffer();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    // Keeps the byte size in the creation call from wrapping round to a small number, which would
    // give a buffer shorter than count vertices.
    if (!device || UINT(count) > ~0u / CVertex::SIZE)
        return false;
    IDirect3DVertexBuffer8* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(UINT(count) * CVertex::SIZE, 0, CVertex::FVF,
                                          D3DPOOL_DEFAULT, &buffer)) ||
        !buffer)
        return false;
    m_VertexBuffer = buffer;
    m_VertexBuffer->GetDesc(&m_VertexBufferDesc);
    return true;
}

bool CMesh::Create(IDirect3DVertexBuffer8* vertexBuffer)
{
    if (!vertexBuffer)
        return false;
    // Referencing first keeps the buffer alive when the mesh is given the one it already holds.
    vertexBuffer->AddRef();
    ReleaseVertexBuffer();
    m_VertexBuffer = vertexBuffer;
    m_VertexBuffer->GetDesc(&m_VertexBufferDesc);
    return true;
}

IDirect3DVertexBuffer8* CMesh::GetVertexBuffer() { return m_VertexBuffer; }
D3DVERTEXBUFFER_DESC* CMesh::GetVertexBufferDesc() { return &m_VertexBufferDesc; }

int CMesh::GetVertexCount()
{
    return m_VertexBuffer ? int(m_VertexBufferDesc.Size / CVertex::SIZE) : 0;
}

// ---- Material groups and morph maps -----------------------------------------------------

void CMesh::AddMaterialGroup(CMaterialGroup* group)
{
    if (!group)
        return;
    group->AddRef();
    m_MaterialGroups.Add(group);
}

int CMesh::GetMaterialGroupCount() { return m_MaterialGroups.GetCount(); }
CMaterialGroup* CMesh::GetMaterialGroup(int index) { return m_MaterialGroups.Get(index); }

CMaterialGroup* CMesh::FindMaterialGroup(CMaterial* material)
{
    for (CMaterialGroup* group : m_MaterialGroups) {
        if (group->GetMaterial() == material)
            return group;
    }
    return nullptr;
}

void CMesh::AddMorphMap(CMorphMap* map)
{
    if (!map)
        return;
    map->AddRef();
    m_MorphMaps.Add(map);
}

int CMesh::GetMorphMapCount() { return m_MorphMaps.GetCount(); }
CMorphMap* CMesh::GetMorphMap(int index) { return m_MorphMaps.Get(index); }

CMorphMap* CMesh::FindMorphMap(const char* name)
{
    if (!name)
        return nullptr;
    for (CMorphMap* map : m_MorphMaps) {
        // Maps without a name are passed over, as strcasecmp needs two real strings.
        if (map->GetName() && strcasecmp(map->GetName(), name) == 0)
            return map;
    }
    return nullptr;
}

// ---- Deformers, flags, file name --------------------------------------------------------

CMorph* CMesh::GetMorph() { return m_Morph; }
void CMesh::SetMorph(CMorph* morph) { SetCountedSlot(m_Morph, morph); }
CMeshSkeleton* CMesh::GetMeshSkeleton() { return m_MeshSkeleton; }
void CMesh::SetMeshSkeleton(CMeshSkeleton* skeleton) { SetCountedSlot(m_MeshSkeleton, skeleton); }

int CMesh::UnseenByCamera() { return m_UnseenByCamera; }
void CMesh::UnseenByCamera(int unseen) { m_UnseenByCamera = unseen; }
int CMesh::UnaffectedByFog() { return m_UnaffectedByFog; }
void CMesh::UnaffectedByFog(int unaffected) { m_UnaffectedByFog = unaffected; }

char* CMesh::GetFileName() { return m_FileName; }

void CMesh::SetFileName(const char* name)
{
    SetNameCopy(m_FileName, name);
}

CMesh* CMesh::MakeInstance()
{
    CMesh* instance = new CMesh();
    // Adds the instance's own reference to the shared buffer and reads its description. If this
    // mesh has no buffer, the call returns false and the instance simply starts without one.
    instance->Create(m_VertexBuffer);
    // The group objects themselves are shared, so a new material set on one of them shows in the
    // original and in the instances alike.
    for (CMaterialGroup* group : m_MaterialGroups)
        instance->AddMaterialGroup(group);
    instance->SetNodeName(GetNodeName());
    instance->SetFileName(m_FileName);
    instance->m_UnseenByCamera = m_UnseenByCamera;
    instance->m_UnaffectedByFog = m_UnaffectedByFog;
    return instance;
}

// ---- Frame ------------------------------------------------------------------------------

int CMesh::GetNodeType() { return NODETYPE_MESH; }

void CMesh::UpdateAnimation(CRenderContext* context)
{
    // The node's own channels come first and the children last, with the vertex rewrite between
    // them.
    UpdateNodeChannels(context);
    Deform(context);
    UpdateChildrenAnimation(context);
}

// The skin follows the bones as the previous UpdateOrientation left them. When it rewrites
// the whole of this mesh's buffer, the morph's writing into the same buffer would be
// overwritten unseen, so the morph is only animated.
void CMesh::Deform(CRenderContext* context)
{
    const bool skinned = m_MeshSkeleton && m_MeshSkeleton->RewritesMesh(this);
    if (m_Morph) {
        m_Morph->UpdateAnimation(context);
        // A morph that writes into another mesh is still rendered, since this mesh's skin does not
        // overwrite that buffer.
        if (!skinned || m_Morph->GetDest() != this)
            m_Morph->Render(context);
    }
    // The skin comes after the morph and starts from its own rest copy, so it does not build on
    // what the morph wrote.
    if (m_MeshSkeleton)
        m_MeshSkeleton->ApplyBonesToMesh();
}

void CMesh::Render(CRenderContext* context)
{
    // Only drawing stops here: UpdateAnimation does not look at this flag, so a hidden mesh goes
    // on deforming.
    if (m_UnseenByCamera)
        return;
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    // Without a device only this mesh's groups are skipped; the children are still visited.
    if (device)
        RenderGroups(context, device);
    RenderChildren(context);
}

void CMesh::RenderGroups(CRenderContext* context, IDirect3DDevice8* device)
{
    device->SetTransform(D3DTS_WORLD, GetOrientation());
    // Stays FALSE unless the mesh refuses fog and fog was on, so the test after the loop restores
    // the state only when it was changed here.
    DWORD fog = FALSE;
    if (m_UnaffectedByFog) {
        device->GetRenderState(D3DRS_FOGENABLE, &fog);
        if (fog)
            device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    }
    for (CMaterialGroup* group : m_MaterialGroups)
        group->Render(context);
    if (fog)
        device->SetRenderState(D3DRS_FOGENABLE, fog);
}

} // namespace OrvaneEngine
