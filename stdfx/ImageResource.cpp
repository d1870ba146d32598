/*
 * Keeps a texture alive by a counted reference held from constructor to destructor; a null texture
 * is accepted.
 */
#include "stdfx/ImageResource.h"

namespace OrvaneStdFx {

namespace {

constexpr int kImageType = 4;

} // namespace

CImageResource::CImageResource(int id, IDirect3DTexture8* texture) : m_Id(id), m_Texture(texture)
{
    if (m_Texture)
        m_Texture->AddRef();
}

CImageResource::~CImageResource()
{
    if (m_Texture)
        m_Texture->Release();
}

IDirect3DTexture8* CImageResource::GetTexture()
{
    // Returned without AddRef: the caller must not release it on account of this call.
    return m_Texture;
}

int CImageResource::GetType()
{
    return kImageType;
}

int CImageResource::GetId()
{
    return m_Id;
}

void CImageResource::SetId(int id)
{
    m_Id = id;
}

} // namespace OrvaneStdFx
