#pragma once

#include "engine/core/Base.h"
#include "engine/core/FastArray.h"
#include "kesto/kesto.h"

namespace OrvaneEngine {

class CBone;
class CCamera;
class CEnvelope;
class CHelper;
class CLight;
class CMesh;
class CNode;
class CScene;
class CTextureParam;

// Turns a LightWave scene file (LWS) into an engine scene: a mesh per object layer (loaded with
// CImportLWO, from the written path or beside the scene file), a helper per null object, the
// bones of each mesh in its skeleton, lights, cameras, the ambient light and the fog, every
// motion channel as an envelope, targets and parents linked through the items' unique names,
// and morphs. The scene file is read by the LightWave library through CFile (disk or archive).
//
// Object items of the same file and layer share one mesh's geometry: the second and later ones
// are instances of the first. The mesh cache lives from one Close to the next and holds a
// reference on each mesh, so repeated Converts share geometry safely.
class CImportLWS : public CBase {
public:
    static constexpr int MESH_CACHE_STEP = 50;

    CImportLWS();

    // Loads the scene file (after Close); false when it cannot be opened or read.
    bool Import(const char* fileName);
    // A new scene (the caller's reference); null when nothing is loaded or param is null.
    CScene* Convert(CTextureParam* param);
    // Frees the scene file and empties the mesh cache.
    void Close();

protected:
    ~CImportLWS() override;

private:
    CHelper* ConvertNullObject(KESTO_OBJECT* object);
    CMesh* ConvertMesh(KESTO_OBJECT* object);
    CBone* ConvertBone(KESTO_BONE* bone);
    CLight* ConvertLight(KESTO_LIGHT* light);
    CCamera* ConvertCamera(KESTO_CAMERA* camera);
    CEnvelope* ConvertEnvelope(KESTO_ENVELOPE* envelope);

    void ConvertObjects();
    void ConvertBones(KESTO_OBJECT* object, CMesh* mesh);
    CMesh* InstanceOf(const char* key);
    CMesh* LoadMesh(KESTO_OBJECT* object);
    void ConvertMorphMixer(KESTO_OBJECT* object, CMesh* mesh);
    void SetMotion(CNode* node, const KESTO_MOTION& motion, bool withScale);
    void SetFieldOfView(CCamera* node, KESTO_CAMERA* camera);
    void SetLightValues(CLight* node, KESTO_LIGHT* light);
    const char* SceneName() const { return m_FileName ? m_FileName : ""; }

    void LinkItems();
    void Link(const char* uniqueName, int target, int parent);
    void LinkMorph(KESTO_OBJECT* object);
    void AddRoots();
    void ConvertAmbientLight();
    void ConvertFog();
    void PrecalcBoneWeights();
    void ClearMeshCache();

    KESTO_LWS* m_Lws;
    CScene* m_Scene;
    CTextureParam* m_TextureParam;
    TFastArray<CMesh, MESH_CACHE_STEP> m_Meshes;
    char* m_FileName;
};

} // namespace OrvaneEngine
