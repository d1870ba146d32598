/*
 * Builds a sky box from up to six textures and wraps it in a resource. One table of faces drives
 * both the constructor, which adds a string property for each, and CreateResource, which loads the
 * named images and puts them on the box.
 */
#include "stdfx/CreateSkyBoxManager.h"

#include "engine/core/Property.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/SkyBox.h"
#include "stdfx/EffectProperties.h"
#include "stdfx/SkyBoxResource.h"
#include "stdfx/TextureParams.h"

namespace OrvaneStdFx {

using OrvaneEngine::CEffectPlayer;
using OrvaneEngine::CProperty;
using OrvaneEngine::CResource;
using OrvaneEngine::CResourceManager;
using OrvaneEngine::CSkyBox;
using OrvaneEngine::CTextureManager;
using OrvaneEngine::CTextureParam;

namespace {

// Pairs a property name with the setter of its face, so that an image named for one side cannot
// end up on another.
struct SFace {
    const char* property;
    void (CSkyBox::*set)(IDirect3DTexture8*);
};

const SFace kFaces[] = {
    {"left", &CSkyBox::SetLeft},   {"right", &CSkyBox::SetRight}, {"up", &CSkyBox::SetUp},
    {"down", &CSkyBox::SetDown},   {"front", &CSkyBox::SetFront}, {"back", &CSkyBox::SetBack},
};

} // namespace

CCreateSkyBoxManager::CCreateSkyBoxManager(CEffectPlayer* player) : CResourceManager(player)
{
    for (const SFace& face : kFaces)
        AddProperty(face.property, 1, "", CProperty::TypeString);
    AddProperty("quality", 1, "0", CProperty::TypeInteger);
    AddProperty("mipmaps", 1, "0", CProperty::TypeInteger);
    AddProperty("filter", 1, "0", CProperty::TypeInteger);
    AddProperty("mipmapfilter", 1, "0", CProperty::TypeInteger);
}

CCreateSkyBoxManager::~CCreateSkyBoxManager() = default;

const char* CCreateSkyBoxManager::GetName()
{
    return "CreateSkyBox";
}

CResourceManager* CCreateSkyBoxManager::Clone()
{
    return new CCreateSkyBoxManager(GetEffectPlayer());
}

CResource* CCreateSkyBoxManager::CreateResource(int id)
{
    CTextureParam param = ReadTextureParam(*this);
    CSkyBox* skyBox = new CSkyBox();
    for (const SFace& face : kFaces) {
        char fileName[kStringBufferSize];
        ReadString(*this, face.property, fileName);
        if (fileName[0] == '\0')
            continue;
        IDirect3DTexture8* texture = CTextureManager::Load(fileName, &param);
        if (!texture)
            continue;
        (skyBox->*face.set)(texture);
        // The reference from Load is given back here, so the setter must have taken one for the
        // box.
        texture->Release();
    }
    // The resource must take its own reference to the box before the Release that follows.
    CResource* resource = new CSkyBoxResource(id, skyBox);
    skyBox->Release();
    return resource;
}

} // namespace OrvaneStdFx
