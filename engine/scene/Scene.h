#pragma once

#include "engine/anim/SingleEnvelope.h"
#include "engine/core/Base.h"
#include "engine/core/FastArray.h"
#include "engine/scene/RenderContext.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

class CAmbientLight;
class CBone;
class CCamera;
class CFog;
class CHelper;
class CLight;
class CMaterial;
class CMesh;
class CNode;
class CParticleEmitter;
class CSkyBox;
class CSkyDome;

// One loaded scene: its nodes by kind, the roots of the hierarchy, its materials and the
// optional scene-wide ambient light, fog, sky box and sky dome. Every list entry and every
// scene-wide object holds a reference; lookups return borrowed pointers.
//
// Render draws a frame: animate, orient, camera, sky, depth, lights and fog, then three passes
// over the node tree (0 opaque material groups, 1 blended ones, 2 particles, unlit).
class CScene : public CBase {
public:
    CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // Nodes by kind. Adding (null ignored) puts the node in its kind list and in the node list,
    // with a reference for each. Removing a node its kind list holds takes it out of the kind
    // list, the node list and the root list (where it is there), dropping each reference;
    // removing one it does not hold changes nothing. Indexes are kept below the count.
    int GetMeshCount() const;
    CMesh* GetMesh(int index) const;
    void AddMesh(CMesh* mesh);
    void RemoveMesh(CMesh* mesh);

    int GetBoneCount() const;
    CBone* GetBone(int index) const;
    void AddBone(CBone* bone);
    void RemoveBone(CBone* bone);

    int GetCameraCount() const;
    CCamera* GetCamera(int index) const;
    void AddCamera(CCamera* camera);
    void RemoveCamera(CCamera* camera);

    int GetLightCount() const;
    CLight* GetLight(int index) const;
    void AddLight(CLight* light);
    void RemoveLight(CLight* light);

    int GetHelperCount() const;
    CHelper* GetHelper(int index) const;
    void AddHelper(CHelper* helper);
    void RemoveHelper(CHelper* helper);

    int GetParticleEmitterCount() const;
    CParticleEmitter* GetParticleEmitter(int index) const;
    void AddParticleEmitter(CParticleEmitter* emitter);
    void RemoveParticleEmitter(CParticleEmitter* emitter);

    // Every node added by kind, in the order added.
    int GetNodeCount() const;
    CNode* GetNode(int index) const;

    // The roots of the hierarchy, animated, oriented and drawn in this order.
    int GetRootNodeCount() const;
    CNode* GetRootNode(int index) const;
    void AddRootNode(CNode* node);  // null ignored

    // The first node of the node list (root list) whose type code shares a bit with the mask
    // and whose name equals name ignoring case; a node without a name never matches.
    CNode* FindNode(char* name, int mask) const;
    CNode* FindRootNode(char* name, int mask) const;

    int GetMaterialCount() const;
    CMaterial* GetMaterial(int index) const;
    void AddMaterial(CMaterial* material);  // null ignored
    // The first material whose name equals name ignoring case.
    CMaterial* FindMaterial(char* name) const;

    // The setters drop the old object and reference the new one; null clears.
    CAmbientLight* GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(CAmbientLight* ambientLight);
    CFog* GetFog() const { return m_Fog; }
    void SetFog(CFog* fog);
    CSkyBox* GetSkyBox() const { return m_SkyBox; }
    void SetSkyBox(CSkyBox* skyBox);
    CSkyDome* GetSkyDome() const { return m_SkyDome; }
    void SetSkyDome(CSkyDome* skyDome);

    // The camera Render uses when it is given none: a camera index held as a float so that it
    // can be animated. An index outside the camera list picks camera 0.
    int GetActiveCamera() const;  // truncated toward zero
    void SetActiveCamera(int index);
    CEnvelope* GetActiveCameraEnvelope() const { return m_ActiveCamera.GetEnvelope(); }
    void SetActiveCameraEnvelope(CEnvelope* envelope) { m_ActiveCamera.SetEnvelope(envelope); }

    // Depth testing and writing (on at first) and lighting (off at first) during Render.
    int EnableDepthBuffer() const { return m_DepthBufferEnabled; }
    void EnableDepthBuffer(int enable) { m_DepthBufferEnabled = enable; }
    int EnableLighting() const { return m_LightingEnabled; }
    void EnableLighting(int enable) { m_LightingEnabled = enable; }

    // Root nodes (each with its children), materials, fog, ambient light, the active-camera
    // envelope, sky box and sky dome, at the context's time.
    void UpdateAnimation(CRenderContext* context);
    // Orients every root node, with the identity as the parent matrix.
    void UpdateOrientation(CRenderContext* context);
    // Animates, orients and draws one frame through camera, or through the active camera when
    // camera is null. A scene with no camera at all is animated but not drawn (said once on
    // standard error for the scene). The context's pass is 2 afterwards.
    void Render(CRenderContext* context, CCamera* camera);

protected:
    ~CScene() override;

private:
    void BreakLinks();
    template <class T, int N>
    void AddByKind(TFastArray<T, N>& kind, T* node);
    template <class T, int N>
    void RemoveByKind(TFastArray<T, N>& kind, T* node);
    CCamera* ChooseCamera(CRenderContext* context, CCamera* camera);
    void SetDeviceStates(IDirect3DDevice8* device);
    void DrawPasses(IDirect3DDevice8* device, CRenderContext* context);

    int m_DepthBufferEnabled;
    int m_LightingEnabled;
    TFastArray<CNode, 50> m_Nodes;
    TFastArray<CNode, 50> m_RootNodes;
    TFastArray<CMesh, 50> m_Meshes;
    CSingleEnvelope m_ActiveCamera;
    TFastArray<CCamera, 50> m_Cameras;
    TFastArray<CBone, 50> m_Bones;
    TFastArray<CLight, 25> m_Lights;
    TFastArray<CHelper, 50> m_Helpers;
    TFastArray<CParticleEmitter, 50> m_ParticleEmitters;
    CAmbientLight* m_AmbientLight;
    CFog* m_Fog;
    CSkyBox* m_SkyBox;
    CSkyDome* m_SkyDome;
    TFastArray<CMaterial, 50> m_Materials;
    bool m_ToldNoCamera;
};

} // namespace OrvaneEngine
