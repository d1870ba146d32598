/*
 * Keeps a render target's texture, surfaces and viewport together under an id that can change.
 * References are taken once in the constructor and given back once in the destructor; the getters
 * lend bare pointers.
 */
#include "stdfx/ScreenResource.h"

namespace OrvaneStdFx {

namespace {

// Returns the pointer it was given, so a member initialiser can take the reference and store the
// pointer in one step.
template <class Object>
Object* Hold(Object* object)
{
    if (object)
        object->AddRef();
    return object;
}

template <class Object>
void Drop(Object* object)
{
    if (object)
        object->Release();
}

} // namespace

CScreenResource::CScreenResource(int id, IDirect3DTexture8* texture,
                                 IDirect3DSurface8* colorSurface, IDirect3DSurface8* depthSurface,
                                 const D3DVIEWPORT8& viewport)
    : m_Id(id),
      m_Texture(Hold(texture)),
      m_ColorSurface(Hold(colorSurface)),
      m_DepthSurface(Hold(depthSurface)),
      m_Viewport(viewport)
{
}

CScreenResource::~CScreenResource()
{
    // Only this object's own references go; a surface or texture with another holder lives on.
    Drop(m_ColorSurface);
    Drop(m_Texture);
    Drop(m_DepthSurface);
}

IDirect3DTexture8* CScreenResource::GetTexture()
{
    return nullptr;
}

int CScreenResource::GetType()
{
    return 0;
}

int CScreenResource::GetId()
{
    return m_Id;
}

void CScreenResource::SetId(int id)
{
    m_Id = id;
}

IDirect3DTexture8* CScreenResource::GetScreenTexture() const
{
    return m_Texture;
}

IDirect3DSurface8* CScreenResource::GetColorSurface() const
{
    return m_ColorSurface;
}

IDirect3DSurface8* CScreenResource::GetDepthSurface() const
{
    return m_DepthSurface;
}

const D3DVIEWPORT8& CScreenResource::GetViewport() const
{
    return m_Viewport;
}

} // namespace OrvaneStdFx
