/*
 * Keeps one counted reference on a sky box for as long as the resource lives and lends the sky box
 * out without adding another.
 */
#include "stdfx/SkyBoxResource.h"

#include "engine/scene/SkyBox.h"

namespace OrvaneStdFx {

using OrvaneEngine::CSkyBox;

CSkyBoxResource::CSkyBoxResource(int id, CSkyBox* skyBox) : m_Id(id), m_SkyBox(skyBox)
{
    if (m_SkyBox)
        m_SkyBox->AddRef();
}

CSkyBoxResource::~CSkyBoxResource()
{
    // Pairs with the AddRef of the constructor; a null sky box skipped both.
    if (m_SkyBox)
        m_SkyBox->Release();
}

IDirect3DTexture8* CSkyBoxResource::GetTexture()
{
    return nullptr;
}

int CSkyBoxResource::GetType()
{
    return 0;
}

int CSkyBoxResource::GetId()
{
    return m_Id;
}

void CSkyBoxResource::SetId(int id)
{
    m_Id = id;
}

CSkyBox* CSkyBoxResource::GetSkyBox() const
{
    return m_SkyBox;
}

} // namespace OrvaneStdFx
