/*
 * Keeps a scene's nodes, materials and scene-wide objects by counted references, and turns them
 * into one drawn frame. A node added by kind sits in its kind list and in the node list, but the
 * per-frame tree walks start at the root list alone, so a node is animated, oriented and drawn
 * through a root. Render runs the steps in a fixed order: animation, orientation, camera, sky,
 * device states, three passes. Each step uses what the one before it left in the nodes or on the
 * device. The destructor cuts the links between nodes while the lists still hold them, then
 * releases list by list.
 */
#include "engine/scene/Scene.h"

#include "engine/core/CountedSlot.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/AmbientLight.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Fog.h"
#include "engine/scene/Helper.h"
#include "engine/scene/Light.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/SkyBox.h"
#include "engine/scene/SkyDome.h"

#include <cstdio>
#include <strings.h>

namespace OrvaneEngine {

namespace {

template <class T, int N>
void ReleaseAll(TFastArray<T, N>& list)
{
    // Gives back the one reference this list took for each entry. A node held by three lists is
    // therefore released three times, once by each list's own call.
    for (T* item : list)
        item->Release();
    list.Clear();
}

bool NameMatches(const char* nodeName, const char* name)
{
    // strcasecmp needs two real strings, so a null on either side counts as no match, even when
    // both are null.
    return nodeName && name && strcasecmp(nodeName, name) == 0;
}

template <int N>
CNode* FindIn(const TFastArray<CNode, N>& list, const char* name, int mask)
{
    for (CNode* node : list) {
        // Any shared bit is enough: a mask of 6 accepts type codes 2 and 4, and a mask of 0 finds
        // nothing. With duplicate names, the entry nearest the front of the list wins.
        if ((node->GetNodeType() & mask) != 0 && NameMatches(node->GetNodeName(), name))
            return node;
    }
    return nullptr;
}

} // namespace

template <class T, int N>
void CScene::AddByKind(TFastArray<T, N>& kind, T* node)
{
    if (!node)
        return;
    // One reference for each of the two lists, matching what RemoveByKind and the destructor give
    // back. The root list is not touched: a node that is not some root's descendant also needs
    // AddRootNode to be drawn.
    node->AddRef();
    kind.Add(node);
    node->AddRef();
    m_Nodes.Add(node);
}

template <class T, int N>
void CScene::RemoveByKind(TFastArray<T, N>& kind, T* node)
{
    // The kind list decides whether the scene holds the node. If it is not there, the other two
    // lists are left alone and no reference is dropped.
    if (!node || !kind.Remove(node))
        return;
    // Released once the node is out of every list.
    int references = 1;
    // The count starts at 1 for the kind list and grows for each further list that held the node.
    // A mesh that is also a root ends at 3, matching the two AddRef calls in AddByKind and the one
    // in AddRootNode.
    if (m_Nodes.Remove(node))
        ++references;
    if (m_RootNodes.Remove(node))
        ++references;
    while (references-- > 0)
        node->Release();
}

CScene::CScene()
    : m_DepthBufferEnabled(1), m_LightingEnabled(0), m_AmbientLight(nullptr), m_Fog(nullptr),
      m_SkyBox(nullptr), m_SkyDome(nullptr), m_ToldNoCamera(false)
{
}

CScene::~CScene()
{
    // Must come first, because it finds the nodes and meshes through the lists that the following
    // calls empty.
    BreakLinks();
    ReleaseAll(m_RootNodes);
    ReleaseAll(m_Meshes);
    ReleaseAll(m_Cameras);
    ReleaseAll(m_Bones);
    ReleaseAll(m_Lights);
    ReleaseAll(m_Helpers);
    ReleaseAll(m_ParticleEmitters);
    ReleaseAll(m_Nodes);
    SetAmbientLight(nullptr);
    SetFog(nullptr);
    SetSkyBox(nullptr);
    SetSkyDome(nullptr);
    ReleaseAll(m_Materials);
}

// Links between the scene's objects can form cycles (a mesh holds its skeleton, the skeleton its
// bones, a root bone its parent mesh; two nodes may target each other), which reference counts
// alone never free. The scene owns its graph, so it cuts the links before letting go of it.
void CScene::BreakLinks()
{
    // The lists still hold their references here, so dropping a target or parent cannot free a
    // node that the loop has yet to visit.
    for (int i = 0; i < m_Nodes.GetCount(); ++i) {
        CNode* node = m_Nodes.Get(i);
        node->SetTarget(nullptr);
        node->SetParent(nullptr);
    }
    for (int i = 0; i < m_Meshes.GetCount(); ++i) {
        m_Meshes.Get(i)->SetMeshSkeleton(nullptr);
        m_Meshes.Get(i)->SetMorph(nullptr);
    }
}

// ---- Lists ----------------------------------------------------------------------------------

int CScene::GetMeshCount() const { return m_Meshes.GetCount(); }
CMesh* CScene::GetMesh(int index) const { return m_Meshes.Get(index); }
void CScene::AddMesh(CMesh* mesh) { AddByKind(m_Meshes, mesh); }
void CScene::RemoveMesh(CMesh* mesh) { RemoveByKind(m_Meshes, mesh); }

int CScene::GetBoneCount() const { return m_Bones.GetCount(); }
CBone* CScene::GetBone(int index) const { return m_Bones.Get(index); }
void CScene::AddBone(CBone* bone) { AddByKind(m_Bones, bone); }
void CScene::RemoveBone(CBone* bone) { RemoveByKind(m_Bones, bone); }

int CScene::GetCameraCount() const { return m_Cameras.GetCount(); }
CCamera* CScene::GetCamera(int index) const { return m_Cameras.Get(index); }
void CScene::AddCamera(CCamera* camera) { AddByKind(m_Cameras, camera); }
void CScene::RemoveCamera(CCamera* camera) { RemoveByKind(m_Cameras, camera); }

int CScene::GetLightCount() const { return m_Lights.GetCount(); }
CLight* CScene::GetLight(int index) const { return m_Lights.Get(index); }
void CScene::AddLight(CLight* light) { AddByKind(m_Lights, light); }
void CScene::RemoveLight(CLight* light) { RemoveByKind(m_Lights, light); }

int CScene::GetHelperCount() const { return m_Helpers.GetCount(); }
CHelper* CScene::GetHelper(int index) const { return m_Helpers.Get(index); }
void CScene::AddHelper(CHelper* helper) { AddByKind(m_Helpers, helper); }
void CScene::RemoveHelper(CHelper* helper) { RemoveByKind(m_Helpers, helper); }

int CScene::GetParticleEmitterCount() const { return m_ParticleEmitters.GetCount(); }
CParticleEmitter* CScene::GetParticleEmitter(int index) const { return m_ParticleEmitters.Get(index); }
void CScene::AddParticleEmitter(CParticleEmitter* emitter)
{
    AddByKind(m_ParticleEmitters, emitter);
}
void CScene::RemoveParticleEmitter(CParticleEmitter* emitter)
{
    RemoveByKind(m_ParticleEmitters, emitter);
}

int CScene::GetNodeCount() const { return m_Nodes.GetCount(); }
CNode* CScene::GetNode(int index) const { return m_Nodes.Get(index); }

int CScene::GetRootNodeCount() const { return m_RootNodes.GetCount(); }
CNode* CScene::GetRootNode(int index) const { return m_RootNodes.Get(index); }

void CScene::AddRootNode(CNode* node)
{
    if (!node)
        return;
    // This reference belongs to the root list alone. The node does not enter the node list, so
    // FindNode and GetNode see it only if it was also added by kind.
    node->AddRef();
    m_RootNodes.Add(node);
}

CNode* CScene::FindNode(char* name, int mask) const
{
    return FindIn(m_Nodes, name, mask);
}

CNode* CScene::FindRootNode(char* name, int mask) const
{
    return FindIn(m_RootNodes, name, mask);
}

int CScene::GetMaterialCount() const { return m_Materials.GetCount(); }
CMaterial* CScene::GetMaterial(int index) const { return m_Materials.Get(index); }

void CScene::AddMaterial(CMaterial* material)
{
    if (!material)
        return;
    material->AddRef();
    m_Materials.Add(material);
}

CMaterial* CScene::FindMaterial(char* name) const
{
    for (CMaterial* material : m_Materials) {
        if (NameMatches(material->GetName(), name))
            return material;
    }
    return nullptr;
}

void CScene::SetAmbientLight(CAmbientLight* ambientLight) { SetCountedSlot(m_AmbientLight, ambientLight); }
void CScene::SetFog(CFog* fog) { SetCountedSlot(m_Fog, fog); }
void CScene::SetSkyBox(CSkyBox* skyBox) { SetCountedSlot(m_SkyBox, skyBox); }
void CScene::SetSkyDome(CSkyDome* skyDome) { SetCountedSlot(m_SkyDome, skyDome); }

int CScene::GetActiveCamera() const
{
    // Reports the stored value without checking it against the camera list. With 3 cameras and a
    // value of 7 it returns 7, although Render would draw through camera 0.
    return static_cast<int>(static_cast<float>(m_ActiveCamera));
}

void CScene::SetActiveCamera(int index)
{
    // The index is not checked here, so it can be set before the cameras are added; ChooseCamera
    // applies the range when a frame is drawn.
    m_ActiveCamera = static_cast<float>(index);
}

// ---- The frame ------------------------------------------------------------------------------

void CScene::UpdateAnimation(CRenderContext* context)
{
    for (CNode* node : m_RootNodes)
        node->UpdateAnimation(context);
    for (CMaterial* material : m_Materials)
        material->UpdateAnimation(context);
    if (m_Fog)
        m_Fog->UpdateAnimation(context);
    if (m_AmbientLight)
        m_AmbientLight->UpdateAnimation(context);
    // Evaluated before Render calls ChooseCamera, so an animated camera switch takes effect in the
    // same frame.
    m_ActiveCamera.Eval(context->GetTime());
    if (m_SkyBox)
        m_SkyBox->UpdateAnimation(context);
    if (m_SkyDome)
        m_SkyDome->UpdateAnimation(context);
}

void CScene::UpdateOrientation(CRenderContext* context)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (CNode* node : m_RootNodes)
        node->UpdateOrientation(context, &identity);
}

