#pragma once

#include "engine/core/ResourceManager.h"

namespace OrvaneStdFx {

// "loadScene": a LightWave scene (CSceneResource) imported from an LWS file with its objects
// (LWO2, looked for as written and beside the scene file) and their images.
//   "filename"      string  the scene file; empty: no resource
//   "quality", "mipmaps", "filter", "mipmapfilter"   1 int "0"  the objects' textures, as
//                   for "loadImage"
// Null when the file name is empty or the scene cannot be imported.
class CLoadSceneManager : public OrvaneEngine::CResourceManager {
public:
    explicit CLoadSceneManager(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CResourceManager* Clone() override;
    OrvaneEngine::CResource* CreateResource(int id) override;

protected:
    ~CLoadSceneManager() override;
};

} // namespace OrvaneStdFx
