#pragma once

#include "engine/core/ResourceManager.h"

namespace OrvaneStdFx {

// "createSkyBox": a sky box (CSkyBoxResource) of six images through the texture cache, which
// the scene effect draws behind a scene. It answers GetName with "CreateSkyBox"; names are
// looked up ignoring case.
//   "left", "right", "up", "down", "front", "back"  string  the face images (TGA or JPEG)
//   "quality", "mipmaps", "filter", "mipmapfilter"   1 int "0"  as for "loadImage"
// A face that is not named or does not load stays empty and is not drawn; the resource is made
// whatever faces it has.
class CCreateSkyBoxManager : public OrvaneEngine::CResourceManager {
public:
    explicit CCreateSkyBoxManager(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CResourceManager* Clone() override;
    OrvaneEngine::CResource* CreateResource(int id) override;

protected:
    ~CCreateSkyBoxManager() override;
};

} // namespace OrvaneStdFx
