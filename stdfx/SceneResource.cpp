/*
 * Keeps one counted reference on a scene for as long as the resource lives and lends the scene out
 * without adding another.
 */
#include "stdfx/SceneResource.h"

#include "engine/scene/Scene.h"

namespace OrvaneStdFx {

using OrvaneEngine::CScene;

CSceneResource::CSceneResource(int id, CScene* scene) : m_Id(id), m_Scene(scene)
{
    if (m_Scene)
        m_Scene->AddRef();
}

CSceneResource::~CSceneResource()
{
    // Pairs with the AddRef of the constructor; a null scene skipped both.
    if (m_Scene)
        m_Scene->Release();
}

IDirect3DTexture8* CSceneResource::GetTexture()
{
    return nullptr;
}

int CSceneResource::GetType()
{
    return 0;
}

int CSceneResource::GetId()
{
    return m_Id;
}

void CSceneResource::SetId(int id)
{
    m_Id = id;
}

CScene* CSceneResource::GetScene() const
{
    return m_Scene;
}

} // namespace OrvaneStdFx
