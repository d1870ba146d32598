#pragma once

#include "engine/core/ResourceManager.h"

namespace OrvaneStdFx {

// "loadImage": an image resource (CImageResource) of a TGA or JPEG file, through the texture
// cache.
//   "filename"      string  the image; empty: no resource
//   "alphafilename" string  an image whose grey levels become the texture's alpha
//   "quality"       1 int "0"  1: 32-bit texture without alpha, otherwise 16-bit
//   "mipmaps"       1 int "0"  texture levels (0 means 1)
//   "filter"        1 int "0"  D3DX filter of the top level (0: the default)
//   "mipmapfilter"  1 int "0"  D3DX filter of the lower levels (0: the default)
class CLoadImageManager : public OrvaneEngine::CResourceManager {
public:
    explicit CLoadImageManager(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CResourceManager* Clone() override;
    // Null when the file name is empty or the image does not load.
    OrvaneEngine::CResource* CreateResource(int id) override;

protected:
    ~CLoadImageManager() override;
};

} // namespace OrvaneStdFx
