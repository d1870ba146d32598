#pragma once

#include "engine/core/Resource.h"

namespace OrvaneStdFx {

// An image: a texture that the image effect draws. Type 4.
class CImageResource : public OrvaneEngine::CResource {
public:
    // Takes a reference of its own on the texture.
    CImageResource(int id, IDirect3DTexture8* texture);

    IDirect3DTexture8* GetTexture() override;
    int GetType() override;
    int GetId() override;
    void SetId(int id) override;

protected:
    ~CImageResource() override;  // releases the texture

private:
    int m_Id;
    IDirect3DTexture8* m_Texture;
};

} // namespace OrvaneStdFx
