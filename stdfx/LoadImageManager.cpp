/*
 * Loads a texture from the file named by the properties and wraps it in a CImageResource. The
 * properties are read when CreateResource runs, so later changes do not affect a resource already
 * made. Ownership of the texture passes from the loader's reference to the one the resource takes.
 */
#include "stdfx/LoadImageManager.h"

#include "engine/core/Property.h"
#include "engine/render/TextureManager.h"
#include "stdfx/EffectProperties.h"
#include "stdfx/ImageResource.h"
#include "stdfx/TextureParams.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CResource;
using OrvaneEngine::CResourceManager;
using OrvaneEngine::CTextureManager;
using OrvaneEngine::CTextureParam;

CLoadImageManager::CLoadImageManager(CEffectPlayer* player) : CResourceManager(player)
{
    // These names must match the ones read in CreateResource: a mismatch raises no error but reads
    // as an empty string or 0.
    AddProperty("filename", 1, "", CProperty::TypeString);
    AddProperty("alphafilename", 1, "", CProperty::TypeString);
    AddProperty("quality", 1, "0", CProperty::TypeInteger);
    AddProperty("mipmaps", 1, "0", CProperty::TypeInteger);
    AddProperty("filter", 1, "0", CProperty::TypeInteger);
    AddProperty("mipmapfilter", 1, "0", CProperty::TypeInteger);
}

CLoadImageManager::~CLoadImageManager() = default;

const char* CLoadImageManager::GetName()
{
    return "loadImage";
}

CResourceManager* CLoadImageManager::Clone()
{
    return new CLoadImageManager(GetEffectPlayer());
}

CResource* CLoadImageManager::CreateResource(int id)
{
    char fileName[kStringBufferSize];
    ReadString(*this, "filename", fileName);
    if (fileName[0] == '\0')
        return nullptr;

    char alphaFileName[kStringBufferSize];
    ReadString(*this, "alphafilename", alphaFileName);
    CTextureParam param = ReadTextureParam(*this);
    // Only a non-empty alpha name selects the overload that takes two files.
    IDirect3DTexture8* texture = alphaFileName[0] != '\0'
                                     ? CTextureManager::Load(fileName, alphaFileName, &param)
                                     : CTextureManager::Load(fileName, &param);
    if (!texture)
        return nullptr;

    CResource* resource = new CImageResource(id, texture);
    // The resource took its own reference in its constructor, so dropping this one leaves the
    // texture alive exactly as long as someone still holds it.
    texture->Release();
    return resource;
}

} // namespace OrvaneStdFx