CCamera* CScene::ChooseCamera(CRenderContext* context, CCamera* camera)
{
    if (camera) {
        // Oriented as if it had no parent.
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // The given camera need not be in this scene's tree, so the walks over the root nodes may
        // not have brought it up to date.
        camera->UpdateAnimation(context);
        camera->UpdateOrientation(context, &identity);
        return camera;
    }
    const float active = m_ActiveCamera;
    // The range is tested on the float, before the cast. With 3 cameras, 2.9 gives camera 2, while
    // 3.0 and -0.5 both fall through to camera 0.
    if (active >= 0.0f && active < static_cast<float>(m_Cameras.GetCount()))
        return m_Cameras.Get(static_cast<int>(active));
    // Camera 0 exists at this point, because Render has already returned if no camera was given
    // and the list is empty.
    return m_Cameras.Get(0);
}

void CScene::SetDeviceStates(IDirect3DDevice8* device)
{
    // With depth off, nothing is tested or written, so nodes cover one another purely in drawing
    // order.
    if (m_DepthBufferEnabled) {
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    } else {
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }

    if (m_LightingEnabled) {
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        if (m_AmbientLight)
            m_AmbientLight->Enable();
        else
            device->SetRenderState(D3DRS_AMBIENT, 0);
        // A light's position in the list becomes its device light index, which Render relies on
        // when it switches the lights off again.
        for (int i = 0; i < m_Lights.GetCount(); ++i)
            m_Lights.Get(i)->Enable(i);
    } else {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }

    if (m_Fog)
        m_Fog->Enable();
    else
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

void CScene::DrawPasses(IDirect3DDevice8* device, CRenderContext* context)
{
    // The whole tree is walked once per pass, not each node three times in a row, so the opaque
    // groups of every node are drawn before the first blended one.
    for (int pass = 0; pass < 3; ++pass) {
        context->SetPass(pass);
        // Particles are drawn unlit. Nothing turns lighting back on here, since this is the last
        // pass and Render pops the device state afterwards.
        if (pass == 2)
            device->SetRenderState(D3DRS_LIGHTING, FALSE);
        for (CNode* node : m_RootNodes)
            node->Render(context);
    }
}

void CScene::Render(CRenderContext* context, CCamera* camera)
{
    // Done before any early return, so the scene's animation keeps up with the context's time even
    // when nothing can be drawn.
    UpdateAnimation(context);
    UpdateOrientation(context);

    if (!camera && m_Cameras.GetCount() == 0) {
        if (!m_ToldNoCamera)
            std::fprintf(stderr, "Scene: no camera to render through; the scene is not drawn.\n");
        m_ToldNoCamera = true;
        return;
    }
    CRenderDevice* renderDevice = CRenderDevice::GetInstance();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    // Leaves before PushState and BeginScene, so neither is left without its partner.
    if (!renderDevice || !device)
        return;

    renderDevice->PushState();
    device->BeginScene();

    // The camera goes first because the sky's backdrop reads the view matrix from the device and
    // strips its translation.
    ChooseCamera(context, camera)->Enable();
    if (m_SkyBox)
        m_SkyBox->Render(context);
    if (m_SkyDome)
        m_SkyDome->Render(context);

    // Set after the sky, so the node passes start from the scene's own depth, lighting and fog
    // states.
    SetDeviceStates(device);
    DrawPasses(device, context);

    // Covers the same indexes as SetDeviceStates, so the light list must not change while the
    // passes run. It also runs when lighting is off.
    for (int i = 0; i < m_Lights.GetCount(); ++i)
        device->LightEnable(i, FALSE);
    device->EndScene();
    renderDevice->PopState();
}

} // namespace OrvaneEngine
