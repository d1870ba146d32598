/*
 * Builds a scene resource in two steps: the importer reads the scene file, then converts what it
 * read into a CScene using the texture settings. The importer lives only for the length of
 * CreateResource, while the scene goes on in the CSceneResource.
 */
#include "stdfx/LoadSceneManager.h"

#include "engine/core/Property.h"
#include "engine/import/ImportLWS.h"
#include "engine/scene/Scene.h"
#include "stdfx/EffectProperties.h"
#include "stdfx/SceneResource.h"
#include "stdfx/TextureParams.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CImportLWS;
using OrvaneEngine::CProperty;
using OrvaneEngine::CResource;
using OrvaneEngine::CResourceManager;
using OrvaneEngine::CScene;
using OrvaneEngine::CTextureParam;

CLoadSceneManager::CLoadSceneManager(CEffectPlayer* player) : CResourceManager(player)
{
    AddProperty("filename", 1, "", CProperty::TypeString);
    AddProperty("quality", 1, "0", CProperty::TypeInteger);
    AddProperty("mipmaps", 1, "0", CProperty::TypeInteger);
    AddProperty("filter", 1, "0", CProperty::TypeInteger);
    AddProperty("mipmapfilter", 1, "0", CProperty::TypeInteger);
}

CLoadSceneManager::~CLoadSceneManager() = default;

const char* CLoadSceneManager::GetName()
{
    return "loadScene";
}

CResourceManager* CLoadSceneManager::Clone()
{
    return new CLoadSceneManager(GetEffectPlayer());
}

CResource* CLoadSceneManager::CreateResource(int id)
{
    char fileName[kStringBufferSize];
    ReadString(*this, "filename", fileName);
    if (fileName[0] == '\0')
        return nullptr;

    CTextureParam param = ReadTextureParam(*this);
    CImportLWS* importer = new CImportLWS();
    // Convert runs only after a successful Import; a failure of either step leaves scene null.
    CScene* scene = importer->Import(fileName) ? importer->Convert(&param) : nullptr;
    // Released before the null test, so the importer is given up on the failure path too.
    importer->Release();
    if (!scene)
        return nullptr;

    CResource* resource = new CSceneResource(id, scene);
    // Gives up the local reference only once the resource has been constructed around the scene,
    // so the scene is alive during the constructor.
    scene->Release();
    return resource;
}

} // namespace OrvaneStdFx
